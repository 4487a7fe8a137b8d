#ifndef ZORV_IPC_H
#define ZORV_IPC_H

/* ZorvIpc: exchanges text messages with a local service that runs in another process.
 * The host connects, sends UTF-8 texts that the service answers, and polls for the
 * texts the service sends back and for the close of the connection.
 *
 * Threads: every function may be called from any thread, also while another runs: the
 * process has one client, reached under a lock, and its queues are locked. Each line
 * below names this rule. Thread words: "any thread".
 *
 * Texts come back as length-prefixed UTF-16 strings: the pointer is to the first
 * unit, the 32-bit byte length sits just before it and a zero unit just after the
 * last; free each with ZorvIpc_FreeReplyMessage. With the debug flag set the
 * library writes its texts to the debugger output: standard error, and only while a
 * debugger (a tracer of the process) is attached.
 *
 * A connection ends with ZorvIpc_Disconnect, which signals the service's disconnect
 * event, or with the host's process. Nothing of the library runs at exit or unload: a
 * host that returns from main, calls exit, is killed or unloads the library without
 * ZorvIpc_Disconnect signals nothing, and a connection outlives a dlclose (the library
 * stays loaded) until the process ends. A service therefore watches the client's
 * process, the sender id of the client's handshake, beside the disconnect event. */

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define ZORV_IPC_API __attribute__((visibility("default")))
#else
#define ZORV_IPC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t* ZorvIpcString;

/* What ZorvIpc_GetReply found. */
enum {
  ZorvIpc_ReplyFailed = -1,
  ZorvIpc_ReplyNone = 0,
  ZorvIpc_ReplyText = 1,
  ZorvIpc_ReplyClosed = 2
};

/* Connects to the service, which must run as the same user; true once connected
 * (also when already connected), false when no service answers or the handshake fails;
 * any thread. */
ZORV_IPC_API bool ZorvIpc_Connect(void);
/* ZorvIpc_Connect without checking the service's user; any thread. */
ZORV_IPC_API bool ZorvIpc_ConnectLoosePerms(void);
/* Closes the connection (nothing when none is open); ZorvIpc_GetReply reports the close
 * once it is done; any thread. */
ZORV_IPC_API void ZorvIpc_Disconnect(void);
/* Drops the client with its queues (nothing when there is none); the next call starts a
 * fresh one; any thread. */
ZORV_IPC_API void ZorvIpc_Destroy(void);
/* Turns the debug texts (debugger output) on or off; always true; any thread. */
ZORV_IPC_API bool ZorvIpc_SetEnableDebugLogging(bool enable);
/* True while connected; any thread. */
ZORV_IPC_API bool ZorvIpc_IsConnected(void);
/* The service's process id from the last connection attempt; 0 before any; any thread. */
ZORV_IPC_API uint32_t ZorvIpc_GetServerProcessId(void);
/* Sends a zero-terminated UTF-8 text and waits until the service answered it or the
 * connection closed; a null text, or no connection, sends nothing and returns at once;
 * any thread. */
ZORV_IPC_API void ZorvIpc_Send(const char* text);
/* Pops the oldest close event (ZorvIpc_ReplyClosed, its code through event) before
 * the oldest text (ZorvIpc_ReplyText, the text through message, null when it could
 * not be made); ZorvIpc_ReplyNone when both queues are empty. Either pointer may be
 * null; a text popped into a null message is freed; any thread. */
ZORV_IPC_API int32_t ZorvIpc_GetReply(ZorvIpcString* message, int32_t* event);
/* Frees a text from ZorvIpc_GetReply; null is ignored; any thread. */
ZORV_IPC_API void ZorvIpc_FreeReplyMessage(ZorvIpcString message);

#ifdef __cplusplus
}
#endif

#endif
