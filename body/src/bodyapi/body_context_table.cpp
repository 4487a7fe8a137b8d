#include "bodyapi/body_context_table.h"

#include "platform/no_destructor.h"

#include <array>
#include <mutex>

namespace KYXBody {

namespace {

struct Table {
  std::mutex mutex;
  std::array<std::unique_ptr<KYXBodyContext>, kBodyContextSlots> slots;
};

// Never destroyed: a host thread may still be inside a call on a context while the
// process ends. Contexts the host never destroyed stay to the end of the process.
Table& table() {
  static platform::NoDestructor<Table> t;
  return *t;
}

}  // namespace

std::unique_ptr<KYXBodyContext> takeSlot(uint32_t index) { return std::move(table().slots[index]); }

KYXBodyContext* findContext(kyxBodyHandle handle) {
  const uint32_t index = handle - 1u;
  return index < kBodyContextSlots ? table().slots[index].get() : nullptr;
}

kyxBodyHandle insertContext(std::unique_ptr<KYXBodyContext> context) {
  std::lock_guard lock(table().mutex);
  for (uint32_t i = 0; i < kBodyContextSlots; ++i) {
    if (!table().slots[i]) {
      table().slots[i] = std::move(context);
      return i + 1;
    }
  }
  return 0;
}

std::unique_ptr<KYXBodyContext> removeContext(kyxBodyHandle handle) {
  const uint32_t index = handle - 1u;
  if (index >= kBodyContextSlots) return nullptr;
  std::lock_guard lock(table().mutex);
  return std::move(table().slots[index]);
}

}  // namespace KYXBody
