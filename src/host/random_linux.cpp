// Linux form of the cryptographic random source.
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

#include "host/random.h"

namespace hunt {

std::string secureRandomBytes(std::size_t n) {
  std::string out(n, '\0');
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::getrandom(out.data() + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    got += static_cast<std::size_t>(r);
  }
  return out;
}

}  // namespace hunt
