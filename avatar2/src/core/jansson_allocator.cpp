/*
 * Routes jansson's allocations by a per-thread depth: above 0 they go to the runtime's allocator,
 * at 0 to the functions found by install().
 */
#include "core/jansson_allocator.h"

#include <jansson.h>

#include <cstddef>
#include <cstdlib>

#include "core/memory/allocator.h"

namespace jansson_allocator {
namespace {

constinit thread_local int scopeDepth = 0;
constinit json_malloc_t previousAllocate = std::malloc;
constinit json_free_t previousRelease = std::free;

void* routeAllocate(std::size_t size) {
  if (scopeDepth > 0) return mem::tryAllocate(size, alignof(std::max_align_t));
  return previousAllocate(size);
}

void routeRelease(void* block) {
  if (scopeDepth > 0) {
    // The release follows the thread's current depth, not the block's origin, so a block must be
    // freed in the same kind of scope it was allocated in.
    mem::release(block);
  } else {
    previousRelease(block);
  }
}

}  // namespace

void install() {
  json_malloc_t allocate = nullptr;
  json_free_t release = nullptr;
  json_get_alloc_funcs(&allocate, &release);
  // A second install would otherwise remember the routing function as its own predecessor, and an
  // allocation outside a Scope would call itself endlessly.
  if (allocate == routeAllocate) return;
  previousAllocate = allocate;
  previousRelease = release;
  json_set_alloc_funcs(routeAllocate, routeRelease);
}

void uninstall() {
  json_malloc_t allocate = nullptr;
  json_free_t release = nullptr;
  json_get_alloc_funcs(&allocate, &release);
  if (allocate != routeAllocate || release != routeRelease) return;
  json_set_alloc_funcs(previousAllocate, previousRelease);
}

Scope::Scope() { ++scopeDepth; }
Scope::~Scope() { --scopeDepth; }

// Saving the depth and zeroing it leaves all nested Scopes at once; the destructor restores the
// exact count.
Outside::Outside() : savedDepth_(scopeDepth) { scopeDepth = 0; }
Outside::~Outside() { scopeDepth = savedDepth_; }

}  // namespace jansson_allocator
