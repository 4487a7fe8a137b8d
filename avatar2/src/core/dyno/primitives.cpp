#include "core/dyno/primitives.h"

#include <any>
#include <memory>
#include <tuple>
#include <type_traits>

#include "core/dyno/domain_state.h"
#include "core/dyno/numeric_cast.h"
#include "core/dyno/primitive_string_builder.h"
#include "core/dyno/primitive_tags.h"
#include "core/dyno/type_table.h"

namespace dyno {
namespace {

constexpr std::size_t kPrimitiveCount = std::tuple_size_v<Primitives>;

template <typename From, typename To>
void addNumericConversion(Type& type) {
  if constexpr (!std::is_same_v<From, To>) {
    type.addConversion(To::id, [](const RawBlob& from, const RawBlob& to) {
      using Source = typename From::Held;
      using Destination = typename To::Held;
      storeValue(to.data, numericCast<Destination>(loadValue<Source>(from.data)));
    });
  }
}

template <typename From>
void addNumericConversions(Type& type) {
  std::apply([&](auto... to) { (addNumericConversion<From, decltype(to)>(type), ...); },
             NumericDestinations{});
}

template <typename Tag>
void toAnyOf(std::any& holder, const std::byte* value) {
  holder = loadValue<typename Tag::Held>(value);
}

template <typename Tag>
RawBlob fromAnyOf(const std::any& holder) {
  const auto* held = std::any_cast<typename Tag::Held>(&holder);
  if (held == nullptr) return RawBlob{};
  // The view points into the holder; it is read only, like the holder it came from.
  return RawBlob{reinterpret_cast<std::byte*>(const_cast<typename Tag::Held*>(held)), Tag::size,
                 Tag::id};
}

template <typename Tag>
void createPrimitive() {
  Type& type = *createPrimitiveType(Tag::id, Tag::size, Tag::alignment);
  if constexpr (!std::is_void_v<typename Tag::Held>) {
    addNumericConversions<Tag>(type);
    type.setToAnyConversion(&toAnyOf<Tag>);
    type.setFromAnyConversion(&fromAnyOf<Tag>);
  }
  registerStringBuilder(Tag::id, std::make_unique<PrimitiveStringBuilder<Tag>>());
}

}  // namespace

Type* createPrimitiveType(TypeID number, std::uint16_t size, std::uint16_t alignment) {
  Layout layout;
  layout.add(FieldDescriptor{indexOf(number), number, number, 1}, 0, size);
  return addType(Type(number, indexOf(number), size, alignment, std::nullopt, std::move(layout)));
}

bool registerPrimitives() {
  auto& state = domainState();
  state.names.emplace(kPrimitiveCount);
  state.keys.emplace(kPrimitiveCount);
  std::apply([&](auto... tag) { (state.names->enterConstant(decltype(tag)::name), ...); },
             Primitives{});
  for (std::size_t i = 0; i < kPrimitiveCount; ++i) state.keys->keyOf(static_cast<NameId>(i));
  state.types = std::vector<Type>();
  state.types.reserve(kPrimitiveCount);
  state.typeNameMap.emplace();
  state.typeNameMap->reserve(kPrimitiveCount);
  std::apply([](auto... tag) { (createPrimitive<decltype(tag)>(), ...); }, Primitives{});
  return true;
}

}  // namespace dyno
