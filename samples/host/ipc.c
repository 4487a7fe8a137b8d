/* The IPC client: start the test service (when it was built) in a runtime directory of
 * our own, connect, send two texts, pop the service's replies and, after Disconnect, the
 * close event. */
#define _POSIX_C_SOURCE 200809L
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "ZorvIpc.h"
#include "host.h"
#include "built_paths.h"

extern char** environ;

/* HOST_LIBRARY_DIR has to be a string literal, because the path is joined to it at compile time. */
static const char kTestService[] = HOST_LIBRARY_DIR "/../bin/zorv_test_service";

typedef bool (*ZorvIpc_Connect_fn)(void);
typedef void (*ZorvIpc_Disconnect_fn)(void);
typedef void (*ZorvIpc_Destroy_fn)(void);
typedef void (*ZorvIpc_Send_fn)(const char*);
typedef int32_t (*ZorvIpc_GetReply_fn)(ZorvIpcString*, int32_t*);
typedef void (*ZorvIpc_FreeReplyMessage_fn)(ZorvIpcString);
typedef uint32_t (*ZorvIpc_GetServerProcessId_fn)(void);

/* Starts the service with its output on a pipe and waits for its "ready" line. */
static pid_t start_service(void) {
  /* A service that is not there and one that failed to start both give -1, which run_ipc takes as
     running without a service. */
  int output[2];
  if (access(kTestService, X_OK) != 0 || pipe(output) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  /* In the child, standard output becomes the pipe's write end; the read end is of use to the host
     alone. */
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  char* argv[] = {(char*)kTestService, NULL};
  pid_t pid = -1;
  if (posix_spawn(&pid, kTestService, &actions, NULL, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  /* The host's own write end must be closed before the read below. While it stayed open, a service
     that exited without printing would never cause end of file, and the read would block for good. */
  close(output[1]);
  /* Up to 15 bytes are read and their content is not compared: output of any kind counts as ready,
     while end of file or an error gives -1. */
  char line[16] = {0};
  if (pid > 0 && read(output[0], line, sizeof line - 1) <= 0) pid = -1;
  close(output[0]);
  return pid;
}

/* Prints a reply text: ASCII as it is, anything else as '?'. */
static void print_text(ZorvIpcString text) {
  printf("  reply: \"");
  /* The text is 16-bit units ending in a zero unit. A character outside the basic plane takes two
     units and so prints as two question marks. */
  for (const uint16_t* unit = text; *unit; ++unit) putchar(*unit < 128 ? (char)*unit : '?');
  printf("\"\n");
}

static void pause_briefly(void) {
  /* 1,000,000 nanoseconds, one millisecond. */
  struct timespec pause = {0, 1000000};
  nanosleep(&pause, NULL);
}

int run_ipc(void* library_handle) {
  HOST_LOOKUP(ZorvIpc_Connect);
  HOST_LOOKUP(ZorvIpc_Disconnect);
  HOST_LOOKUP(ZorvIpc_Destroy);
  HOST_LOOKUP(ZorvIpc_Send);
  HOST_LOOKUP(ZorvIpc_GetReply);
  HOST_LOOKUP(ZorvIpc_FreeReplyMessage);
  HOST_LOOKUP(ZorvIpc_GetServerProcessId);
  /* Checked before the environment or the file system is touched, so this early return has nothing
     to undo. */
  if (!ZorvIpc_Connect_ || !ZorvIpc_Disconnect_ || !ZorvIpc_Destroy_ || !ZorvIpc_Send_ || !ZorvIpc_GetReply_ ||
      !ZorvIpc_FreeReplyMessage_ || !ZorvIpc_GetServerProcessId_) {
    return 1;
  }

  /* A private runtime directory, so that no real service and no other run is met. */
  const char* base = getenv("TMPDIR");
  /* mkdtemp replaces the X's in this buffer, so from then on it holds the real name, which the
     cleanup uses again. */
  char directory[4096];
  snprintf(directory, sizeof directory, "%s/zorv-host-XXXXXX", base && *base ? base : "/tmp");
  if (!mkdtemp(directory)) return 1;
  /* Copied because the setenv below may invalidate the string getenv returned. NULL records that
     the variable was not set, so the end unsets it instead of restoring it. */
  char* previous = getenv("XDG_RUNTIME_DIR") ? strdup(getenv("XDG_RUNTIME_DIR")) : NULL;
  setenv("XDG_RUNTIME_DIR", directory, 1);

  /* Started after the setenv, because the child is given environ as it stands now and must see the
     same runtime directory as the client. */
  pid_t service = start_service();
  printf("  test service %s\n", service > 0 ? "started" : "not built: running without a service");
  bool connected = ZorvIpc_Connect_();
  printf("  Connect: %s\n", connected ? "true" : "false");
  int result = 0;
  if (connected) {
    const pid_t answered = (pid_t)ZorvIpc_GetServerProcessId_();
    printf("  the service's process id: %s\n", service > 0 && answered == service ? "the one the host started"
                                                 : answered != 0                 ? "another process's"
                                                                                 : "none");
    ZorvIpc_Send_("hello from the host");
    ZorvIpc_Send_("second text");
    ZorvIpcString text = NULL;
    /* Stops at the first answer that is not a text, so it does not wait for replies still to come.
       The text is freed after printing, before the next call overwrites the pointer. */
    while (ZorvIpc_GetReply_(&text, NULL) == ZorvIpc_ReplyText) {
      if (text) print_text(text);
      ZorvIpc_FreeReplyMessage_(text);
    }
    ZorvIpc_Disconnect_();
    int32_t event = -1;
    int32_t kind = ZorvIpc_ReplyNone;
    /* Up to 5000 polls with a pause of one millisecond, so at least five seconds before giving up.
       An answer other than ReplyNone ends the wait early. */
    for (int waited = 0; waited < 5000 && kind == ZorvIpc_ReplyNone; ++waited) {
      kind = ZorvIpc_GetReply_(NULL, &event);
      if (kind == ZorvIpc_ReplyNone) pause_briefly();
    }
    printf("  close event: %s, code %d\n", kind == ZorvIpc_ReplyClosed ? "yes" : "no", event);
    if (kind != ZorvIpc_ReplyClosed) result = 1;
  } else if (service > 0) {
    /* A failed connection is an error only if the service was started; without one it is the
       expected outcome and the run still succeeds. */
    result = 1;
  }
  ZorvIpc_Destroy_();

  if (service > 0) {
    /* The service is ended and reaped before its directory is removed, so it can no longer use the
       socket there. */
    kill(service, SIGTERM);
    waitpid(service, NULL, 0);
  }
  char socket_path[4200];
  /* rmdir removes only an empty directory, so the socket file has to go first. */
  snprintf(socket_path, sizeof socket_path, "%s/VelmonIPCZORV_IPC", directory);
  unlink(socket_path);
  rmdir(directory);
  if (previous) {
    setenv("XDG_RUNTIME_DIR", previous, 1);
    free(previous);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  return result;
}
