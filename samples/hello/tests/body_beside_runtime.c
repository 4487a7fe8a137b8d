/* Starts the body library through the avatar runtime, which loads libkyxbody.so by file
   name: linked with only -lkyxavatar2 and run without LD_LIBRARY_PATH, it finds the
   library beside the runtime in the installed folder. */
#include <stdio.h>

#include "kyxAvatar2/kyxAvatar2_BodyLibrary.h"

int main(void) {
  const kyxBodyStatus status = kyxBody_Initialize();
  printf("kyxBody_Initialize: %u\n", status);
  kyxBody_Shutdown();
  return status == 0 ? 0 : 1;
}
