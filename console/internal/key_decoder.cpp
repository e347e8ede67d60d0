#include "console/internal/key_decoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/utf8.h"

namespace console::internal {

namespace {

constexpr unsigned char kEsc = 0x1b;

// The keys that come as sequences, with their old PC keyboard scan codes: plain, with SHIFT,
// with CTRL and with ALT. SHIFT leaves a cursor key as it is.
enum class Named : std::uint8_t {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct ScanCodes {
  unsigned char plain, shift, control, alt;
};

constexpr std::array<ScanCodes, 22> kScanCodes{{
    {0x48, 0x48, 0x8d, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xa0},  // Down
    {0x4d, 0x4d, 0x74, 0x9d},  // Right
    {0x4b, 0x4b, 0x73, 0x9b},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4f, 0x4f, 0x75, 0x9f},  // End
    {0x49, 0x49, 0x84, 0x99},  // Page Up
    {0x51, 0x51, 0x76, 0xa1},  // Page Down
    {0x52, 0x52, 0x92, 0xa2},  // Insert
    {0x53, 0x53, 0x93, 0xa3},  // Delete
    {0x3b, 0x54, 0x5e, 0x68},  // F1
    {0x3c, 0x55, 0x5f, 0x69},  // F2
    {0x3d, 0x56, 0x60, 0x6a},  // F3
    {0x3e, 0x57, 0x61, 0x6b},  // F4
    {0x3f, 0x58, 0x62, 0x6c},  // F5
    {0x40, 0x59, 0x63, 0x6d},  // F6
    {0x41, 0x5a, 0x64, 0x6e},  // F7
    {0x42, 0x5b, 0x65, 0x6f},  // F8
    {0x43, 0x5c, 0x66, 0x70},  // F9
    {0x44, 0x5d, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8b},  // F11
    {0x86, 0x88, 0x8a, 0x8c},  // F12
}};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 control, 8 meta).
constexpr int kNoModifier = 1;
constexpr int kShift = 2;
constexpr int kAlt = 3;
constexpr int kControl = 5;

Key named(Named key, int modifier) {
  const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(key)];
  switch (modifier) {
    case kNoModifier:
      return keys::extended(static_cast<char>(codes.plain));
    case kShift:
      return keys::extended(static_cast<char>(codes.shift));
    case kControl:
      return keys::extended(static_cast<char>(codes.control));
    case kAlt:
      return keys::extended(static_cast<char>(codes.alt));
    default:
      return keys::kUnknown;
  }
}

// The numeric parameters of a sequence ("1;5" -> {1, 5}); nothing when it holds anything but
// digits and semicolons (private markers, sub-parameters) or a number too large to be a key.
std::optional<std::vector<int>> parameters(std::string_view text) {
  std::vector<int> values;
  if (text.empty()) return values;
  int value = 0;
  bool any = false;
  for (char c : text) {
    if (c == ';') {
      values.push_back(any ? value : kNoModifier);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
      if (value > 9999) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  values.push_back(any ? value : kNoModifier);
  return values;
}

// The key of a letter-final sequence ("ESC [ A", "ESC O P"), before modifiers.
std::optional<Named> letterKey(char final) {
  switch (final) {
    case 'A':
      return Named::Up;
    case 'B':
      return Named::Down;
    case 'C':
      return Named::Right;
    case 'D':
      return Named::Left;
    case 'H':
      return Named::Home;
    case 'F':
      return Named::End;
    case 'P':
      return Named::F1;
    case 'Q':
      return Named::F2;
    case 'R':
      return Named::F3;
    case 'S':
      return Named::F4;
    default:
      return std::nullopt;
  }
}

// The key of "ESC [ n ~" (VT220, linux console, rxvt, xterm editing and function keys).
std::optional<Named> tildeKey(int code) {
  switch (code) {
    case 1:
    case 7:
      return Named::Home;
    case 2:
      return Named::Insert;
    case 3:
      return Named::Delete;
    case 4:
    case 8:
      return Named::End;
    case 5:
      return Named::PageUp;
    case 6:
      return Named::PageDown;
    case 11:
      return Named::F1;
    case 12:
      return Named::F2;
    case 13:
      return Named::F3;
    case 14:
      return Named::F4;
    case 15:
      return Named::F5;
    case 17:
      return Named::F6;
    case 18:
      return Named::F7;
    case 19:
      return Named::F8;
    case 20:
      return Named::F9;
    case 21:
      return Named::F10;
    case 23:
      return Named::F11;
    case 24:
      return Named::F12;
    default:
      return std::nullopt;
  }
}

// The keypad in application mode ("ESC O p" is 0, "ESC O M" is ENTER).
std::optional<Key> keypadKey(char final) {
  if (final >= 'p' && final <= 'y') return Key(1, static_cast<char>('0' + (final - 'p')));
  switch (final) {
    case 'M':
      return keys::kEnter;
    case 'j':
      return Key("*");
    case 'k':
      return Key("+");
    case 'l':
      return Key(",");
    case 'm':
      return Key("-");
    case 'n':
      return Key(".");
    case 'o':
      return Key("/");
    case 'X':
      return Key("=");
    default:
      return std::nullopt;
  }
}

// rxvt's cursor keys with SHIFT ("ESC [ a") and with CTRL ("ESC O a").
std::optional<Named> rxvtArrow(char final) {
  switch (final) {
    case 'a':
      return Named::Up;
    case 'b':
      return Named::Down;
    case 'c':
      return Named::Right;
    case 'd':
      return Named::Left;
    default:
      return std::nullopt;
  }
}

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xbf; }

}  // namespace

Key decodeCsi(std::string_view text, char final) {
  std::optional<std::vector<int>> values = parameters(text);
  if (!values) return keys::kUnknown;
  const std::vector<int>& p = *values;

  if (final == '~' || final == '^' || final == '$') {
    if (p.empty() || p.size() > 2) return keys::kUnknown;
    std::optional<Named> key = tildeKey(p[0]);
    if (!key) return keys::kUnknown;
    if (final == '^') return p.size() == 1 ? named(*key, kControl) : keys::kUnknown;
    if (final == '$') return p.size() == 1 ? named(*key, kShift) : keys::kUnknown;
    return named(*key, p.size() == 2 ? p[1] : kNoModifier);
  }
  if (std::optional<Named> key = letterKey(final)) {
    if (p.empty()) return named(*key, kNoModifier);
    if (p.size() == 2 && p[0] == 1) return named(*key, p[1]);
    return keys::kUnknown;
  }
  if (std::optional<Named> key = rxvtArrow(final)) {
    return p.empty() ? named(*key, kNoModifier) : keys::kUnknown;
  }
  if (final == 'Z' && p.empty()) return keys::extended('\x0f');  // SHIFT+TAB
  return keys::kUnknown;
}

Key decodeSs3(std::string_view text, char final) {
  std::optional<std::vector<int>> values = parameters(text);
  if (!values) return keys::kUnknown;
  const std::vector<int>& p = *values;
  // Older xterms put the modifier alone ("ESC O 5 D"), newer ones as "ESC O 1 ; 5 D".
  int modifier = kNoModifier;
  if (p.size() == 1) {
    modifier = p[0];
  } else if (p.size() == 2 && p[0] == 1) {
    modifier = p[1];
  } else if (!p.empty()) {
    return keys::kUnknown;
  }
  if (std::optional<Named> key = letterKey(final)) return named(*key, modifier);
  if (std::optional<Named> key = rxvtArrow(final)) {
    return modifier == kNoModifier ? named(*key, kControl) : keys::kUnknown;
  }
  if (std::optional<Key> key = keypadKey(final)) {
    return modifier == kNoModifier ? *key : keys::kUnknown;
  }
  return keys::kUnknown;
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  if (state_ != State::Ground && nowMs - pendingSince_ >= kSequenceTimeoutMs) settle();
  for (char c : bytes) take(static_cast<unsigned char>(c));
  pendingSince_ = nowMs;
}

Key KeyDecoder::next(std::int64_t nowMs) {
  if (keys_.empty() && state_ != State::Ground && nowMs - pendingSince_ >= kSequenceTimeoutMs) {
    settle();
  }
  if (keys_.empty()) return {};
  Key key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return pendingSince_ + kSequenceTimeoutMs;
}

bool KeyDecoder::holds(const Key& key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void KeyDecoder::clear() {
  keys_.clear();
  reset();
}

void KeyDecoder::reset() {
  state_ = State::Ground;
  sequence_.clear();
  overlong_ = false;
  utf8Left_ = 0;
}

void KeyDecoder::emit(Key key) { keys_.push_back(std::move(key)); }

void KeyDecoder::settle() {
  switch (state_) {
    case State::Ground:
      return;
    case State::Escape:
      emit(keys::kEscape);
      break;
    case State::Csi:
    case State::Ss3:
    case State::LinuxFunction:
    case State::Utf8:
      emit(keys::kUnknown);
      break;
  }
  reset();
}

void KeyDecoder::take(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      takeGround(byte);
      return;
    case State::Escape:
      takeEscape(byte);
      return;
    case State::Csi:
      takeCsi(byte);
      return;
    case State::Ss3:
      takeSs3(byte);
      return;
    case State::LinuxFunction:
      reset();
      if (byte >= 'A' && byte <= 'E') {
        emit(named(static_cast<Named>(static_cast<int>(Named::F1) + (byte - 'A')), kNoModifier));
      } else if (byte >= 0x40 && byte <= 0x7e) {
        emit(keys::kUnknown);
      } else {
        emit(keys::kUnknown);
        take(byte);
      }
      return;
    case State::Utf8:
      takeUtf8(byte);
      return;
  }
}

void KeyDecoder::takeGround(unsigned char byte) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte == 0x7f || byte == 0x08) {
    emit(keys::kBackspace);
  } else if (byte == '\r' || byte == '\n') {
    emit(keys::kEnter);
  } else if (byte == 0x00) {
    emit(keys::kUnknown);
  } else if (byte < 0x80) {
    emit(Key(1, static_cast<char>(byte)));
  } else if (eightBit_) {
    emit(byte >= 0xa0 ? encodeUtf8(static_cast<char32_t>(byte)) : keys::kUnknown);
  } else if (byte >= 0xc0 && byte <= 0xdf) {
    state_ = State::Utf8;
    sequence_.assign(1, static_cast<char>(byte));
    codePoint_ = byte & 0x1fU;
    utf8Left_ = 1;
    utf8Min_ = 0x80;
  } else if (byte >= 0xe0 && byte <= 0xef) {
    state_ = State::Utf8;
    sequence_.assign(1, static_cast<char>(byte));
    codePoint_ = byte & 0x0fU;
    utf8Left_ = 2;
    utf8Min_ = 0x800;
  } else if (byte >= 0xf0 && byte <= 0xf7) {
    state_ = State::Utf8;
    sequence_.assign(1, static_cast<char>(byte));
    codePoint_ = byte & 0x07U;
    utf8Left_ = 3;
    utf8Min_ = 0x10000;
  } else {
    emit(keys::kUnknown);  // a stray continuation byte or a byte UTF-8 never uses
  }
  // Overlong leads (0xc0, 0xc1) and leads beyond U+10FFFF (0xf5..0xf7) are read with their
  // continuation bytes and refused as one key when the character is complete.
}

void KeyDecoder::takeEscape(unsigned char byte) {
  if (byte == '[') {
    state_ = State::Csi;
    sequence_.clear();
    overlong_ = false;
  } else if (byte == 'O') {
    state_ = State::Ss3;
    sequence_.clear();
    overlong_ = false;
  } else if (byte == kEsc) {
    emit(keys::kEscape);  // the first ESC stood alone; the second may start a sequence
  } else if (byte >= 0x20 && byte <= 0x7f) {
    reset();
    emit(keys::kUnknown);  // ALT with a key
  } else {
    reset();
    emit(keys::kEscape);
    take(byte);
  }
}

void KeyDecoder::takeCsi(unsigned char byte) {
  if (sequence_.empty() && !overlong_ && byte == '[') {
    state_ = State::LinuxFunction;
  } else if (byte == '$') {
    // rxvt ends its SHIFT forms with '$' ("ESC [ 2 $"), which would otherwise be an
    // intermediate byte swallowing the next key.
    Key key = overlong_ ? keys::kUnknown : decodeCsi(sequence_, '$');
    reset();
    emit(std::move(key));
  } else if (byte >= 0x20 && byte <= 0x3f) {
    if (sequence_.size() < kMaxSequence) {
      sequence_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
  } else if (byte >= 0x40 && byte <= 0x7e) {
    Key key = overlong_ ? keys::kUnknown : decodeCsi(sequence_, static_cast<char>(byte));
    reset();
    emit(std::move(key));
  } else {
    // A byte that cannot be part of a sequence: the sequence so far was garbled.
    reset();
    emit(keys::kUnknown);
    take(byte);
  }
}

void KeyDecoder::takeSs3(unsigned char byte) {
  if (byte >= 0x30 && byte <= 0x3f) {
    if (sequence_.size() < kMaxSequence) {
      sequence_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
  } else if (byte >= 0x40 && byte <= 0x7e) {
    Key key = overlong_ ? keys::kUnknown : decodeSs3(sequence_, static_cast<char>(byte));
    reset();
    emit(std::move(key));
  } else {
    reset();
    emit(keys::kUnknown);
    take(byte);
  }
}

void KeyDecoder::takeUtf8(unsigned char byte) {
  if (!isContinuation(byte)) {
    reset();
    emit(keys::kUnknown);  // the character was cut short
    take(byte);
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
  codePoint_ = (codePoint_ << 6) | (byte & 0x3fU);
  if (--utf8Left_ > 0) return;
  bool valid = codePoint_ >= utf8Min_ && codePoint_ <= 0x10ffff &&
               !(codePoint_ >= 0xd800 && codePoint_ <= 0xdfff);
  bool control = codePoint_ >= 0x80 && codePoint_ <= 0x9f;  // the C1 controls
  Key key = valid && !control ? sequence_ : keys::kUnknown;
  reset();
  emit(std::move(key));
}

}  // namespace console::internal
