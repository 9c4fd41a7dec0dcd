// A ZIP archive made in memory, of the plainest kind that every reader accepts: entries in
// the order given, each compressed with deflate (method 8) by zlib, no modification time
// (DOS date and time zero), no extra fields, no comments, no ZIP64. Two archives of the same
// entries are the same bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hunt {

struct ZipEntry {
  std::string name;  // the path inside the archive, with forward slashes
  std::string data;
};

// The archive's bytes, or nothing when zlib fails or the archive would need ZIP64 (an entry
// or the whole archive of 4 GiB or more, or more than 65535 entries).
std::optional<std::string> zipArchive(const std::vector<ZipEntry>& entries);

}  // namespace hunt
