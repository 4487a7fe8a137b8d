#include "sdk/controller/controller.h"

namespace avatar::controller {

updateable::UpdateResult Controller::update(float) { return {}; }

}  // namespace avatar::controller
