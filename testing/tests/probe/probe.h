/* A small library that shows how a deliverable's exports are built and checked. */
#ifndef PROBE_H
#define PROBE_H

#define PROBE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*probe_Callback)(int value);

/* The library's version text. */
PROBE_API const char* probe_Version(void);

PROBE_API int probe_Add(int a,
                        int b);

/* The directory the library was loaded from. */
PROBE_API const char* probe_ModuleDirectory(void);

#ifdef __cplusplus
}
#endif

#endif
