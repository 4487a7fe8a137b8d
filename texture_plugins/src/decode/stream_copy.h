#pragma once

#include <cstddef>
#include <cstdint>

namespace texplug {

// Copies bytes with stores that go around the caches, for buffers written once and
// read next long after (tiles before their upload): reading their lines in before
// each write would only double the memory traffic. Such stores reach other threads
// only after finishStreamedCopies on the thread that made them.
void streamCopy(uint8_t* target, const uint8_t* source, size_t bytes);
void finishStreamedCopies();

}  // namespace texplug
