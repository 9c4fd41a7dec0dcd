// The API envelope's contract with route handlers. A handler gets the request and returns
// a value to write as JSON, nothing (the answer is then {"ok":true}), or an error whose
// Hebrew message the page shows as it is. Handlers never write to the connection.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "server/http.h"
#include "server/json.h"

namespace hunt {

// Largest body an API request may carry: 40 MiB.
inline constexpr std::size_t kBodyCap = 41943040;

// The message for a body that cannot be read or decoded.
inline constexpr const char* kBadBody = "המידע שנשלח לא תקין";

// The message of a handler that failed unexpectedly (status 500).
inline constexpr const char* kInternalError = "אירעה תקלה בתוכנה. נסו שוב.";

struct ApiResult {
  std::optional<std::string> value;  // JSON text, as jsonText writes it
  std::optional<std::string> error;  // message for the person
};

inline ApiResult okResult() {
  return {};
}
inline ApiResult valueResult(std::string json) {
  return {std::move(json), std::nullopt};
}
inline ApiResult errorResult(std::string message) {
  return {std::nullopt, std::move(message)};
}

using ApiHandler = std::function<ApiResult(Request&)>;

// Reads the body under the cap; false when it is too long or cannot be read.
bool readBodyBytes(Request& req, std::string& out);

// Reads the body under the cap and decodes it into the fields (see decodeBody).
bool readBody(Request& req, std::initializer_list<BodyField> fields);

}  // namespace hunt
