// Fuzz target: the HTTP connection loop, fed by a fake socket that hands the input over in
// reads of random sizes, so every way a request can be split across reads is tried. The
// handler reads bodies and decodes them the way API routes do. The first four bytes of an
// input seed the read sizes; the rest is what the peer sends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "server/http_server.h"
#include "server/json.h"

namespace {

class FakeSocket : public hunt::ByteStream {
 public:
  FakeSocket(const std::uint8_t* data, std::size_t size) {
    std::uint32_t seed = 0;
    std::size_t head = size < 4 ? size : 4;
    std::memcpy(&seed, data, head);
    rng_.seed(seed);
    in_.assign(reinterpret_cast<const char*>(data) + head, size - head);
  }
  long receive(char* buf, std::size_t n, hunt::net::Deadline) override {
    if (at_ == in_.size()) return 0;
    // Mostly short reads, where a split falls inside a line; sometimes long ones.
    std::size_t most = rng_() % 4 ? 8 : 4096;
    std::size_t k = 1 + rng_() % most;
    k = std::min({k, n, in_.size() - at_});
    std::memcpy(buf, in_.data() + at_, k);
    at_ += k;
    return static_cast<long>(k);
  }
  bool send(std::string_view bytes) override {
    sent_ += bytes.size();
    return true;
  }

 private:
  std::minstd_rand rng_;
  std::string in_;
  std::size_t at_ = 0;
  std::size_t sent_ = 0;
};

void handle(hunt::Request& req, hunt::Response& res) {
  res.body = req.header("Host") + req.queryParam("job");
  if (req.path.starts_with("/api/")) {
    // A small cap on one path, so the fuzzer reaches the cap in both framings.
    std::size_t cap = req.path == "/api/small" ? 16 : 1 << 20;
    std::string body;
    if (req.readBody(body, cap)) {
      std::optional<std::string> url;
      std::optional<std::vector<std::string>> parts;
      hunt::decodeBody(body, {{"url", &url}, {"parts", &parts}});
    }
    if (req.path == "/api/twice") req.readBody(body, cap);  // a second read must fail
  }
  res.status = req.path == "/close" ? 204 : 200;
  res.close = req.path == "/close";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeSocket io(data, size);
  hunt::serveConnection(io, handle);
  return 0;
}
