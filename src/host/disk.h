// The file system as the program uses it: paths as UTF-8 text joined with the platform's
// separator, folders made with every missing parent, whole-file reads, new files and moves
// that never replace anything, replacement by rename, removal, folder listings with
// modification times, the length limit of a name, and the local time's offset from UTC.
// Everything above this layer goes through here, so the Windows form (UTF-16 paths,
// MoveFileExW) sits beside the POSIX one behind one header.
//
// Errors are returned as the file system's own text ("open <path>: <reason>").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hunt {

// A failure's text, or nothing on success.
using FileError = std::optional<std::string>;

// Joins two path pieces with the platform's separator.
std::string joinPath(const std::string& a, const std::string& b);

// The folder that holds path ("." when it names none).
std::string parentDir(const std::string& path);

// Creates the folder with every missing parent; folders made here get mode 0755.
FileError makeDirs(const std::string& dir);

// Reads a whole regular file; false when it cannot be opened or read, or is not a regular
// file (a folder or a pipe of that name is never waited on).
bool readFile(const std::string& path, std::string& out);

// Why a new file could not be made: the name was taken, or anything else.
enum class CreateStatus { ok, exists, failed };

// Makes a new file (mode 0644) holding bytes, refusing to replace anything that exists at
// path (a link too, even a dangling one). With flush set the bytes reach the disk before
// this returns. A file that cannot be written whole is removed again. err, when given,
// receives the failure's text.
CreateStatus createNewFile(const std::string& path, std::string_view bytes, bool flush,
                           std::string* err = nullptr);

// Renames from over to, replacing to whole in one step, and makes the change durable.
FileError replaceFile(const std::string& from, const std::string& to);

// Gives the file at from the name to in one step, never replacing anything that is at to
// (exists then, and from stays), and makes the change durable. Both names must be in one
// folder's file system. err, when given, receives the failure's text.
CreateStatus moveNew(const std::string& from, const std::string& to, std::string* err = nullptr);

// The longest file name (one path element) that the file systems take: 255 bytes of UTF-8
// on Linux, 255 UTF-16 units on Windows, as nameLength counts them.
inline constexpr std::size_t kMaxNameLength = 255;

// The length of a file name as this platform's file systems count it against
// kMaxNameLength.
std::size_t nameLength(std::string_view name);

// Removes a file; a file that is already gone is no error.
FileError removeFile(const std::string& path);

// True only when nothing at all is at path (no file, folder or link); any doubt, an
// unreadable folder too, counts as taken.
bool pathFree(const std::string& path);

struct FolderEntry {
  std::string name;          // the entry's own name, without the folder
  bool regular = false;      // a regular file (links are followed)
  bool timeKnown = false;    // whether the modification time below could be read
  std::int64_t seconds = 0;  // modification time: seconds since 1970 (UTC) ...
  std::int64_t nanos = 0;    // ... and nanoseconds within that second, 0 to 999999999
};

// The entries of a folder, in no particular order; empty when it cannot be read.
std::vector<FolderEntry> listFolder(const std::string& dir);

}  // namespace hunt
