// The certificate checks of the Windows HTTPS client, for an extra certificate file
// (HUNT_SITE_CA) that WinHTTP itself cannot be given: the file's certificates in a store of
// their own, and the server's chain judged against them and the system's own store.
#pragma once

#include <string>

#include "host/winhttp_windows.h"

namespace hunt::winhttp {

// The certificates of a PEM file in a store of their own; nullptr when it holds none.
HCERTSTORE pemStore(const std::string& path);

// Whether the server's certificate chain of the request ends at a certificate of the extra
// store (or is trusted by the system) and the certificate names the host.
bool trustedServer(HINTERNET request, HCERTSTORE extra, const std::wstring& host,
                   std::string* why = nullptr);

}  // namespace hunt::winhttp
