// The in-memory job store and the routes that open and serve the game and print kit
// windows. jobsMu guards the map and nothing else; no other lock is taken
// while it is held.
#include "server/jobs.h"

#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "host/desktop.h"
#include "host/ids.h"
#include "host/process.h"
#include "host/seams.h"
#include "host/task.h"
#include "server/pages.h"
#include "server/router.h"

namespace hunt {
namespace {

constexpr const char* kGone = "החלון הזה כבר לא פעיל. אפשר לפתוח אותו שוב מהתוכנה.";

std::mutex jobsMu;
std::map<std::string, std::shared_ptr<const Job>, std::less<>> jobs;

// Opens a window in a task of its own, so the API answer never waits for the browser.
void openWindowLater(std::string address, int width, int height) {
  // Without a task the window opens here; starting a browser only starts a process.
  if (!startTask([address, width, height] { openApp(address, width, height, true); }))
    openApp(address, width, height, true);
}

void servePage(Request& req, Response& res, const std::string& tmpl) {
  std::shared_ptr<const Job> job = getJob(req.queryParam("job"));
  if (!job) return writeText(res, 404, kGone);
  writeHTML(res, fillPage(tmpl, job->data, job->parts));
}

}  // namespace

std::string addJob(std::optional<std::string> data, std::optional<std::vector<std::string>> parts) {
  std::lock_guard<std::mutex> lock(jobsMu);
  auto t = steadyNow();
  // A job of exactly kJobLife stays; only one strictly older goes.
  std::erase_if(jobs, [t](const auto& entry) { return t - entry.second->made > kJobLife; });
  std::string id = newID();
  jobs[id] = std::make_shared<const Job>(Job{std::move(data), std::move(parts), t});
  return id;
}

std::shared_ptr<const Job> getJob(std::string_view id) {
  std::lock_guard<std::mutex> lock(jobsMu);
  auto it = jobs.find(id);
  return it == jobs.end() ? nullptr : it->second;
}

ApiResult apiPlay(Request& req) {
  std::optional<RawJSON> data;
  if (!readBody(req, {{"data", &data}})) return errorResult(kBadBody);
  std::optional<std::string> bytes;
  if (data) bytes = std::move(data->bytes);
  std::string id = addJob(std::move(bytes), std::nullopt);
  openWindowLater("http://" + serverAddr() + "/play?job=" + id, 1280, 800);
  return okResult();
}

ApiResult apiPrint(Request& req) {
  std::optional<RawJSON> data;
  std::optional<std::vector<std::string>> parts;
  if (!readBody(req, {{"data", &data}, {"parts", &parts}})) return errorResult(kBadBody);
  std::optional<std::string> bytes;
  if (data) bytes = std::move(data->bytes);
  std::string id = addJob(std::move(bytes), std::move(parts));
  openWindowLater("http://" + serverAddr() + "/kit?auto=1&job=" + id, 1000, 800);
  return okResult();
}

void pagePlay(Request& req, Response& res) {
  servePage(req, res, gamePageTemplate());
}

void pageKit(Request& req, Response& res) {
  servePage(req, res, kitPageTemplate());
}

}  // namespace hunt
