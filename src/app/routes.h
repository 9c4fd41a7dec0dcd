// The program's route table: every path it answers, bound to the handler that each feature
// exports.
#pragma once

#include <functional>

#include "server/router.h"

namespace hunt {

// The table; assembles the editor page once. quit ends the process.
RouteTable routeTable(std::function<void()> quit);

}  // namespace hunt
