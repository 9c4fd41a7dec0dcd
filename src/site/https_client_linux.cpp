// The HTTPS client over libcurl. libcurl's total time-out covers the whole exchange; its
// file-size limit refuses a body by its announced length, and the write callback refuses a
// body without one (chunked) as soon as it passes the cap.
#include <curl/curl.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "site/https_client.h"

namespace hunt {
namespace {

struct Sink {
  std::string* body;
  std::size_t cap;
  bool over = false;
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  if (n > sink->cap - sink->body->size()) {
    sink->over = true;
    return 0;  // makes libcurl stop with a write error
  }
  sink->body->append(data, n);
  return n;
}

std::string readText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The system's certificates followed by the extra file's, as one PEM text: libcurl takes
// either a file or a memory bundle, not both, and the extra ones must not replace the rest.
std::string caBundle(CURL* h, const std::string& extra) {
  std::string pem;
  char* system = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CAINFO, &system) == CURLE_OK && system) pem = readText(system);
  pem += "\n" + readText(extra.c_str());
  return pem;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}  // namespace

HttpsAnswer httpsGet(const HttpsRequest& req) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpsAnswer out;
  if (!req.url.starts_with("https://")) {
    out.error = "not an https:// address";
    return out;
  }
  Easy h(curl_easy_init(), curl_easy_cleanup);
  if (!h) {
    out.error = "cannot start a transfer";
    return out;
  }
  Headers headers(nullptr, curl_slist_free_all);
  for (const auto& [name, value] : req.headers) {
    curl_slist* more = curl_slist_append(headers.get(), (name + ": " + value).c_str());
    if (more) {
      headers.release();
      headers.reset(more);
    }
  }
  Sink sink{&out.body, req.maxBody};
  char errorText[CURL_ERROR_SIZE] = "";
  std::string bundle;
  CURL* c = h.get();
  curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(req.maxRedirects));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.count()));
  // Signals cannot interrupt a thread that is not the main one; time-outs still hold.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxBody));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  if (!req.extraCA.empty()) {
    bundle = caBundle(c, req.extraCA);
    curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }
  CURLcode rc = curl_easy_perform(c);
  if (sink.over || rc == CURLE_FILESIZE_EXCEEDED) {
    out.error = "the answer is longer than allowed";
  } else if (rc != CURLE_OK) {
    out.error = *errorText ? errorText : curl_easy_strerror(rc);
  } else {
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    out.status = static_cast<int>(status);
  }
  if (out.error) out.body.clear();
  return out;
}

}  // namespace hunt
