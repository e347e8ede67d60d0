// UTF-8 texts as the code points the Console's cells hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// The code points of `text`; a byte that does not start a valid sequence gives U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t ch);
std::string encodeUtf8(const std::vector<char32_t>& text);
// Number of characters (not bytes) of `text`.
std::size_t characterCount(std::string_view text);
// A printable character that takes exactly one cell (no control, combining or wide character).
bool isSingleCellPrintable(char32_t ch);
// `text` as a message shows it on a terminal: every control character (C0, DEL, C1), every
// invisible format character (a zero-width or direction mark, the byte-order mark) and every
// byte that does not belong to a valid UTF-8 sequence as "?"; all else as it is.
std::string withControlsShown(std::string_view text);

// How the user's locale writes characters: UTF-8, or one byte a character (taken as Latin-1).
enum class CharacterSet : std::uint8_t { Utf8, EightBit };
// The UTF-8 `text` in `set`: for EightBit each character up to U+00FF as its one byte, any other
// as "?". UTF-8 is unchanged.
std::string encodeIn(CharacterSet set, std::string_view text);
// Bytes in `set` as UTF-8: for EightBit each byte is the Latin-1 character of its value.
std::string decodeFrom(CharacterSet set, std::string_view bytes);

}  // namespace console
