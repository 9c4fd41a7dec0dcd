// Shared by the Windows forms of the HTTPS client only: the WinHTTP, CRYPT32 and SHLWAPI
// functions they call, resolved once from the system folder (see win32.h), and a WinHTTP
// handle that closes itself.
#pragma once

#include "host/win32.h"

// After windows.h, which they build on.
#include <shlwapi.h>
#include <wincrypt.h>
#include <winhttp.h>

namespace hunt::winhttp {

// The system functions the client uses; complete is false when one is missing, and no
// exchange is then tried.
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

// clang-format on

// The functions, loaded on the first call from any thread.
const System& sys();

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

}  // namespace hunt::winhttp
