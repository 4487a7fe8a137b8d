#pragma once

// jansson has one allocator for the whole process, shared with the host's own use of
// jansson. The runtime installs a pair of functions that send an allocation or release
// to the runtime's allocator only while the calling thread holds a Scope, and to the
// functions installed before otherwise, so the host's documents never pass through
// the runtime's hooks and stay valid after the runtime has shut down.
namespace jansson_allocator {

// Installs the routing pair, remembering the functions in force.
void install();
// Puts the remembered functions back, unless someone has replaced the pair since.
void uninstall();

// Every runtime call into jansson that may allocate or free (parsing, json_decref,
// serialising) is made inside a Scope, and a document made inside one is released
// inside one.
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// Calls out to the host (its log callback, its event sinks) are made inside an
// Outside: whatever the host does with jansson there is its own, even while the
// thread is inside a Scope.
class Outside {
 public:
  Outside();
  ~Outside();
  Outside(const Outside&) = delete;
  Outside& operator=(const Outside&) = delete;

 private:
  int savedDepth_;
};

}  // namespace jansson_allocator
