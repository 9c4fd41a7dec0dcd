// The socket operations that are the same on every system, built on each system's form.
#include "host/net.h"

namespace hunt::net {

bool sendAll(Socket s, std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    long n = sendSome(s, bytes, deadline);
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace hunt::net
