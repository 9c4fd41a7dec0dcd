// Making and checking ids. The check is a plain scan, so it costs nothing at start and
// runs in time bounded by the id's length whatever text it is given.
#include "host/ids.h"

#include "host/process.h"

namespace hunt {

namespace {
constexpr std::size_t kIDBytes = 10;
}  // namespace

std::string newID() {
  return randomHex(kIDBytes);
}

bool isID(std::string_view text) {
  return text.size() == kIDBytes * 2 && isLowerHex(text);
}

bool isLowerHex(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace hunt
