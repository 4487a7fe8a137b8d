#pragma once

#include "behavior/node_eval_context.h"

namespace avatar::behavior {

// Serves the graph's debug-draw request after an evaluation of its node: a "pose" value
// delivered for the requested output is drawn at the root and at each listed transform.
void serveDebugDrawRequest(DataflowGraph& graph, NodeInstance& node, const NodeEvalContext::ValueRequest& request);

}  // namespace avatar::behavior
