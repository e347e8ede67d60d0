// How a failing parameterised test shows its case: by the case's name, or by its values as its
// table writes them ({"N", "New"}), not as the bytes of a struct.
//
// A case with a `name` takes the template below through `using test_support::PrintTo;` in the
// namespace of the case; a case without one gets a PrintTo of its own that calls printCase.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <ostream>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace test_support {

template <typename Case>
requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A text as a C string literal: quoted, with control characters and bytes past ASCII escaped
// ("\x1B[H", "\xC3\xA9"), so a case reads the same on every terminal and in every test name.
inline void printText(std::ostream* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  *out << '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out << '\\' << c;
    } else if (c == '\r') {
      *out << "\\r";
    } else if (c == '\n') {
      *out << "\\n";
    } else if (c == '\b') {
      *out << "\\b";
    } else if (byte < 0x20 || byte >= 0x7f) {
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xf];
    } else {
      *out << c;
    }
  }
  *out << '"';
}

inline void printText(std::ostream* out, const char* text) {
  if (text == nullptr) {
    *out << "nullptr";
  } else {
    printText(out, std::string_view(text));
  }
}

// A float or double in the fewest digits that read back as it (100000.01, not 100000), so two
// cases that differ in the last digit never print alike.
template <typename Number>
void printNumber(std::ostream* out, Number number) {
  std::array<char, 64> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number,
                                          std::chars_format::general);
  if (error == std::errc{}) *out << std::string_view(digits.data(), end);
}

// The values in braces: texts and floating numbers as above, other values as the test framework
// prints them.
template <typename... Values>
void printCase(std::ostream* out, const Values&... values) {
  const char* separator = "";
  *out << '{';
  const auto printOne = [&](const auto& value) {
    *out << separator;
    separator = ", ";
    using Value = std::remove_cvref_t<decltype(value)>;
    if constexpr (std::is_convertible_v<decltype(value), std::string_view>) {
      printText(out, value);
    } else if constexpr (std::is_floating_point_v<Value>) {
      printNumber(out, value);
    } else {
      *out << ::testing::PrintToString(value);
    }
  };
  (printOne(values), ...);
  *out << '}';
}

}  // namespace test_support
