#include "flat_api/scene_edit_lock.h"

#include "flat_api/flat_context.h"
#include "flat_api/lock.h"
#include "geometric/geometric_audio_context.h"
#include "object_api/api_support.h"

namespace kyxa {
namespace {

Mutex& geometryLockOf(const kyxAudioFlatContext* c) { return api::contextOf(c->internalContext)->geometryLock(); }

}  // namespace

SceneEditLock::SceneEditLock(kyxAudioFlatContext* context) : context_(context) {
  GeometricAudioContext& internal = *api::contextOf(context->internalContext);
  Mutex& geometry = internal.geometryLock();
  if (!context->lock) {  // a context without a lock: the host serialises its calls
    geometry.lock();
    return;
  }
  enterLock(context->lock);
  if (geometry.tryLock()) return;
  leaveLock(context->lock);
  // No new stage starts while this waits, so the wait ends with the running stage.
  ++internal.geometryWaiters();
  for (;;) {
    geometry.lock();
    geometry.unlock();
    enterLock(context->lock);
    if (geometry.tryLock()) break;
    leaveLock(context->lock);
  }
  --internal.geometryWaiters();
}

SceneEditLock::~SceneEditLock() {
  geometryLockOf(context_).unlock();
  if (context_->lock) leaveLock(context_->lock);
}

}  // namespace kyxa
