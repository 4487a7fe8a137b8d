/*
 * Holds the single LoaderState in a static slot that startState fills, stopState empties and
 * runningState reads.
 */
#include "loading/loader_state.h"
#include "platform/no_destructor.h"

#include <memory>

namespace loading {

namespace {

std::unique_ptr<LoaderState>& instance() {
  static platform::NoDestructor<std::unique_ptr<LoaderState>> state;
  return *state;
}

}  // namespace

LoaderState& startState(avatar::http::IManager& http, avatar::tasks::ITaskSystem& tasks,
                        avatar::id::IAvatarIdProviding& ids, loading::IAssetManager& assets) {
  // Destroys the old state before the new one is built; the assignment alone would let both exist
  // for a moment.
  instance().reset();
  instance() = std::make_unique<LoaderState>(http, tasks, ids, assets);
  return *instance();
}

void stopState() { instance().reset(); }

LoaderState* runningState() { return instance().get(); }

}  // namespace loading
