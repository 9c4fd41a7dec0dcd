// Reading the test seams from the environment, once, and the steady clock's test seam.
#include "host/seams.h"

#include <charconv>
#include <mutex>
#include <optional>

#ifdef _WIN32
#include "host/win32.h"
#else
#include <cstdlib>
#endif

namespace hunt {
namespace {

// An environment variable as UTF-8, or "" when it is unset.
std::string envText(const char* name) {
#ifdef _WIN32
  return win::env(name);
#else
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
#endif
}

Seams readSeams() {
  Seams s;
  s.port = portFrom(envText("HUNT_PORT"));
  s.browser = envText("HUNT_BROWSER");
  s.opener = envText("HUNT_OPENER");
  s.timeScale = timeScaleFrom(envText("HUNT_TIME_SCALE"));
  s.site = envText("HUNT_SITE");
  s.siteCA = envText("HUNT_SITE_CA");
  s.instance = envText("HUNT_INSTANCE");
  // It goes into a header as it is: letters and digits only, else none.
  for (char c : s.instance) {
    bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!plain) {
      s.instance.clear();
      break;
    }
  }
  return s;
}

std::mutex seamsMu;
std::optional<Seams> current;

std::mutex clockMu;
TestClock testClock;

}  // namespace

Seams seams() {
  std::lock_guard lock(seamsMu);
  if (!current) current = readSeams();
  return *current;
}

void reloadSeams() {
  std::lock_guard lock(seamsMu);
  current = readSeams();
}

int portFrom(const std::string& text) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [at, err] = std::from_chars(text.data(), end, v);
  if (text.empty() || err != std::errc() || at != end) return 0;
  return v > 0 && v < 65536 ? v : 0;
}

double timeScaleFrom(const std::string& text) {
  if (text.empty()) return 1.0;
  double v = 0;
  const char* end = text.data() + text.size();
  auto [at, err] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
  if (err != std::errc() || at != end) return 1.0;
  return v > 0 && v <= 1 ? v : 1.0;
}

void setTestClock(TestClock clock) {
  std::lock_guard lock(clockMu);
  testClock = std::move(clock);
}

std::chrono::steady_clock::time_point steadyNow() {
  std::lock_guard lock(clockMu);
  return testClock ? testClock() : std::chrono::steady_clock::now();
}

}  // namespace hunt
