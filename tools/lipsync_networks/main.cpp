// Fits the lip-sync networks and tables on synthetic speech run through the
// library's own front end, and writes them with their manifest. Prints a hash of
// every stage (speech, features, files), so that a fit that differs on another
// machine shows where. Usage: lipsync_networks [--without-festival] <output directory>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "classic_network.h"
#include "network_manifest.h"
#include "voice_corpus.h"
#include "speech_corpus.h"
#include "viseme_network.h"

namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeFloats(const fs::path& path, const std::vector<float>& values) {
  writeBytes(path, std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)));
}

void writePair(const fs::path& dir, const std::string& name, lipsync_networks::FittedNetwork& fitted) {
  writeBytes(dir / (name + "_init.pb"), fitted.net.init().SerializeAsString());
  writeBytes(dir / (name + "_predict.pb"), fitted.net.predict().SerializeAsString());
  writeFloats(dir / (name + "_mean.f32"), fitted.mean);
  writeFloats(dir / (name + "_std.f32"), fitted.std);
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

std::string json(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return buffer.GetString();
}

// The viseme network as files: a configuration, its normalisation, the two
// networks, and the same pair as one combined plan.
void writeVisemeFiles(const fs::path& dir, lipsync_networks::FittedNetwork& fitted) {
  rapidjson::Document config(rapidjson::kObjectType);
  auto& a = config.GetAllocator();
  config.AddMember("initNet", "viseme_init.pb", a);
  config.AddMember("predictNet", "viseme_predict.pb", a);
  config.AddMember("normalizationJson", "mean_std.json", a);
  config.AddMember("outputDim", 47, a);
  writeBytes(dir / "viseme_config.json", json(config));

  rapidjson::Document table(rapidjson::kObjectType);
  auto& b = table.GetAllocator();
  rapidjson::Value mean(rapidjson::kArrayType), std(rapidjson::kArrayType);
  for (float v : fitted.mean) mean.PushBack(v, b);
  for (float v : fitted.std) std.PushBack(v, b);
  table.AddMember("mean", mean, b);
  table.AddMember("std", std, b);
  writeBytes(dir / "mean_std.json", json(table));

  kyx::netdef::PlanDef plan;
  plan.set_name("FastWaveNet_plan");
  *plan.add_network() = fitted.net.init();
  *plan.add_network() = fitted.net.predict();
  writeBytes(dir / "viseme_plan.pb", plan.SerializeAsString());
}

void printSpeechHashes(const char* corpusName, const lipsync_networks::VoiceCorpus& corpus) {
  std::printf("stage hash, espeak-ng speech of the corpus %s: %s\nstage hash, festival speech of the corpus %s: %s\n",
              corpusName, corpus.espeakSpeechHash.c_str(), corpusName, corpus.festivalSpeechHash.c_str());
}

std::vector<lipsync_speech::LabelledAudio> laughterSets(int sampleRate) {
  lipsync_speech::LabelledAudio set;
  set.sampleRate = sampleRate;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    set.appendSilence(0.4, seed % 2 == 0 ? 0.0f : 0.03f * static_cast<float>(seed), seed);
    set.append(lipsync_speech::laughter(2.5, sampleRate, seed), seed % 3 == 0 ? 0.3f : 1.0f);
  }
  set.appendSilence(0.4, 0.0f, 0);
  return {set};
}

}  // namespace

int main(int argc, char** argv) {
  const bool festival = argc != 3 || std::string(argv[1]) != "--without-festival";
  if (argc != (festival ? 2 : 3)) {
    std::cerr << "usage: lipsync_networks [--without-festival] <output directory>\n";
    return 2;
  }
  try {
    const fs::path dir = argv[argc - 1];
    fs::create_directories(dir);
    lipsync_networks::Manifest manifest{lipsync_networks::installedSynthesizerPackages(), {}};
    // The feature network on the utterances as spoken: changed as other speakers
    // and microphones would, they cost it the silence and the closed lips of voices
    // it never heard. The viseme network on the changed ones.
    {
      const lipsync_networks::VoiceCorpus plain = lipsync_networks::buildVoiceCorpus(festival, false);
      printSpeechHashes("as spoken", plain);
      std::ofstream classic(dir / "classic_dnn.mat", std::ios::binary);
      lipsync_networks::writeClassicNetwork(plain, classic);
      if (!classic) throw std::runtime_error("cannot write the classic network");
    }
    const lipsync_networks::VoiceCorpus changed = lipsync_networks::buildVoiceCorpus(festival, true);
    printSpeechHashes("changed", changed);
    auto viseme = lipsync_networks::fitVisemeNetwork(changed);
    writePair(dir, "viseme", viseme);
    writeVisemeFiles(dir, viseme);

    // Laughter against the plain speech corpus of one voice.
    const std::vector<lipsync_speech::LabelledAudio> corpora = {lipsync_speech::trainingCorpus(16000),
                                                                lipsync_speech::trainingCorpus(48000)};
    std::vector<lipsync_speech::LabelledAudio> laughter = laughterSets(16000);
    for (auto& set : laughterSets(48000)) laughter.push_back(std::move(set));
    auto laughing = lipsync_networks::fitLaughterNetwork(corpora, laughter);
    writePair(dir, "laughter", laughing);

    // A phrase the networks never heard, for the sample host.
    lipsync_speech::LabelledAudio phrase = lipsync_speech::speak(lipsync_speech::heldOutPhrases().front(), 160);
    writeFloats(dir / "held_out_48k.f32", lipsync_speech::resample(phrase, 48000).samples);
    for (const char* name : lipsync_networks::kNetworkFiles) {
      const std::string bytes = readBytes(dir / name);
      manifest.files.push_back({name, bytes.size(), lipsync_networks::sha256Hex(bytes)});
      std::printf("stage hash, %s: %s\n", name, manifest.files.back().sha256.c_str());
    }
    writeBytes(dir / lipsync_networks::kManifestName, lipsync_networks::manifestText(manifest));
  } catch (const std::exception& e) {
    std::cerr << "lipsync_networks: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
