// The ZIP container over zlib's raw deflate. The layout follows the ZIP application note:
// for each entry a local header, its name and its compressed bytes; then the central
// directory with one record per entry; then the end record. All numbers are little endian.
#include "docs/zip.h"

#include <zlib.h>

#include <cstdint>
#include <limits>

namespace hunt {
namespace {

constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint16_t kVersion = 20;  // 2.0: deflate; made by MS-DOS (high byte 0)
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Raw deflate (no zlib header) of data, through one stream reset between entries.
class Deflater {
 public:
  Deflater() {
    ok_ = deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ok_) deflateEnd(&z_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::optional<std::string> compress(const std::string& data) {
    if (!ok_ || deflateReset(&z_) != Z_OK || data.size() > kMax32) return std::nullopt;
    std::string out(deflateBound(&z_, static_cast<uLong>(data.size())), '\0');
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = static_cast<uInt>(data.size());
    z_.next_out = reinterpret_cast<Bytef*>(out.data());
    z_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return std::nullopt;
    out.resize(z_.total_out);
    return out;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

// The fields that the local header and the central record share, from "version needed".
void commonFields(std::string& out, std::uint32_t crc, std::uint64_t packed, std::uint64_t size,
                  const std::string& name) {
  put16(out, kVersion);
  put16(out, 0);  // flags: names are ASCII, sizes are known in advance
  put16(out, kDeflate);
  put16(out, 0);  // time
  put16(out, 0);  // date
  put32(out, crc);
  put32(out, static_cast<std::uint32_t>(packed));
  put32(out, static_cast<std::uint32_t>(size));
  put16(out, static_cast<std::uint16_t>(name.size()));
  put16(out, 0);  // extra field length
}

}  // namespace

std::optional<std::string> zipArchive(const std::vector<ZipEntry>& entries) {
  if (entries.size() > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  Deflater deflater;
  std::string out, central;
  for (const ZipEntry& e : entries) {
    if (e.name.size() > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    std::optional<std::string> packed = deflater.compress(e.data);
    if (!packed) return std::nullopt;
    std::uint64_t offset = out.size();
    auto crc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size()));

    put32(out, kLocalSig);
    commonFields(out, crc, packed->size(), e.data.size(), e.name);
    out += e.name;
    out += *packed;

    put32(central, kCentralSig);
    put16(central, kVersion);  // made by
    commonFields(central, crc, packed->size(), e.data.size(), e.name);
    put16(central, 0);  // comment length
    put16(central, 0);  // disk number
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, static_cast<std::uint32_t>(offset));
    central += e.name;
    if (out.size() > kMax32) return std::nullopt;
  }
  std::uint64_t centralAt = out.size();
  out += central;
  if (out.size() > kMax32) return std::nullopt;
  put32(out, kEndSig);
  put16(out, 0);  // this disk
  put16(out, 0);  // disk of the central directory
  put16(out, static_cast<std::uint16_t>(entries.size()));
  put16(out, static_cast<std::uint16_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, static_cast<std::uint32_t>(centralAt));
  put16(out, 0);  // comment length
  return out;
}

}  // namespace hunt
