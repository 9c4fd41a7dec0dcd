// Process-wide state. Each lock guards one value and is held for one read or write only.
#include "host/process.h"

#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include "host/random.h"
#include "host/time_limits.h"

namespace hunt {
namespace {

constexpr auto kWatchPeriod = std::chrono::milliseconds(5000);
constexpr auto kSilenceLimit = std::chrono::milliseconds(45000);

std::mutex seenMu;
std::chrono::steady_clock::time_point lastSeen = std::chrono::steady_clock::now();
std::mutex busyMu;
std::int32_t busyCount = 0;
std::string addr = "127.0.0.1:0";

}  // namespace

std::string randomHex(std::size_t n) {
  std::string bytes = secureRandomBytes(n);
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

const std::string& apiToken() {
  static const std::string token = randomHex(24);
  return token;
}

const std::string& serverAddr() {
  return addr;
}
void setServerAddr(int port) {
  addr = "127.0.0.1:" + std::to_string(port);
}

void seen() {
  std::lock_guard lock(seenMu);
  lastSeen = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::duration sinceSeen() {
  std::lock_guard lock(seenMu);
  return std::chrono::steady_clock::now() - lastSeen;
}

void setBusy(std::int32_t delta) {
  std::lock_guard lock(busyMu);
  busyCount += delta;
}

bool busy() {
  std::lock_guard lock(busyMu);
  return busyCount > 0;
}

void quit() {
  std::_Exit(0);
}

void watchLoop(std::chrono::milliseconds period, std::chrono::milliseconds limit) {
  for (;;) {
    std::this_thread::sleep_for(period);
    // sinceSeen releases seenMu before busy takes busyMu: never two locks at once.
    if (sinceSeen() > limit && !busy()) quit();
  }
}

void watchWindows() {
  watchLoop(scaledLimit(kWatchPeriod), scaledLimit(kSilenceLimit));
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // The loop always runs over b's full length, so the time reveals nothing of where a and
  // b differ; the length itself is no secret (every token has 48 digits).
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < b.size(); ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    diff |= x ^ static_cast<unsigned char>(b[i]);
  }
  return diff == 0;
}

}  // namespace hunt
