// Child processes: starting another program without a shell, either left to run on its own
// (windows, links, files) or waited for with a deadline (a browser printing a file, a modal
// message box). The program's own terminal never sees their output: their standard streams
// go nowhere. A process starts with its window hidden unless it is asked to show it (the
// program windows); on Linux, where a program has no such start state, both are the same.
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

enum class Show { hidden, window };

// Starts args[0] (looked up on the search path when it holds no separator) with the rest
// as its arguments and returns at once; true when it started. Nobody waits for it, yet it
// never lingers as a zombie once it ends. It is not tied to this process: it goes on
// running when this process ends.
bool startDetached(const std::vector<std::string>& args, Show show = Show::hidden);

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
