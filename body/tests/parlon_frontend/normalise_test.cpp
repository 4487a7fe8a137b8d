// Mean subtraction, context stacking, the dense network and its handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "parlon/frontend/collector.h"
#include "parlon/frontend/context_handler.h"
#include "parlon/frontend/dnn_handler.h"
#include "parlon/frontend/dnn_model.h"
#include "parlon/frontend/mean_sub_handler.h"
#include "parlon/frontend/voice_activity.h"

using namespace lumora::parlon::frontend;

namespace {

// Feeds frames straight into one element followed by a collector.
template <typename Element>
struct Bench {
  // Bench owns both ends because attach receives a raw pointer, so the collector has to stay alive
  // while frames are fed. The body must use the member, since the parameter has been moved from.
  // The constructor also lets the element type be deduced from the shared pointer.
  explicit Bench(std::shared_ptr<Element> e) : element(std::move(e)), collector(std::make_shared<Collector>()) {
    element->attach(collector.get());
  }
  void feed(std::uint64_t position, const std::vector<float>& frame) {
    element->process(position, FloatFrame{frame.data(), frame.size()});
  }
  std::shared_ptr<Element> element;
  std::shared_ptr<Collector> collector;
};

// Catches runtime errors only. A logic error escapes and fails the test, which is why the check of
// an unknown activation uses its own try block.
std::string expectRuntimeError(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST(MeanSubHandler, ClassicStatisticsDivideByTwoDeviations) {
  // The first table holds means and the second mean squares, not variances: 8 - 2 x 2 = 4, so the
  // deviation is 2. For the second value 0 - 0 = 0, the flat case.
  const auto always = std::make_shared<TrivialVoiceActivity>(false);
  // No update (never voice, confident): (x - mean) / (2 sigma) from the tables.
  Bench bench(std::make_shared<MeanSubHandler>(always, 0.01, std::vector<float>{2.0f, 0.0f},
                                               std::vector<float>{8.0f, 0.0f}, 5.0, false));
  // 5.0 / 0.01 + 1 = 501. Tables given up front count as a finished warm-up, so the count starts
  // there too and the very first frame is already normalised.
  EXPECT_EQ(bench.element->warmUp(), 501u);
  EXPECT_EQ(bench.element->count(), 501u);
  // Capture has to begin before the frame is fed, because the absence of a message is itself being
  // tested.
  testing::internal::CaptureStderr();
  bench.feed(7, {6.0f, 3.0f});
  const std::string warning = testing::internal::GetCapturedStderr();
  ASSERT_EQ(bench.collector->size(), 1u);
  EXPECT_EQ(bench.collector->front().position, 7u);
  EXPECT_FLOAT_EQ(bench.collector->front().values[0], 1.0f);  // (6 - 2) / (2 x 2)
  EXPECT_FLOAT_EQ(bench.collector->front().values[1], 3.0f);  // zero deviation: undivided, silently
  EXPECT_EQ(warning, "");
  // The tables fix the width at two, so a frame with one coefficient is refused.
  EXPECT_EQ(expectRuntimeError([&] { bench.feed(8, {1.0f}); }),
            "MeanSubHandler::process() Number of coefficients does not match!");
}

TEST(MeanSubHandler, AccumulatesFromZerosAndWarnsOnFlatStatistics) {
  Bench bench(std::make_shared<MeanSubHandler>(std::make_shared<TrivialVoiceActivity>(true), 0.01, 0.02, false));
  // 0.02 / 0.01 + 1 = 3 frames.
  EXPECT_EQ(bench.element->warmUp(), 3u);
  // After one frame the mean equals that frame, so the output is all zeros whatever the input was.
  bench.feed(0, {4.0f, -2.0f});
  EXPECT_THAT(bench.collector->back().values, testing::ElementsAre(0.0f, 0.0f));
  // The frame is added to the statistics before it is normalised: (8 - 6) / (2 x 2) = 0.5.
  bench.feed(1, {8.0f, -2.0f});  // mean 6, deviation 2 for the first value
  EXPECT_FLOAT_EQ(bench.collector->back().values[0], 0.5f);
  testing::internal::CaptureStderr();
  // The flatness message waits for the third frame, when warm-up ends; the second coefficient was
  // just as flat before. The first one has values 4, 8 and 6, a nonzero deviation, so it isn't
  // reported.
  bench.feed(2, {6.0f, -2.0f});  // warm-up complete, second coefficient still flat
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MeanSubHandler::process() @2: Deviation very small! mean: -2; smean: 4; dev: 0\n");
  // A reset empties the mean vector as well as the count, so no earlier frame weighs on later
  // ones.
  bench.element->reset();
  EXPECT_EQ(bench.element->count(), 0u);
  EXPECT_TRUE(bench.element->mean().empty());

  // Without a voice source only the initial mean (here none) is subtracted.
  Bench fixed(std::make_shared<MeanSubHandler>(nullptr, 0.01, 5.0, false));
  // This frame must leave no trace. Had it been learnt, the next output would be reduced by a mean
  // of 4, and it is not divided either.
  fixed.feed(0, {3.0f});
  fixed.feed(1, {5.0f});
  EXPECT_FLOAT_EQ(fixed.collector->back().values[0], 5.0f);
}

TEST(ContextHandler, StacksNineFramesWithTheCentrePosition) {
  Bench bench(std::make_shared<ContextHandler>(4, 4, 160, false));
  // Four frames to the left, the centre and four to the right make nine.
  EXPECT_EQ(bench.element->outputFactor(), 9u);
  for (int t = 0; t < 10; ++t) {
    bench.feed(128 + 160 * t, std::vector<float>(13, static_cast<float>(t)));
    // Output starts with the ninth frame (t = 8), and from then on each input frame gives one
    // output, so t = 9 brings the size to 2.
    EXPECT_EQ(bench.collector->size(), t < 8 ? 0u : t - 7u) << t;
  }
  const auto& first = bench.collector->front();
  // The last frame fed is at 1408; going back four hops of 160 gives 768, the position of frame 4.
  EXPECT_EQ(first.position, 128u + 8 * 160 - 4 * 160);
  ASSERT_EQ(first.values.size(), 117u);
  // Frames are stacked oldest first, so slot 4 starts at value 13 x 4 and holds the centre. The
  // next output begins with frame 1, showing that the window slides by one.
  EXPECT_EQ(first.values[13 * 4], 4.0f);
  EXPECT_EQ(bench.collector->back().values[0], 1.0f);
}

TEST(ContextHandler, DeltaFeaturesUseTheSpreadTheContextAllows) {
  struct Case {
    std::uint64_t side;
    float delta;
    float deltaDelta;
  };
  // Frames carry t^2: delta over spread s is (t+s)^2 - (t-s)^2 = 4 t s at the centre.
  for (const Case c : {Case{2, 4.0f * 2 * 1, 2.0f * 4 * 1}, Case{4, 4.0f * 4 * 2, 2.0f * 16}}) {
    Bench bench(std::make_shared<ContextHandler>(c.side, c.side, 10, true));
    // With deltas on, only the static value, the delta and the delta-delta leave the element, so
    // the factor is 3 however wide the context is.
    EXPECT_EQ(bench.element->outputFactor(), 3u);
    // Feeds 2 x side + 1 frames, just enough for one output centred on t = side.
    for (std::uint64_t t = 0; t <= 2 * c.side; ++t) bench.feed(t, {static_cast<float>(t * t)});
    ASSERT_EQ(bench.collector->size(), 1u);
    const auto& v = bench.collector->front().values;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[0], static_cast<float>(c.side * c.side));
    // The spread is half the side. For side 4 it is 2: 6^2 - 2^2 = 32. The delta-delta applies the
    // same difference to the deltas, 8 s^2, which gives 8 for spread 1 and 32 for spread 2.
    EXPECT_FLOAT_EQ(v[1], c.delta);
    EXPECT_FLOAT_EQ(v[2], c.deltaDelta);
  }
  // Half of a side of 1 leaves no whole-frame spread, so the constructor throws.
  EXPECT_EQ(expectRuntimeError([] { ContextHandler(1, 4, 10, true); }),
            "Not enough left/right context to compute delta features");
}

namespace {

// Records are written back to back into one stream in the order given. Each data vector must hold
// rows x cols values, since only its pointer is passed on.
std::string matRecords(const std::vector<std::tuple<const char*, int, int, std::vector<float>>>& records) {
  std::ostringstream out;
  for (const auto& [name, rows, cols, data] : records) writeMatlabRecord(out, name, rows, cols, data.data());
  return out.str();
}

// 2 inputs -> 3 sigmoid units -> 3 classes.
std::string smallNetwork() {
  // Rows are outputs and columns are inputs, stored column by column: the first column is 1, 0, -1
  // and the second 0, 1, 1, so the third unit computes x1 - x0. Biases are row vectors, one value
  // per output.
  return matRecords({{"weights12", 3, 2, {1, 0, -1, 0, 1, 1}},
                     {"bias2", 1, 3, {0, 0, 0}},
                     {"weights23", 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
                     {"bias3", 1, 3, {0.5f, 0, 0}}});
}

}  // namespace

TEST(DnnModel, ReadsLayersAndRejectsBrokenRecords) {
  DnnModel model;
  std::istringstream empty("");
  // An empty stream is not an error; it leaves a network without layers and with both sizes 0.
  model.readMatlab(empty, 0, 1);
  EXPECT_EQ(model.inputSize(), 0u);
  EXPECT_EQ(model.outputSize(), 0u);

  std::istringstream stream(smallNetwork());
  model.readMatlab(stream, 0, 1);
  ASSERT_EQ(model.layers().size(), 2u);
  EXPECT_EQ(model.inputSize(), 2u);
  EXPECT_EQ(model.outputSize(), 3u);
  EXPECT_EQ(model.layers()[0].weights(2, 1), 1.0f);  // column-major data
  // The two numbers passed to readMatlab become the activations: 0 for the hidden layer and 1 for
  // the last one.
  EXPECT_EQ(model.layers()[0].activation, 0);
  EXPECT_EQ(model.layers()[1].activation, 1);

  const float x[2] = {0.3f, -0.7f};
  float costs[3];
  model.evaluate(x, costs);
  // The network returns costs, -ln p, so exponentiating their negatives must give probabilities
  // that sum to 1.
  double total = 0.0;
  for (float c : costs) total += std::exp(-c);
  EXPECT_NEAR(total, 1.0, 1e-6);

  struct Broken {
    std::string bytes;
    const char* text;
  };
  const std::string good = smallNetwork();
  // The cases are a bias with two rows, a last bias cut short by three bytes, a first matrix cut
  // short, and a second layer expecting 4 inputs where the first one produces 3. Each row needs
  // its own message, which names the vector or the matrix.
  for (const Broken& b : {
           Broken{matRecords({{"weights12", 3, 2, std::vector<float>(6)}, {"bias2", 2, 3, std::vector<float>(6)}}),
                  "Cannot read vector from Matlab file"},
           Broken{good.substr(0, good.size() - 3), "Cannot read vector from Matlab file"},
           Broken{good.substr(0, 30), "Cannot read matrix from Matlab file"},
           Broken{matRecords({{"weights12", 3, 2, std::vector<float>(6)}, {"bias2", 1, 3, std::vector<float>(3)},
                              {"weights23", 3, 4, std::vector<float>(12)}, {"bias3", 1, 3, std::vector<float>(3)}}),
                  "Cannot read matrix from Matlab file"},
       }) {
    std::istringstream in(b.bytes);
    EXPECT_EQ(expectRuntimeError([&] { model.readMatlab(in, 0, 1); }), b.text);
  }
}

TEST(DnnModel, SoftmaxOfLargeLogitsStaysFinite) {
  DnnModel model;
  // e^200 is far beyond the range of a float, so a plain exponential would overflow. The exact
  // costs are 0 and 100; the second check also accepts infinity, should the tiny probability
  // underflow to zero.
  std::istringstream stream(matRecords({{"w", 2, 1, {200.0f, 100.0f}}, {"b", 1, 2, {0, 0}}}));
  model.readMatlab(stream, 0, 1);
  const float x = 1.0f;
  float costs[2];
  model.evaluate(&x, costs);
  EXPECT_FLOAT_EQ(costs[0], 0.0f);
  EXPECT_TRUE(std::isinf(costs[1]) || costs[1] > 80.0f);
  // Activations can be changed after reading and aren't checked until evaluate meets them.
  model.layers()[0].activation = 7;
  try {
    model.evaluate(&x, costs);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No such activation function: 7");
  }
}

namespace {
// A single softmax layer whose costs are set by its bias: -ln p_i = bias-driven.
std::shared_ptr<DnnModel> costModel(const std::vector<float>& probabilities, int inputs) {
  std::vector<float> logits;
  for (float p : probabilities) logits.push_back(std::log(p));
  auto model = std::make_shared<DnnModel>();
  std::istringstream stream(matRecords({{"w", static_cast<int>(logits.size()), inputs,
                                         std::vector<float>(logits.size() * inputs, 0.0f)},
                                        {"b", 1, static_cast<int>(logits.size()), logits}}));
  model->readMatlab(stream, 0, 1);
  return model;
}
}  // namespace

TEST(DnnHandler, VoiceDecisionAndRepeatRelease) {
  // Best speech cost 1.0 against silence cost 2.0: voice, score 2.0.
  const float e1 = std::exp(-1.0f), e2 = std::exp(-2.0f);
  // The last class takes what is left, 1 - 0.368 - 0.271 = 0.361, a cost of about 1.02, so the
  // third class stays the cheapest at 1.0.
  Bench bench(std::make_shared<DnnHandler>(costModel({e2, e2, e1, 1.0f - e1 - 2 * e2}, 2), 2, 0.1));
  bench.feed(5, {0.0f, 0.0f});
  EXPECT_TRUE(bench.element->isVoice());
  EXPECT_NEAR(bench.element->score(), 2.0f, 1e-5);
  ASSERT_EQ(bench.collector->size(), 1u);
  EXPECT_EQ(bench.collector->front().values.size(), 4u);

  // The same frame again: forwarded while repeats <= maxRepeats, then released.
  for (int i = 0; i < 2; ++i) bench.feed(6, {0.0f, 0.0f});
  EXPECT_EQ(bench.collector->size(), 3u);
  // Repeats are recognised by the frame's values, not its position. This is the third repeat
  // against a limit of 2, so it is not forwarded and voice is withdrawn.
  bench.feed(7, {0.0f, 0.0f});
  EXPECT_EQ(bench.collector->size(), 3u);
  EXPECT_FALSE(bench.element->isVoice());
  bench.feed(8, {1.0f, 1.0f});  // changed: evaluates and forwards again
  EXPECT_EQ(bench.collector->size(), 4u);
  EXPECT_TRUE(bench.element->isVoice());

  // Silence more likely than speech: no voice.
  Bench quiet(std::make_shared<DnnHandler>(costModel({0.1f, 0.6f, 0.3f}, 1), 25, 0.0));
  // The second class costs -ln 0.6 = 0.51 and the third 1.20, so silence wins, and the score is 0
  // instead of carrying a ratio or difference.
  quiet.feed(0, {0.0f});
  EXPECT_FALSE(quiet.element->isVoice());
  EXPECT_EQ(quiet.element->score(), 0.0f);
}
