// The colours of the text palette by name, and a set of current colours as one value.
#pragma once

#include <optional>

namespace console {

// Numbers of the 16-colour text palette (its order, not ANSI's).
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kBrightWhite = 15;
}  // namespace colour

// Foreground and background, and the border when it changes with them.
struct Colours {
  int foreground = colour::kLightGrey;
  int background = colour::kBlack;
  std::optional<int> border;  // unchanged when empty
};

// Sets of current colours the programs use, named by their colours.
inline constexpr Colours kYellowOnBlackBlackBorder{
    .foreground = colour::kYellow, .background = colour::kBlack, .border = colour::kBlack};
inline constexpr Colours kYellowOnRed{
    .foreground = colour::kYellow, .background = colour::kRed, .border = std::nullopt};
inline constexpr Colours kYellowOnBlack{
    .foreground = colour::kYellow, .background = colour::kBlack, .border = std::nullopt};
inline constexpr Colours kLightGreyOnBlack{
    .foreground = colour::kLightGrey, .background = colour::kBlack, .border = std::nullopt};
inline constexpr Colours kBrightWhiteOnBlackBlackBorder{
    .foreground = colour::kBrightWhite, .background = colour::kBlack, .border = colour::kBlack};

// --- by role ---

// The screens that questions are asked on (a program's own roles are declared with it).
inline constexpr Colours kQuestionColours = kYellowOnBlackBlackBorder;
// The boxes that ask or title a screen: red question boxes, title frames, menu boxes.
inline constexpr Colours kBoxColours = kYellowOnRed;

}  // namespace console
