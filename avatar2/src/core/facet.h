#pragma once

#include <cstdint>

#include "core/type_traits.h"

// A facet is a service registered in the context under the id of the interface it
// offers. Service classes derive their interface I and Facet<I> (or OptionalFacet<I>);
// a bridge, which has no interface of its own, derives Facet<itself>.
namespace avatar {

using FacetId = std::uint32_t;

// Draws the next facet id: 1, 2, 3 ... in the order of first use; 0 is never issued.
FacetId allocateFacetId();

class facet_base_t {
 public:
  virtual ~facet_base_t() = default;
};

class facet_t : public facet_base_t, type_traits::NonCopyable, type_traits::NonMovable {};

class optional_facet_t : public facet_base_t, type_traits::NonCopyable, type_traits::NonMovable {};

template <class I>
class FacetIdProviding {
 public:
  using interface_type = I;

  // The id of I, drawn once per process on first use; a restarted context keeps it.
  static FacetId facetId() {
    static const FacetId id = allocateFacetId();
    return id;
  }
};

template <class I>
class Facet : public facet_t, public FacetIdProviding<I> {};

template <class I>
class OptionalFacet : public optional_facet_t, public FacetIdProviding<I> {};

}  // namespace avatar
