/*
 * Wraps dlsym, naming any missing export and still returning null.
 */
#include <dlfcn.h>
#include <stdio.h>

#include "host.h"

void* host_symbol(void* library_handle, const char* name) {
  void* address = dlsym(library_handle, name);
  if (!address) printf("  missing export %s\n", name);
  return address;
}
