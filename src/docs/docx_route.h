// /api/docx: writes the Word kit that the editor sends as a Doc into the output folder,
// named after the hunt's title, and opens it with the person's word processor.
#pragma once

#include "server/api.h"
#include "server/http.h"

namespace hunt {

ApiResult apiDocx(Request& req);

}  // namespace hunt
