/* The sample host: loads each built library through its C ABI, as an engine does. */
#ifndef HOST_H
#define HOST_H

#include <stdio.h>
#include <string.h>

/* One library the host knows how to drive. */
typedef struct host_module {
  const char* file_name;              /* e.g. "libkyxgpuskinning.so" */
  int (*run)(void* library_handle);   /* the library's main job; 0 on success */
} host_module;

/* Every module of a library that was built, ended by an entry with no file name. */
extern const host_module host_modules[];

/* Looks up an export, printing a line when it is missing. */
void* host_symbol(void* library_handle, const char* name);

/* Declares name_ and looks the export name up into it as a typed function pointer
   (copied, as ISO C has no cast from an object pointer to a function pointer). */
#define HOST_LOOKUP(name)                               \
  name##_fn name##_;                                    \
  do {                                                  \
    void* address = host_symbol(library_handle, #name); \
    memcpy(&name##_, &address, sizeof address);         \
  } while (0)

/* Says, before a call that misuses a library on purpose, that the refusal the library
   then logs (through the host's log callback or on standard error) is the expected
   answer, not a fault. */
static inline void host_expect_refusal(const char* misuse) {
  printf("  deliberate misuse, its refusal is expected: %s\n", misuse);
  fflush(stdout);
}

/* What the body library's solver writes to the console when a tracking context starts
   (the body library itself and the avatar runtime's body provider over it). */
static const char kHostBodySolverLines[] =
    "the body solver's set-up, as information; on the first frame the hand synthesis has no skeleton yet, so \"No "
    "arm length set\" warns of a 1 m arm until a calibration hands it the tracker's (\"SetSkeleton\")";

/* Says, before a call after which a library writes lines of its own to the console
   (lines no host setting reaches), what those lines are. */
static inline void host_expect_console(const char* lines) {
  printf("  the library's own console lines follow: %s\n", lines);
  fflush(stdout);
}

#endif
