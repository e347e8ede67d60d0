// Compiled, never run, by the banner-lines tests: a banner whose lines unfold in pairs compiles,
// and one with a line of an odd number of characters is refused by the compiler.
#include "console/screen.h"

#if defined(BANNER_WITH_AN_ODD_LINE)
constexpr console::Banner kBanner{"  TITLE ", "  V1  ", "  ODD  ", "  ok  "};
#elif defined(BANNER_WITH_AN_ODD_ACCENTED_LINE)
// Three characters in four bytes.
constexpr console::Banner kBanner{"  TITLE ", "  V1  ", "ab\u00e9", "  ok  "};
#else
// The third line: two characters in three bytes.
constexpr console::Banner kBanner{"  TITLE ", "  V1  ", "a\u00e9", "  ok  "};
#endif

int main() { return kBanner.title.empty() ? 1 : 0; }
