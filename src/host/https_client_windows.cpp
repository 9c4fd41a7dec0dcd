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
// server's certificate is then checked before its answer is read: its chain must end at a
// certificate of the file (or be trusted by the system), and it must name the host
// (https_certs_windows.h). The request itself has gone out by then; it is a plain GET that
// carries nothing private. The system functions come from winhttp_windows.h.
#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "host/https_certs_windows.h"
#include "host/https_exchange.h"
#include "host/task.h"
#include "host/win32.h"
#include "host/winhttp_windows.h"

namespace hunt {
namespace {

using Clock = std::chrono::steady_clock;
using winhttp::Handle;
using winhttp::pemStore;
using winhttp::sys;
using winhttp::trustedServer;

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
    std::string why;
    if (extra && !trustedServer(request, extra, a.host, &why)) {
      out.error = "the site's certificate is not trusted (" + why + ")";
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
