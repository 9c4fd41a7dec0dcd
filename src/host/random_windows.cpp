// Windows form of the cryptographic random source: the system's preferred generator, from
// bcrypt.dll of the system folder (see win32.h).
// bcrypt.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <cstdlib>

#include "host/random.h"
#include "host/win32.h"

namespace hunt {

std::string secureRandomBytes(std::size_t n) {
  static const auto generate =
      win::systemFunction<decltype(&::BCryptGenRandom)>(L"bcrypt.dll", "BCryptGenRandom");
  // Without a random source no token or id could be trusted: the program must not go on.
  if (!generate) std::abort();
  std::string out(n, '\0');
  for (std::size_t done = 0; done < n;) {
    ULONG chunk = n - done > (1u << 30) ? (1u << 30) : static_cast<ULONG>(n - done);
    if (!BCRYPT_SUCCESS(generate(nullptr, reinterpret_cast<PUCHAR>(out.data() + done), chunk,
                                 BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      std::abort();
    done += chunk;
  }
  return out;
}

}  // namespace hunt
