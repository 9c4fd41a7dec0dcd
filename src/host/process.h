// Process-wide values made once at start and kept until the process ends: the API token,
// the server's own address, the time of last contact and the busy counter. Also the two ways a
// serving process ends (watchdog and quit).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace hunt {

// The API token: 48 lowercase hex digits from 24 bytes of the system's cryptographic source.
const std::string& apiToken();

// The server's own address, "127.0.0.1:<port>". Set once by start-up before serving.
const std::string& serverAddr();
void setServerAddr(int port);

// `n` random bytes from the system's cryptographic source, as lowercase hex.
std::string randomHex(std::size_t n);

// Contact: every request that passes the Host guard calls seen().
void seen();
std::chrono::steady_clock::duration sinceSeen();

// Busy counter: long operations add 1 before they start and -1 on every way out.
void setBusy(std::int32_t delta);
bool busy();

// Ends the process at once with exit code 0.
[[noreturn]] void quit();

// The watchdog: every 5 seconds, ends the process when more than 45 seconds have passed
// since the last contact and nothing is busy. Never returns.
[[noreturn]] void watchWindows();

// The watchdog's loop with its period and silence limit given (tests shorten them).
[[noreturn]] void watchLoop(std::chrono::milliseconds period, std::chrono::milliseconds limit);

// Compares two texts in time that depends only on their lengths, not on where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace hunt
