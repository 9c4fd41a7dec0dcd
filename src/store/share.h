// Files that carry a hunt away from the program, written into the output folder and then
// shown selected in the file manager: the item file (<title>.hunt, the hunt record as the
// editor posted it) and the phone game file (<title> - <tagline>.html, the game page filled
// with the packed hunt). Names come from safeName, so nothing a person types can lead a
// path out of the output folder; an existing file is never replaced.
#pragma once

#include "server/api.h"
#include "server/http.h"

namespace hunt {

ApiResult apiItemFile(Request& req);
ApiResult apiExport(Request& req);

}  // namespace hunt
