// The one seam through which tests shorten the program's time limits. Every limit that a
// test would otherwise wait out in real time (the watchdog's silence, the header and stall
// limits of a connection, the site's deadline) passes through scaledLimit where it is
// applied. The product never sets the variable, so its limits stay as written.
#pragma once

#include <chrono>

namespace hunt {

// The factor of this process: HUNT_TIME_SCALE (host/seams.h), 1 when unset.
double timeScale();

// `limit` as this process applies it: times timeScale(), never under one millisecond.
std::chrono::milliseconds scaledLimit(std::chrono::milliseconds limit);

}  // namespace hunt
