/* A library with statics whose destructors would run at exit, for the exit keeper's test. */
#ifndef EXIT_PROBE_H
#define EXIT_PROBE_H

#define EXIT_PROBE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* A text held by a function-local static with a destructor, made on the first call. */
EXIT_PROBE_API const char* exit_probe_Text(void);

/* Registers an exit handler with atexit, as the standard library's fallback for
 * thread-exit destructors does; answers atexit's result. */
EXIT_PROBE_API int exit_probe_RegisterAtExit(void);

#ifdef __cplusplus
}
#endif

#endif
