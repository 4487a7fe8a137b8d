/*
 * Forwards start-up and shut-down to kyxAvatar, reporting true both times.
 */
#include "kyxAvatar.h"
#include "runtime_start.h"

bool startRuntime() {
  kyxAvatar_Initialize("openssl-host");
  return true;
}

bool stopRuntime() {
  kyxAvatar_Shutdown();
  return true;
}
