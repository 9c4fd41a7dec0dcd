// The certificate store of an extra certificate file and the chain check against it.
#include "host/https_certs_windows.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace hunt::winhttp {
namespace {

// A file that cannot be opened reads as empty text, so pemStore treats it like a file without
// certificates.
std::string readText(const std::string& path) {
  std::ifstream in(win::wide(path).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The caller owns the returned store and must close it. A block that fails to decode or to be
// added is skipped, and the others still count.
HCERTSTORE pemStore(const std::string& path) {
  HCERTSTORE store = sys().CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  if (!store) return nullptr;
  std::string pem = readText(path);
  const std::string begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
  int count = 0;
  for (std::size_t at = pem.find(begin); at != std::string::npos; at = pem.find(begin, at)) {
    std::size_t stop = pem.find(end, at);
    // A begin marker with no end marker after it stops the scan; certificates already added stay.
    if (stop == std::string::npos) break;
    stop += end.size();
    DWORD n = 0;
    const char* text = pem.data() + at;
    DWORD len = static_cast<DWORD>(stop - at);
    // The first call only measures the decoded size into n; the second fills der and sets n to the
    // bytes written.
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

// Call this once the request is sent, since the server's certificate comes from its handshake. The
// errors mask decides: excused bits are cleared, and one bit left over refuses the server.
bool trustedServer(HINTERNET request, HCERTSTORE extra, const std::wstring& host,
                   std::string* why) {
  PCCERT_CONTEXT cert = nullptr;
  DWORD size = sizeof cert;
  if (!sys().WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &cert, &size) || !cert)
    return false;
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  // Here extra only supplies certificates for building the chain; it does not make a root trusted,
  // so that bit is settled below.
  bool ok = sys().CertGetCertificateChain(nullptr, cert, nullptr, extra, &para, 0, nullptr, &chain);
  sys().CertFreeCertificateContext(cert);
  if (!ok || !chain || chain->cChain == 0) {
    if (chain) sys().CertFreeCertificateChain(chain);
    if (why) *why = "no chain";
    return false;
  }
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
  DWORD errors = chain->TrustStatus.dwErrorStatus;
  if (errors & CERT_TRUST_IS_UNTRUSTED_ROOT) {
    // Untrusted by the system: its root must be one of the file's own.
    PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    // The elements run from the server's certificate to the root, so with three of them the root
    // is index 2. It must match a stored certificate exactly.
    PCCERT_CONTEXT mine = sys().CertFindCertificateInStore(extra, X509_ASN_ENCODING, 0,
                                                           CERT_FIND_EXISTING, root, nullptr);
    if (mine) {
      sys().CertFreeCertificateContext(mine);
      // Other errors survive: 0x21 (untrusted root and expired) becomes 0x1, which still refuses.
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
  // Without this flag the policy check would refuse a root just accepted from the file.
  ssl.fdwChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
  ssl.pwszServerName = name.data();
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  // A nonzero mask skips the policy call, leaving its error at 0: "chain status 0x20, policy error
  // 0" is an unknown root, while a wrong host name shows chain status 0 and a policy error.
  ok = errors == 0 &&
       sys().CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) &&
       status.dwError == 0;
  // Freed only now, because simple and root point into the chain and the policy check reads it.
  sys().CertFreeCertificateChain(chain);
  // The system's own reasons, so that a refusal in a log can be told apart.
  if (!ok && why) {
    char text[64];
    std::snprintf(text, sizeof text, "chain status %#lx, policy error %#lx",
                  static_cast<unsigned long>(errors), static_cast<unsigned long>(status.dwError));
    *why = text;
  }
  return ok;
}

}  // namespace hunt::winhttp
