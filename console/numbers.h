// Number pictures ("$#####.##" and kin) and the plain number form: the texts in which every
// amount and every other number is shown, printed or filed. Pure functions, no I/O; exact for
// every single-precision value.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The value in the picture's numeric field, the picture's literal characters unchanged.
// Throws ProgramError IllegalFunctionCall for a picture without a numeric field, an
// empty picture, or a field of more than 24 positions.
std::string formatPicture(std::string_view picture, float value);

// The plain number form: sign character (blank or "-"), up to 7 significant digits, one
// trailing blank.
std::string formatPlain(float value);

// The plain number form without its trailing blank.
std::string plainText(float value);

}  // namespace console
