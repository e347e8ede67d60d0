// Texts built at compile time around a number that is a constant, so that a text stating a
// count or an entry's number follows the constant it states.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace console {

// `lead`, `number` in digits, then `rest`, as characters (no terminating NUL). `number` is 0 or
// more.
template <int number, std::size_t leadSize, std::size_t restSize>
constexpr auto numberedText(const char (&lead)[leadSize], const char (&rest)[restSize]) {
  static_assert(number >= 0);
  constexpr std::size_t kDigits = [] {
    std::size_t digits = 1;
    for (int left = number; left >= 10; left /= 10) ++digits;
    return digits;
  }();
  std::array<char, (leadSize - 1) + kDigits + (restSize - 1)> text{};
  std::size_t next = 0;
  for (std::size_t i = 0; i + 1 < leadSize; ++i) text[next++] = lead[i];
  int left = number;
  for (std::size_t i = kDigits; i > 0; --i, left /= 10) {
    text[next + i - 1] = static_cast<char>('0' + left % 10);
  }
  next += kDigits;
  for (std::size_t i = 0; i + 1 < restSize; ++i) text[next++] = rest[i];
  return text;
}

// The characters of a text numberedText built, as a view; `text` is a constant of static
// storage.
template <std::size_t size>
constexpr std::string_view viewOf(const std::array<char, size>& text) {
  return {text.data(), text.size()};
}

}  // namespace console
