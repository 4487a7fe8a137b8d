#include "core/base_context.h"

#include "logger/logger.h"

namespace avatar::context {

BaseContext::~BaseContext() { destroyFacets(); }

void BaseContext::insert(FacetId id, void* offered, std::unique_ptr<facet_base_t> owned) {
  facets_.try_emplace(id, offered);
  owned_.push_back(std::move(owned));
}

void* BaseContext::find(FacetId id) const {
  auto it = facets_.find(id);
  return it == facets_.end() ? nullptr : it->second;
}

void BaseContext::destroyFacets() {
  facets_.clear();
  while (!owned_.empty()) {
    std::unique_ptr<facet_base_t> newest = std::move(owned_.back());
    owned_.pop_back();
    newest.reset();
  }
}

void BaseContext::reportMissingFacet() {
  if (logger::isLevelEnabled(logger::Level::Fatal))
    logger::report(logger::Level::Fatal, "BaseContext", __LINE__, "Required facet is missing");
  logger::breakOnFatal();
}

}  // namespace avatar::context
