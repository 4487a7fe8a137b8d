#pragma once

namespace avatar {
class Entity;
}
namespace input {
class IInput;
}

namespace animation {

// The input facet of the running system; its absence is fatal. Null only while no
// system runs (layers built outside a runtime, which then see no provider).
const input::IInput* requireInputFacet();
// Whether the host provides eye or face poses for the entity; false without a facet.
bool eyePosesProvided(const input::IInput* input, const avatar::Entity& entity);
bool facePoseProvided(const input::IInput* input, const avatar::Entity& entity);

}  // namespace animation
