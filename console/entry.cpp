#include "console/entry.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "console/utf8.h"

namespace console {

// --- text conversion ---

std::optional<std::string> convertText(std::string_view answer) {
  std::size_t i = 0;
  while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t' || answer[i] == '\n')) ++i;
  if (i < answer.size() && answer[i] == '"') {
    const std::size_t close = answer.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(answer.substr(i + 1));
    for (std::size_t k = close + 1; k < answer.size(); ++k) {
      if (answer[k] != ' ') return std::nullopt;
    }
    return std::string(answer.substr(i + 1, close - i - 1));
  }
  const std::size_t comma = answer.find(',', i);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string_view text = answer.substr(i);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// --- number conversion ---

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kExponentLimit = 100000;  // far beyond the double range; keeps the sum bounded

NumberAnswer refused(ErrorNumber refusal = ErrorNumber::None) {
  return NumberAnswer{false, 0.0F, refusal};
}

// The type mark that may follow a number: "%" and "&" demand that the number typed (before it
// is rounded to single precision) is whole and in their range.
NumberAnswer withTypeMark(double value, std::string_view rest) {
  // From halfway between the largest single and 2^128 on, rounding to a single would overflow.
  constexpr double kSingleOverflow = 0x1.ffffffp+127;
  if (std::isinf(value) || std::fabs(value) >= kSingleOverflow)
    return refused(ErrorNumber::Overflow);
  const auto single = static_cast<float>(value);
  if (rest.empty()) return NumberAnswer{true, single, {}};
  if (rest.size() > 1) return refused();
  const char mark = rest[0];
  if (mark == '!' || mark == '#') return NumberAnswer{true, single, {}};
  if (mark == '%' || mark == '&') {
    const double low = mark == '%' ? -32768.0 : -2147483648.0;
    const double high = mark == '%' ? 32767.0 : 2147483647.0;
    if (value != std::floor(value) || value < low || value > high)
      return refused(ErrorNumber::TypeMismatch);
    return NumberAnswer{true, single, {}};
  }
  return refused();
}

// "&H" hexadecimal or "&O" octal digits, after an optional sign. A "&" with neither letter
// starts no number, so the answer is refused.
NumberAnswer convertBased(std::string_view s, bool negative) {
  int base = 8;
  std::size_t i = 1;
  if (i < s.size() && s[i] == 'H') {
    base = 16;
    ++i;
  } else if (i < s.size() && s[i] == 'O') {
    ++i;
  } else {
    return refused();
  }
  long double value = 0;
  std::size_t digits = 0;
  for (; i < s.size(); ++i, ++digits) {
    const char c = s[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0 || d >= base) break;
    value = value * base + d;
    if (value > 1e300L) value = 1e300L;  // stays beyond the single range
  }
  if (digits == 0) return refused();
  const double v = static_cast<double>(negative ? -value : value);
  return withTypeMark(v, s.substr(i));
}

}  // namespace

NumberAnswer convertNumber(std::string_view answer) {
  // Blanks, tabs and line ends count nowhere; letters count as upper case.
  std::string s;
  for (char c : answer) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i < s.size() && s[i] == '&') return convertBased(std::string_view(s).substr(i), negative);

  std::string digits;  // significant digits, at most 18
  int exponent = 0;    // value = digits × 10^exponent
  bool sawDigit = false;
  bool sawPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.') {
      if (sawPoint) return refused();
      sawPoint = true;
    } else if (c >= '0' && c <= '9') {
      sawDigit = true;
      if (digits.empty() && c == '0') {
        if (sawPoint) --exponent;  // a leading zero after the point only scales
      } else if (static_cast<int>(digits.size()) < kSignificantDigits) {
        digits += c;
        if (sawPoint) --exponent;
      } else if (!sawPoint) {
        ++exponent;  // a digit beyond the 18th before the point scales the value
      }
    } else {
      break;
    }
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'D')) {
    if (!sawDigit && !sawPoint) return refused();
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negativeExponent = s[i] == '-';
      ++i;
    }
    int e = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      e = std::min(e * 10 + (s[i] - '0'), kExponentLimit);
      ++i;
    }
    exponent += negativeExponent ? -e : e;
  }
  const std::string_view rest = std::string_view(s).substr(i);
  double value = 0.0;
  if (!digits.empty()) {
    const std::string text = digits + "e" + std::to_string(exponent);
    value = std::strtod(text.c_str(), nullptr);  // correctly rounded to double
  }
  if (negative) value = -value;
  return withTypeMark(value, rest);
}

// --- the line editor ---

namespace {

bool isWordCharacter(char32_t ch) {
  return (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z') || (ch >= U'0' && ch <= U'9');
}

// The answer line being edited and where it stands on the screen.
class LineEditor {
 public:
  LineEditor(Console& console, bool escapeGivesUp)
      : console_(console), escapeGivesUp_(escapeGivesUp) {
    if (console_.column() > kColumns) console_.lineEnd();
    startRow_ = console_.row();
    startColumn_ = console_.column();
  }

  // The answer; nothing when ESC gave the question up.
  std::optional<std::string> run() {
    console_.setCursorVisible(true);
    showCursor();
    bool gaveUp = false;
    for (;;) {
      const Key key = console_.waitKey();
      if (key == keys::kEnter) break;
      if (key == keys::kEscape && escapeGivesUp_ && text_.empty()) {
        gaveUp = true;
        break;
      }
      handle(key);
    }
    setInsert(false);
    console_.setCursorVisible(false);
    placeAfterAnswer();
    if (gaveUp) return std::nullopt;
    return encodeUtf8(text_);
  }

 private:
  void handle(const Key& key) {
    const std::size_t oldLength = text_.size();
    if (key == keys::kBackspace) {
      if (pos_ > 0) {
        text_.erase(text_.begin() + static_cast<long>(--pos_));
      } else if (!text_.empty()) {
        text_.erase(text_.begin());
      }
    } else if (key == keys::kDelete) {
      if (pos_ < text_.size()) text_.erase(text_.begin() + static_cast<long>(pos_));
    } else if (key == keys::kInsert) {
      setInsert(!insert_);
    } else if (key == keys::kTab) {
      do {
        if (!typeCharacter(U' ')) break;
      } while (pos_ % 8 != 0);
    } else if (isMovement(key)) {
      setInsert(false);
      move(key);
    } else if (key == keys::kCtrlEnd) {
      setInsert(false);
      text_.erase(text_.begin() + static_cast<long>(pos_), text_.end());
    } else if (key == keys::kEscape) {
      setInsert(false);
      text_.clear();
      pos_ = 0;
    } else if (const char32_t ch = printableKey(key); ch != 0) {
      typeCharacter(ch);
    } else {
      console_.bell();
    }
    redraw(oldLength);
  }

  static bool isMovement(const Key& key) {
    return key == keys::kLeft || key == keys::kRight || key == keys::kHome || key == keys::kEnd ||
           key == keys::kCtrlLeft || key == keys::kCtrlRight;
  }

  void move(const Key& key) {
    if (key == keys::kLeft) {
      if (pos_ > 0) --pos_;
    } else if (key == keys::kRight) {
      if (pos_ < text_.size()) {
        ++pos_;
      } else if (text_.size() < limit()) {
        text_.push_back(U' ');
        ++pos_;
      } else {
        console_.bell();
      }
    } else if (key == keys::kHome) {
      pos_ = 0;
    } else if (key == keys::kEnd) {
      pos_ = text_.size();
    } else if (key == keys::kCtrlLeft) {
      while (pos_ > 0 && !isWordCharacter(text_[pos_ - 1])) --pos_;
      while (pos_ > 0 && isWordCharacter(text_[pos_ - 1])) --pos_;
    } else if (key == keys::kCtrlRight) {
      while (pos_ < text_.size() && isWordCharacter(text_[pos_])) ++pos_;
      while (pos_ < text_.size() && !isWordCharacter(text_[pos_])) ++pos_;
    }
  }

  // The character a key types, or 0 for a key that types none.
  static char32_t printableKey(const Key& key) {
    if (key.empty() || key[0] == '\0') return 0;
    const std::vector<char32_t> chars = decodeUtf8(key);
    if (chars.size() != 1 || !isSingleCellPrintable(chars[0])) return 0;
    return chars[0];
  }

  // Overwrites or inserts at the cursor; refuses with a beep beyond the longest answer.
  bool typeCharacter(char32_t ch) {
    const bool grows = insert_ || pos_ == text_.size();
    if (grows && text_.size() >= limit()) {
      console_.bell();
      return false;
    }
    if (grows) {
      text_.insert(text_.begin() + static_cast<long>(pos_), ch);
    } else {
      text_[pos_] = ch;
    }
    ++pos_;
    return true;
  }

  void setInsert(bool on) {
    insert_ = on;
    console_.setCursorShape(on ? CursorShape::Block : CursorShape::Underline);
  }

  // The longest answer: 255 characters, fewer where the screen below the answer's start (with
  // the rows the text window can scroll away) has no room for them and the cursor after them.
  std::size_t limit() const {
    const bool inWindow = startRow_ >= console_.windowTop() && startRow_ <= console_.windowBottom();
    const int last = inWindow ? console_.windowBottom() : kRows;
    const int first = inWindow ? console_.windowTop() : startRow_;
    const int room = (last - first) * kColumns + (kColumns - startColumn_ + 1);
    return std::min<std::size_t>(kMaxAnswerLength, static_cast<std::size_t>(room - 1));
  }

  int rowOf(std::size_t index) const {
    return startRow_ + (startColumn_ - 1 + static_cast<int>(index)) / kColumns;
  }
  int columnOf(std::size_t index) const {
    return (startColumn_ - 1 + static_cast<int>(index)) % kColumns + 1;
  }
  // Scrolls the text window until the position `index` is on the screen.
  void keepVisible(std::size_t index) {
    const int last = startRow_ <= console_.windowBottom() ? console_.windowBottom() : kRows;
    while (rowOf(index) > last && startRow_ > console_.windowTop()) {
      console_.scrollWindow();
      --startRow_;
    }
  }

  // Shows the answer again from its start, blanking what a shorter answer no longer covers.
  void redraw(std::size_t oldLength) {
    const std::size_t length = std::max(oldLength, text_.size());
    if (length > 0) keepVisible(length - 1);
    // A text window too short to scroll the whole answer into view: what would lie below the
    // last row of the screen is not drawn.
    for (std::size_t i = 0; i < length && rowOf(i) <= kRows; ++i) {
      console_.putCell(rowOf(i), columnOf(i), i < text_.size() ? text_[i] : U' ');
    }
    showCursor();
  }

  void showCursor() {
    keepVisible(pos_);
    console_.placeCursor(rowOf(pos_), columnOf(pos_));
  }

  // Leaves the cursor right after the last character, as a write of the answer would.
  void placeAfterAnswer() {
    if (text_.empty()) {
      console_.placeCursor(startRow_, startColumn_);
      return;
    }
    const std::size_t last = text_.size() - 1;
    console_.placeCursor(rowOf(last), columnOf(last));
    console_.writeChar(text_[last]);
  }

  Console& console_;
  bool escapeGivesUp_ = false;
  std::vector<char32_t> text_;
  std::size_t pos_ = 0;
  bool insert_ = false;
  int startRow_ = 1;
  int startColumn_ = 1;
};

}  // namespace

std::string editLine(Console& console) { return *LineEditor(console, false).run(); }

std::optional<std::string> editLineOrGiveUp(Console& console) {
  return LineEditor(console, true).run();
}

// --- prompted entry ---

namespace {

// "Redo from start" after a refused answer, with the refusal's message first when it has one.
void redoFromStart(Console& console, std::string_view message) {
  if (!message.empty()) {
    console.lineEnd();
    console.writeText(message);
  }
  console.lineEnd();
  console.writeText("Redo from start");
  console.lineEnd();
}

std::string readAnswer(Console& console, std::string_view question, bool questionMark) {
  console.writeText(question);
  if (questionMark) console.writeText("? ");
  std::string answer = editLine(console);
  console.lineEnd();
  return answer;
}

}  // namespace

TextEntry enterText(Console& console, std::string_view question, bool questionMark) {
  for (bool redone = false;; redone = true) {
    std::string line = readAnswer(console, question, questionMark);
    if (auto text = convertText(line)) return TextEntry{std::move(*text), std::move(line), redone};
    redoFromStart(console, {});
  }
}

NumberEntry enterNumber(Console& console, std::string_view question, bool questionMark,
                        const std::function<bool(float value)>& overflows) {
  for (bool redone = false;; redone = true) {
    std::string line = readAnswer(console, question, questionMark);
    NumberAnswer number = convertNumber(line);
    if (number.accepted && overflows && overflows(number.value))
      number = {.accepted = false, .refusal = ErrorNumber::Overflow};
    if (number.accepted) return NumberEntry{number.value, std::move(line), redone};
    redoFromStart(console, number.message());
  }
}

std::string askText(Console& console, std::string_view question, bool questionMark) {
  return enterText(console, question, questionMark).text;
}

std::optional<std::string> askTextOrGiveUp(Console& console, std::string_view question,
                                           bool questionMark,
                                           const std::function<void()>& beforeLineEnd) {
  for (;;) {
    console.writeText(question);
    if (questionMark) console.writeText("? ");
    std::optional<std::string> line = editLineOrGiveUp(console);
    if (beforeLineEnd) beforeLineEnd();
    console.lineEnd();
    if (!line) return std::nullopt;
    if (auto text = convertText(*line)) return text;
    redoFromStart(console, {});
  }
}

float askNumber(Console& console, std::string_view question, bool questionMark) {
  return enterNumber(console, question, questionMark).value;
}

void writeAnswered(Console& console, std::string_view question, bool questionMark,
                   std::string_view line) {
  console.writeText(question);
  if (questionMark) console.writeText("? ");
  console.writeText(line);
  console.lineEnd();
}

// --- key answers ---

Key awaitKey(Console& console, std::initializer_list<std::string_view> accepted) {
  for (;;) {
    const Key key = console.waitKey();
    for (std::string_view k : accepted) {
      if (key == k) return key;
    }
  }
}

void pauseForEnter(Console& console, const std::optional<Colours>& after) {
  constexpr QuestionBox kEnterPauseBox{20, 28, 25, 29};  // rows 20 to 22, columns 28 to 54
  drawRedQuestionBox(console, kEnterPauseBox);
  console.writeText(" Press ENTER to continue ");
  awaitKey(console, {keys::kEnter});
  if (after) console.setColours(*after);
}

bool isYes(std::string_view answer) { return answer == "Y" || answer == "y"; }

bool awaitYesNo(Console& console) { return isYes(awaitKey(console, {"Y", "y", "N", "n"})); }

bool firstKeyIsYes(Console& console) { return isYes(console.waitKey()); }

OutputChoice outputChoiceOf(std::string_view key) {
  return key == "P" || key == "p" ? OutputChoice::Printer : OutputChoice::Screen;
}

}  // namespace console
