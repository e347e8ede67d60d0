// What a program's data files are, as the program that keeps them tells the console: the console
// reads and replaces the files, and knows nothing of what they hold.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

namespace console {

// Stands for "a line may be as long as the file".
inline constexpr std::size_t kNoLongestLine = std::numeric_limits<std::size_t>::max();

// `longestLine` is the longest line a reader takes: reading stops at a longer one (LineTooLong)
// instead of holding it all in memory. A save writes its file beside the file <name> it replaces,
// as <temporaryLead><name>.<host>.<process>-<count><temporaryEnd>. A name of that form, or of
// that form without the host, is a save's temporary file; without both ends no name is, and the
// files of killed saves are never cleared.
struct DataFileForm {
  std::size_t longestLine = kNoLongestLine;
  std::string_view temporaryLead;
  std::string_view temporaryEnd;
};

}  // namespace console
