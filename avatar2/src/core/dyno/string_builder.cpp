#include "core/dyno/string_builder.h"

#include "core/dyno/domain_state.h"

namespace dyno {

bool registerStringBuilder(TypeID type, std::unique_ptr<IStringBuilder> builder) {
  return domainState().stringBuilders().try_emplace(type, std::move(builder)).second;
}

const IStringBuilder* stringBuilderOf(TypeID type) {
  auto& builders = domainState().stringBuilders();
  auto found = builders.find(type);
  return found == builders.end() ? nullptr : found->second.get();
}

}  // namespace dyno
