// The keys a dealer types on the worksheet's entry screens, built for the tests: answers each
// ended with ENTER, numbered options, and the trade vehicle of the Trade Information screen.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace test_support {

// Each answer typed, then ENTER.
inline std::string answers(std::initializer_list<std::string_view> typed) {
  std::string keys;
  for (std::string_view answer : typed) {
    keys += answer;
    keys += '\r';
  }
  return keys;
}

// `count` questions passed with ENTER alone.
inline std::string blankAnswers(int count) {
  return std::string(static_cast<std::size_t>(count), '\r');
}

// Options "Option 1", "Option 2", ... costing 1, 2, ... dollars, from `first` to `last`.
inline std::string numberedOptions(int first, int last) {
  std::string keys;
  for (int n = first; n <= last; ++n)
    keys += answers({"Option " + std::to_string(n), std::to_string(n)});
  return keys;
}

// The sixteen answers of the Trade Information screen for a 1985 Chevrolet Caprice wagon: 1500
// still owed, a roof rack added, an A.C.V. of 2200, and `purchasedFromWhen` as typed.
inline std::string tradeInformationKeys(std::string_view purchasedFromWhen = "Smith Motors 1985") {
  return answers({"1985", "Chevrolet", "Caprice", "Wagon", "350 V8", "Automatic", "Hard",
                  "Blue cloth", "AM/FM", "Blue", "82000 miles", "1G1BN35", purchasedFromWhen,
                  "1500", "Roof rack", "2200"});
}

}  // namespace test_support
