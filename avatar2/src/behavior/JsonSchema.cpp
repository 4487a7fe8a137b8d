/*
 * Compiles the behaviour JSON schemas on first use, keeps them in a process-wide cache, and
 * validates documents against them. Validation works on a finished document, with a text report of
 * the violation, or during parsing, where reader events run through the validator into the
 * document. The graphs schema refers to the node schemas by name, and the provider answers those
 * references from the same cache. References to cached schemas hold only until
 * releaseBehaviorSchema, so no validation may still be using one when that runs.
 */
#include "behavior/JsonSchema.h"

#include <cstdint>
#include <memory>
#include <mutex>

#define FMT_HEADER_ONLY
#include <fmt/format.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "behavior/JsonSchemaTexts.h"
#include "behavior/Log.h"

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
};

BehaviorSchemaCache& cache() {
  // A function-local static is initialised once even when several threads arrive together. The
  // cache is never deleted, so it stays usable during process exit.
  static BehaviorSchemaCache* shared = [] {
    mem::UntrackedScope untracked;  // kept until the process ends; the schemas themselves are released
    return new BehaviorSchemaCache();
  }();
  return *shared;
}

const JsonSchemaDocument& build(std::unique_ptr<JsonSchemaDocument>& entry, std::string_view text,
                                BehaviorSystemSchemaProvider* provider) {
  // Held over both the test and the construction, so two threads cannot build the same entry. It
  // is released on return, and the caller reads the schema without it.
  std::lock_guard guard(cache().lock);
  if (entry == nullptr) {
    JsonDocument document;
    // An empty text skips the parser and leaves the document null; getEmptySchema builds its
    // schema this way.
    if (!text.empty()) {
      document.Parse(text.data(), text.size());
      if (document.HasParseError())
        BEHAVIOR_LOG(logger::Level::Critical, kSource, "Schema validation error code: %d at offset: %d",
                     static_cast<int>(document.GetParseError()), static_cast<int>(document.GetErrorOffset()));
    }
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

// The validator's output: the events reach the document, if any. The validator's own
// sub-validators write to a shared default-made one, which must hold no state.
class DocumentSink {
 public:
  DocumentSink() = default;
  explicit DocumentSink(JsonDocument& document) : document_(&document) {}

  // Without a document each event answers true, so validation goes on. With one, the document's
  // own answer is passed back, and false stops the parse.
  bool Null() { return !document_ || document_->Null(); }
  bool Bool(bool b) { return !document_ || document_->Bool(b); }
  bool Int(int i) { return !document_ || document_->Int(i); }
  bool Uint(unsigned i) { return !document_ || document_->Uint(i); }
  bool Int64(std::int64_t i) { return !document_ || document_->Int64(i); }
  bool Uint64(std::uint64_t i) { return !document_ || document_->Uint64(i); }
  bool Double(double d) { return !document_ || document_->Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
    return !document_ || document_->RawNumber(text, length, copy);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return !document_ || document_->String(text, length, copy);
  }
  bool StartObject() { return !document_ || document_->StartObject(); }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return !document_ || document_->Key(text, length, copy);
  }
  bool EndObject(rapidjson::SizeType members) { return !document_ || document_->EndObject(members); }
  bool StartArray() { return !document_ || document_->StartArray(); }
  bool EndArray(rapidjson::SizeType elements) { return !document_ || document_->EndArray(elements); }

 private:
  JsonDocument* document_ = nullptr;
};

// A SAX source for JsonDocument::Populate: the reader's events pass through the
// validator to the document; the first violation stops the parse.
class ValidatingParse {
 public:
  ValidatingParse(const JsonSchemaDocument& schema, std::string_view text) : schema_(schema), text_(text) {}

  // Populate takes over the parsed value only when this returns true, so a failed parse leaves the
  // document's earlier value in place.
  bool operator()(JsonDocument& document) {
    // The view need not be null-terminated, so the stream is bounded by its size. The encoded
    // stream around it skips a leading UTF-8 byte-order mark.
    rapidjson::MemoryStream bytes(text_.data(), text_.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator> reader;
    DocumentSink sink(document);
    rapidjson::GenericSchemaValidator<JsonSchemaDocument, DocumentSink, JsonAllocator> validator(schema_, sink);
    // A syntax error and a schema violation both end in false: the validator refuses the offending
    // event, which the reader reports as a terminated parse.
    valid_ = !reader.Parse(stream, validator).IsError() && validator.IsValid();
    return valid_;
  }
  bool valid() const { return valid_; }

 private:
  // Held by reference, like the text's view; both must outlive the Populate call that runs the
  // parse.
  const JsonSchemaDocument& schema_;
  std::string_view text_;
  bool valid_ = false;
};

}  // namespace

bool parseValidJson(const JsonSchemaDocument& schema, std::string_view text, JsonDocument& document) {
  ValidatingParse parse(schema, text);
  document.Populate(parse);
  // Populate returns the document and not a verdict, so the outcome is read from the parse object.
  return parse.valid();
}

const JsonSchemaDocument* BehaviorSystemSchemaProvider::GetRemoteDocument(const char* uri,
                                                                          rapidjson::SizeType length) {
  // RapidJSON 1.1.0 passes the reference's length less one; the reference text itself
  // runs on to its full length, so the last character is still there to compare.
  auto names = [&](std::string_view reference) {
    // For the 11 characters of "node.schema" a length of 10 arrives: the first comparison fails,
    // 10 + 1 matches the size, and all 11 are compared. The size test comes first, so the extra
    // character is read only when the lengths fit.
    return std::string_view(uri, length) == reference ||
           (length + 1 == reference.size() && std::string_view(uri, length + 1) == reference);
  };
  if (names("node.schema")) return &getNodeSchema();
  if (names("nodeStateMachine.schema")) return &getNodeStateMachineSchema();
  BEHAVIOR_LOG(logger::Level::Error, kSource, "Not a valid uri for schema definition");
  // An unknown name still yields a schema and not null, so building the referring schema goes on
  // after the message.
  return &getEmptySchema();
}

const JsonSchemaDocument& getBehaviorSchema() {
  // The provider may be a local: references are resolved while the schema is built, and it is not
  // consulted at all when the cache already holds the schema.
  BehaviorSystemSchemaProvider provider;
  return build(cache().graphs, json_schema_texts::kGraphs, &provider);
}

bool validateJson(const JsonSchemaDocument& schema, const JsonValue& document, std::string_view heading,
                  std::string& report) {
  // A validator carries the state of one pass, so each call makes its own; the schema is only
  // read.
  Validator validator(schema);
  if (document.Accept(validator)) return true;
  // Written only on failure; after success the caller's report keeps whatever it held.
  report = fmt::format("\n{}:\n{}\n", heading, violationReport(validator));
  return false;
}

bool validateBehaviorJson(const JsonSchemaDocument& schema, const JsonValue& document, std::string& report) {
  return validateJson(schema, document, "Schema violation", report);
}

void releaseBehaviorSchema() {
  BehaviorSchemaCache& schemas = cache();
  // All four go under one lock, because the graphs schema points into the node schemas and must
  // not outlast them. The next request builds them afresh.
  std::lock_guard guard(schemas.lock);
  schemas.empty.reset();
  schemas.nodeStateMachine.reset();
  schemas.node.reset();
  schemas.graphs.reset();
}

}  // namespace avatar::behavior
