// Jobs: how the editor hands a hunt to a window of its own. The posted data is kept in
// memory under a fresh id, and the game or print kit window is opened at an address that
// names the id; its page is assembled from the job on every request, so the window can be
// reloaded and printed without the data ever travelling in the address.
//
// A job is never changed after it is stored, so the record that getJob hands out is read
// without the lock. Jobs live at least two hours: each addJob first sweeps out the jobs
// that are more than two hours old, and nothing else removes them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/api.h"
#include "server/http.h"

namespace hunt {

struct Job {
  std::optional<std::string> data;                // raw JSON as posted; never read here
  std::optional<std::vector<std::string>> parts;  // kit parts, in the order posted
  std::chrono::steady_clock::time_point made;     // only for expiry
};

// How long a job stays at the least.
inline constexpr auto kJobLife = std::chrono::hours(2);

// Stores a new job and returns its id; sweeps out jobs older than kJobLife first. Ages are
// read from steadyNow() (host/seams.h), so a unit test can move the clock.
std::string addJob(std::optional<std::string> data, std::optional<std::vector<std::string>> parts);

// The job of that id, or nothing. Does not look at its age and does not remove it.
std::shared_ptr<const Job> getJob(std::string_view id);

// /api/play and /api/print: store a job and open its window in a task of its own.
ApiResult apiPlay(Request& req);
ApiResult apiPrint(Request& req);

// /play and /kit: the game page or the print kit page of the job named by the query.
void pagePlay(Request& req, Response& res);
void pageKit(Request& req, Response& res);

}  // namespace hunt
