// The process-wide table of body contexts behind the kyxBody_ handles (1 to 1024).
#pragma once

#include "bodyapi/body_context.h"

#include <cstdint>
#include <memory>

namespace KYXBody {

inline constexpr uint32_t kBodyContextSlots = 1024;

// The context a handle names, or null. Reads the slot without the table's lock.
KYXBodyContext* findContext(kyxBodyHandle handle);
// Stores the context in the first free slot and answers its handle, or 0 when full
// (the context is then destroyed).
kyxBodyHandle insertContext(std::unique_ptr<KYXBodyContext> context);
// Takes the context out of its slot; null for a bad handle.
std::unique_ptr<KYXBodyContext> removeContext(kyxBodyHandle handle);
// Takes the context out of a slot (0 to 1023) without the lock: for clearing the table.
std::unique_ptr<KYXBodyContext> takeSlot(uint32_t index);

}  // namespace KYXBody
