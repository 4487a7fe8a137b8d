// Reading a behaviour file: the reader's whole road (parse, validation, intermediate
// model, build) beside RapidJSON's plain parse of the same text, and the schema compile
// on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "behavior/BehaviorDef.h"
#include "behavior/JsonDocument.h"
#include "behavior/JsonSchema.h"
#include "logger/logger.h"
#include "test_nodes.h"

namespace {

constexpr int kNodes = 300;

// A main graph of 300 nodes: 150 sources, each pair summed, every sum feeding nothing.
std::string generatedBehavior() {
  std::string nodes;
  std::string links;
  for (int i = 0; i < kNodes / 2; ++i) {
    if (i > 0) {
      nodes += ", ";
      links += ", ";
    }
    const std::string id = std::to_string(i);
    nodes += R"({"type": "floatSource", "name": "s)" + id + R"(", "value": )" + std::to_string(i * 0.5) + "}, ";
    nodes += R"({"type": "floatSum", "name": "m)" + id + R"(", "inputsSize": 1})";
    links += R"(["s)" + id + R"(:output", "m)" + id + R"(:inputs[0]"])";
  }
  return R"({"graphs": [{"type": "dataflow", "nodes": [)" + nodes + R"(], "links": [)" + links + "]}]}";
}

const std::string& text() {
  static const std::string generated = [] {
    logger::setThresholdIfStarted(logger::Level::Fatal);
    behavior_test::registerTestTypes();
    return generatedBehavior();
  }();
  return generated;
}

void BM_ReadValidateBuildBehavior(benchmark::State& state) {
  const std::string& json = text();
  avatar::behavior::getBehaviorSchema();  // compiled once, as the runtime does
  for (auto _ : state) {
    auto definition = avatar::behavior::buildBehaviorDefFromJson(json);
    if (definition == nullptr) state.SkipWithError("the generated behaviour does not build");
    benchmark::DoNotOptimize(definition);
  }
}
BENCHMARK(BM_ReadValidateBuildBehavior);

void BM_PlainRapidJsonParse(benchmark::State& state) {
  const std::string& json = text();
  for (auto _ : state) {
    avatar::behavior::JsonDocument document;
    document.Parse(json.data(), json.size());
    benchmark::DoNotOptimize(document.IsObject());
  }
}
BENCHMARK(BM_PlainRapidJsonParse);

void BM_BehaviorSchemaCompile(benchmark::State& state) {
  text();
  for (auto _ : state) {
    avatar::behavior::releaseBehaviorSchema();
    benchmark::DoNotOptimize(&avatar::behavior::getBehaviorSchema());
  }
}
BENCHMARK(BM_BehaviorSchemaCompile);

}  // namespace
