/*
 * Compiles JSON schema texts into flat tables, then parses JSON while checking it against them in
 * the same pass. Compilation walks the schema recursively and links the table entries by index;
 * index 0 is the root and -1 stands for no schema. During a parse the reader sends its events to a
 * handler, which keeps a stack of pending checks and hands the events on to the document being
 * built. A parse needs a schema that compiled.
 */
#include "behavior/json/compiled_json_schema.h"

#include <algorithm>
#include <bit>

#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include "core/json_nesting.h"
#include "behavior/same_text.h"

namespace avatar::behavior {
namespace {

// Deeper schemas (a "$ref" cycle) do not compile.
constexpr int kMaximumDepth = 32;

std::string_view textOf(const JsonValue& value) { return {value.GetString(), value.GetStringLength()}; }

std::uint8_t kindOfName(std::string_view name) {
  constexpr std::pair<std::string_view, std::uint8_t> kNames[] = {
      {"null", CompiledJsonSchema::kNull},       {"boolean", CompiledJsonSchema::kBoolean},
      {"integer", CompiledJsonSchema::kInteger}, {"number", CompiledJsonSchema::kNumber},
      {"string", CompiledJsonSchema::kString},   {"array", CompiledJsonSchema::kArray},
      {"object", CompiledJsonSchema::kObject}};
  for (const auto& [text, kind] : kNames)
    if (text == name) return kind;
  return 0;
}

// Length decides first and bytes only break ties: "to" comes before "from", and "from" before
// "name". The scan in property() relies on this order to stop early.
bool shorterOrBefore(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

// The root must land at index 0, where the handler starts. It does even when the root is a "$ref",
// since a schema's slot is taken before those of its children. A refused root gives -1 and fails
// the same test.
CompiledJsonSchema::CompiledJsonSchema(std::string_view root, const std::vector<Named>& references) {
  JsonDocument document;
  document.Parse(root.data(), root.size());
  if (document.HasParseError() || compile(document, references, 0) != 0) compiled_ = false;
}

std::int32_t CompiledJsonSchema::compile(const JsonValue& value, const std::vector<Named>& references, int depth) {
  if (!value.IsObject() || depth > kMaximumDepth) return refuse();
  if (auto reference = value.FindMember("$ref"); reference != value.MemberEnd()) {
    // As the JSON library does, a reference stands for the named schema whole.
    if (!reference->value.IsString()) return refuse();
    const std::string_view name = textOf(reference->value);
    for (const auto& [known, index] : namedSchemas_)
      if (known == name) return index;
    auto named = std::find_if(references.begin(), references.end(), [&](const Named& n) { return n.name == name; });
    if (named == references.end()) return refuse();
    JsonDocument document;
    document.Parse(named->text.data(), named->text.size());
    if (document.HasParseError()) return refuse();
    const std::int32_t index = compile(document, references, depth + 1);
    // The name is recorded only after its schema has compiled, so a schema that refers back to
    // itself is not found above and recurses until the depth limit refuses it. The name is copied
    // into texts_ because the view points into a document that does not outlast compilation.
    namedSchemas_.emplace_back(texts_.emplace_back(name), index);
    return index;
  }

  // The slot is claimed before any child is compiled, which keeps the parent's index below those
  // of the schemas nested in it. The finished schema is written into it at the end.
  const auto index = static_cast<std::int32_t>(schemas_.size());
  schemas_.emplace_back();
  // Built outside the table, because compiling a child can grow schemas_ and move its entries.
  Schema made;
  // Gathered locally and appended in one go at the end: children add their own entries to the
  // shared tables meanwhile, and a schema's entries must lie side by side to be described by a
  // begin and a count.
  std::vector<Property> properties;
  std::vector<std::string_view> enums;
  std::vector<std::int32_t> alternatives;
  const JsonValue* required = nullptr;
  for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
    const std::string_view keyword = textOf(member->name);
    const JsonValue& argument = member->value;
    if (keyword == "type" && argument.IsString()) {
      made.kinds = kindOfName(textOf(argument));
      compiled_ = compiled_ && made.kinds != 0;
    } else if (keyword == "type" && argument.IsArray()) {
      // Cleared first, since the default admits every kind. ["string", "null"] gives 16 | 1 = 17.
      made.kinds = 0;
      for (const JsonValue& name : argument.GetArray()) {
        const std::uint8_t kind = name.IsString() ? kindOfName(textOf(name)) : 0;
        compiled_ = compiled_ && kind != 0;
        made.kinds |= kind;
      }
    } else if (keyword == "enum" && argument.IsArray()) {
      // Kept apart from the entry count, so that an empty list rejects every value instead of
      // passing for no enum.
      made.hasEnum = true;
      for (const JsonValue& entry : argument.GetArray()) {
        compiled_ = compiled_ && entry.IsString();
        if (entry.IsString()) enums.push_back(texts_.emplace_back(textOf(entry)));
      }
    } else if (keyword == "properties" && argument.IsObject()) {
      for (auto property = argument.MemberBegin(); property != argument.MemberEnd(); ++property)
        properties.push_back({texts_.emplace_back(textOf(property->name)),
                              compile(property->value, references, depth + 1), 0});
    } else if (keyword == "required" && argument.IsArray()) {
      // Only remembered here: this member may stand before "properties", whose entries the bits
      // are attached to.
      required = &argument;
    } else if (keyword == "items" && argument.IsObject()) {
      made.items = compile(argument, references, depth + 1);
    } else if (keyword == "anyOf" && argument.IsArray() && !argument.Empty()) {
      for (const JsonValue& alternative : argument.GetArray())
        alternatives.push_back(compile(alternative, references, depth + 1));
    } else {
      compiled_ = false;
    }
  }
  if (required != nullptr) {
    for (const JsonValue& name : required->GetArray()) {
      // The mask has 32 bits, one per distinct required name. The test comes before the search for
      // the name, so once all bits are used any further entry is refused, a repeated one included.
      if (!name.IsString() || std::popcount(made.required) == 32) return refuse();
      auto listed = std::find_if(properties.begin(), properties.end(),
                                 [&](const Property& p) { return p.name == textOf(name); });
      // A required name without a property gets an entry with schema -1: its presence is noted,
      // its value is not checked.
      if (listed == properties.end())
        listed = properties.insert(properties.end(), {texts_.emplace_back(textOf(name)), -1, 0});
      // A repeated name keeps the bit it has. Otherwise the number of bits in use picks the next
      // one: with two taken, 1 << 2 = 4 and the mask goes from 3 to 7.
      if (listed->requiredBit == 0) {
        listed->requiredBit = 1u << std::popcount(made.required);
        made.required |= listed->requiredBit;
      }
    }
  }
  // Each entry carries its bit along. Being stable, the sort leaves the first of two equal names
  // in front, and that is the one property() finds.
  std::stable_sort(properties.begin(), properties.end(),
                   [](const Property& a, const Property& b) { return shorterOrBefore(a.name, b.name); });
  made.propertyBegin = static_cast<std::uint32_t>(properties_.size());
  made.propertyCount = static_cast<std::uint32_t>(properties.size());
  properties_.insert(properties_.end(), properties.begin(), properties.end());
  made.enumBegin = static_cast<std::uint32_t>(enums_.size());
  made.enumCount = static_cast<std::uint32_t>(enums.size());
  enums_.insert(enums_.end(), enums.begin(), enums.end());
  made.anyOfBegin = static_cast<std::uint32_t>(anyOf_.size());
  made.anyOfCount = static_cast<std::uint32_t>(alternatives.size());
  anyOf_.insert(anyOf_.end(), alternatives.begin(), alternatives.end());
  schemas_[static_cast<std::size_t>(index)] = made;
  return index;
}

std::int32_t CompiledJsonSchema::refuse() {
  compiled_ = false;
  return -1;
}

// Stops at the first name longer than the sought one: for "to" the scan ends at "from". A result
// of -1 with a non-zero bit is a required member that has no schema for its value.
std::int32_t CompiledJsonSchema::property(const Schema& schema, std::string_view name,
                                          std::uint32_t& requiredBit) const {
  const Property* first = properties_.data() + schema.propertyBegin;
  for (const Property* p = first; p != first + schema.propertyCount && p->name.size() <= name.size(); ++p) {
    if (sameText(p->name, name)) {
      requiredBit = p->requiredBit;
      return p->schema;
    }
  }
  requiredBit = 0;
  return -1;
}

bool CompiledJsonSchema::inEnum(const Schema& schema, std::string_view text) const {
  const std::string_view* first = enums_.data() + schema.enumBegin;
  return std::any_of(first, first + schema.enumCount, [&](std::string_view entry) { return sameText(entry, text); });
}

namespace {

// The reader's events on their way to the document, checked against the compiled
// schema as they pass. Every open value holds one check per schema it must match
// (anyOf alternatives included); a failed check fails its owner, an alternative only
// once all its siblings failed. The first failure of the root stops the parse, as does
// a value nested deeper than kMaxJsonNesting.
class ValidatingHandler {
 public:
  ValidatingHandler(const CompiledJsonSchema& schema, JsonDocument& document) : schema_(schema), document_(document) {
    checks_.reserve(64);
    frames_.reserve(16);
    expand(0, -1, false);
  }

  bool valid() const { return !failed_; }

  bool Null() { return scalar(CompiledJsonSchema::kNull, {}) && document_.Null(); }
  bool Bool(bool b) { return scalar(CompiledJsonSchema::kBoolean, {}) && document_.Bool(b); }
  // A whole number carries both number bits, so it suits "integer" and "number" alike; 5.0 arrives
  // through Double and suits only "number".
  bool Int(int i) { return scalar(kIntegerKinds, {}) && document_.Int(i); }
  bool Uint(unsigned i) { return scalar(kIntegerKinds, {}) && document_.Uint(i); }
  bool Int64(std::int64_t i) { return scalar(kIntegerKinds, {}) && document_.Int64(i); }
  bool Uint64(std::uint64_t i) { return scalar(kIntegerKinds, {}) && document_.Uint64(i); }
  bool Double(double d) { return scalar(CompiledJsonSchema::kNumber, {}) && document_.Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
    return scalar(CompiledJsonSchema::kNumber, {}) && document_.RawNumber(text, length, copy);
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return scalar(CompiledJsonSchema::kString, {text, length}) && document_.String(text, length, copy);
  }
  bool StartObject() {
    // Returning false makes the reader stop with an error, so the parse fails although failed_ is
    // not set.
    if (frames_.size() == kMaxJsonNesting) return false;
    // begin() runs before the frame is pushed, so it still sees the enclosing value's frame and
    // can tell a member from an element.
    frames_.push_back({begin(CompiledJsonSchema::kObject, {}), true});
    return !failed_ && document_.StartObject();
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    const std::string_view name(text, length);
    // Fixes the end of the open object's own checks before expand() appends the member's behind
    // them; the loop must not walk into the new ones.
    valueBegin_ = checks_.size();
    for (std::size_t i = frames_.back().begin; i < valueBegin_; ++i) {
      const CompiledJsonSchema::Schema& schema = schema_.schema(checks_[i].schema);
      if (checks_[i].failed || schema.propertyCount == 0) continue;
      std::uint32_t bit = 0;
      const std::int32_t member = schema_.property(schema, name, bit);
      checks_[i].seen |= bit;
      // A member that no live check has a schema for gets no checks, so any value of it passes and
      // is still stored.
      if (member >= 0) expand(member, static_cast<std::int32_t>(i), false);
    }
    return document_.Key(text, length, copy);
  }
  bool EndObject(rapidjson::SizeType members) {
    for (std::size_t i = frames_.back().begin; i < checks_.size(); ++i) {
      const Check& check = checks_[i];
      const std::uint32_t required = schema_.schema(check.schema).required;
      // With required 7 and seen 5, 5 & 7 is 5, so the member with bit 2 is missing and the check
      // fails. Alternatives are tested one by one, as each has its own seen bits.
      if (!check.failed && (check.seen & required) != required) fail(static_cast<std::int32_t>(i));
    }
    end();
    return !failed_ && document_.EndObject(members);
  }
  bool StartArray() {
    if (frames_.size() == kMaxJsonNesting) return false;
    frames_.push_back({begin(CompiledJsonSchema::kArray, {}), false});
    return !failed_ && document_.StartArray();
  }
  bool EndArray(rapidjson::SizeType elements) {
    end();
    return document_.EndArray(elements);
  }

 private:
  static constexpr std::uint8_t kIntegerKinds = CompiledJsonSchema::kInteger | CompiledJsonSchema::kNumber;

  struct Check {
    std::int32_t schema;
    std::int32_t owner;  // the check this one decides, -1 for the document
    std::uint32_t seen;  // required members met
    std::uint32_t liveAlternatives;
    bool alternative;
    bool failed;
  };
  struct Frame {
    std::size_t begin;  // the value's first check
    bool object;
  };

  // The checks of a new value, with its kind (and text) checked; answers the first. A
  // member's checks were made at its key, an element's are made here.
  std::size_t begin(std::uint8_t kinds, std::string_view text) {
    if (!frames_.empty() && !frames_.back().object) {
      valueBegin_ = checks_.size();
      for (std::size_t i = frames_.back().begin; i < valueBegin_; ++i) {
        const std::int32_t items = schema_.schema(checks_[i].schema).items;
        if (!checks_[i].failed && items >= 0) expand(items, static_cast<std::int32_t>(i), false);
      }
    }
    const std::size_t first = valueBegin_;
    for (std::size_t i = first; i < checks_.size(); ++i) {
      const CompiledJsonSchema::Schema& schema = schema_.schema(checks_[i].schema);
      // The loop covers alternatives too, which lie behind their owner. An enum admits strings
      // alone, so a number fails under it whatever kinds the schema allows.
      const bool matches = (schema.kinds & kinds) != 0 &&
                           (!schema.hasEnum || (kinds == CompiledJsonSchema::kString && schema_.inEnum(schema, text)));
      if (!matches) fail(static_cast<std::int32_t>(i));
    }
    valueBegin_ = checks_.size();
    return first;
  }

  // Owners are named by index rather than by pointer because checks_ may move as it grows. An
  // "anyOf" inside an alternative expands the same way, with that alternative as owner.
  void expand(std::int32_t schema, std::int32_t owner, bool alternative) {
    const CompiledJsonSchema::Schema& compiled = schema_.schema(schema);
    const auto index = static_cast<std::int32_t>(checks_.size());
    checks_.push_back({schema, owner, 0, compiled.anyOfCount, alternative, false});
    for (std::uint32_t i = 0; i < compiled.anyOfCount; ++i) expand(schema_.alternative(compiled, i), index, true);
  }

  bool scalar(std::uint8_t kinds, std::string_view text) {
    checks_.resize(begin(kinds, text));
    valueBegin_ = checks_.size();
    return !failed_;
  }

  void end() {
    checks_.resize(frames_.back().begin);
    valueBegin_ = checks_.size();
    frames_.pop_back();
  }

  void fail(std::int32_t index) {
    // Climbs from check to owner. With two alternatives, the first failure lowers liveAlternatives
    // from 2 to 1 and stops there; the second brings it to 0 and the owner fails in turn. A check
    // that has already failed ends the climb, so no alternative is counted twice.
    while (index >= 0) {
      Check& check = checks_[static_cast<std::size_t>(index)];
      if (check.failed) return;
      check.failed = true;
      if (check.owner < 0) {
        failed_ = true;
        return;
      }
      if (check.alternative && --checks_[static_cast<std::size_t>(check.owner)].liveAlternatives != 0) return;
      index = check.owner;
    }
  }

  const CompiledJsonSchema& schema_;
  JsonDocument& document_;
  std::vector<Check> checks_;
  std::vector<Frame> frames_;
  std::size_t valueBegin_ = 0;  // the next value's first check
  bool failed_ = false;
};

// A SAX source for JsonDocument::Populate, parsing in place: the text is copied once
// into the storage, whose strings the document then points into.
class ValidatingParse {
 public:
  ValidatingParse(const CompiledJsonSchema& schema, std::string_view text, std::string& storage)
      : schema_(schema), storage_(storage) {
    // A byte order mark is dropped as the byte stream of a plain parse drops it.
    for (char mark : {'\xEF', '\xBB', '\xBF'})
      if (text.starts_with(mark)) text.remove_prefix(1);
    storage_.assign(text);
  }

  bool operator()(JsonDocument& document) {
    // The terminating zero ends the text where a plain parse's byte stream ends.
    rapidjson::InsituStringStream stream(storage_.data());
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator> reader;
    ValidatingHandler handler(schema_, document);
    constexpr unsigned kInPlace = rapidjson::kParseDefaultFlags | rapidjson::kParseInsituFlag;
    valid_ = !reader.Parse<kInPlace>(stream, handler).IsError() && handler.valid();
    return valid_;
  }
  bool valid() const { return valid_; }

 private:
  const CompiledJsonSchema& schema_;
  std::string& storage_;
  bool valid_ = false;
};

}  // namespace

bool parseValidJson(const CompiledJsonSchema& schema, std::string_view text, JsonDocument& document,
                    std::string& storage) {
  // Must come first: the tables of a refused schema can lack a root or hold -1 as an alternative,
  // and the handler would use those as indexes.
  if (!schema.compiled()) return false;
  ValidatingParse parse(schema, text, storage);
  document.Populate(parse);
  return parse.valid();
}

}  // namespace avatar::behavior
