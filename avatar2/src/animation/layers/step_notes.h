#pragma once

#include "animation/prefetch_list.h"

namespace animation {

// What an avatar's layer steps touch, for the walk over the avatars to load ahead.
using StepNotes = PrefetchList<96>;

// While it lives, the layers stepping on this thread note themselves in the notes.
class StepNotesScope {
 public:
  explicit StepNotesScope(StepNotes& notes);
  ~StepNotesScope();
  StepNotesScope(const StepNotesScope&) = delete;
  StepNotesScope& operator=(const StepNotesScope&) = delete;

 private:
  StepNotes* outer_;
};

}  // namespace animation
