// The HTTPS client's contract on every system: only https:// addresses are tried, and a
// failed exchange hands back no status and no body, whatever the system's form left.
#include "host/https_client.h"

#include "host/https_exchange.h"

namespace hunt {

HttpsAnswer httpsGet(const HttpsRequest& req) {
  HttpsAnswer out;
  if (!req.url.starts_with("https://")) {
    out.error = "not an https:// address";
    return out;
  }
  out = exchangeHttps(req);
  if (out.error) {
    out.status = 0;
    out.body.clear();
  }
  return out;
}

}  // namespace hunt
