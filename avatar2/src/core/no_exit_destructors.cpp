// Linked into the shared library only, which is linked with --wrap=__cxa_atexit: every
// registration of a destructor compiled into the library (its own statics', the
// statically linked standard library's and those of header-only dependencies) comes
// here and is dropped, so none runs when the process exits or the library is unloaded.
// Workers and host threads may still use those objects while the process ends; the
// kernel takes their memory back. The host's shut-down is the one tear-down.
extern "C" int __wrap___cxa_atexit(void (*)(void*), void*, void*) { return 0; }
