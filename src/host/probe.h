// The single-instance conversation with whatever holds the program's port: asking it for
// its editor page (is it a copy of this program, which version, which token?) and asking a
// copy of another version to quit. Both are bounded: 3 seconds in all, 8 MiB read.
#pragma once

#include <string>

namespace hunt {

struct Occupant {
  bool ours = false;
  std::string version;
  std::string token;
};

// GET / at 127.0.0.1:port. Any failure counts as a foreign occupant.
Occupant running(int port);

// POST /api/quit with the token; every failure and the answer itself are ignored.
void askToQuit(int port, const std::string& token);

// One HTTP exchange on a fresh loopback connection, with a total time limit and a cap on
// what is read. Returns the answer's body (whatever the status), or "" on failure; a read
// that fails midway keeps what was read so far.
std::string exchange(int port, const std::string& request, std::size_t cap);

}  // namespace hunt
