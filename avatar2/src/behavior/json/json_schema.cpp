/*
 * Compiles the built-in schema texts into RapidJSON schema documents and checks JSON documents
 * against them. getBehaviorSchema builds the graphs schema; while that is under construction
 * RapidJSON asks the provider for each remote $ref, and the provider builds the schema it names in
 * the same cache. validateJson runs a document through a validator and, on failure, turns the
 * validator's state into a readable report. The getters share the cache and its lock with
 * releaseBehaviorSchema, after which references handed out earlier dangle.
 */
#include "behavior/json/json_schema.h"

#include <cstdint>
#include <memory>
#include <mutex>

#define FMT_HEADER_ONLY
#include <fmt/format.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "behavior/json/compiled_json_schema.h"
#include "behavior/json/json_schema_texts.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "Libraries/behavior/src/JsonSchema";

// The compiled schemas, each made on first use. Building the graphs schema builds the
// node schemas through the provider, on the same thread, so the lock is recursive.
struct BehaviorSchemaCache {
  std::recursive_mutex lock;
  std::unique_ptr<JsonSchemaDocument> graphs;
  std::unique_ptr<JsonSchemaDocument> node;
  std::unique_ptr<JsonSchemaDocument> nodeStateMachine;
  std::unique_ptr<JsonSchemaDocument> empty;
  std::unique_ptr<CompiledJsonSchema> compiled;
};

// Initialisation of a local static is guarded by the language, so threads arriving together get
// the same cache.
BehaviorSchemaCache& cache() {
  static BehaviorSchemaCache* shared = [] {
    mem::UntrackedScope untracked;  // kept until the process ends; the schemas themselves are released
    return new BehaviorSchemaCache();
  }();
  return *shared;
}

// entry is a slot of the cache: a filled one is returned as it is, a null one is filled in place.
// Empty text leaves the document null, which makes a schema without constraints.
const JsonSchemaDocument& build(std::unique_ptr<JsonSchemaDocument>& entry, std::string_view text,
                                BehaviorSystemSchemaProvider* provider) {
  std::lock_guard guard(cache().lock);
  if (entry == nullptr) {
    JsonDocument document;
    if (!text.empty()) {
      document.Parse(text.data(), text.size());
      if (document.HasParseError())
        KYX_LOG_AS(logger::Level::Critical, kSource, "Schema validation error code: %d at offset: %d",
                     static_cast<int>(document.GetParseError()), static_cast<int>(document.GetErrorOffset()));
    }
    // A remote $ref met in here re-enters this function for another slot. The schema document
    // keeps its own compiled form, so the parsed document can go at the end of the block.
    entry = std::make_unique<JsonSchemaDocument>(document, provider);
  }
  return *entry;
}

const JsonSchemaDocument& getNodeSchema() { return build(cache().node, json_schema_texts::kNode, nullptr); }
const JsonSchemaDocument& getNodeStateMachineSchema() {
  return build(cache().nodeStateMachine, json_schema_texts::kNodeStateMachine, nullptr);
}
const JsonSchemaDocument& getEmptySchema() { return build(cache().empty, {}, nullptr); }

using Validator = rapidjson::GenericSchemaValidator<JsonSchemaDocument, rapidjson::BaseReaderHandler<>, JsonAllocator>;
using StringBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonAllocator>;

// The failed keyword with the document and schema locations, as indented JSON.
std::string violationReport(const Validator& validator) {
  // For {"graphs": 3} the keyword is "type", instanceRef is "#/graphs" and schemaRef is
  // "#/properties/graphs".
  StringBuffer documentPointer;
  StringBuffer schemaPointer;
  validator.GetInvalidDocumentPointer().StringifyUriFragment(documentPointer);
  validator.GetInvalidSchemaPointer().StringifyUriFragment(schemaPointer);
  StringBuffer text;
  rapidjson::PrettyWriter<StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator> writer(text);
  writer.SetIndent(' ', 4);
  writer.StartObject();
  writer.Key(validator.GetInvalidSchemaKeyword());
  writer.StartObject();
  writer.Key("instanceRef");
  writer.String(documentPointer.GetString(), static_cast<rapidjson::SizeType>(documentPointer.GetSize()));
  writer.Key("schemaRef");
  writer.String(schemaPointer.GetString(), static_cast<rapidjson::SizeType>(schemaPointer.GetSize()));
  writer.EndObject();
  writer.EndObject();
  return std::string(text.GetString(), text.GetSize());
}

}  // namespace

const JsonSchemaDocument* BehaviorSystemSchemaProvider::GetRemoteDocument(const char* uri,
                                                                          rapidjson::SizeType length) {
  // RapidJSON 1.1.0 passes the reference's length less one; the reference text itself
  // runs on to its full length, so the last character is still there to compare.
  auto names = [&](std::string_view reference) {
    // The length is tested before the longer view is made, so the extra character is read only
    // when the length is exactly one short. "node.schema" has 11 characters: lengths 11 and 10
    // both match, 9 does not.
    return std::string_view(uri, length) == reference ||
           (length + 1 == reference.size() && std::string_view(uri, length + 1) == reference);
  };
  if (names("node.schema")) return &getNodeSchema();
  if (names("nodeStateMachine.schema")) return &getNodeStateMachineSchema();
  KYX_LOG_AS(logger::Level::Error, kSource, "Not a valid uri for schema definition");
  return &getEmptySchema();
}

const CompiledJsonSchema& getCompiledBehaviorSchema() {
  std::lock_guard guard(cache().lock);
  if (cache().compiled == nullptr) {
    // No provider is involved: the node texts are handed over under the names that kGraphs uses in
    // its $ref entries, and the two must stay the same.
    cache().compiled = std::make_unique<CompiledJsonSchema>(
        json_schema_texts::kGraphs, std::vector<CompiledJsonSchema::Named>{
                                        {"node.schema", json_schema_texts::kNode},
                                        {"nodeStateMachine.schema", json_schema_texts::kNodeStateMachine}});
  }
  return *cache().compiled;
}

const JsonSchemaDocument& getBehaviorSchema() {
  // Consulted only while the schema is being built, so a local is enough.
  BehaviorSystemSchemaProvider provider;
  return build(cache().graphs, json_schema_texts::kGraphs, &provider);
}

bool validateJson(const JsonSchemaDocument& schema, const JsonValue& document, std::string_view heading,
                  std::string& report) {
  // A validator carries the state of one run, so a new one is made per call. Accept stops at the
  // first violation, and report is left untouched when there is none.
  Validator validator(schema);
  if (document.Accept(validator)) return true;
  report = fmt::format("\n{}:\n{}\n", heading, violationReport(validator));
  return false;
}

bool validateBehaviorJson(const JsonSchemaDocument& schema, const JsonValue& document, std::string& report) {
  return validateJson(schema, document, "Schema violation", report);
}

void releaseBehaviorSchema() {
  BehaviorSchemaCache& schemas = cache();
  std::lock_guard guard(schemas.lock);
  schemas.compiled.reset();
  schemas.empty.reset();
  schemas.nodeStateMachine.reset();
  schemas.node.reset();
  schemas.graphs.reset();
}

}  // namespace avatar::behavior
