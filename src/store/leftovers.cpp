// Removing the temporary files of writes that never ended; see leftovers.h.
#include "store/leftovers.h"

#include "host/app_info.h"
#include "host/desktop.h"
#include "host/disk.h"
#include "host/ids.h"
#include "host/process.h"
#include "store/works.h"

namespace hunt {
namespace {

// Removes the regular files in dir whose names `ours` accepts, once they are stale.
int removeIn(const std::string& dir, bool (*ours)(std::string_view name),
             std::chrono::system_clock::time_point now) {
  // Whole seconds, to compare with the entries' times; a file last changed in the cutoff second
  // itself is kept.
  auto before =
      std::chrono::duration_cast<std::chrono::seconds>((now - kStaleAfter).time_since_epoch())
          .count();
  int removed = 0;
  for (const FolderEntry& e : listFolder(dir)) {
    // An entry whose time is unknown stays, since its age cannot be shown.
    if (!e.regular || !e.timeKnown || e.seconds >= before || !ours(e.name)) continue;
    // An empty result from removeFile means success, so only files really gone are counted.
    if (!removeFile(joinPath(dir, e.name))) ++removed;
  }
  return removed;
}

// A temporary file of writeFileSafe for a target that `target` accepts.
template <bool (*target)(std::string_view)>
bool tempOf(std::string_view name) {
  // The last mark splits the name, since a target may hold the mark itself: "a.tmp-b.json.tmp-"
  // plus 16 digits gives the target "a.tmp-b.json".
  std::size_t at = name.rfind(".tmp-");
  return at != std::string_view::npos && target(name.substr(0, at)) &&
         isTempNameOf(name, name.substr(0, at));
}

bool settingsFile(std::string_view target) {
  return target == "prefs.json" || target == "draft.json";
}

bool savedWork(std::string_view target) {
  return target.size() > 5 && target.ends_with(".json");
}

// An extension passed to partPathIn but absent here would leave its leftovers in place for good.
constexpr std::string_view kOutputExts[] = {".hunt", ".html", ".docx", ".pdf"};

}  // namespace

std::string partPathIn(const std::string& folder, std::string_view ext) {
  return joinPath(folder, "~" + randomHex(8) + ".part" + std::string(ext));
}

bool isPartName(std::string_view name) {
  // 22 is "~" (1), the digits (16) and ".part" (5); the check keeps both prefix removals below
  // within the name.
  if (name.size() < 22 || name[0] != '~' || !isLowerHex(name.substr(1, 16))) return false;
  name.remove_prefix(17);
  if (!name.starts_with(".part")) return false;
  name.remove_prefix(5);
  for (std::string_view ext : kOutputExts)
    if (name == ext) return true;
  return false;
}

std::string tempPathFor(const std::string& path) {
  return path + ".tmp-" + randomHex(8);
}

bool isTempNameOf(std::string_view name, std::string_view target) {
  constexpr std::string_view kMark = ".tmp-";
  // The exact length leaves just 16 characters after the mark for the digit check, so a longer
  // ending is refused.
  if (!name.starts_with(target) || name.size() != target.size() + kMark.size() + 16) return false;
  name.remove_prefix(target.size());
  return name.starts_with(kMark) && isLowerHex(name.substr(kMark.size()));
}

int removeLeftovers(std::chrono::system_clock::time_point now) {
  std::string output = joinPath(documentsDir(), std::string(appInfo.Folder));
  // Each folder gets its own name test, so a work's temporary file is not matched in the settings
  // folder.
  return removeIn(configDir(), tempOf<settingsFile>, now) +
         removeIn(savedDir(), tempOf<savedWork>, now) + removeIn(output, isPartName, now);
}

}  // namespace hunt
