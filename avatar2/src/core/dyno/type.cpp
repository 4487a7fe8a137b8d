#include "core/dyno/type.h"

#include <algorithm>
#include <cstring>

#include "core/dyno/log.h"
#include "core/dyno/name_registry.h"

namespace dyno {

Type::Type(TypeID number, NameId nameId, std::uint16_t size, std::uint16_t alignment,
           std::optional<Blob> defaultValue, Layout layout)
    : number_(number),
      nameId_(nameId),
      size_(size),
      stride_(static_cast<std::uint16_t>(strideOf(size, alignment))),
      alignment_(alignment),
      defaultValue_(std::move(defaultValue)),
      layout_(std::move(layout)) {}

const char* Type::name() const { return names().entry(nameId_).name; }

const Conversion* Type::findConversion(TypeID destination) const {
  auto found = conversions_.find(destination);
  return found == conversions_.end() ? nullptr : &found->second;
}

bool Type::addConversion(TypeID destination, Conversion conversion) {
  return conversions_.try_emplace(destination, std::move(conversion)).second;
}

void Type::writeDefault(std::byte* destination) const { writeDefaultBytes(destination, size_); }

void Type::writeDefaultBytes(std::byte* destination, std::uint16_t bytes) const {
  std::uint16_t copied = 0;
  if (defaultValue_) {
    copied = std::min(bytes, defaultValue_->size());
    if (copied != 0) std::memcpy(destination, defaultValue_->data(), copied);
  }
  if (bytes > copied) std::memset(destination + copied, 0, bytes - copied);
}

void Type::fillFromDefault(const ArrayView& view, std::uint16_t first, std::uint16_t count,
                           std::uint16_t elementSize, std::uint16_t stride) const {
  for (std::size_t i = first; i < count; ++i) writeDefaultBytes(view.data + i * stride, elementSize);
}

void Type::replicateFirst(const ArrayView& view, std::uint16_t count) const {
  for (std::size_t i = 1; i < count; ++i) std::memcpy(view.data + i * stride_, view.data, size_);
}

std::any Type::toAny(const std::byte* value) const {
  std::any holder;
  if (toAnyConversion_) toAnyConversion_(holder, value);
  return holder;
}

std::pair<std::uint16_t, const std::byte*> Type::fromAny(const std::any& holder) const {
  if (!fromAnyConversion_) return {0, nullptr};
  const RawBlob held = fromAnyConversion_(holder);
  if (held.data == nullptr) return {0, nullptr};
  return {size_, held.data};
}

bool Type::setToAnyConversion(ToAnyConversion conversion) {
  if (toAnyConversion_) {
    DYNO_LOG(logger::Level::Critical, "Type", 316, "Attempted to change existing `toAnyConversion`");
    return false;
  }
  toAnyConversion_ = conversion;
  return true;
}

bool Type::setFromAnyConversion(FromAnyConversion conversion) {
  if (fromAnyConversion_) {
    DYNO_LOG(logger::Level::Critical, "Type", 326,
             "Attempted to change existing `fromAnyConversion`");
    return false;
  }
  fromAnyConversion_ = conversion;
  return true;
}

}  // namespace dyno
