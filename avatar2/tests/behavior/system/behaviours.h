#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "graph_fixture.h"
#include "log_capture.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "assets/animation_items.h"

// Small behaviours with float ports, as items under a name.
namespace behavior_system_test {

using behavior_test::GraphBuild;

// The name the linker makes the main behaviour, and the features of a behaviour entity.
inline constexpr const char* kMain = "kyxAvatar2/default_root";
inline constexpr std::uint32_t kFeatures =
    kyxAvatar2EntityFeature_Events | kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem;

inline bool logged(LogCapture& capture, std::string_view text) {
  for (const LogCapture::Line& line : capture.lines())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

inline std::uint32_t nextAssetId() {
  static std::uint32_t id = 1000;
  return ++id;
}

inline std::shared_ptr<asset::BehaviorItem> itemOf(std::string_view name,
                                                  std::shared_ptr<const avatar::behavior::BehaviorDef> definition) {
  return std::make_shared<asset::BehaviorItem>(std::move(definition), nextAssetId(), name);
}

// Output "out" gives value; output "other" gives value + 1.
inline std::shared_ptr<asset::BehaviorItem> source(std::string_view name, float value) {
  GraphBuild graph;
  graph.builder->addGraphOutput("out", avatar::behavior::dataTypeOf<float>);
  graph.builder->addGraphOutput("other", avatar::behavior::dataTypeOf<float>);
  graph.node<behavior_test::FloatSourceNode>("floatSource", "s").value = value;
  graph.node<behavior_test::FloatSourceNode>("floatSource", "t").value = value + 1.0f;
  graph.link("s", ":out");
  graph.link("t", ":other");
  return itemOf(name, graph.definition());
}

// Input "in" passed to output "out"; the input's default link may name a source.
inline std::shared_ptr<asset::BehaviorItem> relay(std::string_view name, std::string_view defaultLink = "") {
  GraphBuild graph;
  graph.builder->addGraphInput("in", avatar::behavior::dataTypeOf<float>, defaultLink);
  graph.builder->addGraphOutput("out", avatar::behavior::dataTypeOf<float>);
  graph.link(":in", ":out");
  return itemOf(name, graph.definition());
}

// Output index 0 of the behaviour's main graph read as a float; nullopt when unread.
inline std::optional<float> readOut(const std::shared_ptr<avatar::behavior::Behavior>& behavior) {
  if (behavior == nullptr) return std::nullopt;
  avatar::behavior::NodeEvalContext context(behavior, 0.0f);
  context.setLogErrors(false);
  float value = 0.0f;
  if (!behavior_test::readOutput(context, 0, &value)) return std::nullopt;
  return value;
}

}  // namespace behavior_system_test
