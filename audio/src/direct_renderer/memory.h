#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>

namespace xr::audio {

// Result of a renderer object whose allocation through Memory failed.
inline constexpr std::int32_t kOutOfMemory = std::int32_t(0x80000001u);

// The allocator of the renderer's convolution objects.
class Memory {
 public:
  virtual ~Memory() = default;
  virtual std::int32_t status() { return 0; }
  // Null when memory is short; the hint may be ignored.
  virtual void* allocate(std::size_t bytes, std::size_t alignmentHint) = 0;
  // Frees *pointer (null accepted, as is a null address) and sets it to null.
  virtual std::int32_t free(void** pointer) = 0;
};

// A row-major array of Rank dimensions of T, allocated and zeroed through a Memory.
template <class T, std::size_t Rank>
class DimensionedArray {
 public:
  DimensionedArray() = default;
  DimensionedArray(const DimensionedArray&) = delete;
  DimensionedArray& operator=(const DimensionedArray&) = delete;
  ~DimensionedArray() { release(); }

  // Replaces the array by a zeroed one of the given dimensions: 0 or kOutOfMemory.
  std::int32_t create(Memory& memory, const std::array<std::int32_t, Rank>& dimensions) {
    release();
    std::size_t count = 1;
    for (std::int32_t d : dimensions) count *= std::size_t(d > 0 ? d : 0);
    void* block = memory.allocate(count ? count * sizeof(T) : 1, 16);
    if (!block) return kOutOfMemory;
    for (std::size_t i = 0; i < count * sizeof(T); ++i) static_cast<unsigned char*>(block)[i] = 0;
    memory_ = &memory;
    data_ = static_cast<T*>(block);
    dimensions_ = dimensions;
    count_ = std::int32_t(count);
    return 0;
  }
  // Makes the array a view of a block held elsewhere (release then frees nothing).
  void view(T* block, const std::array<std::int32_t, Rank>& dimensions) {
    release();
    std::size_t count = 1;
    for (std::int32_t d : dimensions) count *= std::size_t(d > 0 ? d : 0);
    data_ = block;
    dimensions_ = dimensions;
    count_ = std::int32_t(count);
  }
  void release() {
    if (memory_) memory_->free(reinterpret_cast<void**>(&data_));
    memory_ = nullptr;
    data_ = nullptr;
    count_ = 0;
    dimensions_ = {};
  }
  void zero() {
    for (std::int32_t i = 0; i < count_; ++i) data_[i] = T{};
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::int32_t count() const { return count_; }
  std::int32_t dimension(std::size_t i) const { return dimensions_[i]; }
  bool allocated() const { return data_ != nullptr; }
  // The row-major position of the leading indices; trailing indices left out are 0.
  template <class... I>
  T* at(I... indices) {
    static_assert(sizeof...(I) <= Rank);
    const std::int32_t index[] = {std::int32_t(indices)...};
    std::size_t offset = 0;
    for (std::size_t d = 0; d < Rank; ++d) offset = offset * std::size_t(dimensions_[d]) + (d < sizeof...(I) ? std::size_t(index[d]) : 0);
    return data_ + offset;
  }

 private:
  Memory* memory_ = nullptr;
  T* data_ = nullptr;
  std::array<std::int32_t, Rank> dimensions_{};
  std::int32_t count_ = 0;
};

using FloatArray2 = DimensionedArray<float, 2>;
using ComplexArray3 = DimensionedArray<std::complex<float>, 3>;
using ComplexArray4 = DimensionedArray<std::complex<float>, 4>;

}  // namespace xr::audio

namespace KyxHQ {

// Aligned blocks from the system heap: the distance back to the raw block sits in
// the 32-bit word before each returned address.
class KyxMemory final : public xr::audio::Memory {
 public:
  explicit KyxMemory(std::uint32_t alignment = 16) : alignment_(alignment) {}
  void* allocate(std::size_t bytes, std::size_t alignmentHint) override;
  std::int32_t free(void** pointer) override;
  std::uint32_t alignment() const { return alignment_; }

 private:
  std::uint32_t alignment_;
};

// The one instance the renderer objects share (alignment 16).
KyxMemory& processMemory();

}  // namespace KyxHQ
