/*
 * Describes bodies as a JSON schema and loads an array of them into the pool and the id map.
 * loadBodyData validates the whole section before it creates anything, then makes one body per
 * element, fills it through readBody and stores its handle under its id. The schemas are compiled
 * on first use and kept until the process ends.
 */
#include "platform/no_destructor.h"
#include "constraints/body_collection.h"
#include "constraints/format.h"
#include "constraints/schema_builders.h"

namespace constraints {
namespace {

const SchemaDocument& buildBodySchema() {
  static const SchemaDocument* const schema = [] {
    JsonDocument document;
    document.SetObject();
    addObjectProperty(document, document, "");
    addIntegerProperty(document, document, "/properties/Id");
    addVector3Property(document, document, "/properties/CenterOfMass");
    addQuaternionProperty(document, document, "/properties/Rotation");
    addVector3Property(document, document, "/properties/LinearVelocity");
    addVector3Property(document, document, "/properties/AngularVelocity");
    addNumberProperty(document, document, "/properties/InverseMass");
    addNumberProperty(document, document, "/properties/MomentOfInertia");
    addVector3Property(document, document, "/properties/Scale");
    addBooleanProperty(document, document, "/properties/Integrated");
    addBooleanProperty(document, document, "/properties/Enabled");
    // Released and not deleted, so the reference handed out stays usable during static
    // destruction.
    return compileSchema(document).release();
  }();
  return *schema;
}

}  // namespace

const SchemaDocument& bodySchema() { return buildBodySchema(); }

const SchemaDocument& bodyDataSchema() {
  // Answers the name Body.schema.json with bodySchema, so the name passed to the compile call
  // below has to match.
  static platform::NoDestructor<SingleSchemaProvider> provider("Body.schema.json", &bodySchema);
  static const SchemaDocument* const schema =
      compileVersionedArraySchema("/properties/Bodies", "Body.schema.json", *provider).release();
  return *schema;
}

void readBody(Body& body, const JsonValue& object) {
  // Missing members take these defaults, not what the body held before, so every field is
  // overwritten.
  const Body defaults;
  body.centerOfMass = readVector3(object, "/CenterOfMass", defaults.centerOfMass);
  body.rotation = readQuaternion(object, "/Rotation", defaults.rotation);
  body.linearVelocity = readVector3(object, "/LinearVelocity", defaults.linearVelocity);
  body.angularVelocity = readVector3(object, "/AngularVelocity", defaults.angularVelocity);
  // The scale is uniform and only X is kept: (2, 3, 4) gives 2.
  body.scale = readVector3(object, "/Scale", glm::vec3(defaults.scale)).x;
  body.inverseMass = readFloat(object, "/InverseMass", defaults.inverseMass);
  body.momentOfInertia = readFloat(object, "/MomentOfInertia", defaults.momentOfInertia);
  body.integrated = readFlag(object, "/Integrated");
  body.enabled = readFlag(object, "/Enabled");
}

// When an element fails, the bodies of the elements before it stay in the collection and the
// mappings.
bool loadBodyData(BodyCollection& collection, JsonToBodyMappings& mappings, const JsonValue& value,
                  std::string& error) {
  if (!validateAgainstSchema(bodyDataSchema(), value, error)) return false;
  const int version = readInt(value, "/Version", 0);
  if (version != 0) {
    error = fmt::format("Version of serialized body data is {}, expecting {}. Run the avatar_body_data_converter.",
                        version, 0);
    return false;
  }
  const JsonValue* bodies = findJson(value, "/Bodies");
  // A section without bodies is a success that adds nothing.
  if (bodies == nullptr || !bodies->IsArray()) return true;
  for (rapidjson::SizeType i = 0; i < bodies->Size(); ++i) {
    const JsonValue& element = (*bodies)[i];
    const int id = readInt(element, "/Id", static_cast<int>(i));
    // A default can meet an explicit id: an element with Id 1 followed by one without an Id yields
    // 1 twice and fails. An id whose handle is no longer valid may be loaded again and gets a new
    // mapping.
    if (mappings.findBody(id).isValid()) {
      error =
          fmt::format("Duplicate body IDs ({}) found in serialized data. Note: Id defaults to data array index.", id);
      return false;
    }
    BodyHandle handle = collection.create();
    readBody(*handle.get(), element);
    mappings.bodies[id] = std::move(handle);
  }
  return true;
}

}  // namespace constraints
