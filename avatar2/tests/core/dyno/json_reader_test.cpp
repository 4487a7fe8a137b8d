/*
 * Checks how JSON text becomes dyno types: the object and array forms of a definition, the choice
 * of field types, offsets and sizes, and what is logged when something is wrong. Most tests pass
 * text to readTypes, then inspect the returned type numbers, the layouts and the captured log.
 * Numbers such as 14 in the expectations hold because the fixture starts each test with the 14
 * primitives alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "json_fixture.h"

namespace {

using dyno::TypeID;
using dyno_test::JsonTest;

TEST_F(JsonTest, ObjectFormLaysOutFieldsByKind) {
  const auto types = readTypes(R"({"Hit": {"force": 1.5, "count": 300, "label": "abcde",
      "pos": {"type": "float", "default": [1, 2, 3], "size": 3}}})");
  ASSERT_EQ(types, std::vector<TypeID>{dyno::typeIdAt(14)});
  const dyno::Type& hit = dyno::getType(types[0]);
  EXPECT_STREQ(hit.name(), "Hit");
  // force covers 0 to 3, count 4 and 5, and label 6 to 10. The floats of pos need alignment 4, so
  // they start at 12 and end at 24.
  EXPECT_EQ(hit.size(), 24);
  EXPECT_EQ(hit.alignment(), 4);
  EXPECT_EQ(hit.stride(), 24);
  EXPECT_EQ(hit.findConversion(TypeID::Int32), nullptr);
  EXPECT_EQ(dyno::findTypeByName("Hit", 3), &hit);

  // extent is the number of bytes that all elements cover together, count the number of elements.
  struct Expected {
    const char* name;
    TypeID type;
    std::uint16_t offset;
    std::uint16_t extent;
    std::uint16_t count;
  };
  const Expected fields[] = {{"force", TypeID::Float, 0, 4, 1},
                             {"count", TypeID::Uint16, 4, 2, 1},
                             {"label", TypeID::Char, 6, 5, 5},
                             {"pos", TypeID::Float, 12, 12, 3}};
  ASSERT_EQ(hit.layout().fields.size(), 4u);
  for (const auto& expected : fields) {
    SCOPED_TRACE(expected.name);
    const auto& info = field(types[0], expected.name);
    EXPECT_EQ(info.fieldType, expected.type);
    EXPECT_EQ(info.offset, expected.offset);
    EXPECT_EQ(info.extent, expected.extent);
    EXPECT_EQ(info.descriptor.count, expected.count);
    EXPECT_EQ(info.descriptor.ownerType, types[0]);
  }
  EXPECT_EQ(defaultAt<float>(types[0], 0), 1.5f);
  EXPECT_EQ(defaultAt<std::uint16_t>(types[0], 4), 300);
  // The sixth byte, at offset 11, is the padding before pos and is expected to be zero.
  EXPECT_EQ(defaultBytes(types[0], 6, 6), std::string("abcde\0", 6));
  EXPECT_EQ(defaultAt<float>(types[0], 12), 1.0f);
  EXPECT_EQ(defaultAt<float>(types[0], 20), 3.0f);
}

struct ScalarCase {
  const char* value;
  TypeID type;
};

// A non-negative integer takes the smallest unsigned type that holds it and a negative one the
// smallest signed type, so 255 is uint8, 256 is uint16 and -129, just below the int8 range, is
// int16. A real is a float up to the largest float and a double beyond, as with 1e39. A string
// that names a type declares a field of that type and not a text.
TEST_F(JsonTest, ScalarMembersChooseTheirTypeByRange) {
  const ScalarCase cases[] = {
      {"0", TypeID::Uint8},          {"255", TypeID::Uint8},       {"256", TypeID::Uint16},
      {"70000", TypeID::Uint32},     {"4294967296", TypeID::Uint64}, {"-1", TypeID::Int8},
      {"-129", TypeID::Int16},       {"-32769", TypeID::Int32},    {"-2147483649", TypeID::Int64},
      {"1.5", TypeID::Float},        {"1e39", TypeID::Double},     {"3.4028234663852886e38", TypeID::Float},
      {"true", TypeID::Bool},        {"\"float\"", TypeID::Float},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The name S is defined again in each round, so the check goes through the returned number and
    // not through the name.
    const auto types = readTypes(std::string(R"({"S": {"v": )") + c.value + "}}");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(field(types[0], "v").fieldType, c.type);
  }
  const auto mixed = readTypes(R"({"Mixed": {"a": 1, "b": 70000, "c": -2147483649, "d": true}})");
  EXPECT_EQ(field(mixed[0], "b").offset, 4);
  EXPECT_EQ(field(mixed[0], "c").offset, 8);
  EXPECT_EQ(defaultAt<std::uint32_t>(mixed[0], 4), 70000u);
  EXPECT_EQ(defaultAt<std::int64_t>(mixed[0], 8), -2147483649LL);
  EXPECT_EQ(defaultAt<std::uint8_t>(mixed[0], 16), 1);
  // a is at 0, b is aligned to 4, c to 8, and d follows at 16, which gives 17 bytes. The stride
  // rounds this up to the alignment of 8, so 24.
  EXPECT_EQ(dyno::getType(mixed[0]).size(), 17);
  EXPECT_EQ(dyno::getType(mixed[0]).stride(), 24);
}

TEST_F(JsonTest, KnownNameThatIsNoTypeBecomesALiteralWithWarnings) {
  // Makes "label" a known name without a type behind it. The reader then cannot tell a misspelt
  // type from a text, so it takes the text and warns.
  dyno::names().intern("label");
  const auto types = readTypes(R"({"T": {"text": "label"}})");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(field(types[0], "text").fieldType, TypeID::Char);
  // The five characters are stored without a terminating zero.
  EXPECT_EQ(field(types[0], "text").extent, 5);
  EXPECT_TRUE(log.contains(
      "Json::Found name label for field text but no matching type found - treating as short-hand "
      "string literal.\nConsider converting to explicit typing for this field"));
  EXPECT_TRUE(log.contains(
      "Json::Jannson warning (code: 16, type: 2) detected while parsing field text on type T "
      "(typeId: 14)"));
}

// Offsets decide the place, not the order of the list: late ends at 8 + 4 = 12, which sets the
// size although early is listed after it.
TEST_F(JsonTest, ArrayFormUsesExplicitOffsets) {
  const auto types = readTypes(R"([{"name": "A", "fields": [
      {"name": "late", "type": "int32", "offset": 8},
      {"name": "early", "type": "uint8", "offset": 0, "default": 7}]}])");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(dyno::getType(types[0]).size(), 12);
  EXPECT_EQ(dyno::getType(types[0]).alignment(), 4);
  EXPECT_EQ(field(types[0], "late").offset, 8);
  EXPECT_EQ(defaultAt<std::uint8_t>(types[0], 0), 7);
}

TEST_F(JsonTest, RootArraySkipsIncompleteElements) {
  const auto types = readTypes(R"([{"name": "One", "fields": {"x": 1}},
      {"name": "NoFields"}, {"name": 5, "fields": {}},
      {"name": "Two", "fields": {"y": 2}}])");
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(dyno::indexOf(types[0]), 14);
  // The two skipped elements use up no type number, so Two directly follows One.
  EXPECT_EQ(dyno::indexOf(types[1]), 15);
  EXPECT_STREQ(dyno::getType(types[1]).name(), "Two");
}

// A member that is no object ends the reading, but the types made before it are kept. Since Third
// is never reached, its name is not even registered.
TEST_F(JsonTest, RootObjectStopsAtTheFirstBadMember) {
  const auto types = readTypes(R"({"First": {"a": 1}, "Second": "text", "Third": {"b": 1}})");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_TRUE(log.contains(
      "Json::JSONSchema must be an object - found 2 instead for key Second\nAborting parse"));
  EXPECT_EQ(dyno::names().find("Third", 5), std::nullopt);

  // A definition that fails also stops a root object, so Good is not read. Bad reports number 15
  // because First already holds 14.
  EXPECT_TRUE(readTypes(R"({"Bad": {"a": null}, "Good": {"b": 1}})").empty());
  EXPECT_TRUE(log.contains(
      "Json::Jannson parse error (code: 144, type: 7) found attempting to parse schema for field a "
      "on type Bad (typeId: 15)"));
  EXPECT_TRUE(log.contains("Json::Invalid JSON for type definition with name Bad"));

  // In a root array an object without name or fields is skipped, but an element that is no object
  // at all ends the reading. A is kept.
  EXPECT_TRUE(readTypes(R"([{"name": "A", "fields": {}}, 3])").size() == 1);
  EXPECT_TRUE(log.contains(
      "Json::JSONSchema must be an object - found 3 instead at index 1\nAborting parse"));
}

struct SkippedFieldCase {
  const char* field;
  const char* message;
};

// A field without a usable name or type is dropped with a warning, and the rest of the structure
// is still built.
TEST_F(JsonTest, SkippedFieldsTakeNoPlace) {
  const SkippedFieldCase cases[] = {
      {R"({"type": "int32", "offset": 0})",
       "Json::Jannson warning (code: 1, type: 0) detected while parsing field MISSING_NAME on type "
       "S (typeId: 14)"},
      {R"({"name": 3, "type": "int32", "offset": 0})",
       "Json::Jannson warning (code: 2, type: 0) detected while parsing field INVALID_NAME on type "
       "S (typeId: 14)"},
      {R"({"name": "f", "offset": 0})",
       "Json::Jannson warning (code: 4, type: 0) detected while parsing field f on type S (typeId: "
       "14)"},
      {R"({"name": "f", "type": "nothing", "offset": 0})",
       "Json::Jannson warning (code: 8, type: 0) detected while parsing field f on type S (typeId: "
       "14)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Each message names type 14, so the domain is restarted to make S the first new type again.
    // TearDown shuts down the last one.
    ASSERT_TRUE(dyno::Domain::shutdown());
    ASSERT_TRUE(dyno::Domain::initializeWithDefaults());
    const auto types = readTypes(std::string(R"([{"name": "S", "fields": [)") + c.field +
                                 R"(, {"name": "g", "type": "uint8", "offset": 2}]}])");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(dyno::getType(types[0]).layout().fields.size(), 1u);
    // g sits at offset 2 and is one byte long, so the size is 3.
    EXPECT_EQ(dyno::getType(types[0]).size(), 3);
    EXPECT_TRUE(log.contains(c.message));
  }
  // In the object form, where offsets are computed, the dropped field must not move the next one:
  // b starts at 0.
  const auto placed = readTypes(R"({"P": {"a": {"type": "nothing"}, "b": 5}})");
  EXPECT_EQ(field(placed[0], "b").offset, 0);
  EXPECT_EQ(dyno::getType(placed[0]).size(), 1);
}

// Unlike a missing type, a missing offset is an error: there is no place to put the field, so S is
// not created. The root array goes on to T, where a root object would have stopped.
TEST_F(JsonTest, ArrayFormWithoutOffsetFailsTheStructure) {
  EXPECT_TRUE(readTypes(R"([{"name": "S", "fields": [{"name": "f", "type": "int8"}]},
      {"name": "T", "fields": {"x": 1}}])").size() == 1);
  EXPECT_TRUE(log.contains(
      "Json::Jannson parse error (code: 160, type: 0) found attempting to parse schema for field f "
      "on type S (typeId: 14)"));
}

TEST_F(JsonTest, ArraysOfStructuresCoverTheirExtent) {
  const auto types = readTypes(R"([
      {"name": "Five", "fields": [{"name": "i", "type": "int32", "offset": 0},
                                  {"name": "c", "type": "char", "offset": 4}]},
      {"name": "Outer", "fields": {"pair": {"type": "Five", "size": 2}, "tail": true}}])");
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(dyno::getType(types[0]).size(), 5);
  EXPECT_EQ(dyno::getType(types[0]).stride(), 8);
  // The elements are one stride of 8 apart, and the last one counts without its trailing padding:
  // 8 + 5 = 13. The bool can therefore follow directly at 13.
  EXPECT_EQ(field(types[1], "pair").extent, 13);
  EXPECT_EQ(field(types[1], "tail").offset, 13);
  EXPECT_EQ(dyno::getType(types[1]).size(), 14);
}

TEST_F(JsonTest, SizeZeroHasNoExtentAndReadsNoDefault) {
  const auto types = readTypes(R"({"Z": {"none": {"type": "int32", "size": 0, "default": [1, 2]},
      "next": 1}})");
  ASSERT_EQ(types.size(), 1u);
  // A count of 0 is accepted and is not replaced by the length of the default array. The field
  // covers no bytes, so next shares offset 0 with it.
  EXPECT_EQ(field(types[0], "none").extent, 0);
  EXPECT_EQ(field(types[0], "next").offset, 0);
  EXPECT_TRUE(log.contains(
      "Json::For field none: length mismatch between value for key size(0) and default value "
      "array (2)"));
}

TEST_F(JsonTest, NonNumericSizeIsIgnored) {
  const auto types = readTypes(R"({"S": {"f": {"type": "int16", "size": "3", "default": [1, 2]}}})");
  ASSERT_EQ(types.size(), 1u);
  // With the size ignored, the count comes from the two elements of the default array.
  EXPECT_EQ(field(types[0], "f").descriptor.count, 2);
  EXPECT_TRUE(log.contains("Json::size value for field f was not a number, ignoring"));
  const auto real = readTypes(R"({"R": {"f": {"type": "int16", "size": 2.9}}})");
  // A real number is accepted as a size and loses its fraction: 2.9 becomes 2.
  EXPECT_EQ(field(real[0], "f").descriptor.count, 2);
}

// Sizes, offsets and strides are 16-bit values, so a definition that passes 65535 anywhere is
// refused as a whole. Examples are 20000 * 4 = 80000 for one field, 40000 + 40000 for two, and
// offset 65534 + 4 = 65538. In the last case the size is 4 + 65531 = 65535 and still fits, but the
// stride, rounded up to the alignment of 4, would be 65536.
TEST_F(JsonTest, DefinitionsBeyond16BitsAreRefused) {
  const std::string longText(70000, 'x');
  const std::string refused[] = {
      R"({"S": {"f": {"type": "int8", "size": 70000}}})",
      R"({"S": {"f": {"type": "int8", "size": -1}}})",
      R"({"S": {"f": {"type": "int32", "size": 20000}}})",
      R"({"S": {"f": {"type": "int8", "size": 1e300}}})",
      R"({"S": {"f": "LONG"}})",
      R"({"S": {"a": {"type": "int8", "size": 40000}, "b": {"type": "int8", "size": 40000}}})",
      R"([{"name": "S", "fields": [{"name": "f", "type": "int32", "offset": 65534}]}])",
      R"([{"name": "S", "fields": [{"name": "f", "type": "int8", "offset": -4}]}])",
      R"({"S": {"i": {"type": "int32"}, "c": {"type": "int8", "size": 65531}}})",
  };
  for (std::string text : refused) {
    // LONG stands in for a text of 70000 characters, which is put into the loop's own copy.
    if (auto at = text.find("LONG"); at != std::string::npos) text.replace(at, 4, longText);
    SCOPED_TRACE(text.substr(0, 80));
    const auto before = dyno::typeCount();
    EXPECT_TRUE(readTypes(text).empty());
    // A refused definition must leave no half-built type behind.
    EXPECT_EQ(dyno::typeCount(), before);
    EXPECT_TRUE(log.containsPart("(code: 192"));
    // Without this, the next round could be satisfied by a message from an earlier one.
    log.messages.clear();
  }
  // An int8 field has alignment 1, so the stride needs no rounding and 65535 itself is allowed.
  const auto largest = readTypes(R"({"S": {"f": {"type": "int8", "size": 65535}}})");
  ASSERT_EQ(largest.size(), 1u);
  EXPECT_EQ(dyno::getType(largest[0]).size(), 65535);
}

// createJsonReader returns a reader even for text it cannot parse; callers ask isValid, and read
// on such a reader gives an empty list. Rejected are a duplicate key, an unfinished array, a root
// that is neither object nor array, and empty text.
TEST_F(JsonTest, ParseErrorsGiveAReaderWithoutDocument) {
  const std::string bad[] = {R"({"a": {}, "a": {}})", "[1, 2", "42", ""};
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    auto reader = dyno::createJsonReader(text.data(), text.size());
    EXPECT_FALSE(reader->isValid());
    EXPECT_TRUE(reader->read().empty());
    // A result of 0 from rfind with position 0 means that the message starts with this text.
    EXPECT_EQ(log.messages.back().text.rfind("Json::Json Parse Error on line ", 0), 0u);
  }
  // Parsing ends with the first complete document, so text after it does no harm.
  const std::string trailing = R"({"T": {"x": 1}} trailing)";
  auto reader = dyno::createJsonReader(trailing.data(), trailing.size());
  EXPECT_TRUE(reader->isValid());
  EXPECT_EQ(reader->read().size(), 1u);
}

// read does not remember its results: each call defines the types anew under fresh numbers. The
// name then leads to the newest type, and a later definition that mentions "T" gets number 15.
TEST_F(JsonTest, ReadingTwiceCreatesTheTypesAgain) {
  const std::string text = R"({"T": {"x": 1}})";
  auto reader = dyno::createJsonReader(text.data(), text.size());
  EXPECT_EQ(reader->read(), std::vector<TypeID>{dyno::typeIdAt(14)});
  EXPECT_EQ(reader->read(), std::vector<TypeID>{dyno::typeIdAt(15)});
  EXPECT_EQ(dyno::findTypeByName("T", 1)->number(), dyno::typeIdAt(15));
  const auto later = readTypes(R"({"U": {"t": "T"}})");
  EXPECT_EQ(field(later[0], "t").fieldType, dyno::typeIdAt(15));
}

// Uses plain TEST because JsonTest would already have initialised the domain, and a second
// initialisation fails.
TEST(JsonDomainTest, SettingsReaderIsReadAtInitialisation) {
  dyno_test::LogCapture log;
  const std::string text = R"([{"name": "Payload", "fields": {"x": 1.5}}])";
  dyno::DomainSettings settings;
  // The text can be parsed while the domain is down; the types are created later, inside
  // initialize.
  settings.jsonReader = dyno::createJsonReader(text.data(), text.size());
  std::vector<TypeID> created;
  ASSERT_TRUE(dyno::Domain::initialize(std::move(settings), nullptr, [] { return true; }, &created));
  // The list holds the types that came from the reader, without the 14 primitives. A null first
  // callback is accepted.
  EXPECT_EQ(created, std::vector<TypeID>{dyno::typeIdAt(14)});
  EXPECT_TRUE(dyno::Domain::shutdown());
  // Nothing of the first run survives a restart.
  ASSERT_TRUE(dyno::Domain::initializeWithDefaults());
  EXPECT_EQ(dyno::names().find("Payload", 7), std::nullopt);
  EXPECT_TRUE(dyno::Domain::shutdown());
}

}  // namespace
