#include "animation/layers/HandLayer.h"

namespace animation {

// The entity carries no tracking or controller input records yet, so every hand reads
// "no controller" and stays idle.
HandInput readHandInput(const avatar::Entity&, std::int32_t) { return {}; }

}  // namespace animation
