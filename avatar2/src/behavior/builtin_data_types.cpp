/*
 * Sets up the built-in value types: three special records first, then each ordinary type together
 * with an optional form, then text output and the math variable conversions. The order matters,
 * because installStreamText writes into the record that dataTypeOf<T> already points to.
 */
#include "behavior/builtin_data_types.h"

#include <sstream>

#include "behavior/math_variable_conversions.h"
#include "behavior/register_value_type.h"
#include "behavior/value_text.h"
#include "logger/logger.h"
#include "core/math/expressions/variable.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

// One number serves as both size and alignment: "uninitialized" gets -1 for both, "null" gets 0.
const DataType* registerSpecial(const char* name, std::int32_t size) {
  DataType description;
  description.name = name;
  description.size = size;
  description.alignment = size;
  return registerDataType(description);
}

// Installs the stream text of T unless the type has a text already.
template <typename T>
void installStreamText() {
  // The handle must be filled by now, as it is used without a null test. The cast is needed
  // because handles point to const records.
  DataType* record = const_cast<DataType*>(dataTypeOf<T>);
  if (record->toStringFunction) {
    KYX_LOG_AS(logger::Level::Error, "BuiltinDataTypes",
        "To string function already registered for type %s!", record->name.c_str());
    return;
  }
  // The type is fixed by T alone, so the caller must pass null or a pointer to a T.
  record->toStringFunction = [](const void* value) {
    if (value == nullptr) return std::string("NULL");
    std::ostringstream stream;
    writeValueText(stream, *static_cast<const T*>(value));
    return stream.str();
  };
}

}  // namespace

std::string valueTypeName(std::string_view name) {
  std::string adjusted(name);
  // Only the first letter changes: "Int32" becomes "int32" and "SubGraphDef" becomes
  // "subGraphDef", while "optionalBool" or an empty name stays as it is. The casts matter because
  // isupper and tolower are undefined for negative char values.
  if (!adjusted.empty() && std::isupper(static_cast<unsigned char>(adjusted[0])))
    adjusted[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(adjusted[0])));
  return adjusted;
}

void registerBuiltinDataTypes() {
  dataTypeOf<UninitializedValue> = registerSpecial("uninitialized", -1);
  dataTypeOf<RuntimeResolvedValue> = registerSpecial("runtimeResolved", -1);
  dataTypeOf<NullValue> = registerSpecial("null", 0);

  registerValueTypeWithOptional<bool>("Bool", "optionalBool");
  registerValueTypeWithOptional<float>("Float", "optionalFloat");
  registerValueTypeWithOptional<std::int32_t>("Int32", "optionalInt32");
  registerValueTypeWithOptional<std::int64_t>("Int64", "optionalInt64");
  registerValueTypeWithOptional<Vec2f>("Vec2f", "optionalVec2f");
  registerValueTypeWithOptional<Vec3f>("Vec3f", "optionalVec3f");
  registerValueTypeWithOptional<Vec4f>("Vec4f", "optionalVec4f");
  registerValueTypeWithOptional<math::Transform>("Transform", "optionalTransform");
  registerValueTypeWithOptional<Quat>("Quat", "optionalQuat");
  registerValueTypeWithOptional<std::string>("String", "optionalString");
  registerValueTypeWithOptional<math::expressions::Variable>("MathVariable", "optionalMathVariable");
  registerValueTypeWithOptional<SubGraphDefIndex>("SubGraphDef", "optionalSubGraphDef");
  registerValueTypeWithOptional<SpanFloat>("SpanFloat", "optionalSpanFloat");

  installStreamText<Vec2f>();
  installStreamText<Vec3f>();
  installStreamText<Vec4f>();
  installStreamText<Quat>();
  installStreamText<math::Transform>();

  registerMathVariableConversions();
}

}  // namespace avatar::behavior
