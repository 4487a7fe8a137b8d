#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "loading/load_settings.h"

// No frame: the templates are plain values, usable before start-up.
extern "C" KYXAVATAR2_API kyxAvatar2EntityLoadSettings kyxAvatar2Entity_DefaultLoadSettings(void) {
  return loading::defaultLoadSettings();
}

extern "C" KYXAVATAR2_API kyxAvatar2EntityLoadSettings kyxAvatar2Entity_MinimumLoadSettings(void) {
  return loading::minimumLoadSettings();
}
