#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Types.h"

namespace avatarSystem {

// Copies a statistics record of recordSize bytes into the caller's buffer of
// callerSize bytes: a smaller buffer gets the head and BufferTooSmall, a larger one
// a zero-filled tail and BufferLargerThanExpected. outSize may be null.
kyxAvatar2Result copyStatsRecord(const void* record, std::uint32_t recordSize, void* out,
                                 std::uint32_t callerSize, std::uint32_t* outSize);

// Copies text and a NUL into buffer when it holds both; otherwise BufferTooSmall after
// "Buffer size: %d is smaller than: %d", writing nothing.
kyxAvatar2Result copyWholeText(const char* text, std::uint32_t length, char* buffer,
                               std::uint32_t bufferSize);

}  // namespace avatarSystem
