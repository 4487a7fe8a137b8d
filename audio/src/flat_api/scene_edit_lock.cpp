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
  Mutex& geometry = geometryLockOf(context);
  if (!context->lock) {  // a context without a lock: the host serialises its calls
    geometry.lock();
    return;
  }
  for (;;) {
    enterLock(context->lock);
    if (geometry.tryLock()) return;
    leaveLock(context->lock);
    geometry.lock();
    geometry.unlock();
  }
}

SceneEditLock::~SceneEditLock() {
  geometryLockOf(context_).unlock();
  if (context_->lock) leaveLock(context_->lock);
}

}  // namespace kyxa
