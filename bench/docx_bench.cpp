// Word file benchmark: reads an /api/docx request body on standard input (bench/docx_doc.js
// writes the largest hunt's full kit), then times, in one run and alternating, makeDocx of
// the whole package and zlib alone deflating the same part bytes. Prints the medians of 50
// rounds and their ratio; asserts nothing. Goals: under 30 ms, and at most 2x zlib alone.
//
//   node bench/docx_doc.js | build/docx_bench
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "docs/docx.h"

namespace {

using Clock = std::chrono::steady_clock;

// Raw deflate of every part at zlib's default level, one stream reset between parts, as a
// plain zlib user would do it. Returns the compressed size.
std::size_t deflateAll(const std::vector<hunt::ZipEntry>& parts) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::size_t total = 0;
  std::string out;
  for (const auto& p : parts) {
    deflateReset(&z);
    out.resize(deflateBound(&z, p.data.size()));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.data.data()));
    z.avail_in = static_cast<uInt>(p.data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    total += z.total_out;
  }
  deflateEnd(&z);
  return total;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double cpuMillis() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Time {
  double wall, cpu;
};

// Wall-clock time and this thread's CPU time of one call, in milliseconds. On a machine
// shared with other work the CPU time is the figure to compare.
template <typename F>
Time millis(F f) {
  auto t0 = Clock::now();
  double c0 = cpuMillis();
  f();
  return {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), cpuMillis() - c0};
}

}  // namespace

int main() {
  std::string input(std::istreambuf_iterator<char>(std::cin), {});
  hunt::Doc doc;
  nlohmann::json body = nlohmann::json::parse(input, nullptr, false);
  if (body.is_discarded() || !hunt::readDoc(body["doc"].dump(), doc)) {
    std::fprintf(stderr, "docx_bench: no readable request body on standard input\n");
    return 1;
  }
  auto now = std::chrono::system_clock::now();
  auto parts = hunt::docxEntries(doc.Title, doc.Credit, doc.Blocks, now);
  std::size_t raw = 0;
  for (const auto& p : parts) raw += p.data.size();
  std::size_t packed = 0, zipped = 0;
  std::vector<double> whole, zlibOnly, wholeCPU, zlibCPU;
  for (int i = 0; i < 55; ++i) {
    Time a =
        millis([&] { zipped = hunt::makeDocx(doc.Title, doc.Credit, doc.Blocks, now)->size(); });
    Time b = millis([&] { packed = deflateAll(parts); });
    if (i < 5) continue;  // warm-up
    whole.push_back(a.wall), wholeCPU.push_back(a.cpu);
    zlibOnly.push_back(b.wall), zlibCPU.push_back(b.cpu);
  }
  double m = median(whole), z = median(zlibOnly), mc = median(wholeCPU), zc = median(zlibCPU);
  std::printf(
      "largest hunt's Word kit: %zu blocks, %zu bytes of XML, %zu bytes deflated, %zu "
      "bytes of .docx\n",
      doc.Blocks.size(), raw, packed, zipped);
  std::printf("medians of 50 rounds  wall ms   CPU ms\n");
  std::printf("makeDocx             %7.2f  %7.2f  (goal: under 30 ms)\n", m, mc);
  std::printf("zlib alone           %7.2f  %7.2f\n", z, zc);
  std::printf("makeDocx / zlib      %7.2f  %7.2f  (goal: at most 2)\n", m / z, mc / zc);
  return 0;
}
