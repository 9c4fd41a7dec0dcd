// Child processes: starting another program without a shell and without a window of its
// own, either left to run on its own (windows, links, files) or waited for with a deadline
// (a browser printing a file, a modal message box). The program's own terminal never sees
// their output: their standard streams go nowhere.
//
// A process started here is the first of a group of its own (a session on Linux, a Job
// object on Windows), so that at a deadline it can be ended together with everything it
// has started itself: a browser's helper processes must not outlive a print that hung.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace hunt {

// Starts args[0] (looked up on the search path when it holds no separator) with the rest
// as its arguments and returns at once; true when it started. Nobody waits for it, yet it
// never lingers as a zombie once it ends.
bool startDetached(const std::vector<std::string>& args);

struct RunResult {
  bool started = false;   // false: it could not be started at all
  bool timedOut = false;  // the deadline passed; it and its group were killed
  int exitCode = -1;      // its exit status when it ended by itself, else -1
};

// Starts args as startDetached does and waits until it ends. With a deadline, when it is
// still running after that time, the process and every process of its group are killed
// and reaped before this returns. Without one it waits as long as the process runs.
RunResult runProcess(const std::vector<std::string>& args,
                     std::optional<std::chrono::milliseconds> deadline);

}  // namespace hunt
