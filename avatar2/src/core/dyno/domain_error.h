#pragma once

#include <stdexcept>

namespace dyno {

// Thrown when a domain table is used while the domain is down; the entry-point
// frame of the calling export turns it into its error result.
class DomainNotInitialized : public std::logic_error {
 public:
  DomainNotInitialized() : std::logic_error("dyno domain is not initialized") {}
};

}  // namespace dyno
