// Files for the tests of every kind (unit, server, outside) and the benchmarks that start
// the program: a temporary folder of a case's own, whole-file reads and folder listings. Both go
// through the program's own file layer, so Hebrew names work on Windows too, where the C++ streams
// take narrow paths in the system's code page.
#pragma once

#include <string>
#include <vector>

namespace hunt::test {

// A new folder under the system's temporary folder, removed with its content when the
// object goes.
struct TempFolder {
  explicit TempFolder(const std::string& prefix = "hunt");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string operator/(const std::string& name) const;
  std::string path;
};

// The whole content of a file ("" when it cannot be read).
std::string slurp(const std::string& path);

// The names in a folder, sorted; none when it cannot be read.
std::vector<std::string> namesIn(const std::string& dir);

}  // namespace hunt::test
