/*
 * Brings the process-wide tables up and takes them down around one shared state. A start runs in a
 * fixed order: primitives, then the document's types, then the callback, with the shutdown
 * callback stored last. A failed start resets the builders and the flag, so a shutdown that
 * follows it answers false.
 */
#include "core/dyno/domain.h"

#include "core/dyno/domain_state.h"
#include "core/dyno/log.h"
#include "core/dyno/primitives.h"
#include "core/dyno/type_table.h"

namespace dyno {

bool Domain::initialize(DomainSettings settings, OnInitialized onInitialized,
                        OnShutdown onShutdown, std::vector<TypeID>* createdTypes) {
  auto& state = domainState();
  const bool wasUp = state.up;
  state.up = true;
  const bool hadBuilders = state.builders.has_value();
  state.builders.emplace();

  // Both values were sampled before the state was changed above; testing the state itself here
  // would reject the first start too.
  if (!hadBuilders && !wasUp && registerPrimitives() && typeCount() > 0) {
    if (settings.jsonReader) {
      auto created = settings.jsonReader->read();
      if (createdTypes) createdTypes->insert(createdTypes->end(), created.begin(), created.end());
    }
    if (onInitialized) onInitialized(createdTypes);
    state.onShutdown = std::move(onShutdown);
    return true;
  }

  if (typeCount() > 0) state.destroyTables();
  state.builders.reset();
  state.up = false;
  DYNO_LOG(logger::Level::Critical, "Dyno", 90,
           "Error attempting to initialize dyno domain. It is already initialized");
  return false;
}

bool Domain::initializeWithDefaults() {
  return initialize(DomainSettings{}, [](std::vector<TypeID>*) { return true; },
                    [] { return true; }, nullptr);
}

bool Domain::shutdown() {
  auto& state = domainState();
  // The callback runs first, while the tables still exist for it to use.
  bool answer = state.onShutdown ? state.onShutdown() : false;
  // The call stands left of && so that it runs even after the callback answered false.
  answer = state.destroyTables() && answer;
  answer = state.builders.has_value() && answer;
  state.builders.reset();
  answer = state.up && answer;
  state.up = false;
  state.onShutdown = nullptr;
  return answer;
}

}  // namespace dyno
