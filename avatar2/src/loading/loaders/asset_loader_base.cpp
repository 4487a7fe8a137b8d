/*
 * Tests for and strips a URI's scheme prefix in one step, shared by the loaders.
 */
#include "loading/loaders/asset_loader_base.h"

namespace loading::loaders {

UriRest afterPrefix(std::string_view uri, std::string_view prefix) {
  if (!uri.starts_with(prefix)) return {};
  std::string_view rest = uri.substr(prefix.size());
  return {true, rest.substr(0, rest.find('\0'))};
}

}  // namespace loading::loaders
