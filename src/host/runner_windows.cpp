// Windows form of the child-process runner. A program is found on the search path by this
// code, never by CreateProcessW's own search, which would look in the current folder
// first. A waited-for process runs in a Job object that kills on close: at the deadline the
// job ends it together with every process it started, and should this program itself end
// during the wait, closing the job's last handle ends them too.
#include <string>

#include "host/cmdline.h"
#include "host/runner.h"
#include "host/win32.h"

namespace hunt {
namespace {

bool isFile(const std::wstring& path) {
  DWORD attrs = ::GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// The program's full path: args[0] itself when it names a folder, else the first match on
// PATH, trying the name as given and with ".exe".
std::wstring findProgram(const std::string& name) {
  std::wstring w = win::wide(name);
  if (name.find_first_of("\\/:") != std::string::npos) return isFile(w) ? w : std::wstring();
  bool hasExt = name.find('.') != std::string::npos;
  std::string path = win::env("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"')
      dir = dir.substr(1, dir.size() - 2);
    if (!dir.empty()) {
      std::wstring base = win::wide(dir) + (dir.back() == '\\' || dir.back() == '/' ? L"" : L"\\");
      if (hasExt && isFile(base + w)) return base + w;
      if (isFile(base + w + L".exe")) return base + w + L".exe";
    }
    start = end + 1;
  }
  return {};
}

// Starts the process suspended, so that a job can take it before it starts anything.
bool spawn(const std::vector<std::string>& args, Show show, PROCESS_INFORMATION& pi) {
  if (args.empty() || args[0].empty()) return false;
  std::wstring program = findProgram(args[0]);
  if (program.empty()) return false;
  std::vector<std::string> line = args;
  line[0] = win::narrow(program);
  std::wstring cmd = win::wide(commandLine(line));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = show == Show::window ? SW_SHOWNORMAL : SW_HIDE;
  // No handles are inherited: the child's standard streams go nowhere. A console program
  // started hidden gets no console window either.
  DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_DEFAULT_ERROR_MODE;
  if (show == Show::hidden) flags |= CREATE_NO_WINDOW;
  return ::CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, flags, nullptr,
                          nullptr, &si, &pi);
}

HANDLE killOnCloseJob() {
  HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    ::CloseHandle(job);
    return nullptr;
  }
  return job;
}

}  // namespace

bool startDetached(const std::vector<std::string>& args, Show show) {
  PROCESS_INFORMATION pi{};
  if (!spawn(args, show, pi)) return false;
  ::ResumeThread(pi.hThread);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return true;
}

RunResult runProcess(const std::vector<std::string>& args,
                     std::optional<std::chrono::milliseconds> deadline) {
  RunResult r;
  HANDLE job = killOnCloseJob();
  if (!job) return r;
  PROCESS_INFORMATION pi{};
  if (!spawn(args, Show::hidden, pi)) {
    ::CloseHandle(job);
    return r;
  }
  r.started = true;
  if (!::AssignProcessToJobObject(job, pi.hProcess)) {
    // Without the job no deadline could reach the helpers: end it before it starts any.
    ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(job);
    r.started = false;
    return r;
  }
  ::ResumeThread(pi.hThread);
  ::CloseHandle(pi.hThread);
  DWORD wait = INFINITE;
  if (deadline) wait = deadline->count() < 0 ? 0 : static_cast<DWORD>(deadline->count());
  if (::WaitForSingleObject(pi.hProcess, wait) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (::GetExitCodeProcess(pi.hProcess, &code)) r.exitCode = static_cast<int>(code);
  } else {
    ::TerminateJobObject(job, 1);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    r.timedOut = true;
  }
  ::CloseHandle(pi.hProcess);
  // Helpers still running after their starter ended belong to this run; they end here.
  ::CloseHandle(job);
  return r;
}

}  // namespace hunt
