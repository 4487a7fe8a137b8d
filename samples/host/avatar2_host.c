/* The helpers every avatar runtime module of the host shares: results by name and the
   log callback. */
#include "avatar2_host.h"

#include "host.h"

/* Resolves the runtime's result-naming export once into a file-wide pointer, which the step
   reporting then uses to turn result codes into printed text and a 0 or 1 that callers can add up
   as failures. */
typedef kyxAvatar2Result (*kyxAvatar2_GetResultString_fn)(kyxAvatar2Result, char*, uint32_t*);

static kyxAvatar2_GetResultString_fn result_string;

int avatar2_host_begin(void* library_handle) {
  HOST_LOOKUP(kyxAvatar2_GetResultString);
  result_string = kyxAvatar2_GetResultString_;
  return result_string == NULL;
}

const char* avatar2_host_result_name(kyxAvatar2Result result) {
  /* Static so the returned pointer outlives the call; the next call overwrites it, so print or
     copy one name before asking for another. */
  static char name[64];
  uint32_t size = sizeof name;
  /* Also covers a call before the lookup succeeded: code 7 then reads "result 7". */
  if (!result_string || result_string(result, name, &size) != kyxAvatar2Result_Success)
    snprintf(name, sizeof name, "result %d", (int)result);
  return name;
}

int avatar2_host_expect(const char* step, kyxAvatar2Result result, kyxAvatar2Result expected, const char* meaning) {
  if (result == kyxAvatar2Result_Success) {
    printf("  %-52s Success\n", step);
  } else {
    printf("  %-52s %s", step, avatar2_host_result_name(result));
    /* Only a failure the caller expected gets its meaning; an unexpected one gets the "expected"
       line below instead. */
    if (result == expected && meaning) printf(": %s", meaning);
    printf("\n");
  }
  if (result == expected) return 0;
  printf("  expected %s\n", avatar2_host_result_name(expected));
  return 1;
}

void avatar2_host_print_log(int32_t level, const char* message, void* user_data) {
  (void)user_data;
  /* Relies on level values rising with severity. */
  if (level < kyxAvatar2LogLevel_Warn) return;
  printf("    runtime %s: %s\n", level == kyxAvatar2LogLevel_Warn ? "warning" : level == kyxAvatar2LogLevel_Error ? "error" : "fatal error",
         message);
}
