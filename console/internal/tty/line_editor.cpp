#include "console/internal/tty/line_editor.h"

#include <algorithm>
#include <vector>

#include "console/utf8.h"

namespace console::internal {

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
      eraseBeforeCursor();
    } else if (key == keys::kDelete) {
      if (pos_ < text_.size()) text_.erase(text_.begin() + static_cast<long>(pos_));
    } else if (key == keys::kInsert) {
      setInsert(!insert_);
    } else if (key == keys::kTab) {
      typeBlanksToTabStop();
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

  // BACKSPACE: the character left of the cursor goes; at the first position, the one under it.
  void eraseBeforeCursor() {
    if (pos_ > 0) {
      text_.erase(text_.begin() + static_cast<long>(--pos_));
    } else if (!text_.empty()) {
      text_.erase(text_.begin());
    }
  }

  // TAB: blanks up to the next multiple of 8, as far as the longest answer lets them.
  void typeBlanksToTabStop() {
    do {
      if (!typeCharacter(U' ')) break;
    } while (pos_ % 8 != 0);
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

}  // namespace console::internal
