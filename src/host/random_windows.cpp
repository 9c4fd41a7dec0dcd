// Windows form of the cryptographic random source: the system's preferred generator.
// bcrypt.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <cstdlib>

#include "host/random.h"

namespace hunt {

std::string secureRandomBytes(std::size_t n) {
  std::string out(n, '\0');
  for (std::size_t done = 0; done < n;) {
    ULONG chunk = n - done > (1u << 30) ? (1u << 30) : static_cast<ULONG>(n - done);
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data() + done),
                                          chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      std::abort();
    done += chunk;
  }
  return out;
}

}  // namespace hunt
