/*
 * Maps numbered context properties to fields of the parameter block and works out the engine's
 * frequency bands. A table indexed by property number gives each field's kind, byte offset and
 * bounds; reads and writes both look a property up there, and a write also applies its bounds.
 * Numbers outside the table and its empty rows are refused, which leaves the block or the output
 * value as it was.
 */
#include "geometric/context_settings.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace kyxa {
namespace {

constexpr float kSmallest = 1.1920929e-7f;  // 2^-23
constexpr float kUnbounded = FLT_MAX;

// The kind decides how the bytes at the offset are accessed: Integer as a 64-bit unsigned value,
// Real and Unchanged as a float. It must match the field's declared type. Unchanged skips the
// bounds, so even a NaN is stored as given.
enum class FieldKind { None, Integer, Real, Unchanged };

struct ParameterField {
  FieldKind kind;
  std::size_t offset;
  float minimum;
  float maximum;
};

constexpr ParameterField integer(std::size_t offset, float minimum, float maximum = kUnbounded) {
  return {FieldKind::Integer, offset, minimum, maximum};
}
constexpr ParameterField real(std::size_t offset, float minimum, float maximum = kUnbounded) {
  return {FieldKind::Real, offset, minimum, maximum};
}
constexpr ParameterField unchanged(std::size_t offset) { return {FieldKind::Unchanged, offset, 0, 0}; }
constexpr ParameterField kNoField{FieldKind::None, 0, 0, 0};

// A row's position is its property number, so a row must not be moved or removed; a number that
// has no field keeps its place with kNoField.
#define FIELD(name) offsetof(ContextParameters, name)
// Indexed by property number; 3 to 6 live outside the block.
constexpr ParameterField kFields[] = {
    real(FIELD(value0), kSmallest),             // 0
    integer(FIELD(tracingThreadCount), 1),      // 1
    real(FIELD(effortScale), kSmallest, 1.0f),  // 2
    kNoField, kNoField, kNoField, kNoField,     // 3 .. 6
    integer(FIELD(count7), 1),                  // 7
    integer(FIELD(count8), 1),                  // 8
    integer(FIELD(count9), 1),                  // 9
    integer(FIELD(count10), 1),                 // 10
    integer(FIELD(count11), 1),                 // 11
    real(FIELD(syncBudget), 0),                 // 12
    real(FIELD(asyncBudget), 0),                // 13
    integer(FIELD(count14), 0, 10),             // 14
    integer(FIELD(count15), 0, 100000),         // 15
    integer(FIELD(count16), 1),                 // 16
    unchanged(FIELD(value17)),                  // 17
    unchanged(FIELD(value18)),                  // 18
    real(FIELD(value19), 0),                    // 19
    real(FIELD(value20), 0),                    // 20
    integer(FIELD(count21), 0),                 // 21
    real(FIELD(value22), 0, 20),                // 22
    real(FIELD(value23), 0, 2),                 // 23
};
#undef FIELD

const ParameterField* fieldOf(std::int32_t property) {
  // The sign is tested first, because a negative number would turn into a huge index in the cast.
  if (property < 0 || std::size_t(property) >= std::size(kFields)) return nullptr;
  const ParameterField& field = kFields[property];
  return field.kind == FieldKind::None ? nullptr : &field;
}

// NaN takes the lower bound.
float clampRule(float value, const ParameterField& field) {
  // The negated test is also true for NaN, where a plain value < minimum would let it through. For
  // property 22, -1 gives 0 and 25 gives 20.
  if (!(value >= field.minimum)) return field.minimum;
  return value > field.maximum ? field.maximum : value;
}

}  // namespace

bool EngineSettings::buildBands() {
  constexpr std::size_t kBands = 4;
  if (!bands.resize(kBands)) return false;
  // Each band covers a quarter of the logarithmic range and has its centre in the middle: about
  // 84, 369, 1625 and 7151 Hz.
  const float low = std::log(40.0f);
  const float high = std::log(15000.0f);
  for (std::size_t i = 0; i < kBands; ++i)
    bands[i] = {std::exp(low + (high - low) * (float(i) + 0.5f) / float(kBands)), FLT_MAX};
  // An edge is the geometric mean of two neighbouring centres, about 176, 775 and 3409 Hz, so this
  // needs a second pass after the centres are set.
  for (std::size_t i = 0; i + 1 < kBands; ++i)
    bands[i].upperEdge = std::exp((std::log(bands[i].centre) + std::log(bands[i + 1].centre)) / 2.0f);
  bands[kBands - 1].upperEdge = std::fmax(20000.0f, bands[kBands - 1].centre);
  return true;
}

bool readParameter(const ContextParameters& block, std::int32_t property, float& value) {
  const ParameterField* field = fieldOf(property);
  if (!field) return false;
  const auto* base = reinterpret_cast<const unsigned char*>(&block) + field->offset;
  value = field->kind == FieldKind::Integer ? float(*reinterpret_cast<const std::uint64_t*>(base))
                           : *reinterpret_cast<const float*>(base);
  return true;
}

bool writeParameter(ContextParameters& block, std::int32_t property, float value) {
  const ParameterField* field = fieldOf(property);
  if (!field) return false;
  auto* base = reinterpret_cast<unsigned char*>(&block) + field->offset;
  // The value is clamped as a float and then loses its fraction: 3.7 written to property 1 is
  // stored as 3, and 0.4 is first raised to 1.
  if (field->kind == FieldKind::Integer) {
    // The largest float below 2^64: beyond it the conversion is undefined.
    const float clamped = std::fmin(clampRule(value, *field), 1.8446742e19f);
    *reinterpret_cast<std::uint64_t*>(base) = std::uint64_t(clamped);
  } else {
    *reinterpret_cast<float*>(base) = field->kind == FieldKind::Real ? clampRule(value, *field) : value;
  }
  return true;
}

}  // namespace kyxa
