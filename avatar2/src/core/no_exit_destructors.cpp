// Linked into the shared library only, which the link has call this instead of
// __cxa_atexit: no destructor of an object of static storage duration compiled into the
// library (its own, the statically linked standard library's and those of header-only
// dependencies) is ever registered, so none runs when the process exits or the library
// is unloaded. Workers and host threads may still use those objects while the process
// ends; the kernel takes their memory back. The host's shut-down is the one tear-down.
extern "C" int __wrap___cxa_atexit(void (*)(void*), void*, void*) { return 0; }
