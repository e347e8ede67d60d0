// The keys as the programs compare them, and the scan codes the cursor and function keys carry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace console {

// A key as the programs compare it: one character (UTF-8 encoded) for an ordinary key, or two
// characters, a NUL and a scan code, for a cursor or function key.
using Key = std::string;

namespace keys {
inline const Key kEnter = "\r";
inline const Key kEscape = "\x1b";
inline const Key kBackspace = "\b";
inline const Key kTab = "\t";
inline const Key kCtrlC = "\x03";
inline const Key kSpace = " ";
inline Key extended(char scanCode) { return Key{'\0', scanCode}; }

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

inline constexpr std::array<ScanCodes, 22> kScanCodes{{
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

// The key `key` gives in one of its forms (&ScanCodes::plain, ::shift, ::control, ::alt).
inline Key extended(Named key, unsigned char ScanCodes::*form) {
  return extended(static_cast<char>(kScanCodes[static_cast<std::size_t>(key)].*form));
}

inline const Key kUp = extended(Named::Up, &ScanCodes::plain);
inline const Key kDown = extended(Named::Down, &ScanCodes::plain);
inline const Key kLeft = extended(Named::Left, &ScanCodes::plain);
inline const Key kRight = extended(Named::Right, &ScanCodes::plain);
inline const Key kHome = extended(Named::Home, &ScanCodes::plain);
inline const Key kEnd = extended(Named::End, &ScanCodes::plain);
inline const Key kPageUp = extended(Named::PageUp, &ScanCodes::plain);
inline const Key kPageDown = extended(Named::PageDown, &ScanCodes::plain);
inline const Key kInsert = extended(Named::Insert, &ScanCodes::plain);
inline const Key kDelete = extended(Named::Delete, &ScanCodes::plain);
inline const Key kCtrlLeft = extended(Named::Left, &ScanCodes::control);
inline const Key kCtrlRight = extended(Named::Right, &ScanCodes::control);
inline const Key kCtrlEnd = extended(Named::End, &ScanCodes::control);
inline const Key kCtrlHome = extended(Named::Home, &ScanCodes::control);
inline const Key kCtrlPageUp = extended(Named::PageUp, &ScanCodes::control);
inline const Key kCtrlPageDown = extended(Named::PageDown, &ScanCodes::control);
inline const Key kShiftTab = extended('\x0f');
// A sequence the decoder does not know: refused by the line editor, ignored by key questions.
inline const Key kUnknown = extended('\xff');
// F1..F12 (`n` from 1 to 12; any other number is no key: kUnknown).
inline Key function(int n) {
  if (n < 1 || n > 12) return kUnknown;
  return extended(static_cast<Named>(static_cast<int>(Named::F1) + n - 1), &ScanCodes::plain);
}
}  // namespace keys

}  // namespace console
