#pragma once

#include <new>

namespace body_shim {

// A shim's state, made on first use and never destroyed. A destructor would close the
// bound library while the process exits; the loader may then unload this library too
// (a host that has closed it already, with thread-local destructors of it pending, only
// lets it go at exit), so the closing destructor would return into unmapped code. A
// library still bound at exit is released by the loader instead.
template <class State>
State& residentState() {
  alignas(State) static unsigned char storage[sizeof(State)];
  static State* state = new (storage) State();
  return *state;
}

}  // namespace body_shim
