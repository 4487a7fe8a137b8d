#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "host.h"

void* host_symbol(void* library_handle, const char* name) {
  void* address = dlsym(library_handle, name);
  if (!address) printf("  missing export %s\n", name);
  return address;
}

/* Usage: host [library directory]. The default is the build's library directory. */
int main(int argc, char** argv) {
  const char* directory = argc > 1 ? argv[1] : HOST_LIBRARY_DIR;
  int failures = 0;
  int count = 0;
  for (const host_module* module = host_modules; module->file_name; ++module, ++count) {
    char path[4096];
    if (snprintf(path, sizeof path, "%s/%s", directory, module->file_name) >= (int)sizeof path) {
      printf("%s: path too long\n", module->file_name);
      ++failures;
      continue;
    }
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      printf("%s: cannot load: %s\n", module->file_name, dlerror());
      ++failures;
      continue;
    }
    printf("%s\n", module->file_name);
    if (module->run(handle) != 0) ++failures;
    dlclose(handle);
  }
  if (count == 0) {
    printf("No libraries are built yet; nothing to run.\n");
    return 0;
  }
  printf("%d of %d libraries ran.\n", count - failures, count);
  return failures == 0 ? 0 : 1;
}
