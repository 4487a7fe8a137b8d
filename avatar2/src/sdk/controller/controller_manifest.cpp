#include "sdk/controller/controller.h"
#include "sdk/manifest/manifest.h"

// The asset manifest as the controller models see it. The manifest facet does not list
// assets yet: every controller model is unknown to it, so none is ever loaded.
namespace avatar::controller {

bool Controller::manifestLoaded() const { return manifest_.outstandingRequests() == 0; }

std::string Controller::manifestValue(std::string_view, std::string_view) const { return {}; }

std::string Controller::modelUri(std::string_view) const { return {}; }

void Controller::loadModel(std::string_view) {}

}  // namespace avatar::controller
