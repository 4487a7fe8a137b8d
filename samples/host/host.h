/* The sample host: loads each built library through its C ABI, as an engine does. */
#ifndef HOST_H
#define HOST_H

/* One library the host knows how to drive. */
typedef struct host_module {
  const char* file_name;              /* e.g. "libkyxgpuskinning.so" */
  int (*run)(void* library_handle);   /* the library's main job; 0 on success */
} host_module;

/* Every module of a library that was built, ended by an entry with no file name. */
extern const host_module host_modules[];

/* Looks up an export, printing a line when it is missing. */
void* host_symbol(void* library_handle, const char* name);

#endif
