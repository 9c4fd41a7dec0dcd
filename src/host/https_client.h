// A small HTTPS client for the program's one outside contact, the maker's site. It does one
// GET and hands back the status and body, under limits that a hostile or broken server
// cannot stretch: one deadline for the whole exchange (connecting, TLS, headers and body),
// a cap on the body, HTTPS only, and redirects followed only to HTTPS and only a few times.
// The Linux form uses libcurl; the Windows form uses WinHTTP behind the same function.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hunt {

struct HttpsRequest {
  std::string url;  // must begin with "https://"
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds timeout{8000};  // for the whole exchange
  std::size_t maxBody = 1048576;            // a longer body is a failure, with or without a length
  int maxRedirects = 5;                     // each to an https:// address
  std::string extraCA;  // a PEM file of certificates trusted besides the system's; "" for none
};

struct HttpsAnswer {
  std::optional<std::string> error;  // transport failure, time-out, refused redirect, long body
  int status = 0;                    // of the last answer, when there was no error
  std::string body;
};

// One GET. Never throws; every failure is reported in error. Safe to call from any thread.
HttpsAnswer httpsGet(const HttpsRequest& req);

}  // namespace hunt
