/*
 * Converts between UTF-8 bytes and code points, and builds on that pair the character count, the
 * display of texts with their controls masked, and the conversion to and from one-byte characters.
 * Decoding accepts any bytes: what is not valid UTF-8 comes out as U+FFFD, and the functions that
 * decode first rely on that instead of checking their input. No state is kept between calls, so
 * they may come in any order.
 */
#include "console/utf8.h"

#include <algorithm>

namespace console {

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is an upper bound and the loop never
  // reallocates.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    // Length stays 0 for a lead that fits no branch: a stray continuation byte, 0xC0 and 0xC1
    // (only overlong forms start so), and 0xF5 upwards.
    int length = 0;
    char32_t ch = 0;
    if (lead < 0x80) {
      length = 1;
      ch = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      ch = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      ch = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      ch = lead & 0x07u;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // is not read past it. A text ending in E2 82 gives two U+FFFD, one for each byte.
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0u) != 0x80u) {
        valid = false;
      } else {
        // Each continuation byte adds six low bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        ch = (ch << 6) | (next & 0x3Fu);
      }
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
    if (valid && ((length == 3 && ch < 0x800) || (length == 4 && (ch < 0x10000 || ch > 0x10FFFF)) ||
                  (ch >= 0xD800 && ch <= 0xDFFF))) {
      valid = false;
    }
    if (valid) {
      out.push_back(ch);
      i += static_cast<std::size_t>(length);
    } else {
      out.push_back(U'\uFFFD');
      // Only the lead is skipped, so a good character right behind it survives: C3 41 gives U+FFFD
      // and then "A".
      ++i;
    }
  }
  return out;
}

std::string encodeUtf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // The lead takes the bits above the low six: U+00E9 gives C3 A9.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

std::string encodeUtf8(const std::vector<char32_t>& text) {
  std::string out;
  for (char32_t ch : text) out += encodeUtf8(ch);
  return out;
}

std::size_t characterCount(std::string_view text) { return decodeUtf8(text).size(); }

bool isSingleCellPrintable(char32_t ch) {
  struct Range {
    char32_t first, last;
  };
  // Controls, combining marks, zero-width and format characters, and East Asian wide ranges.
  static constexpr Range kExcluded[] = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x0300, 0x036F},   {0x0483, 0x0489},
      {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x1100, 0x115F},   {0x1AB0, 0x1AFF},
      {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F},   {0x20D0, 0x20FF},
      {0x2E80, 0x303E}, {0x3040, 0xA4CF}, {0xAC00, 0xD7A3}, {0xD800, 0xDFFF},   {0xE000, 0xF8FF},
      {0xF900, 0xFAFF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFE30, 0xFE4F},   {0xFEFF, 0xFEFF},
      {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0xFFF0, 0xFFFF}, {0x1F000, 0x1FAFF}, {0x20000, 0x10FFFF},
  };
  // Both ends of a range are excluded. U+FFFD lies in the range from 0xFFF0, so a replaced byte
  // does not count as printable.
  for (const Range& r : kExcluded) {
    if (ch >= r.first && ch <= r.last) return false;
  }
  return true;
}

namespace {

// C0, DEL and C1 controls, the invisible format characters (soft hyphen, zero-width and
// direction marks, the byte-order mark) and U+FFFD, which stands for a byte that is not UTF-8.
bool isControlOrFormat(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0xAD || (ch >= 0x200B && ch <= 0x200F) ||
         (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2060 && ch <= 0x206F) || ch == 0xFEFF ||
         (ch >= 0xFFF9 && ch <= 0xFFFD);
}

}  // namespace

std::string withControlsShown(std::string_view text) {
  // Most texts are printable ASCII alone, which stays as it is.
  const auto printableAscii = [](char c) { return c >= 0x20 && c < 0x7F; };
  // Bytes from 0x80 fail the test whether char is signed (below 0x20) or unsigned (above 0x7E). An
  // empty text passes and comes back empty.
  if (std::all_of(text.begin(), text.end(), printableAscii)) return std::string(text);
  std::string shown;
  shown.reserve(text.size());
  for (char32_t ch : decodeUtf8(text)) {
    shown += isControlOrFormat(ch) ? std::string("?") : encodeUtf8(ch);
  }
  return shown;
}

std::string encodeIn(CharacterSet set, std::string_view text) {
  if (set == CharacterSet::Utf8) return std::string(text);
  std::string bytes;
  // U+00E9 becomes the byte E9 and U+20AC becomes "?"; so does an invalid byte, as its U+FFFD is
  // above 0xFF.
  for (char32_t ch : decodeUtf8(text)) bytes += ch <= 0xff ? static_cast<char>(ch) : '?';
  return bytes;
}

std::string decodeFrom(CharacterSet set, std::string_view bytes) {
  if (set == CharacterSet::Utf8) return std::string(bytes);
  std::string text;
  // Going through unsigned char keeps E9 at 0xE9; a negative char widened directly would become a
  // huge code point.
  for (char byte : bytes)
    text += encodeUtf8(static_cast<char32_t>(static_cast<unsigned char>(byte)));
  return text;
}

}  // namespace console
