#include "sorvane/deal_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "console/binding.h"
#include "console/exit_status.h"
#include "console/folder.h"
#include "console/open_file.h"
#include "console/program.h"
#include "console/utf8.h"
#include "sorvane/customer_fields.h"
#include "sorvane/customer_file_format.h"
#include "sorvane/deal_columns.h"
#include "sorvane/deal_csv.h"
#include "sorvane/ordered_reads.h"

namespace sorvane {

namespace {

// Far more than a save ever writes (some 200 texts of at most 255 characters): a larger file is
// not read, so that a stray disk image in the folder cannot fill the memory.
constexpr off_t kLargestDealFile = 16 * 1024 * 1024;
// A file that keeps changing in place, or being replaced, while it is read is tried this often.
constexpr int kReadAttempts = 3;

// Whether `name` is what a network file system keeps of a file deleted while a program still
// had it open, ".nfs" or ".fuse_hidden" and hexadecimal digits: gone once that program closes
// it, never a deal.
bool isDeletedButOpen(std::string_view name) {
  for (std::string_view prefix : {std::string_view(".nfs"), std::string_view(".fuse_hidden")}) {
    if (name.size() > prefix.size() && name.starts_with(prefix) &&
        name.find_first_not_of("0123456789abcdefABCDEF", prefix.size()) == std::string_view::npos)
      return true;
  }
  return false;
}

// --- reading one file ---

using console::OpenFile;

// Callers pass errno straight from the failed call, so its value is taken before a destructor
// closes the file and can change it.
LeftOut cannotBeRead(int error) {
  return {std::string("left out, cannot be read: ") + std::strerror(error)};
}

// A rewrite that keeps the size still shows in the modification time, which is compared down to
// the nanosecond.
bool sameVersion(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

LeftOut plainlyNotADeal(std::string reason) { return {std::move(reason), true}; }

LeftOut farTooLarge() { return plainlyNotADeal("left out, far too large for a customer file"); }

std::string readingProblem(console::ErrorNumber error) {
  switch (error) {
    case console::ErrorNumber::InputPastEndOfFile:
      return "it ends before the whole deal";
    case console::ErrorNumber::TypeMismatch:
      return "text where a number belongs";
    default:
      return "a number beyond the single range";
  }
}

// A file that begins as a customer file does but does not read back whole is a deal someone may
// need: it is named. Anything else that does not read back is plainly not a deal.
LeftOut notReadBack(const console::DataFileLines& read, std::string problem) {
  if (!read.lines.empty() && startsCustomerFile(read.lines.front())) {
    return {"left out, a damaged customer file: " + problem};
  }
  return plainlyNotADeal("left out, not a customer file: " + problem);
}

// Why the lines `read` are not a whole customer file, or nothing when `parse` reads them back
// whole (each line decoded from `set`).
using ItemParse = std::function<console::ErrorNumber(const LineSource&)>;
std::optional<LeftOut> problemOf(const console::DataFileLines& read, console::CharacterSet set,
                                 const ItemParse& parse) {
  if (read.error == console::ErrorNumber::LineTooLong) {
    return notReadBack(read, "a line longer than a customer file holds");
  }
  if (read.error != console::ErrorNumber::None) {
    return LeftOut{"left out, cannot be read: " + std::string(console::errorText(read.error))};
  }
  if (read.lines.empty()) return plainlyNotADeal("left out, an empty file");
  if (!startsCustomerFile(read.lines.front())) {
    return plainlyNotADeal(
        "left out, not a customer file: its first line is not a customer file's");
  }
  std::size_t next = 0;
  const console::ErrorNumber error = parse([&]() -> std::optional<std::string> {
    if (next == read.lines.size()) return std::nullopt;
    return console::decodeFrom(set, read.lines[next++]);
  });
  if (error != console::ErrorNumber::None) return notReadBack(read, readingProblem(error));
  return std::nullopt;
}

DealFileReading dealFrom(const std::string& name, const console::DataFileLines& read,
                         console::CharacterSet set) {
  CustomerFileContent deal;
  if (std::optional<LeftOut> problem = problemOf(read, set, [&](const LineSource& lines) {
        deal = readCustomerFile(lines);
        return deal.error;
      })) {
    return *problem;
  }
  return SavedDeal{console::decodeFrom(set, name), std::move(deal.customer), std::move(deal.deal)};
}

// Keeps of an item what a line of the listing shows.
void keepListed(const CustomerField& field, std::string& text, float number, ListedDeal& listed) {
  using Customer = CustomerRecord;
  using Deal = deal::DealRecord;
  static const std::pair<std::string Customer::*, std::string ListedDeal::*> kCustomerTexts[] = {
      {&Customer::todaysDate, &ListedDeal::todaysDate},
      {&Customer::purchaserName, &ListedDeal::purchaserName}};
  static const std::pair<std::string Deal::*, std::string ListedDeal::*> kDealTexts[] = {
      {&Deal::make, &ListedDeal::make}, {&Deal::model, &ListedDeal::model}};
  static const std::pair<float Deal::*, float ListedDeal::*> kDealNumbers[] = {
      {&Deal::modelYear, &ListedDeal::modelYear},
      {&Deal::balanceDue, &ListedDeal::balanceDue},
      {&Deal::loanAmount, &ListedDeal::loanAmount},
      {&Deal::interestRate, &ListedDeal::interestRate},
      {&Deal::shortestPeriod, &ListedDeal::shortestPeriod},
      {&Deal::longestPeriod, &ListedDeal::longestPeriod}};
  const auto keep = [&](const auto& table, const auto& member, auto&& value) {
    for (const auto& [from, to] : table) {
      if (member == from) listed.*to = std::move(value);
    }
  };
  if (const auto* customerText = std::get_if<std::string Customer::*>(&field.member)) {
    keep(kCustomerTexts, *customerText, text);
  } else if (const auto* dealText = std::get_if<std::string Deal::*>(&field.member)) {
    keep(kDealTexts, *dealText, text);
  } else if (const auto* dealNumber = std::get_if<float Deal::*>(&field.member)) {
    keep(kDealNumbers, *dealNumber, number);
  }
}

// What a line of the listing shows of the file `name`, read as `read`; the other items are read
// only as far as telling that the file reads back whole.
std::variant<ListedDeal, LeftOut> listedFrom(const std::string& name,
                                             const console::DataFileLines& read,
                                             console::CharacterSet set) {
  ListedDeal listed;
  if (std::optional<LeftOut> problem = problemOf(read, set, [&](const LineSource& lines) {
        return readCustomerItems(lines,
                                 [&](const CustomerField& field, std::string& text, float number) {
                                   keepListed(field, text, number, listed);
                                 });
      })) {
    return *problem;
  }
  listed.fileName = console::decodeFrom(set, name);
  return listed;
}

// --- the folder ---

// A name as a message shows it: one line, nothing a terminal would take as a control.
std::string shownName(std::string_view name) { return console::encodeUtf8(shownCharacters(name)); }

// Why an entry is left out by its name alone, without reading it: a save's temporary file, a
// hidden file, a printer's spool file.
std::optional<LeftOut> leftOutByName(const console::FolderEntry& entry) {
  if (entry.type == DT_DIR) return plainlyNotADeal("left out, a folder");
  if (console::isSaveTemporaryName(entry.name, kCustomerFileForm))
    return plainlyNotADeal("left out, the temporary file of a save");
  if (isDeletedButOpen(entry.name))
    return plainlyNotADeal("left out, what the file system keeps of a file deleted while open");
  if (entry.name.front() == '.') return plainlyNotADeal("left out, a hidden file");
  if (console::isSpoolFileName(entry.name))
    return plainlyNotADeal("left out, a printer's spool file");
  return std::nullopt;
}

console::DataFileLines readWhole(int fd) {
  return console::readDataFileLines(fd, kCustomerFileForm.longestLine);
}

// What the folder's entry said the name is: a regular file (its status is then not asked before
// it is opened), or nothing known (a link, or a file system that does not say).
enum class NameLeadsTo { Unknown, RegularFile };

// The lines of the file `name` of `folder`, read whole by `readLines`, or the reason it is left
// out. A file replaced while it is read is read again: in place (its size or time changed), or
// by a save on another machine sharing the folder, which a network file system answers with
// ESTALE.
using FileLines = std::variant<console::DataFileLines, LeftOut>;
FileLines readDealLines(const console::Folder& folder, const std::string& name,
                        const DealFileReader& readLines, NameLeadsTo leadsTo) {
  for (int attempt = 1;; ++attempt) {
    const bool lastAttempt = attempt == kReadAttempts;
    const auto failed = [&](int error) { return error != ESTALE || lastAttempt; };
    // What the name is, asked first unless the folder said it is a regular file: a folder or a
    // link's target is never opened when it is not one.
    if (leadsTo != NameLeadsTo::RegularFile || attempt > 1) {
      struct stat status {};
      if (const int error = folder.status(name, status); error != 0) {
        if (failed(error)) return cannotBeRead(error);
        continue;
      }
      if (S_ISDIR(status.st_mode)) return plainlyNotADeal("left out, a folder");
      if (!S_ISREG(status.st_mode)) return plainlyNotADeal("left out, not a regular file");
      if (status.st_size > kLargestDealFile) return farTooLarge();
    }
    // Not waiting on a pipe or a device put there meanwhile; read-only, and no terminal taken.
    const OpenFile file = folder.openForReading(name);
    struct stat before {};
    if (!file.isOpen() || ::fstat(file.fd(), &before) != 0) {
      if (failed(errno)) return cannotBeRead(errno);
      continue;
    }
    if (!S_ISREG(before.st_mode)) return plainlyNotADeal("left out, not a regular file");
    if (before.st_size > kLargestDealFile) return farTooLarge();
    console::DataFileLines read = readLines(file.fd());
    if (read.stale && !lastAttempt) continue;
    struct stat after {};
    if (::fstat(file.fd(), &after) != 0) {
      if (failed(errno)) return cannotBeRead(errno);
      continue;
    }
    if (sameVersion(before, after)) return read;
    if (lastAttempt) return LeftOut{"left out, it changed while it was read"};
  }
}

}  // namespace

DealFileReading readDealFile(const console::Folder& folder, const std::string& name,
                             console::CharacterSet set) {
  return readDealFile(folder, name, set, readWhole);
}

DealFileReading readDealFile(const console::Folder& folder, const std::string& name,
                             console::CharacterSet set, const DealFileReader& readLines) {
  FileLines lines = readDealLines(folder, name, readLines, NameLeadsTo::Unknown);
  if (const auto* leftOut = std::get_if<LeftOut>(&lines)) return *leftOut;
  return dealFrom(name, std::get<console::DataFileLines>(lines), set);
}

bool startsCustomerFile(std::string_view line) {
  static const auto kTexts =
      static_cast<std::size_t>(std::ranges::count(customerFileLines({}, {}).front(), ',') + 1);
  std::size_t texts = 0;
  while (true) {
    if (line.empty() || line.front() != '"') return false;
    std::size_t end = 1;
    for (;; ++end) {
      if (end == line.size()) return false;
      if (line[end] != '"') continue;
      if (end + 1 < line.size() && line[end + 1] == '"') {
        ++end;
        continue;
      }
      break;
    }
    ++texts;
    line.remove_prefix(end + 1);
    if (line.empty()) return texts == kTexts;
    if (line.front() != ',') return false;
    line.remove_prefix(1);
  }
}

namespace {

// What the listing writes for one entry: its line (or row) for standard output, or the reason it
// is left out for standard error; each in the locale's set, as a name or a text shows as the
// bytes it has there.
struct EntryListing {
  std::string out;
  std::string err;
};

// What the listing of one folder writes of each entry.
class FolderListing {
 public:
  FolderListing(std::string program, const console::Folder& folder, const ListChoices& choices,
                console::CharacterSet set)
      : program_(std::move(program)), folder_(folder), choices_(choices), set_(set) {}

  std::string header() const {
    return console::encodeIn(set_,
                             choices_.form == ListForm::Csv ? dealCsvHeader() : dealListHeader());
  }

  EntryListing of(const console::FolderEntry& entry) const {
    if (std::optional<LeftOut> leftOut = leftOutByName(entry)) return leftOutOf(entry, *leftOut);
    const FileLines lines =
        readDealLines(folder_, entry.name, readWhole,
                      entry.type == DT_REG ? NameLeadsTo::RegularFile : NameLeadsTo::Unknown);
    if (const auto* leftOut = std::get_if<LeftOut>(&lines)) return leftOutOf(entry, *leftOut);
    const console::DataFileLines& read = std::get<console::DataFileLines>(lines);
    if (choices_.form == ListForm::Csv) {
      const DealFileReading saved = dealFrom(entry.name, read, set_);
      if (const auto* leftOut = std::get_if<LeftOut>(&saved)) return leftOutOf(entry, *leftOut);
      return {console::encodeIn(set_, dealCsvRow(std::get<SavedDeal>(saved), choices_.texts)), ""};
    }
    const std::variant<ListedDeal, LeftOut> listed = listedFrom(entry.name, read, set_);
    if (const auto* leftOut = std::get_if<LeftOut>(&listed)) return leftOutOf(entry, *leftOut);
    return {console::encodeIn(set_, dealListLine(std::get<ListedDeal>(listed))), ""};
  }

 private:
  // The line naming a file left out, when it is one to name.
  EntryListing leftOutOf(const console::FolderEntry& entry, const LeftOut& leftOut) const {
    if (!choices_.verbose && leftOut.plainlyNotADeal) return {};
    return {"", console::encodeIn(set_, program_ + ": " +
                                            shownName(console::decodeFrom(set_, entry.name)) +
                                            ": " + leftOut.reason + "\n")};
  }

  std::string program_;
  const console::Folder& folder_;

  const ListChoices& choices_;
  console::CharacterSet set_;
};

// Output held until it is worth a write: lines are written in pieces of about this size, and at
// once whenever the listing would wait for the next file.
constexpr std::size_t kOutputPiece = 64 * 1024;

// The lines for standard output, gathered into pieces; the first write that fails ends it.
class HeldOutput {
 public:
  explicit HeldOutput(const console::OutputStreams& streams) : streams_(streams) {}

  bool add(std::string_view lines) {
    held_ += lines;
    return held_.size() < kOutputPiece || write();
  }
  bool write() {
    if (held_.empty() || error_ != 0) return error_ == 0;
    error_ = streams_.out(held_);
    held_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  const console::OutputStreams& streams_;
  std::string held_;
  int error_ = 0;
};

console::StreamedResult listFolder(const std::string& name, const std::string& folder,
                                   const ListChoices& choices, console::CharacterSet set,
                                   const console::OutputStreams& streams) {
  console::Folder walked(folder);
  std::vector<console::FolderEntry> entries;
  if (const int error = walked.entries(entries); error != 0) {
    streams.err(console::encodeIn(set, name + ": cannot list '" +
                                           shownName(console::decodeFrom(set, folder)) +
                                           "': " + std::strerror(error) + "\n"));
    return {console::kFolderUnreadableStatus, 0};
  }
  const FolderListing listing(name, walked, choices, set);
  HeldOutput output(streams);
  output.add(listing.header());
  const auto listed = [&](std::size_t index) { return listing.of(entries[index]); };
  // The files left out are named after the listing, as they always were: on a terminal the
  // lines of the listing stay together.
  std::string leftOut;
  const auto take = [&](EntryListing&& entry) {
    leftOut += entry.err;
    return output.add(entry.out);
  };
  const std::size_t inFlight =
      choices.readsInFlight == 0 ? kDefaultReadsInFlight : choices.readsInFlight;
  if (OrderedReads<EntryListing>::run(entries.size(), inFlight, listed, take,
                                      [&] { return output.write(); })) {
    output.write();
  }
  if (!leftOut.empty()) streams.err(leftOut);
  return {0, output.error()};
}

}  // namespace

console::CommandOutput listDeals(std::string_view program, const std::string& folder,
                                 const ListChoices& choices) {
  console::CommandOutput output;
  output.streamed = [name = std::string(program), folder,
                     choices](const console::OutputStreams& streams) {
    return listFolder(name, folder, choices, console::localeCharacterSet(), streams);
  };
  return output;
}

}  // namespace sorvane
