// UTF-8 texts as the code points the Console's cells hold.
#pragma once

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

}  // namespace console
