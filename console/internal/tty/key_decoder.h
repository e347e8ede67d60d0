// Turns the bytes a terminal sends into the suite's keys (terminal.h, keys::).
//
// A pure state machine: bytes go in with the time they arrived, keys come out. It knows every
// form that xterm (CSI and SS3), the linux console and VT220, rxvt and tmux/screen send for the
// keys the suite reads, whatever TERM says. A lone ESC is told from the start of a sequence by a
// short timeout; a sequence split across reads is still one key; a sequence it does not know is
// one keys::kUnknown, never a burst of characters. Its memory is bounded: an endless garbage
// sequence is consumed without being stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal.h"

namespace console::internal {

class KeyDecoder {
 public:
  // `eightBit`: the terminal sends one byte a character (a locale that is not UTF-8); a byte
  // from 0xA0 on is that Latin-1 character, 0x80 to 0x9F an unknown key.
  explicit KeyDecoder(bool eightBit = false) : eightBit_(eightBit) {}

  // How long an ESC or an unfinished sequence may wait for the rest of its bytes.
  static constexpr int kSequenceTimeoutMs = 40;
  // The longest sequence kept byte for byte; longer ones become one unknown key.
  static constexpr std::size_t kMaxSequence = 32;

  // Takes bytes that arrived at `nowMs` (any monotonic clock in milliseconds). An unfinished
  // sequence older than the timeout is settled first, so bytes arriving late never join it.
  void feed(std::string_view bytes, std::int64_t nowMs);

  // The next decoded key, or an empty key when none is complete at `nowMs`.
  Key next(std::int64_t nowMs);

  // When an unfinished sequence (a lone ESC, a partial CSI, half a UTF-8 character) will be
  // settled; nothing when no bytes are pending.
  std::optional<std::int64_t> deadline() const;

  // Keys decoded and not yet taken by next().
  std::size_t queued() const { return keys_.size(); }
  bool holds(const Key& key) const;

  // Forgets everything received.
  void clear();

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

  void take(unsigned char byte);
  void takeGround(unsigned char byte);
  void takeEscape(unsigned char byte);
  // A byte of a CSI or an SS3 sequence under way (the state says which).
  void takeSequence(unsigned char byte);
  void takeUtf8(unsigned char byte);
  // Settles whatever is pending as the key(s) it stands for on its own.
  void settle();
  void emit(Key key);
  void reset();

  bool eightBit_ = false;
  State state_ = State::Ground;
  std::string sequence_;   // the bytes of the sequence under way (parameters of a CSI or SS3)
  bool overlong_ = false;  // the sequence under way grew past kMaxSequence
  std::uint32_t codePoint_ = 0;
  int utf8Left_ = 0;
  std::uint32_t utf8Min_ = 0;
  std::int64_t pendingSince_ = 0;
  std::deque<Key> keys_;
};

// The key a complete CSI sequence stands for: `parameters` are the bytes between "ESC [" and the
// final byte. keys::kUnknown when it is not one the suite knows.
Key decodeCsi(std::string_view parameters, char final);

// The same for "ESC O" sequences (SS3), with an optional modifier parameter.
Key decodeSs3(std::string_view parameters, char final);

}  // namespace console::internal
