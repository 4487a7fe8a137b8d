#ifndef KYXAVATAR2_BODY_RECORDING_H
#define KYXAVATAR2_BODY_RECORDING_H

/* The optional body-recording library, forwarded. Every kyxBodyRecording_Initialize
 * shuts down and unloads a library an earlier one loaded, loads "libkyxbody_recording.so"
 * and binds its nine functions by name. While no library or function is bound the
 * forwarders answer false (Initialize 0, Shutdown does nothing). The parameter lists are
 * the recording library's: one settings pointer for Initialize, a record pointer and its
 * size in bytes for the three Stage functions. */

#include <stdbool.h>
#include <stdint.h>

#include "kyxAvatar2_Export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads and binds the recording library and forwards settings to its Initialize;
 * answers what it answers, 0 when it cannot be loaded; the body library's rules. */
KYXAVATAR2_API int32_t kyxBodyRecording_Initialize(const void* settings);
/* Shuts the recording library down and unloads it; the body library's rules. */
KYXAVATAR2_API void kyxBodyRecording_Shutdown(void);
/* Each forwards to the recording library's function of the same name and answers what
 * it answers (false while none is bound): start and stop recording to fileName, whether
 * it records, stage one input or pose record of size bytes, and write the staged
 * records as one record; the body library's rules. */
KYXAVATAR2_API bool kyxBodyRecording_StartRecording(const char* fileName);
/* Forwards: stops recording; false while unbound; the body library's rules (the recording library's
 * own; the forwarders take no lock). */
KYXAVATAR2_API bool kyxBodyRecording_StopRecording(void);
/* Forwards: whether it records; false while unbound; the body library's rules (the recording
 * library's own). */
KYXAVATAR2_API bool kyxBodyRecording_IsRecording(void);
/* Forwards: stages one controller input record of size bytes; false while unbound; the body
 * library's rules (the recording library's own). */
KYXAVATAR2_API bool kyxBodyRecording_StageControllerInput(const void* record, uint64_t size);
/* Forwards: stages one hand input record of size bytes; false while unbound; the body library's
 * rules (the recording library's own). */
KYXAVATAR2_API bool kyxBodyRecording_StageHandInput(const void* record, uint64_t size);
/* Forwards: stages one body pose record of size bytes; false while unbound; the body library's
 * rules (the recording library's own). */
KYXAVATAR2_API bool kyxBodyRecording_StageBodyPose(const void* record, uint64_t size);
/* Forwards: writes the staged records as one record; false while unbound; the body library's rules
 * (the recording library's own). */
KYXAVATAR2_API bool kyxBodyRecording_EmitRecord(void);

#ifdef __cplusplus
}
#endif

#endif
