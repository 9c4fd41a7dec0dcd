// The one seam through which tests shorten the program's time limits. Every limit that a
// test would otherwise wait out in real time (the watchdog's silence, the header and stall
// limits of a connection, the site's deadline) passes through scaledLimit where it is
// applied. The product never sets the variable, so its limits stay as written.
#pragma once

#include <chrono>

namespace hunt {

// The factor that HUNT_TIME_SCALE holds: a decimal number above 0 and at most 1 ("0.1"
// makes every limit a tenth). Anything else (unset, empty, not wholly a number, zero,
// negative, above 1) gives 1, so a stray value can never lengthen or remove a limit.
double timeScaleFrom(const char* text);

// The factor of this process, read from the environment once.
double timeScale();

// `limit` as this process applies it: times timeScale(), never under one millisecond.
std::chrono::milliseconds scaledLimit(std::chrono::milliseconds limit);

}  // namespace hunt
