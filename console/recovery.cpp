#include "console/recovery.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/entry.h"
#include "console/utf8.h"

namespace console {

namespace {

// --- the recovery's messages ---

struct Treatment {
  std::string_view message;
  // Set for the two messages that ask for a new file name; keep these in step with asksNewName in
  // recovery.h.
  bool questionMark = false;
};

constexpr Treatment kDeviceNotReady{.message = "DEVICE NOT READY. FIX AND PRESS ENTER."};
constexpr Treatment kFileNotFound{.message = "FILE NOT FOUND. NEW FILE NAME", .questionMark = true};
constexpr Treatment kBadDisk{.message = "BAD DISK. REPLACE AND PRESS ENTER."};
constexpr Treatment kDiskFull{.message = "DISK FULL. REPLACE AND PRESS ENTER."};
constexpr Treatment kBadFileName{.message = "BAD FILE NAME. NEW FILE NAME", .questionMark = true};
constexpr Treatment kWriteProtected{.message = "DISK WRITE PROTECTED. CHANGE AND PRESS ENTER."};
constexpr Treatment kDiskNotReady{.message = "DISK NOT READY. FIX AND PRESS ENTER."};

// What a program does with an error number; nothing for a number it does not treat.
std::optional<Treatment> treatmentOf(TreatedErrors treated, ErrorNumber number) {
  // The printer errors are matched before the treated set is looked at, because both sets include
  // them.
  switch (number) {
    case ErrorNumber::DeviceTimeout:
    case ErrorNumber::DeviceFault:
    case ErrorNumber::OutOfPaper:
      return kDeviceNotReady;
    default:
      break;
  }
  if (treated == TreatedErrors::PrinterErrors) return std::nullopt;
  switch (number) {
    case ErrorNumber::FileNotFound:
      return kFileNotFound;
    case ErrorNumber::DeviceIoError:
    case ErrorNumber::DiskMediaError:
      return kBadDisk;
    case ErrorNumber::DiskFull:
    case ErrorNumber::TooManyFiles:
      return kDiskFull;
    case ErrorNumber::BadFileName:
      return kBadFileName;
    case ErrorNumber::PermissionDenied:
      return kWriteProtected;
    case ErrorNumber::DiskNotReady:
      return kDiskNotReady;
    default:
      return std::nullopt;
  }
}

// The characters of `text` that a row shows: each one not printable in one cell as "?".
std::vector<char32_t> shownCharacters(std::string_view text) {
  std::vector<char32_t> shown = decodeUtf8(text);
  for (char32_t& ch : shown) {
    if (!isSingleCellPrintable(ch)) ch = U'?';
  }
  return shown;
}

// Ends a reason cut short.
constexpr char32_t kEllipsis = U'\u2026';

bool endsSentence(const std::vector<char32_t>& text) {
  return !text.empty() && (text.back() == U'.' || text.back() == U'!' || text.back() == U'?');
}

// The first words of `text` that fit in `room` characters, without the blanks and the comma,
// colon or semicolon that ended them; the first `room` characters when the first word is longer.
std::vector<char32_t> cutAtWord(const std::vector<char32_t>& text, std::size_t room) {
  std::size_t end = std::min(room, text.size());
  if (end < text.size() && text[end] != U' ') {
    std::size_t blank = end;
    while (blank > 0 && text[blank - 1] != U' ') --blank;
    if (blank > 0) end = blank;
  }
  auto trailing = [](char32_t ch) {
    return ch == U' ' || ch == U',' || ch == U':' || ch == U';' || ch == U'.';
  };
  while (end > 0 && trailing(text[end - 1])) --end;
  if (end == 0) end = std::min(room, text.size());
  return {text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Shows the reason on the row under the cursor (the row above on the last row).
void showReasonRow(Console& console, const FailureReason& reason) {
  const int row = console.row() < kRows ? console.row() + 1 : console.row() - 1;
  const std::vector<char32_t> shown = decodeUtf8(reasonRowText(reason));
  for (std::size_t i = 0; i < shown.size(); ++i)
    console.putCell(row, static_cast<int>(i) + 1, shown[i]);
}

// The screen, the cursor and the colours as they stood before a message was shown.
struct ScreenBefore {
  Frame frame;
  int row;
  int column;
  int foreground;
  int background;
};

ScreenBefore screenBefore(const Console& console) {
  return {console.frame(), console.row(), console.column(), console.foreground(),
          console.background()};
}

// Puts the screen back as it stood, so the step that runs again meets the screen it would have
// met had nothing failed.
void putBackScreen(Console& console, const ScreenBefore& before) {
  console.restoreCells(before.frame);
  console.setColours(before.foreground, before.background);
  console.placeCursor(before.row, before.column);
}

}  // namespace

std::string reasonRowText(const FailureReason& reason, int columns) {
  const std::vector<char32_t> givesUp = shownCharacters(reason.givesUp);
  std::vector<char32_t> why = shownCharacters(reason.why);
  const auto room = static_cast<std::size_t>(std::max(columns, 0));
  // The reason and what ESC gives up are joined by ". ", by " " after a reason that already ends
  // a sentence, and by "… " after a reason cut to fit.
  const std::size_t whyRoom = givesUp.empty() || why.empty()
                                  ? room
                                  : (room > givesUp.size() + 2 ? room - givesUp.size() - 2 : 0);
  std::vector<char32_t> row;
  if (why.size() <= whyRoom) {
    row = why;
    if (!why.empty() && !givesUp.empty()) {
      if (!endsSentence(why)) row.push_back(U'.');
      row.push_back(U' ');
    }
  } else if (whyRoom > 0) {
    row = cutAtWord(why, givesUp.empty() ? whyRoom - 1 : whyRoom);
    row.push_back(kEllipsis);
    if (!givesUp.empty()) row.push_back(U' ');
  }
  row.insert(row.end(), givesUp.begin(), givesUp.end());
  if (row.size() > room) row.resize(room);
  return encodeUtf8(row);
}

// --- recovery ---

Recovery::Recovery(Console& console, TreatedErrors treated)
    : console_(console), treated_(treated) {}

void Recovery::install() { installed_ = true; }

void installRecovery(Recovery& recovery) { recovery.install(); }

namespace {

// The message at the cursor with the reason row under it, and the answer; after it the rows
// the message, the answer and the reason covered show again what was under them.
std::string askWithReason(Console& console, const Treatment& treatment, std::string_view place,
                          const FailureReason& reason) {
  if (console.column() > kColumns) console.lineEnd();
  const ScreenBefore before = screenBefore(console);
  showReasonRow(console, reason);
  std::optional<std::string> answer =
      askTextOrGiveUp(console, treatment.message, treatment.questionMark, {});
  putBackScreen(console, before);
  if (!answer) throw GaveUp{std::string(place)};
  return *answer;
}

}  // namespace

std::string Recovery::recoverDeviceError(ErrorNumber number, std::string_view place,
                                         const FailureReason& reason) {
  if (installed_) {
    if (std::optional<Treatment> treatment = treatmentOf(treated_, number)) {
      return askWithReason(console_, *treatment, place, reason);
    }
  }
  installed_ = false;
  throw ProgramError{number, std::string(place)};
}

}  // namespace console
