// Loading the functions of the Windows HTTPS client from the system's libraries.
#include "host/winhttp_windows.h"

namespace hunt::winhttp {

// clang-format off
const System& sys() {
  static const System loaded = [] {
    System s;
#define HUNT_LOAD(library, f) s.f = win::systemFunction<decltype(&::f)>(library, #f);
#define HUNT_FROM_WINHTTP(f) HUNT_LOAD(L"winhttp.dll", f)
#define HUNT_FROM_CRYPT32(f) HUNT_LOAD(L"crypt32.dll", f)
#define HUNT_FROM_SHLWAPI(f) HUNT_LOAD(L"shlwapi.dll", f)
    HUNT_WINHTTP(HUNT_FROM_WINHTTP)
    HUNT_CRYPT32(HUNT_FROM_CRYPT32)
    HUNT_SHLWAPI(HUNT_FROM_SHLWAPI)
#define HUNT_PRESENT(f) && s.f
    s.complete = true HUNT_WINHTTP(HUNT_PRESENT) HUNT_CRYPT32(HUNT_PRESENT)
                      HUNT_SHLWAPI(HUNT_PRESENT);
#undef HUNT_PRESENT
#undef HUNT_FROM_SHLWAPI
#undef HUNT_FROM_CRYPT32
#undef HUNT_FROM_WINHTTP
#undef HUNT_LOAD
    return s;
  }();
  return loaded;
}
// clang-format on

}  // namespace hunt::winhttp
