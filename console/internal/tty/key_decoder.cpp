#include "console/internal/tty/key_decoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/utf8.h"

namespace console::internal {

namespace {

constexpr unsigned char kEsc = 0x1b;

using keys::Named;
using keys::ScanCodes;

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 control, 8 meta).
constexpr int kNoModifier = 1;
constexpr int kShift = 2;
constexpr int kAlt = 3;
constexpr int kControl = 5;

// One row of a table of sequences: what a sequence ends with (or carries) and what it stands for.
template <typename From, typename To>
struct Form {
  From from;
  To to;
};

template <typename From, typename To, std::size_t N>
std::optional<To> lookUp(const std::array<Form<From, To>, N>& table, From from) {
  for (const Form<From, To>& row : table) {
    if (row.from == from) return row.to;
  }
  return std::nullopt;
}

// Which of a key's scan codes each modifier parameter gives.
constexpr std::array<Form<int, unsigned char ScanCodes::*>, 4> kModifiers{{
    {kNoModifier, &ScanCodes::plain},
    {kShift, &ScanCodes::shift},
    {kControl, &ScanCodes::control},
    {kAlt, &ScanCodes::alt},
}};

// The keys of letter-final sequences ("ESC [ A", "ESC O P"), before modifiers.
constexpr std::array<Form<char, Named>, 10> kLetterKeys{{
    {'A', Named::Up},
    {'B', Named::Down},
    {'C', Named::Right},
    {'D', Named::Left},
    {'H', Named::Home},
    {'F', Named::End},
    {'P', Named::F1},
    {'Q', Named::F2},
    {'R', Named::F3},
    {'S', Named::F4},
}};

// The keys of "ESC [ n ~" (VT220, linux console, rxvt, xterm editing and function keys).
constexpr std::array<Form<int, Named>, 20> kTildeKeys{{
    {1, Named::Home}, {7, Named::Home}, {2, Named::Insert}, {3, Named::Delete},
    {4, Named::End},  {8, Named::End},  {5, Named::PageUp}, {6, Named::PageDown},
    {11, Named::F1},  {12, Named::F2},  {13, Named::F3},    {14, Named::F4},
    {15, Named::F5},  {17, Named::F6},  {18, Named::F7},    {19, Named::F8},
    {20, Named::F9},  {21, Named::F10}, {23, Named::F11},   {24, Named::F12},
}};

// rxvt's cursor keys with SHIFT ("ESC [ a") and with CTRL ("ESC O a").
constexpr std::array<Form<char, Named>, 4> kRxvtArrows{{
    {'a', Named::Up},
    {'b', Named::Down},
    {'c', Named::Right},
    {'d', Named::Left},
}};

// The linux console's F1 to F5 ("ESC [ [ A" to "ESC [ [ E").
constexpr std::array<Form<char, Named>, 5> kLinuxFunctionKeys{{
    {'A', Named::F1},
    {'B', Named::F2},
    {'C', Named::F3},
    {'D', Named::F4},
    {'E', Named::F5},
}};

// The keypad in application mode ("ESC O p" is 0, "ESC O M" is ENTER): the character it types.
constexpr std::array<Form<char, char>, 18> kKeypadKeys{{
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
    {'M', '\r'},
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    {'X', '='},
}};

Key named(Named key, int modifier) {
  std::optional<unsigned char ScanCodes::*> form = lookUp(kModifiers, modifier);
  return form ? keys::extended(key, *form) : keys::kUnknown;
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

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xbf; }

}  // namespace

Key decodeCsi(std::string_view text, char final) {
  std::optional<std::vector<int>> values = parameters(text);
  if (!values) return keys::kUnknown;
  const std::vector<int>& p = *values;

  if (final == '~' || final == '^' || final == '$') {
    if (p.empty() || p.size() > 2) return keys::kUnknown;
    std::optional<Named> key = lookUp(kTildeKeys, p[0]);
    if (!key) return keys::kUnknown;
    if (final == '^') return p.size() == 1 ? named(*key, kControl) : keys::kUnknown;
    if (final == '$') return p.size() == 1 ? named(*key, kShift) : keys::kUnknown;
    return named(*key, p.size() == 2 ? p[1] : kNoModifier);
  }
  if (std::optional<Named> key = lookUp(kLetterKeys, final)) {
    if (p.empty()) return named(*key, kNoModifier);
    if (p.size() == 2 && p[0] == 1) return named(*key, p[1]);
    return keys::kUnknown;
  }
  if (std::optional<Named> key = lookUp(kRxvtArrows, final)) {
    return p.empty() ? named(*key, kNoModifier) : keys::kUnknown;
  }
  if (final == 'Z' && p.empty()) return keys::kShiftTab;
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
  if (std::optional<Named> key = lookUp(kLetterKeys, final)) return named(*key, modifier);
  if (std::optional<Named> key = lookUp(kRxvtArrows, final)) {
    return modifier == kNoModifier ? named(*key, kControl) : keys::kUnknown;
  }
  if (std::optional<char> character = lookUp(kKeypadKeys, final)) {
    return modifier == kNoModifier ? Key(1, *character) : keys::kUnknown;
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
    case State::Ss3:
      takeSequence(byte);
      return;
    case State::LinuxFunction:
      reset();
      if (std::optional<Named> key = lookUp(kLinuxFunctionKeys, static_cast<char>(byte))) {
        emit(named(*key, kNoModifier));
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
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::Csi : State::Ss3;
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

void KeyDecoder::takeSequence(unsigned char byte) {
  const bool csi = state_ == State::Csi;
  if (csi && sequence_.empty() && !overlong_ && byte == '[') {
    state_ = State::LinuxFunction;
    return;
  }
  // rxvt ends its SHIFT forms with '$' ("ESC [ 2 $"), which would otherwise be an intermediate
  // byte swallowing the next key. An SS3 sequence takes parameters but no intermediate bytes.
  const bool final = (byte >= 0x40 && byte <= 0x7e) || (csi && byte == '$');
  const unsigned char lowestParameter = csi ? 0x20 : 0x30;
  if (final) {
    const char finalByte = static_cast<char>(byte);
    Key key = overlong_ ? keys::kUnknown
              : csi     ? decodeCsi(sequence_, finalByte)
                        : decodeSs3(sequence_, finalByte);
    reset();
    emit(std::move(key));
  } else if (byte >= lowestParameter && byte <= 0x3f) {
    if (sequence_.size() < kMaxSequence) {
      sequence_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
  } else {
    // A byte that cannot be part of a sequence: the sequence so far was garbled.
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
