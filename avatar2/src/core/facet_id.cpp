/*
 * Draws ids from one atomic counter, so concurrent callers get different ids.
 */
#include <atomic>

#include "core/facet.h"

namespace avatar {

namespace {
std::atomic<FacetId> nextFacetId{1};
}

FacetId allocateFacetId() { return nextFacetId.fetch_add(1); }

}  // namespace avatar
