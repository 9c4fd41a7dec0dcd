// Temporary folders, whole-file reads and folder listings for the tests, on the program's file
// layer.
#include "support/files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/disk.h"
#include "host/process.h"

namespace hunt::test {

// Gives a test a folder of its own under a random name and reads back what lands in it; the folder
// goes with the object, so paths built with operator/ are good only while it lives.
TempFolder::TempFolder(const std::string& prefix) {
  path = joinPath(std::filesystem::temp_directory_path().string(), prefix + "-" + randomHex(6));
  makeDirs(path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(std::filesystem::path(path), ignored);
}

std::string TempFolder::operator/(const std::string& name) const {
  return joinPath(path, name);
}

std::string slurp(const std::string& path) {
  std::string out;
  readFile(path, out);
  return out;
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const FolderEntry& e : listFolder(dir)) out.push_back(e.name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace hunt::test
