// The library's global allocation operators: all of them, libstdc++'s own uses
// included (it is linked in statically), go through the runtime's allocator.
#include <new>

#include "core/memory/allocator.h"

namespace {
// align_val_t is a scoped enum with no implicit conversion, so the cast is what yields the plain
// number.
std::size_t value(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }
}  // namespace

// A request for 0 bytes still gets a distinct non-null pointer, because the 32-byte header is
// added to every size.
void* operator new(std::size_t size) { return mem::allocate(size); }
void* operator new[](std::size_t size) { return mem::allocate(size); }
// Calls tryAllocate directly: a bad_alloc escaping a noexcept function would end the process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return mem::tryAllocate(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return mem::tryAllocate(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}
// With a default alignment of 16, 100 bytes aligned to 64 ask the heap for 100 + 32 + 48 = 180,
// leaving room to move the pointer up to a multiple of 64.
void* operator new(std::size_t size, std::align_val_t alignment) { return mem::allocate(size, value(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return mem::allocate(size, value(alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return mem::tryAllocate(size, value(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return mem::tryAllocate(size, value(alignment));
}

// Each delete form may ignore its size and alignment, since the header in front of the pointer
// holds the free callback and the padding back to the block's start. The forms must be replaced
// together with new: another delete would be handed a pointer that lies past the start of its heap
// block.
void operator delete(void* pointer) noexcept { mem::release(pointer); }
void operator delete[](void* pointer) noexcept { mem::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { mem::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { mem::release(pointer); }
// The language calls the nothrow forms when a constructor throws inside a matching nothrow new.
void operator delete(void* pointer, const std::nothrow_t&) noexcept { mem::release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { mem::release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { mem::release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { mem::release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { mem::release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { mem::release(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { mem::release(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { mem::release(pointer); }
