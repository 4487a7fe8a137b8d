#pragma once

#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/facet.h"
#include "core/type_traits.h"

namespace avatar::context {

// Owns the facets and finds them by the id of their interface.
class BaseContext : type_traits::NonCopyable, type_traits::NonMovable {
 public:
  BaseContext() = default;
  virtual ~BaseContext();

  // Takes the facet over and answers its interface as the required lookup finds it:
  // when the interface was added before, the first facet stays the one found (the
  // new one is still owned and destroyed with the others).
  template <class F>
  typename F::interface_type& addFacet(std::unique_ptr<F> facet) {
    using I = typename F::interface_type;
    static_assert(std::is_base_of_v<facet_base_t, F> && std::is_base_of_v<I, F>);
    I* offered = facet.get();
    insert(F::facetId(), offered, std::unique_ptr<facet_base_t>(std::move(facet)));
    return getFacet<I>();
  }

  // The facet offering I; a missing one is a programming error and stops the process.
  template <class I>
  I& getFacet() const {
    I* found = getOptionalFacet<I>();
    if (found == nullptr) reportMissingFacet();
    return *found;
  }

  // The facet offering I, or null.
  template <class I>
  I* getOptionalFacet() const {
    return static_cast<I*>(find(FacetIdProviding<I>::facetId()));
  }

  // Empties the map, then destroys the owned facets newest first. A facet's destructor
  // therefore finds no other facet.
  void destroyFacets();

 private:
  void insert(FacetId id, void* offered, std::unique_ptr<facet_base_t> owned);
  void* find(FacetId id) const;
  [[noreturn]] static void reportMissingFacet();

  std::vector<std::unique_ptr<facet_base_t>> owned_;
  std::map<FacetId, void*> facets_;  // id -> the facet as its interface
};

}  // namespace avatar::context
