// The arithmetic of the suite's numbers: every stored value is a single; each step of a
// computation is evaluated in extended precision (a 64-bit mantissa on x86-64) and rounded to a
// single where its result is stored.
#pragma once

namespace console {

using Extended = long double;

constexpr Extended extended(float value) { return static_cast<Extended>(value); }
constexpr float single(Extended value) { return static_cast<float>(value); }

}  // namespace console
