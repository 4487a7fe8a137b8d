// body_lipsync_seed_writer network|audio <networks folder> <folder>: seeds of the
// lip-sync targets, from the generated networks' folder.
// network: the generated configuration and normalisation with small networks of
// the built-in form (a state blob that drops its oldest step and appends the input,
// parallel convolutions over windows of it, joined on the channels and reduced,
// then the classifier), since the generated ones are megabytes.
// audio: the generated held-out phrase in blocks of each format for each lip-sync
// type, and blocks of NaN, infinities, denormals and extremes.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lipsync/netdef/net.pb.h"
#include "lipsync_audio_layout.h"
#include "lipsync_network_parts.h"

namespace {

using kyx::netdef::NetDef;
using kyx::netdef::OperatorDef;

// Steps carry 40 values and the classifier answers 47; every blob shape in Networks is built from
// these three, so the weights of neighbouring layers keep fitting when one changes.
constexpr int kFeatures = 40;
constexpr int kClasses = 47;
constexpr int kChannels = 4;

// Operators are appended, so the order of calls is their order in the net. The net owns the
// operator; the pointer is handed back only to hang arguments on.
OperatorDef* addOp(NetDef& net, const char* type, std::initializer_list<const char*> in,
                   std::initializer_list<const char*> out) {
  OperatorDef* op = net.add_op();
  op->set_type(type);
  for (const char* name : in) op->add_input(name);
  for (const char* name : out) op->add_output(name);
  return op;
}

void addInts(OperatorDef* op, const char* name, std::initializer_list<std::int64_t> values) {
  auto* arg = op->add_arg();
  arg->set_name(name);
  for (std::int64_t v : values) arg->add_ints(v);
}

void addInt(OperatorDef* op, const char* name, std::int64_t value) {
  auto* arg = op->add_arg();
  arg->set_name(name);
  arg->set_i(value);
}

void addFloat(OperatorDef* op, const char* name, float value) {
  auto* arg = op->add_arg();
  arg->set_name(name);
  arg->set_f(value);
}

// A filled blob of small values that repeat, so that the seeds stay the same.
void fill(NetDef& init, const char* blob, std::initializer_list<std::int64_t> shape, float zeroOrScale) {
  OperatorDef* op = addOp(init, "GivenTensorFill", {}, {blob});
  // The number of values below is the product of this shape, for example 1 * 40 * 3 * 1 = 120 for
  // the state.
  addInts(op, "shape", shape);
  std::int64_t count = 1;
  for (std::int64_t d : shape) count *= d;
  auto* values = op->add_arg();
  values->set_name("values");
  // The factor runs from -5 to 5 and repeats every 11 values: with a scale of 0.01 the first three
  // are -0.05, 0.02 and -0.02. A scale of 0 gives a blob of zeros.
  for (std::int64_t i = 0; i < count; ++i) values->add_floats(zeroOrScale * static_cast<float>((i * 7) % 11 - 5));
}

// Cuts the first entry off axis 2, the time axis, and keeps the other axes whole: a {1, 40, 3, 1}
// state becomes {1, 40, 2, 1}. An end of -1 means up to the end of the axis.
void dropOldest(NetDef& predict, const char* in, const char* out) {
  OperatorDef* slice = addOp(predict, "Slice", {in}, {out});
  addInts(slice, "starts", {0, 0, 1, 0});
  addInts(slice, "ends", {-1, -1, -1, -1});
}

// The activation works in place: it reads and overwrites the convolution's output blob, so later
// operators see only the activated values under that name.
void convWithLeakyRelu(NetDef& predict, const char* in, const char* weights, const char* bias, const char* out) {
  OperatorDef* conv = addOp(predict, "Conv", {in, weights, bias}, {out});
  addInt(conv, "kernel_w", 1);
  addFloat(addOp(predict, "LeakyRelu", {out}, {out}), "alpha", 0.1f);
}

// The two nets are tied by blob names alone: what init fills as "state", "w2" or "b2" is what
// predict reads, so a name or shape changed on one side must change on the other.
struct Networks {
  NetDef init, predict;
  Networks() {
    init.set_name("FastWaveNet_init");
    predict.set_name("FastWaveNet");
    addInts(addOp(init, "ConstantFill", {}, {"input"}), "shape", {1, kFeatures, 1, 1});
    fill(init, "state", {1, kFeatures, 3, 1}, 0.0f);
    fill(init, "w2", {kChannels, kFeatures, 2, 1}, 0.01f);
    fill(init, "b2", {kChannels}, 0.1f);
    fill(init, "w3", {kChannels, kFeatures, 3, 1}, 0.01f);
    fill(init, "b3", {kChannels}, 0.1f);
    // Twice the channels go in because the two branches, c2 and c3, are joined on the channel axis
    // first: 4 + 4 = 8 in, 4 out.
    fill(init, "w1", {kChannels, 2 * kChannels, 1, 1}, 0.1f);
    fill(init, "b1", {kChannels}, 0.1f);
    fill(init, "wc", {kClasses, kChannels, 1, 1}, 0.1f);
    fill(init, "bc", {kClasses}, 0.1f);

    predict.add_external_input("input");
    predict.add_external_output("clfs");
    dropOldest(predict, "state", "state_dropped");
    // Two kept steps and the new one make three again, written back over "state", which is how
    // history passes from one run to the next. The slice above must come first, since this
    // overwrites what it reads.
    addInt(addOp(predict, "Concat", {"state_dropped", "input"}, {"state", "state_split"}), "axis", 2);
    // Taken from the updated state, so this two-step window already holds the new input; w2 spans
    // its 2 steps and w3 the whole 3, leaving one step each.
    dropOldest(predict, "state", "newest2");
    convWithLeakyRelu(predict, "newest2", "w2", "b2", "c2");
    convWithLeakyRelu(predict, "state", "w3", "b3", "c3");
    addInt(addOp(predict, "Concat", {"c2", "c3"}, {"block"}), "axis", 1);
    convWithLeakyRelu(predict, "block", "w1", "b1", "reduced");
    // A sum over a single input passes "reduced" on unchanged under the name the classifier reads.
    addOp(predict, "Sum", {"reduced"}, {"acausal"});
    OperatorDef* classifier = addOp(predict, "Conv", {"acausal", "wc", "bc"}, {"clfs"});
    addInt(classifier, "kernel", 1);
    auto* order = classifier->add_arg();
    order->set_name("order");
    order->set_s("NCHW");
  }
};

// A file that cannot be opened leaves the stream failed, which the check after the copy catches.
// An empty file is no error and gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + path);
  return text.str();
}

std::string json(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return buffer.GetString();
}

// The generated configuration, naming the folder's own files; with every key of
// the settings when all is set.
std::string configuration(const std::string& generated, bool all) {
  // A text that does not parse leaves the document null, so the object check below refuses
  // malformed JSON as well as a root of another kind.
  rapidjson::Document config;
  config.Parse(generated.c_str());
  if (!config.IsObject()) throw std::runtime_error("the generated configuration is no object");
  auto& a = config.GetAllocator();
  // AddMember does not look for an existing key, so the old member is removed first or the object
  // would hold the key twice. The key is referenced, not copied: pass only literals or other
  // strings that outlive the document.
  const auto set = [&](const char* key, rapidjson::Value value) {
    if (config.HasMember(key)) config.RemoveMember(key);
    config.AddMember(rapidjson::StringRef(key), value, a);
  };
  set("initNet", rapidjson::Value(kLipSyncPartFiles[1], a));
  set("predictNet", rapidjson::Value(kLipSyncPartFiles[2], a));
  set("normalizationJson", rapidjson::Value(kLipSyncPartFiles[3], a));
  if (all) {
    set("receptiveField", rapidjson::Value(1));
    set("featureBufferSize", rapidjson::Value(1));
    set("lookAhead", rapidjson::Value(0u));
    set("iterative", rapidjson::Value(false));
    set("visemeDim", rapidjson::Value(15u));
    set("noiseThreshold", rapidjson::Value(0.5));
    set("alpha", rapidjson::Value(0.3));
  }
  return json(config);
}

// Replaces a file that exists, but creates no folder: the target folder must be there already.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Each part gets an end marker, the last one too, so the parts must come in the order of
// kLipSyncPartFiles and must not contain the marker themselves.
void writeNetworkSeed(const std::string& path, char pick, std::initializer_list<std::string> parts) {
  std::string seed(1, pick);
  for (const std::string& part : parts) seed.append(part).append(kLipSyncPartEnd);
  writeBytes(path, seed);
}

void writeNetworkSeeds(const std::string& networks, const std::string& folder) {
  const std::string generated = readFile(networks + "/viseme_config.json");
  const std::string normalisation = readFile(networks + "/mean_std.json");
  Networks nets;
  const std::string init = nets.init.SerializeAsString(), predict = nets.predict.SerializeAsString();
  kyx::netdef::PlanDef plan;
  plan.set_name("FastWaveNet_plan");
  *plan.add_network() = nets.init;
  *plan.add_network() = nets.predict;
  // Four parts with four markers leave an empty rest, which lipSyncParts takes as the fifth part:
  // plan.pb is then present and empty, not absent. The pick 0 is even and selects config.json.
  writeNetworkSeed(folder + "/configuration", 0, {configuration(generated, false), init, predict, normalisation});
  writeNetworkSeed(folder + "/configuration-all-keys", 0, {configuration(generated, true), init, predict, normalisation});
  // The four empty parts hold the places of the other files, so that the plan lands in the fifth,
  // plan.pb, which the odd pick selects.
  writeNetworkSeed(folder + "/combined", 1, {"", "", "", "", plan.SerializeAsString()});
}

// Audio steps: blocks of one format, each staged and read.
class AudioSeed {
 public:
  AudioSeed(int type, std::size_t rate, std::size_t bufferSize) {
    // The inverse of the layout's byte 0: type 2 at rate index 1 gives 1 + 3 = 4, read back as
    // type 1 + 4 % 3 = 2 and rate 4 / 3 = 1, 48000 Hz. Both sizes are passed as indices into the
    // layout's tables, not as values.
    bytes_.push_back(static_cast<char>(type - 1 + 3 * rate));
    bytes_.push_back(static_cast<char>(bufferSize));
  }
  // Keep blocks to 512 frames: the reader takes no more, and would read the samples left over as
  // steps.
  void block(int format, const std::vector<float>& mono) {
    const std::size_t frames = mono.size();
    // Format 3 gives 1 | 12 = 13, read back as step 13 % 4 = 1 and format 13 / 4 % 4 = 3.
    bytes_.push_back(static_cast<char>(kStageAndRead | format << 2));
    bytes_.push_back(static_cast<char>(frames & 0xff));
    bytes_.push_back(static_cast<char>(frames >> 8));
    for (float v : mono) {
      // The odd formats are stereo and carry the mono sample twice, once for each channel; the
      // frame count above stays that of the mono block.
      for (int channel = 0; channel < (format % 2 == 1 ? 2 : 1); ++channel) {
        if (format < 2) {
          // Clamped before scaling so that the result fits 16 bits: 0.5 becomes 16384 and anything
          // below -1 becomes -32767. A NaN comes out of fmin as 1, so lround never sees one.
          const auto s = static_cast<std::int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767.0f));
          bytes_.append(reinterpret_cast<const char*>(&s), sizeof s);
        } else {
          // The bits are copied as they are, which is what lets NaN, infinities and denormals
          // through.
          bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
      }
    }
  }
  // The index is a place in kLipSyncSignals, not the signal's number: index 5 stands for signal 6.
  void signal(std::size_t index, std::int8_t first, std::int8_t second) {
    bytes_.push_back(static_cast<char>(kSignal | index << 2));
    bytes_.push_back(static_cast<char>(first));
    bytes_.push_back(static_cast<char>(second));
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

void writeAudioSeeds(const std::string& networks, const std::string& folder) {
  const std::string raw = readFile(networks + "/held_out_48k.f32");
  std::vector<float> phrase(raw.size() / sizeof(float));
  // Copied rather than cast, since the string's bytes need not be aligned for floats; a trailing
  // part of a sample is dropped.
  std::memcpy(phrase.data(), raw.data(), phrase.size() * sizeof(float));
  constexpr std::size_t kBlock = 320, kBlocks = 5, kAt48k = 1;
  const auto speech = [&](std::size_t k) {
    // Blocks start 20 blocks, 6400 samples, into the phrase. Both ends are held to its length:
    // with 6500 samples block 0 has 100 and block 1 is empty, instead of running past the end.
    const std::size_t at = std::min(phrase.size(), (k + 20) * kBlock);
    return std::vector<float>(phrase.begin() + static_cast<std::ptrdiff_t>(at),
                              phrase.begin() + static_cast<std::ptrdiff_t>(std::min(phrase.size(), at + kBlock)));
  };
  struct Kind {
    const char* name;
    int type, format;
  };
  for (const Kind& kind : {Kind{"classic-f32-stereo", 1, 3}, Kind{"network-f32", 2, 2}, Kind{"network-s16-stereo", 2, 1},
                           Kind{"laughter-s16", 3, 0}}) {
    AudioSeed seed(kind.type, kAt48k, 1);
    for (std::size_t k = 0; k < kBlocks; ++k) seed.block(kind.format, speech(k));
    seed.signal(3, 50, 0);
    seed.signal(4, 80, 0);
    seed.block(kind.format, speech(kBlocks));
    writeBytes(folder + "/" + kind.name, seed.bytes());
  }
  using limits = std::numeric_limits<float>;
  // Mono float blocks at 16000 Hz, 160 frames or 10 ms each, of one value throughout; the 16-bit
  // formats would clamp these values away.
  for (int type = 1; type <= 3; ++type) {
    AudioSeed seed(type, 0, 0);
    for (float v : {limits::quiet_NaN(), limits::infinity(), -limits::infinity(), limits::denorm_min(), limits::max(),
                    -limits::max(), limits::min()}) {
      seed.block(2, std::vector<float>(160, v));
    }
    writeBytes(folder + "/special-values-" + std::to_string(type), seed.bytes());
  }
}

}  // namespace

// Exits with 2 for a wrong number of arguments or an unknown kind, 1 when a seed could not be
// made, with the reason on standard error, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 4) return 2;
  try {
    const std::string kind = argv[1], networks = argv[2], folder = argv[3];
    if (kind == "network") {
      writeNetworkSeeds(networks, folder);
    } else if (kind == "audio") {
      writeAudioSeeds(networks, folder);
    } else {
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "body_lipsync_seed_writer: %s\n", e.what());
    return 1;
  }
  return 0;
}
