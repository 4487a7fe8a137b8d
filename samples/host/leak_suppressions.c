/* Mesa's off-screen renderer keeps a framebuffer record for every context made current
   in a list of its own that no call frees: OSMesaDestroyContext leaves it, so each
   context the drawing makes and destroys again leaves a few blocks until the process
   ends. The leak checker of sanitizer builds is told they are Mesa's; the host's own
   allocations are still checked. */
const char* __lsan_default_suppressions(void);

__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions(void) {
  return "leak:libOSMesa.so\n";
}
