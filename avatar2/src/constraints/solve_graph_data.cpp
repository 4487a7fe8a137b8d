/*
 * Builds a solve graph from JSON and records which handle each JSON id received. The outer loader
 * checks the whole value against a schema, then the version, then creates one pass per array
 * element and hands it to loadSolvePass, which finds schema and factory by the "Type" string. Ids
 * are unique per pass for constraints and per graph for passes. A false return stops at the first
 * failure and leaves whatever was built before it in the graph and the mappings.
 */
#include "platform/no_destructor.h"
#include "constraints/constraint_type_registry.h"
#include "constraints/format.h"
#include "constraints/schema_builders.h"
#include "constraints/solve_graph.h"

namespace constraints {

const SchemaDocument& solvePassSchema() {
  // The lambda runs once, on the first call; release() gives up ownership so that the returned
  // reference stays good until the process ends.
  static const SchemaDocument* const schema = [] {
    JsonDocument document;
    document.SetObject();
    addObjectProperty(document, document, "");
    addIntegerProperty(document, document, "/properties/Id");
    addIntegerProperty(document, document, "/properties/IterationCount");
    JsonValue& constraints = addArrayOfObjectsProperty(document, document, "/properties/Constraints");
    JsonValue& item = constraints["items"];
    JsonValue& type = addObjectProperty(document, item, "/properties/Type");
    // The member was added as an object property, so its "type" is rewritten to make it a string.
    type["type"].SetString("string");
    // Only "Type" is demanded at this level; the remaining members are checked in loadSolvePass by
    // the schema registered for that type.
    setRequired(document, item, "/required", {"Type"});
    return compileSchema(document).release();
  }();
  return *schema;
}

const SchemaDocument& solveGraphDataSchema() {
  // The provider's file name and the one given to the compile call must match, as the array items
  // are resolved through it.
  static platform::NoDestructor<SingleSchemaProvider> provider("SolvePass.schema.json", &solvePassSchema);
  static const SchemaDocument* const schema =
      compileVersionedArraySchema("/properties/SolvePasses", "SolvePass.schema.json", *provider).release();
  return *schema;
}

bool loadSolveGraphData(SolveGraph& graph, JsonToSolvePassMappings& mappings, const JsonValue& value,
                        const Blackboard& blackboard, std::string& error) {
  if (!validateAgainstSchema(solveGraphDataSchema(), value, error)) return false;
  const int version = readInt(value, "/Version", 0);
  if (version != 0) {
    error = fmt::format(
        "Version of serialized solve graph data is {}, expecting {}. Run the avatar_solve_graph_data_converter.",
        version, 0);
    return false;
  }
  const JsonValue* passes = findJson(value, "/SolvePasses");
  // A value without passes is a successful load that adds nothing.
  if (passes == nullptr || !passes->IsArray()) return true;
  for (rapidjson::SizeType i = 0; i < passes->Size(); ++i) {
    const JsonValue& element = (*passes)[i];
    // A defaulted id can clash with an explicit one: if element 0 has Id 1 and element 1 has none,
    // element 1 also gets 1 and the load fails.
    const int id = readInt(element, "/Id", static_cast<int>(i));
    if (mappings.findPass(id).isValid()) {
      error = fmt::format(
          "Duplicate solve pass IDs ({}) found in serialized data. Note: Id defaults to data array index.", id);
      return false;
    }
    SolvePassHandle pass = graph.create();
    // The reference is taken before the handle is moved into the mappings, because pass must not
    // be used afterwards.
    SolvePass& created = *pass.get();
    mappings.passes[id] = std::move(pass);
    if (!loadSolvePass(created, mappings.constraints[id], element, blackboard, error)) return false;
  }
  return true;
}

bool loadSolvePass(SolvePass& pass, JsonToSolvePassMappings::ConstraintIds& constraintIds, const JsonValue& object,
                   const Blackboard& blackboard, std::string& error) {
  // The current count is the fallback, so a pass without the member keeps its default of 1.
  pass.iterationCount = readInt(object, "/IterationCount", pass.iterationCount);
  const JsonValue* constraints = findJson(object, "/Constraints");
  if (constraints == nullptr || !constraints->IsArray()) return true;
  const ConstraintTypeRegistry& registry = ConstraintTypeRegistry::instance();
  for (rapidjson::SizeType i = 0; i < constraints->Size(); ++i) {
    const JsonValue& element = (*constraints)[i];
    const std::string_view type = readString(element, "/Type");
    const int id = readInt(element, "/Id", static_cast<int>(i));
    if (constraintIds.contains(id)) {
      error = fmt::format(
          "Duplicate constraint IDs ({}) found in serialized data. Note: ID defaults to data array index.", id);
      return false;
    }
    // A type without a registered schema skips this check; it is the missing factory below that
    // rejects an unknown type.
    if (ConstraintSchemaGetter schema = registry.findSchema(type))
      if (!validateAgainstSchema(schema(), element, error)) return false;
    ConstraintFactory factory = registry.findFactory(type);
    if (factory == nullptr) {
      error = fmt::format("Constraint type ({}) not registered", type);
      return false;
    }
    constraintIds[id] = pass.constraints->add(factory(element, blackboard));
  }
  return true;
}

}  // namespace constraints
