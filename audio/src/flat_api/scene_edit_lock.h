#pragma once

struct kyxAudioFlatContext;

namespace kyxa {

// Holds a flat context's lock and its internal context's geometry lock, for the calls
// that create records under the geometry lock and change what updates read. An update
// stage keeps the geometry lock through its trace while the audio thread takes the
// context's lock every block, so this never waits for the geometry lock holding the
// context's: while the geometry lock is busy it leaves the context's lock, waits for
// the geometry lock alone and tries both again.
class SceneEditLock {
 public:
  explicit SceneEditLock(kyxAudioFlatContext* context);
  ~SceneEditLock();
  SceneEditLock(const SceneEditLock&) = delete;
  SceneEditLock& operator=(const SceneEditLock&) = delete;

 private:
  kyxAudioFlatContext* context_;
};

}  // namespace kyxa
