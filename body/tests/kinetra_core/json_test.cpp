/*
 * Checks how JSON text becomes parameter limits, the sparse parameter transform, parameter sets
 * and pose constraints, and how a character range is read as a stream. The tests parse literal
 * text, hand it to a reader together with a three-joint arm, and look at the resulting indices and
 * values. The arm matters because the JSON refers to joints and parameters by name, and the
 * readers turn those names into indices. Bad input goes through `errorOf`, so that the message is
 * compared and not just the fact that something was thrown.
 */
#include "kinetra/parameter_limits_json.h"
#include "kinetra/parameter_transform_json.h"
#include "kinetra/span_stream.h"

#include "support/test_characters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kinetra {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

Character armWithParameters(std::vector<std::string> names) {
  Character arm = testing::makeArm();
  // Three joints with seven channels each give 21 rows. The matrix below gets one column per name
  // but no entries, so these parameters can be looked up by name while moving nothing.
  arm.parameterTransform = ParameterTransform::empty(21);
  arm.parameterTransform.name = std::move(names);
  arm.parameterTransform.transform.resize(21, static_cast<Eigen::Index>(arm.parameterTransform.name.size()));
  return arm;
}

template <typename F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& error) {
    return error.what();
  }
  // A call that does not throw yields this text, so a message check fails with a readable reason.
  return "no error";
}

TEST(ParameterLimitsJson, ReadsEveryKind) {
  const Character arm = armWithParameters({"a", "b"});
  const json value = json::parse(R"([
    {"type": "minmax", "parameter": "b", "limits": [[0.5, 2], [7, 8]], "weight": true},
    {"type": "minmax_joint", "jointIndex": "elbow", "jointParameter": "sc", "limits": [1, 2], "weight": 2},
    {"type": "minmax_joint_passive", "jointIndex": "wrist", "jointParameter": "RX", "limits": []},
    {"type": "linear", "referenceParameter": "a", "targetParameter": "b", "scale": 2, "offset": 0.5},
    {"type": "elipsoid", "parent": "wrist", "elipsoidParent": "elbow", "offset": [0, 0.02, 0],
     "elipsoid": [[2, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0.1, 0, 0, 1]]},
    {"type": "minmax", "parameter": "missing", "limits": [0, 1]}
  ])");
  // Names that match nothing do not drop an entry: all six limits come back, and the unmatched
  // ones carry kInvalidIndex.
  const ParameterLimits limits = parameterLimitsFromJson(value, arm);
  ASSERT_EQ(limits.size(), 6u);
  EXPECT_EQ(limits[0].type, LimitType::MinMax);
  // The JSON value `true` is accepted as the number 1.
  EXPECT_EQ(limits[0].weight, 1.0f);
  EXPECT_EQ(limits[0].data.minMax.parameterIndex, 1u);
  // `limits` may be one pair or a list of pairs; from a list, the first pair is used and [7, 8] is
  // ignored.
  EXPECT_EQ(limits[0].data.minMax.limits, Vector2f(0.5f, 2));
  EXPECT_EQ(limits[1].data.minMaxJoint.jointIndex, 1u);
  EXPECT_EQ(limits[1].data.minMaxJoint.jointParameter, 6u);
  EXPECT_EQ(limits[2].type, LimitType::MinMaxJointPassive);
  // The entry has no weight, which reads as 0 and not as 1.
  EXPECT_EQ(limits[2].weight, 0.0f);
  // Channel names are case-sensitive: "RX" is not "rx", so the index is invalid, yet the limit is
  // still read.
  EXPECT_EQ(limits[2].data.minMaxJoint.jointParameter, kInvalidIndex);
  EXPECT_EQ(limits[2].data.minMaxJoint.limits, Vector2f::Zero());
  EXPECT_EQ(limits[3].data.linear.referenceIndex, 0u);
  EXPECT_EQ(limits[3].data.linear.targetIndex, 1u);
  EXPECT_EQ(limits[3].data.linear.scale, 2.0f);
  const LimitEllipsoid& e = limits[4].data.ellipsoid;
  EXPECT_EQ(e.parent, 2u);
  EXPECT_EQ(e.ellipsoidParent, 1u);
  // Lengths in the JSON are multiplied by 100: the offset 0.02 becomes 2, and 0.1 in the fourth
  // column of the matrix becomes a translation of 10. The 3x3 part is not scaled that way.
  EXPECT_TRUE(e.offset.isApprox(Vector3f(0, 2, 0)));
  EXPECT_TRUE(e.ellipsoid.translation().isApprox(Vector3f(10, 0, 0)));
  EXPECT_TRUE((e.ellipsoid * e.ellipsoidInv).matrix().isIdentity(1e-6f));
  EXPECT_EQ(limits[5].data.minMax.parameterIndex, kInvalidIndex);
}

TEST(ParameterLimitsJson, ObjectFormInKeyOrderAndEmptyForms) {
  const Character arm = armWithParameters({"a", "b"});
  const json value = json::parse(R"({"z": {"type": "minmax", "parameter": "a", "limits": [0, 1]},
                                     "a": {"type": "minmax", "parameter": "b", "limits": [0, 1]}})");
  const ParameterLimits limits = parameterLimitsFromJson(value, arm);
  ASSERT_EQ(limits.size(), 2u);
  // The json type keeps object keys sorted, so "a" is read before "z" although it is written
  // second. Its limit names parameter "b", hence index 1.
  EXPECT_EQ(limits[0].data.minMax.parameterIndex, 1u);
  for (const char* text : {"[]", "{}", "null"}) EXPECT_TRUE(parameterLimitsFromJson(json::parse(text), arm).empty());
}

TEST(ParameterLimitsJson, RefusesBadInput) {
  const Character arm = armWithParameters({"a"});
  struct Case {
    const char* text;
    const char* message;
  };
  // Some messages come from the json library and others from the reader. A missing type reads as
  // an empty name, and the accepted spelling is "elipsoid", so "ellipsoid" is unknown. Three plain
  // numbers are taken as a list of pairs, which is why that case complains about a number where an
  // array belongs.
  const Case cases[] = {
      {R"([{"type": "minmax_joint", "jointIndex": 1, "limits": [0, 1]}])", "type must be string, but is number"},
      {R"([{"type": "minmax", "parameter": "a", "limits": "x"}])", "type must be array, but is string"},
      {R"([{"type": "linear", "scale": "2", "offset": 0}])", "type must be number, but is string"},
      {R"([3])", "cannot use value() with number"},
      {R"([{"type": "ellipsoid"}])", "Unknown parameter limit type: 'ellipsoid'"},
      {R"([{"weight": 1}])", "Unknown parameter limit type: ''"},
      {R"([{"type": "minmax", "parameter": "a"}])", "parameter limit without 'limits'"},
      {R"([{"type": "minmax", "parameter": "a", "limits": [1, 2, 3]}])", "type must be array, but is number"},
      {R"([{"type": "minmax", "parameter": "a", "limits": [[1, 2, 3]]}])", "expected 2 numbers but found 3"},
      {R"([{"type": "elipsoid", "offset": [0, 0, 0], "elipsoid": [[1, 0, 0, 0]]}])", "four columns"},
  };
  for (const Case& c : cases)
    EXPECT_THAT(errorOf([&] { parameterLimitsFromJson(json::parse(c.text), arm); }), HasSubstr(c.message)) << c.text;
}

TEST(ParameterTransformJson, BuildsTheSparseMap) {
  const Character arm = testing::makeArm();
  const json value = json::parse(R"({"parameters": ["bend", "unused", "twist"],
    "joints": {"elbow": {"rx": {"bend": 1.0, "twist": 0.5}, "ry": {}}, "wrist": {"rz": {"twist": true, "bend": 0.25}}}})");
  const ParameterTransform t = parameterTransformFromJson(value, arm);
  EXPECT_EQ(t.name, (std::vector<std::string>{"bend", "unused", "twist"}));
  EXPECT_EQ(t.transform.rows(), 21);
  // The row is joint * 7 + channel: elbow rx is 1 * 7 + 3 = 10, and wrist rz is 2 * 7 + 5 = 19.
  // The column is the position in "parameters".
  EXPECT_EQ(t.transform.coeff(10, 0), 1.0f);
  EXPECT_EQ(t.transform.coeff(10, 2), 0.5f);
  EXPECT_EQ(t.transform.coeff(19, 2), 1.0f);
  EXPECT_EQ(t.transform.coeff(19, 0), 0.25f);
  // A listed parameter that no joint uses keeps its column, so later parameters do not shift.
  EXPECT_EQ(MatrixXf(t.transform).col(1).squaredNorm(), 0.0f);
  EXPECT_EQ(t.activeJointParams[11], 1);  // an empty channel object still counts
  // The three active rows are 10, 11 and 19.
  EXPECT_EQ(std::count(t.activeJointParams.begin(), t.activeJointParams.end(), 1), 3);
  EXPECT_EQ(t.offsets, VectorXf::Zero(21));
}

TEST(ParameterTransformJson, Errors) {
  const Character arm = testing::makeArm();
  struct Case {
    const char* text;
    const char* message;
  };
  // The cases also fix the order of the checks. "knee" is refused before its bad value is looked
  // at, but inside a channel the value is read before the parameter name, so {"x": "bad"} reports
  // the type and not the unknown name.
  const Case cases[] = {
      {R"({"joints": {}})", "No 'parameters' found in parameter transform."},
      {R"([1])", "No 'parameters' found in parameter transform."},
      {R"({"parameters": ["a"]})", "No 'joints' found in parameter transform."},
      {R"({"parameters": [1], "joints": {}})", "type must be string, but is number"},
      {R"({"parameters": ["a"], "joints": {"knee": {"rx": {"x": "bad"}}}})", "Unknown joint name in expression : knee"},
      {R"({"parameters": ["a"], "joints": {"elbow": {"RX": {}}}})", "Unknown channel name in expression : RX"},
      {R"({"parameters": ["a"], "joints": {"elbow": {"rx": {"x": "bad"}}}})", "type must be number, but is string"},
      {R"({"parameters": ["a"], "joints": {"elbow": {"rx": {"b": 1}}}})", "Unknown parameter name in expression : b"},
      {R"({"parameters": ["a"], "joints": [1]})", "cannot use key() for non-object iterators"},
  };
  for (const Case& c : cases)
    EXPECT_THAT(errorOf([&] { parameterTransformFromJson(json::parse(c.text), arm); }), HasSubstr(c.message)) << c.text;
}

TEST(ParameterSetsJson, ObjectsArraysAndUnknownNames) {
  // One name more than a set can hold: positions 0 to 1023 fit, and p1024 is a known parameter
  // whose index is out of range.
  std::vector<std::string> names(1025);
  for (size_t i = 0; i < names.size(); ++i) names[i] = "p" + std::to_string(i);
  const Character character = armWithParameters(names);
  const ParameterSets sets = parameterSetsFromJson(json::parse(R"({"arms": ["p1", "nope", "p1023"]})"), character);
  EXPECT_TRUE(sets.at("arms").test(1));
  EXPECT_TRUE(sets.at("arms").test(1023));
  // The unknown "nope" is skipped without an error, which leaves two members.
  EXPECT_EQ(sets.at("arms").count(), 2u);
  // Sets given as an array are named by their position, as the strings "0" and "1".
  const ParameterSets positional = parameterSetsFromJson(json::parse(R"([["p0"], ["p2"]])"), character);
  EXPECT_TRUE(positional.at("0").test(0));
  EXPECT_TRUE(positional.at("1").test(2));
  EXPECT_THROW(parameterSetsFromJson(json::parse(R"({"x": ["p1024"]})"), character), std::out_of_range);
}

TEST(PoseConstraintsJson, KeepsKnownNamesInReadingOrder) {
  const Character character = armWithParameters({"a", "b"});
  const PoseConstraints c = poseConstraintsFromJson(json::parse(R"({"rest": {"b": 2, "a": true, "x": 3}, "none": {"x": 1}})"), character);
  // Entries follow the sorted keys, so "a" comes before "b"; the unknown "x" is dropped.
  EXPECT_EQ(c.at("rest").parameterIdValue, (std::vector<std::pair<size_t, float>>{{0, 1.0f}, {1, 2.0f}}));
  // A constraint whose names are all unknown stays in the map with an empty list.
  EXPECT_TRUE(c.at("none").parameterIdValue.empty());
  // The value is converted before the name is looked up, so a string is refused even for an
  // unknown parameter.
  EXPECT_THROW(poseConstraintsFromJson(json::parse(R"({"r": {"x": "1"}})"), character), json::type_error);
  EXPECT_EQ(poseConstraintsFromJson(json::parse(R"([{"a": 1}])"), character).count("0"), 1u);
}

TEST(SpanStream, ReadsTheRangeAndRefusesWrites) {
  const char data[] = "abc";
  // The length, not the terminating zero, ends the input; the array holds a fourth character that
  // must not be read.
  ispanstream in(data, 3);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "abc");
  ispanstream empty(data, 0);
  EXPECT_EQ(empty.get(), std::char_traits<char>::eof());
  spanstreambuf buffer(data, 3);
  // The buffer is called directly because a standard stream would normally catch the exception and
  // only set its bad bit.
  EXPECT_THAT(errorOf([&] { buffer.sputn("x", 1); }), "spanstreambuf is not writable.");
  // Even asking for the current position fails, so code that measures its input by seeking cannot
  // use this buffer.
  EXPECT_EQ(buffer.pubseekoff(0, std::ios::cur), std::streampos(std::streamoff(-1)));
}

}  // namespace
}  // namespace kinetra
