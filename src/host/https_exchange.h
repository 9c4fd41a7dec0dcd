// The seam between the portable HTTPS client and each system's form (libcurl on Linux,
// WinHTTP on Windows). Only the client itself includes this.
#pragma once

#include "host/https_client.h"

namespace hunt {

// One GET by the system's form, called only with an https:// address. It keeps every limit
// of the request; on failure it sets error and may leave a status or part of a body, which
// the caller drops.
HttpsAnswer exchangeHttps(const HttpsRequest& req);

}  // namespace hunt
