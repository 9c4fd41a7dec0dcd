// The small routes. /alive and /gosite carry no token, since the game window has none.
#include "server/basic_routes.h"

#include <chrono>
#include <thread>
#include <utility>

#include "host/app_info.h"
#include "host/desktop.h"
#include "host/task.h"
#include "server/pages.h"

namespace hunt {

PageHandler editorPage(std::function<std::string()> state) {
  std::shared_ptr<const PagePlan> plan = editorPlan();
  return [plan, state = std::move(state)](Request& req, Response& res) {
    if (req.path != "/") return writeText(res, 404, "404 page not found");
    // The state goes in at its one place, so nothing it holds is read as a placeholder;
    // made safe to stand inside the page's data element. The page around it is sent from
    // the plan as it stands.
    writeHTML(res, plan->slot == PagePlan::kNoSlot ? "" : scriptSafe(state()));
    res.parts = plan->parts;
    res.bodyAt = plan->slot == PagePlan::kNoSlot ? plan->parts.size() : plan->slot;
  };
}

void pageAlive(Request&, Response& res) {
  res.status = 204;
}

// A page of another site could call /gosite to open tabs at will: its route is for the
// program's own pages only.
void pageGoSite(Request&, Response& res) {
  openBrowser(siteHome());
  res.status = 204;
}

ApiResult apiPing(Request&) {
  return okResult();
}

ApiResult apiLink(Request& req) {
  std::optional<std::string> url;
  if (!readBody(req, {{"url", &url}})) return errorResult(kBadBody);
  std::string u = url.value_or("");
  if (!u.starts_with("https://")) return errorResult("קישור לא תקין");
  openBrowser(u);
  return okResult();
}

ApiResult apiFolder(Request&) {
  openFile(outputDir());
  return okResult();
}

ApiHandler quitRoute(std::function<void()> quit) {
  return [quit = std::move(quit)](Request&) {
    // The pause lets the answer reach the window first. Without a task for it the program
    // ends at once: the person asked to close, and an answer is worth less than that.
    if (!startTask([quit] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          quit();
        }))
      quit();
    return okResult();
  };
}

}  // namespace hunt
