#pragma once

#include <optional>
#include <string>

namespace kyxavatar {

// The address a redirect's next leg asks: the location, resolved against the address of
// the leg that answered; none when it does not parse or its scheme may not follow the
// first address's (after https only https, after http either). It carries the first
// address's user name and password when it names the first address's scheme, name and
// port, and none otherwise.
std::optional<std::string> NextLegUrl(const std::string& firstUrl, const std::string& legUrl,
                                      const std::string& location);

}  // namespace kyxavatar
