#pragma once

#include <string_view>

#include "behavior/graph_type_def.h"

namespace avatar::behavior {

// The process-wide graph-type templates by name, filled at library start-up and only
// read afterwards. A name registered twice keeps its first template, which is returned.
const GraphTypeDef* registerGraphType(GraphTypeDef&& graphType);
const GraphTypeDef* findGraphType(std::string_view name);

}  // namespace avatar::behavior
