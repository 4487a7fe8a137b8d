// The network provider, its worker thread and the network contexts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "lipsync/base_context_tcn.h"
#include "lipsync/builtin_networks.h"
#include "lipsync/lip_sync_model.h"
#include "lipsync/viseme_context_tcn.h"
#include "lipsync_network_parts.h"
#include "speech_support.h"
#include "testkit/temp_dir.h"
#include "testkit/thread_names.h"
#include "built_paths.h"

using namespace LipSync;

namespace {

// Uses just the third held-out phrase, which keeps these tests shorter than the scoring runs.
std::vector<float> speech(int rate) {
  return lipsync_test::phrases({lipsync_speech::heldOutPhrases()[2]}, rate, 160).samples;
}

// Gives the exception's text as a string of its own, since what() is valid only while the
// exception lives. "no error" stands for a normal return, so tables of cases can expect success
// and failure in the same way.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

const std::filesystem::path kNetworks = testkit::builtPath(KYX_LIPSYNC_NETWORKS_DIR);

}  // namespace

TEST(LipSyncModel, WorkerThreadOnlyWithLaughter) {
  const auto audio = speech(16000);
  // Later counts are compared with this one, so threads of that name that already exist don't
  // disturb the test.
  const int before = testkit::threadsNamedOnce("LipSyncModelThr", 0);
  {
    auto plain = createLipSyncModel(16000, false, nullptr);
    plain->feedFloat(audio.data(), 1600);
    EXPECT_FALSE(plain->worker().started());
    EXPECT_EQ(testkit::threadsNamedOnce("LipSyncModelThr", before), before);
    EXPECT_EQ(plain->getLatency(ModelType::Laughter), 0.0);
  }
  {
    auto laughing = createLipSyncModel(16000, true, nullptr);
    // Creating the model isn't enough to start the worker; the first audio does that.
    EXPECT_FALSE(laughing->worker().started());
    laughing->feedFloat(audio.data(), 1600);
    EXPECT_TRUE(laughing->worker().started());
    EXPECT_EQ(testkit::threadsNamedOnce("LipSyncModelThr", before + 1), before + 1);
    // The starting values differ from the expected results, so the checks below show that
    // getLaughter wrote both the score and the categories.
    float score = -1, categories[4] = {1, 1, 1, 1};
    laughing->getLaughter(&score, categories, 4);
    EXPECT_GE(score, 0.0f);
    EXPECT_THAT(categories, testing::ElementsAre(0, 0, 0, 0));
  }
  EXPECT_EQ(testkit::threadsNamedOnce("LipSyncModelThr", before), before);  // joined on destruction

  // A model without any contexts refuses even the right length of 15, while its laughter reads as
  // 0 and a null category array of length 0 is accepted.
  LipSyncModel empty(16000);
  float weights[15];
  EXPECT_EQ(errorOf([&] { empty.getVisemes(weights, 15); }), "Viseme length mismatch!");
  empty.setSmoothing(0.5f);  // no viseme context: nothing happens
  float score = 3;
  empty.getLaughter(&score, nullptr, 0);
  EXPECT_EQ(score, 0.0f);
  EXPECT_EQ(errorOf([] { createContextTCN(static_cast<ModelType>(2), 16000); }), "Unknown model type!");
}

TEST(LipSyncModel, VisemeLengthMustMatch) {
  auto model = createLipSyncModel(16000, false, nullptr);
  float weights[15];
  EXPECT_EQ(errorOf([&] { model->getVisemes(weights, 14); }), "Viseme length mismatch!");
  model->getVisemes(weights, 15);
  EXPECT_EQ(weights[0], 1.0f);  // nothing predicted yet reads as silence
}

TEST(TcnContext, FeedsFramesAndKeepsItsSettings) {
  VisemeContextTCN context(16000, false);
  const float samples[160] = {};
  EXPECT_EQ(errorOf([&] { context.feedFloat(samples, 160); }), "BaseContextTCN has received audio before initialization!");
  // The factory, the network and initialize must all come before the first audio, as the error
  // above shows.
  context.setPredictorFactory(std::make_shared<Caffe2PredictorFactory>());
  context.initFromBuffers(builtinVisemeNetwork());
  context.initialize();
  EXPECT_EQ(context.featureDim(), 40u);
  EXPECT_EQ(context.settings().outputDim, 47u);
  context.feedFloat(samples, 100);  // shorter than a window: no frame
  EXPECT_EQ(context.processedMs(), 0);
  // The 100 samples from the call before are kept, and 100 + 300 completes the window of 400, or
  // 25 ms. The processed time moves on by 10 ms for the frame, not by the length of the window.
  context.feedFloat(samples, 300);  // the first 400-sample window
  EXPECT_EQ(context.processedMs(), 10);
  EXPECT_EQ(context.latency(), 0.0);

  // A reference to the context's own settings, so the changes made below can be seen through it.
  auto& settings = dynamic_cast<const VisemeContextTCN::VisemeTCNSettings&>(context.settings());
  // Less smoothing means a larger alpha: 0.005 gives 1, and 2.0 gives 0.01.
  context.setSmoothing(0.005f);
  EXPECT_EQ(settings.alpha, 1.0f);
  context.setSmoothing(2.0f);
  EXPECT_EQ(settings.alpha, 0.01f);
}

TEST(TcnContext, PathRoutesLoadTheBuiltInNetwork) {
  const auto audio = speech(16000);
  const auto outputsOf = [&](const std::string& path) {
    // An empty path stands for a null one, which selects the built-in network.
    auto model = path.empty() ? createLipSyncModel(16000, false, nullptr) : createLipSyncModel(16000, false, path.c_str());
    std::vector<float> all(15), weights(15);
    // Feeds blocks of 10 ms and reads the weights after each, so the comparison covers the whole
    // course of the output. A tail shorter than 160 samples is dropped.
    for (std::size_t at = 0; at + 160 <= audio.size(); at += 160) {
      model->feedFloat(audio.data() + at, 160);
      model->getVisemes(weights.data(), 15);
      all.insert(all.end(), weights.begin(), weights.end());
    }
    return all;
  };
  const auto builtin = outputsOf("");
  // The weights are compared exactly, without a tolerance, so the files and the built-in network
  // must give the same floats.
  EXPECT_EQ(outputsOf((kNetworks / "viseme_config.json").string()), builtin);
  EXPECT_EQ(outputsOf((kNetworks / "viseme_plan.pb").string()), builtin);
}

TEST(TcnContext, ConfigurationErrorsCarryTheirTexts) {
  testkit::TempDir dir;
  for (const char* file : {"viseme_init.pb", "viseme_predict.pb"}) {
    std::filesystem::copy_file(kNetworks / file, dir.path() / file);
  }
  const auto load = [&](const std::string& config, const std::string& normalisation) {
    dir.write("config.json", config);
    // Empty text leaves the mean_std.json of an earlier call in place, which is why the file is
    // removed by hand before the missing-file case.
    if (!normalisation.empty()) dir.write("mean_std.json", normalisation);
    VisemeContextTCN context(16000, false);
    context.setPredictorFactory(std::make_shared<Caffe2PredictorFactory>());
    return errorOf([&] {
      context.initFromPath((dir.path() / "config.json").string());
      context.initialize();
    });
  };
  const std::string files = R"("initNet": "viseme_init.pb", "predictNet": "viseme_predict.pb")";
  // Builds a list of forty ones to match the network's 40 features, so that the cases using it get
  // past the size check.
  std::string forty = "[";
  for (int i = 0; i < 40; ++i) forty += (i ? ", " : "") + std::string("1");
  forty += "]";
  EXPECT_EQ(load("{" + files + "}", R"({"mean": [1, 2], "std": [1, 2]})"), "Normalisation parameters incorrect size!");
  // Only featureBufferSize is set here. The limits test below shows a value of 1000 accepted when
  // receptiveField is the same.
  EXPECT_EQ(load("{" + files + R"(, "featureBufferSize": 2})", R"({"mean": )" + forty + R"(, "std": )" + forty + "}"),
            "No longer supporting a filter size > 1.");
  EXPECT_EQ(load("{" + files + "}", R"({"mean": )" + forty + "}"), "Key std did not exist in JSON file!");
  std::filesystem::remove(dir.path() / "mean_std.json");
  EXPECT_EQ(load("{" + files + "}", ""), "Normalization JSON file not found for input mean/std normalization!");
  testing::internal::CaptureStderr();
  // mean_std.json is gone by now as well, so this error shows that the networks are opened before
  // the normalisation is looked for.
  EXPECT_THAT(load(R"({"initNet": "missing.pb"})", ""), testing::StartsWith("Cannot open"));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("Error loading model\nCannot open"));
  VisemeContextTCN context(16000, false);
  context.setPredictorFactory(std::make_shared<Caffe2PredictorFactory>());
  EXPECT_EQ(errorOf([&] { context.initFromPath((dir.path() / "none.json").string()); }),
            "JSON configuration file not found for audio-based tracking");
}

TEST(TcnContext, SettingsThatSizeItsBuffersHaveLimits) {
  testkit::TempDir dir;
  for (const char* file : {"viseme_init.pb", "viseme_predict.pb", "mean_std.json"}) {
    std::filesystem::copy_file(kNetworks / file, dir.path() / file);
  }
  struct Case {
    const char* settings;
    const char* error;
  };
  // Each pair has the largest accepted value and the next one up. The first two settings change
  // together, and past 1000 they give the filter size text instead of the one about limits.
  const Case cases[] = {
      {R"("featureBufferSize": 1000, "receptiveField": 1000)", "no error"},
      {R"("featureBufferSize": 1001, "receptiveField": 1001)", "No longer supporting a filter size > 1."},
      {R"("outputDim": 65536)", "no error"},
      {R"("outputDim": 65537)", "Lip-sync settings past their limits!"},
      {R"("visemeDim": 65536)", "no error"},
      {R"("visemeDim": 65537)", "Lip-sync settings past their limits!"},
  };
  for (const Case& c : cases) {
    dir.write("config.json",
              std::string(R"({"initNet": "viseme_init.pb", "predictNet": "viseme_predict.pb", )") + c.settings + "}");
    VisemeContextTCN context(16000, false);
    context.setPredictorFactory(std::make_shared<Caffe2PredictorFactory>());
    EXPECT_EQ(errorOf([&] {
                context.initFromPath((dir.path() / "config.json").string());
                context.initialize();
              }),
              c.error)
        << c.settings;
  }
}

// Model folders the network fuzz target found faults with, as it wrote them: one
// byte that picks the file, then the folder's files.
TEST(LipSyncModel, FuzzFindingsAreRefusedOrRun) {
  struct Case {
    const char* finding;
    const char* error;
  };
  // A Slice that names no output was read as if it had one.
  const Case cases[] = {
      {"slice_without_output.bin", "Normalization JSON file not found for input mean/std normalization!"}};
  for (const Case& c : cases) {
    std::ifstream file(std::string(testkit::builtPath(LIPSYNC_FUZZ_FINDINGS "/")) + c.finding, std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that can't be opened also reads as empty, so this stops the test before input[0] and
    // substr(1) are used.
    ASSERT_FALSE(input.empty()) << c.finding;
    testkit::TempDir dir;
    const auto parts = lipSyncParts(std::string_view(input).substr(1));
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (parts[i]) dir.write(kLipSyncPartFiles[i], *parts[i]);
    // char may be signed, so without the cast a first byte of 0x80 or more would arrive as a
    // negative number.
    const std::string path = (dir.path() / lipSyncModelFile(static_cast<unsigned char>(input[0]))).string();
    EXPECT_EQ(errorOf([&] {
                auto model = createLipSyncModel(16000, false, path.c_str());
                // 640 samples hold two windows of 400 at a step of 160, so a model that loads
                // would also have to run its network.
                const std::vector<float> audio(640, 0.25f);
                model->feedFloat(audio.data(), audio.size());
              }),
              c.error)
        << c.finding;
  }
}
