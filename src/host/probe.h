// The single-instance conversation with whatever holds the program's port: asking it for
// its editor page (is it a copy of this program, which version, which token?), asking a
// copy of another version to quit, and handing a copy of this version a hunt to open. Each
// exchange is bounded: 3 seconds in all, 8 MiB read.
#pragma once

#include <string>
#include <string_view>

namespace hunt {

struct Occupant {
  bool ours = false;
  std::string version;
  std::string token;
};

// GET / at 127.0.0.1:port. Any failure counts as a foreign occupant.
Occupant running(int port);

// What an editor page says of the copy that served it: ours when its data-app attribute
// is exactly appInfo.ID, with the first data-version (digits and dots) and the first
// TOKEN (lowercase hex) it holds, each empty when absent. Any text may come in: it is
// whatever holds the port.
Occupant occupantOf(std::string_view page);

// POST /api/quit with the token; every failure and the answer itself are ignored.
void askToQuit(int port, const std::string& token);

// POST /api/open with the token and the JSON body: hands a hunt to the running copy, which
// opens a window holding it. True only when the copy answered that it did.
bool handOver(int port, const std::string& token, const std::string& body);

// One HTTP exchange on a fresh loopback connection, with a total time limit and a cap on
// what is read. Returns the answer's body (whatever the status), or "" on failure; a read
// that fails midway keeps what was read so far.
std::string exchange(int port, const std::string& request, std::size_t cap);

}  // namespace hunt
