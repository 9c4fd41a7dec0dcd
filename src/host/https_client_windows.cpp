// The HTTPS client over WinHTTP. WinHTTP's own time-outs limit each step, not the whole
// exchange, and a blocking call is not reliably ended by closing its handle (wine, for one,
// goes on reading), so the exchange runs on a task of its own while the caller waits for it
// until the deadline. At the deadline the caller closes the request under way, which ends
// the task's wait where the system allows, and answers at once; the task finishes in the
// background and its result is dropped. A body whose announced length passes the cap is
// refused before it is read; one without a length, as soon as it passes the cap.
//
// Redirects are followed here, not by WinHTTP: each step must be an https:// address, and
// each step's server certificate passes the same checks.
//
// An extra certificate file (HUNT_SITE_CA) cannot be handed to WinHTTP, which trusts the
// system's store only. With one, the handshake is let past an unknown issuer, and the
// server's certificate is then checked here before its answer is read: its chain must end
// at a certificate of the file (or be trusted by the system), and it must name the host.
// The request itself has gone out by then; it is a plain GET that carries nothing private.
#include <windows.h>
// After windows.h, which they build on.
#include <shlwapi.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "host/task.h"
#include "host/win32.h"
#include "site/https_exchange.h"

namespace hunt {
namespace {

using Clock = std::chrono::steady_clock;

// The system functions used here, resolved once from the system folder (see win32.h);
// complete is false when one is missing, and no exchange is then tried.
// clang-format off
#define HUNT_WINHTTP(X)                                                                   \
  X(WinHttpOpen) X(WinHttpConnect) X(WinHttpOpenRequest) X(WinHttpSetOption)              \
  X(WinHttpSetTimeouts) X(WinHttpSendRequest) X(WinHttpReceiveResponse)                   \
  X(WinHttpQueryHeaders) X(WinHttpQueryOption) X(WinHttpReadData) X(WinHttpCloseHandle)   \
  X(WinHttpCrackUrl)
#define HUNT_CRYPT32(X)                                                                   \
  X(CertOpenStore) X(CertAddEncodedCertificateToStore) X(CryptStringToBinaryA)           \
  X(CertGetCertificateChain) X(CertFindCertificateInStore) X(CertFreeCertificateContext)  \
  X(CertFreeCertificateChain) X(CertVerifyCertificateChainPolicy) X(CertCloseStore)
#define HUNT_SHLWAPI(X) X(UrlCombineW)

struct System {
#define HUNT_MEMBER(f) decltype(&::f) f = nullptr;
  HUNT_WINHTTP(HUNT_MEMBER)
  HUNT_CRYPT32(HUNT_MEMBER)
  HUNT_SHLWAPI(HUNT_MEMBER)
#undef HUNT_MEMBER
  bool complete = false;
};

const System& sys() {
  static const System loaded = [] {
    System s;
#define HUNT_LOAD(library, f) s.f = win::systemFunction<decltype(&::f)>(library, #f);
#define HUNT_FROM_WINHTTP(f) HUNT_LOAD(L"winhttp.dll", f)
#define HUNT_FROM_CRYPT32(f) HUNT_LOAD(L"crypt32.dll", f)
#define HUNT_FROM_SHLWAPI(f) HUNT_LOAD(L"shlwapi.dll", f)
    HUNT_WINHTTP(HUNT_FROM_WINHTTP)
    HUNT_CRYPT32(HUNT_FROM_CRYPT32)
    HUNT_SHLWAPI(HUNT_FROM_SHLWAPI)
#define HUNT_PRESENT(f) && s.f
    s.complete = true HUNT_WINHTTP(HUNT_PRESENT) HUNT_CRYPT32(HUNT_PRESENT)
                      HUNT_SHLWAPI(HUNT_PRESENT);
#undef HUNT_PRESENT
#undef HUNT_FROM_SHLWAPI
#undef HUNT_FROM_CRYPT32
#undef HUNT_FROM_WINHTTP
#undef HUNT_LOAD
    return s;
  }();
  return loaded;
}
// clang-format on

struct Handle {
  HINTERNET h = nullptr;
  Handle() = default;
  explicit Handle(HINTERNET h) : h(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h) sys().WinHttpCloseHandle(h);
  }
};

// What the caller and the task share: the answer, whether it is done, and the request
// under way, which the caller closes when the deadline passes first. The request is handed
// over for each step and taken back when the step is done, so the two never both close it.
class Call {
 public:
  // The request to close at the deadline; false when the caller has already given up.
  bool watch(HINTERNET request) {
    std::lock_guard lock(mu_);
    if (abandoned_) return false;
    request_ = request;
    return true;
  }
  // Takes the request back: closes it unless the caller already did.
  void release() {
    std::lock_guard lock(mu_);
    if (request_) sys().WinHttpCloseHandle(request_);
    request_ = nullptr;
  }
  void finish(HttpsAnswer answer) {
    {
      std::lock_guard lock(mu_);
      answer_ = std::move(answer);
      done_ = true;
    }
    done_cv_.notify_all();
  }
  // The task's answer, or nothing when the deadline came first (the call is then given up).
  std::optional<HttpsAnswer> wait(Clock::time_point deadline) {
    std::unique_lock lock(mu_);
    if (done_cv_.wait_until(lock, deadline, [this] { return done_; })) return std::move(answer_);
    abandoned_ = true;
    if (request_) sys().WinHttpCloseHandle(request_);
    request_ = nullptr;
    return std::nullopt;
  }

 private:
  std::mutex mu_;
  std::condition_variable done_cv_;
  bool done_ = false, abandoned_ = false;
  HINTERNET request_ = nullptr;
  HttpsAnswer answer_;
};

std::string failure(const char* what) {
  return std::string(what) + ": " + win::errorText(::GetLastError());
}

std::string readText(const std::string& path) {
  std::ifstream in(win::wide(path).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The certificates of a PEM file in a store of their own; nullptr when it holds none.
HCERTSTORE pemStore(const std::string& path) {
  HCERTSTORE store = sys().CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  if (!store) return nullptr;
  std::string pem = readText(path);
  const std::string begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
  int count = 0;
  for (std::size_t at = pem.find(begin); at != std::string::npos; at = pem.find(begin, at)) {
    std::size_t stop = pem.find(end, at);
    if (stop == std::string::npos) break;
    stop += end.size();
    DWORD n = 0;
    const char* text = pem.data() + at;
    DWORD len = static_cast<DWORD>(stop - at);
    if (sys().CryptStringToBinaryA(text, len, CRYPT_STRING_BASE64HEADER, nullptr, &n, nullptr,
                                   nullptr)) {
      std::string der(n, '\0');
      if (sys().CryptStringToBinaryA(text, len, CRYPT_STRING_BASE64HEADER,
                                     reinterpret_cast<BYTE*>(der.data()), &n, nullptr, nullptr) &&
          sys().CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                                 reinterpret_cast<const BYTE*>(der.data()), n,
                                                 CERT_STORE_ADD_ALWAYS, nullptr))
        ++count;
    }
    at = stop;
  }
  if (count == 0) {
    sys().CertCloseStore(store, 0);
    return nullptr;
  }
  return store;
}

// Whether the server's certificate chain ends at a certificate of the extra store (or is
// trusted by the system) and the certificate names the host.
bool trustedServer(HINTERNET request, HCERTSTORE extra, const std::wstring& host) {
  PCCERT_CONTEXT cert = nullptr;
  DWORD size = sizeof cert;
  if (!sys().WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &cert, &size) || !cert)
    return false;
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  bool ok = sys().CertGetCertificateChain(nullptr, cert, nullptr, extra, &para, 0, nullptr, &chain);
  sys().CertFreeCertificateContext(cert);
  if (!ok || !chain || chain->cChain == 0) {
    if (chain) sys().CertFreeCertificateChain(chain);
    return false;
  }
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
  DWORD errors = chain->TrustStatus.dwErrorStatus;
  if (errors & CERT_TRUST_IS_UNTRUSTED_ROOT) {
    // Untrusted by the system: its root must be one of the file's own.
    PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    PCCERT_CONTEXT mine = sys().CertFindCertificateInStore(extra, X509_ASN_ENCODING, 0,
                                                           CERT_FIND_EXISTING, root, nullptr);
    if (mine) {
      sys().CertFreeCertificateContext(mine);
      errors &= ~CERT_TRUST_IS_UNTRUSTED_ROOT;
    }
  }
  // Revocation is not asked for, so its "unknown" bits say nothing here.
  errors &= ~(CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION);
  // The name and dates, by the system's TLS server rules; the root was settled above.
  std::wstring name = host;
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.fdwChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
  ssl.pwszServerName = name.data();
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  ok = errors == 0 &&
       sys().CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) &&
       status.dwError == 0;
  sys().CertFreeCertificateChain(chain);
  return ok;
}

struct Address {
  std::wstring host, path;  // path with its query
  INTERNET_PORT port = 0;
  bool https = false;
};

bool crack(const std::wstring& url, Address& out) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!sys().WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
  out.https = parts.nScheme == INTERNET_SCHEME_HTTPS;
  out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  out.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  out.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (out.path.empty()) out.path = L"/";
  out.port = parts.nPort;
  return !out.host.empty();
}

// The absolute address a Location header points to, seen from the address it came from;
// "" when the two do not combine.
std::wstring resolve(const std::wstring& from, const std::wstring& location) {
  DWORD n = 2048;
  std::wstring out(n, L'\0');
  HRESULT r = sys().UrlCombineW(from.c_str(), location.c_str(), out.data(), &n, 0);
  if (r == E_POINTER) {
    out.assign(n + 1, L'\0');
    r = sys().UrlCombineW(from.c_str(), location.c_str(), out.data(), &n, 0);
  }
  if (FAILED(r)) return {};
  out.resize(n);
  return out;
}

bool queryNumber(HINTERNET request, DWORD what, DWORD& value) {
  DWORD size = sizeof value;
  return sys().WinHttpQueryHeaders(request, what | WINHTTP_QUERY_FLAG_NUMBER,
                                   WINHTTP_HEADER_NAME_BY_INDEX, &value, &size,
                                   WINHTTP_NO_HEADER_INDEX);
}

std::wstring queryText(HINTERNET request, DWORD what) {
  DWORD size = 0;
  sys().WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                            &size, WINHTTP_NO_HEADER_INDEX);
  if (size == 0) return {};
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (!sys().WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                                 WINHTTP_NO_HEADER_INDEX))
    return {};
  text.resize(size / sizeof(wchar_t));
  return text;
}

// The whole exchange, step by step, on the task's side. It owns copies of all it reads.
struct Exchange {
  HttpsRequest req;
  std::shared_ptr<Call> call;
  HINTERNET session = nullptr;
  HCERTSTORE extra = nullptr;
  HttpsAnswer out;
  std::wstring next;  // set when the step answered with a redirect

  ~Exchange() {
    if (session) sys().WinHttpCloseHandle(session);
    if (extra) sys().CertCloseStore(extra, 0);
  }

  void run() {
    if (!req.extraCA.empty() && !(extra = pemStore(req.extraCA))) {
      out.error = "no certificate in " + req.extraCA;
      return;
    }
    session = sys().WinHttpOpen(L"TovrelHunt", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session) {
      out.error = failure("cannot start a transfer");
      return;
    }
    int ms = static_cast<int>(req.timeout.count());
    sys().WinHttpSetTimeouts(session, ms, ms, ms, ms);
    std::wstring url = win::wide(req.url);
    for (int redirects = 0; step(url) && !next.empty(); ++redirects) {
      if (redirects == req.maxRedirects) {
        out.error = "too many redirects";
        return;
      }
      url = next;
    }
  }

  // One GET of one address. False with out.error set on a failure.
  bool step(const std::wstring& url) {
    next.clear();
    Address a;
    if (!crack(url, a) || !a.https) {
      out.error = "not an https:// address";
      return false;
    }
    Handle connection(sys().WinHttpConnect(session, a.host.c_str(), a.port, 0));
    HINTERNET request =
        connection.h ? sys().WinHttpOpenRequest(connection.h, L"GET", a.path.c_str(), nullptr,
                                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                WINHTTP_FLAG_SECURE)
                     : nullptr;
    if (!request) {
      out.error = failure("cannot connect");
      return false;
    }
    if (!call->watch(request)) {
      sys().WinHttpCloseHandle(request);
      out.error = "given up";
      return false;
    }
    bool ok = exchange(request, a, url);
    call->release();
    return ok;
  }

  bool exchange(HINTERNET request, const Address& a, const std::wstring& url) {
    DWORD off = WINHTTP_DISABLE_REDIRECTS;
    sys().WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &off, sizeof off);
    if (extra) {
      DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
      sys().WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
    }
    std::wstring headers;
    for (const auto& [name, value] : req.headers)
      headers += win::wide(name + ": " + value + "\r\n");
    if (!sys().WinHttpSendRequest(
            request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
            static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
      out.error = failure("the request failed");
      return false;
    }
    if (extra && !trustedServer(request, extra, a.host)) {
      out.error = "the site's certificate is not trusted";
      return false;
    }
    DWORD status = 0;
    if (!sys().WinHttpReceiveResponse(request, nullptr) ||
        !queryNumber(request, WINHTTP_QUERY_STATUS_CODE, status)) {
      out.error = failure("the request failed");
      return false;
    }
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
      std::wstring location = queryText(request, WINHTTP_QUERY_LOCATION);
      if (!location.empty()) {
        next = resolve(url, location);
        if (next.empty()) {
          out.error = "a redirect to an address that cannot be read";
          return false;
        }
        return true;
      }
    }
    DWORD length = 0;
    if (queryNumber(request, WINHTTP_QUERY_CONTENT_LENGTH, length) && length > req.maxBody) {
      out.error = "the answer is longer than allowed";
      return false;
    }
    if (!readBody(request)) return false;
    out.status = static_cast<int>(status);
    return true;
  }

  bool readBody(HINTERNET request) {
    char buf[16384];
    for (;;) {
      DWORD got = 0;
      if (!sys().WinHttpReadData(request, buf, sizeof buf, &got)) {
        out.error = failure("reading the answer failed");
        return false;
      }
      if (got == 0) return true;
      if (got > req.maxBody - out.body.size()) {
        out.error = "the answer is longer than allowed";
        return false;
      }
      out.body.append(buf, got);
    }
  }
};

}  // namespace

HttpsAnswer exchangeHttps(const HttpsRequest& req) {
  HttpsAnswer out;
  if (!sys().complete) {
    out.error = "cannot start a transfer: the system's HTTPS library is missing";
    return out;
  }
  auto deadline = Clock::now() + req.timeout;
  auto call = std::make_shared<Call>();
  bool started = startTask([req, call] {
    Exchange x;
    x.req = req;
    x.call = call;
    x.run();
    call->finish(std::move(x.out));
  });
  if (!started) {
    out.error = "cannot start a transfer";
    return out;
  }
  if (std::optional<HttpsAnswer> answer = call->wait(deadline)) return std::move(*answer);
  out.error = "the site did not answer in time";
  return out;
}

}  // namespace hunt
