/*
 * Defines the event constants with C linkage; the header comes first because a const is otherwise
 * local to its source file.
 */
#include "kyxAvatar2/kyxAvatar2_Event.h"

// The event interface's exported read-only constants.
extern "C" {
const kyxAvatar2EventPayloadId kyxAvatar2EventPayloadId_Invalid = {0, 0};
const kyxAvatar2EventPayloadId kyxAvatar2EventPayloadId_Void = {0, 1};
const kyxAvatar2EventPayloadId kyxAvatar2EventPayloadId_ExperimentalPayload = {65535, 4};
const kyxAvatar2EventDefinition kyxAvatar2EventDefinition_Invalid = {0, {0, 0}};
}
