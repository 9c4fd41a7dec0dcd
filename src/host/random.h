// The system's cryptographic random source (getrandom on Linux, the system RNG on Windows).
#pragma once

#include <cstddef>
#include <string>

namespace hunt {

// n bytes from the system's cryptographic source. Aborts if the source fails: a token or id
// made from anything weaker would be a silent fault.
std::string secureRandomBytes(std::size_t n);

}  // namespace hunt
