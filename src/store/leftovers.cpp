// Removing the temporary files of writes that never ended; see leftovers.h.
#include "store/leftovers.h"

#include "host/desktop.h"
#include "host/disk.h"
#include "host/ids.h"
#include "host/process.h"
#include "store/works.h"

namespace hunt {
namespace {

// The temporary files in dir that are left behind, for targets that `ours` accepts.
int removeIn(const std::string& dir, bool (*ours)(std::string_view target),
             std::chrono::system_clock::time_point now) {
  auto before =
      std::chrono::duration_cast<std::chrono::seconds>((now - kStaleAfter).time_since_epoch())
          .count();
  int removed = 0;
  for (const FolderEntry& e : listFolder(dir)) {
    std::size_t at = e.name.rfind(".tmp-");
    if (at == std::string::npos || !e.regular || !e.timeKnown || e.seconds >= before) continue;
    std::string_view target = std::string_view(e.name).substr(0, at);
    if (!ours(target) || !isTempNameOf(e.name, target)) continue;
    if (!removeFile(joinPath(dir, e.name))) ++removed;
  }
  return removed;
}

bool settingsFile(std::string_view target) {
  return target == "prefs.json" || target == "draft.json";
}

bool savedWork(std::string_view target) {
  return target.size() > 5 && target.ends_with(".json");
}

}  // namespace

std::string tempPathFor(const std::string& path) {
  return path + ".tmp-" + randomHex(8);
}

bool isTempNameOf(std::string_view name, std::string_view target) {
  constexpr std::string_view kMark = ".tmp-";
  if (!name.starts_with(target) || name.size() != target.size() + kMark.size() + 16) return false;
  name.remove_prefix(target.size());
  return name.starts_with(kMark) && isLowerHex(name.substr(kMark.size()));
}

int removeLeftovers(std::chrono::system_clock::time_point now) {
  return removeIn(configDir(), settingsFile, now) + removeIn(savedDir(), savedWork, now);
}

}  // namespace hunt
