#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "host.h"
#include "built_paths.h"

enum { kMaxModules = 256 };

/* The avatar runtime's streaming step starts this program again as its receiver. */
int avatar2_streaming_receiver(int argc, char** argv) __attribute__((weak));

/* Runs one module; 0 when it loaded and its run succeeded. */
static int run_module(const char* directory, const host_module* module) {
  char path[4096];
  if (snprintf(path, sizeof path, "%s/%s", directory, module->file_name) >= (int)sizeof path) {
    printf("%s: path too long\n", module->file_name);
    return 1;
  }
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    printf("%s: cannot load: %s\n", module->file_name, dlerror());
    return 1;
  }
  printf("%s\n", module->file_name);
  const int failed = module->run(handle) != 0;
  dlclose(handle);
  return failed;
}

/* Usage: host [library directory]. The default is the build's library directory. A
   library counts once however many modules drive it; it ran when all of them did. */
int main(int argc, char** argv) {
  if (argc > 2 && strcmp(argv[1], "--avatar2-streaming-receiver") == 0 && avatar2_streaming_receiver)
    return avatar2_streaming_receiver(argc, argv);
  /* Line by line, so that what the libraries write to the console themselves (some to
     standard error) lands between the host's lines where it happened. */
  setvbuf(stdout, NULL, _IOLBF, 0);
  const char* directory = argc > 1 ? argv[1] : HOST_LIBRARY_DIR;
  int count = 0;
  while (host_modules[count].file_name) ++count;
  int failed[kMaxModules] = {0};
  for (int i = 0; i < count && i < kMaxModules; ++i) failed[i] = run_module(directory, &host_modules[i]);

  int libraries = 0;
  int ran = 0;
  for (int i = 0; i < count && i < kMaxModules; ++i) {
    int first = 1;
    int library_failed = 0;
    for (int j = 0; j < count && j < kMaxModules; ++j) {
      if (strcmp(host_modules[j].file_name, host_modules[i].file_name) != 0) continue;
      if (j < i) first = 0;
      library_failed |= failed[j];
    }
    if (!first) continue;
    ++libraries;
    ran += !library_failed;
  }
  if (libraries == 0) {
    printf("No libraries are built yet; nothing to run.\n");
    return 0;
  }
  printf("%d of %d libraries ran.\n", ran, libraries);
  return ran == libraries ? 0 : 1;
}
