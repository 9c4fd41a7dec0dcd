// The HTTPS client over libcurl. libcurl's total time-out covers the whole exchange; its
// file-size limit refuses a body by its announced length, and the write callback refuses a
// body without one (chunked) as soon as it passes the cap.
//
// libcurl is opened on the first fetch rather than linked: it brings some thirty shared
// libraries, whose loading and relocation were most of the program's start-up time, while
// the site is asked at most once per half hour. A system without it gets a failed fetch.
#include <curl/curl.h>
#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "host/https_exchange.h"

namespace hunt {
namespace {

// The functions of libcurl that the client calls, found in the library opened at run time.
struct Curl {
  decltype(&curl_global_init) globalInit;
  decltype(&curl_easy_init) init;
  decltype(&curl_easy_cleanup) cleanup;
  decltype(&curl_easy_setopt) setopt;
  decltype(&curl_easy_getinfo) getinfo;
  decltype(&curl_easy_perform) perform;
  decltype(&curl_easy_strerror) strerror;
  decltype(&curl_slist_append) slistAppend;
  decltype(&curl_slist_free_all) slistFreeAll;
};

template <class F>
bool symbol(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(lib, name));
  return f != nullptr;
}

// Opens libcurl once, on first use, from any thread; null when it cannot be had.
const Curl* curl() {
  static const Curl* const opened = []() -> const Curl* {
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    static Curl c;
    if (!lib || !symbol(lib, "curl_global_init", c.globalInit) ||
        !symbol(lib, "curl_easy_init", c.init) || !symbol(lib, "curl_easy_cleanup", c.cleanup) ||
        !symbol(lib, "curl_easy_setopt", c.setopt) ||
        !symbol(lib, "curl_easy_getinfo", c.getinfo) ||
        !symbol(lib, "curl_easy_perform", c.perform) ||
        !symbol(lib, "curl_easy_strerror", c.strerror) ||
        !symbol(lib, "curl_slist_append", c.slistAppend) ||
        !symbol(lib, "curl_slist_free_all", c.slistFreeAll))
      return nullptr;
    if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &c;
  }();
  return opened;
}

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
std::string caBundle(const Curl& lib, CURL* h, const std::string& extra) {
  std::string pem;
  char* system = nullptr;
  if (lib.getinfo(h, CURLINFO_CAINFO, &system) == CURLE_OK && system) pem = readText(system);
  pem += "\n" + readText(extra.c_str());
  return pem;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// Limits every transfer and every redirect to HTTPS. A library too old for these options
// refuses them, and then nothing is fetched rather than fetched unlimited.
bool httpsOnly(const Curl& lib, CURL* c) {
  return lib.setopt(c, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
         lib.setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
}

}  // namespace

HttpsAnswer exchangeHttps(const HttpsRequest& req) {
  HttpsAnswer out;
  const Curl* lib = curl();
  if (!lib) {
    out.error = "libcurl cannot be opened";
    return out;
  }
  Easy h(lib->init(), lib->cleanup);
  if (!h || !httpsOnly(*lib, h.get())) {
    out.error = "cannot start a transfer";
    return out;
  }
  HeaderList headers(nullptr, lib->slistFreeAll);
  for (const auto& [name, value] : req.headers) {
    curl_slist* more = lib->slistAppend(headers.get(), (name + ": " + value).c_str());
    if (more) {
      headers.release();
      headers.reset(more);
    }
  }
  Sink sink{&out.body, req.maxBody};
  char errorText[CURL_ERROR_SIZE] = "";
  std::string bundle;
  CURL* c = h.get();
  lib->setopt(c, CURLOPT_URL, req.url.c_str());
  lib->setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib->setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(req.maxRedirects));
  lib->setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.count()));
  // Signals cannot interrupt a thread that is not the main one; time-outs still hold.
  lib->setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxBody));
  lib->setopt(c, CURLOPT_WRITEFUNCTION, onData);
  lib->setopt(c, CURLOPT_WRITEDATA, &sink);
  lib->setopt(c, CURLOPT_HTTPHEADER, headers.get());
  lib->setopt(c, CURLOPT_ERRORBUFFER, errorText);
  if (!req.extraCA.empty()) {
    bundle = caBundle(*lib, c, req.extraCA);
    curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_NOCOPY};
    lib->setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }
  CURLcode rc = lib->perform(c);
  if (sink.over || rc == CURLE_FILESIZE_EXCEEDED) {
    out.error = "the answer is longer than allowed";
  } else if (rc != CURLE_OK) {
    out.error = *errorText ? errorText : lib->strerror(rc);
  } else {
    long status = 0;
    lib->getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    out.status = static_cast<int>(status);
  }
  return out;
}

}  // namespace hunt
