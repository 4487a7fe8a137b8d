/*
 * Rebuilds an HRTF data set the way a host would, from a block of legacy bytes, and checks that
 * registering it as a record renders the same samples as loading the bytes. HostSet walks the
 * block once and leaves the record's pointers aimed into its own byte vector, so that vector must
 * outlive each context that borrows the arrays. The first test compares rendered blocks across
 * three contexts. The second damages one field at a time and expects a refusal, then registers a
 * leaner record to show which fields go unread.
 */
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "flat_fixture.h"
#include "built_paths.h"

namespace {

// The measured KEMAR set's legacy bytes and a record the host builds over them.
struct HostSet {
  HostSet() {
    std::ifstream file(testkit::builtPath(KEMAR_LEGACY_PATH), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that is absent or shorter than the header leaves directions at 0, and the tests then
    // stop at their check for more than 700 directions.
    if (bytes.size() < 120) return;
    std::memcpy(&record, bytes.data(), 120);  // the record starts with the block's header
    // Both lengths are rounded down from the rate: at 44100 Hz, 117.6 gives 117 taps and 235.2
    // gives 235 curve points. One off here would shift the start of each array that follows.
    const std::int64_t taps = std::int64_t(std::floor(float(record.sampleRate) * 0.0026666666f));
    const std::int64_t curve = std::int64_t(std::floor(float(record.sampleRate) * 0.0053333333f));
    const std::int64_t coefficients = std::int64_t(record.shOrder + 1) * (record.shOrder + 1);
    std::int64_t position = 120;
    // Counts are in four-byte elements. The first array therefore starts at byte 124, and the
    // order of the calls below is the order of the arrays in the block.
    auto next = [&](std::int64_t count) {  // each array follows one skipped word
      const char* start = bytes.data() + position + 4;
      position += 4 + 4 * count;
      return start;
    };
    record.ringSizes = reinterpret_cast<const int32_t*>(next(record.ringCount));
    // The sum has to be complete before the next call, because the sizes of the responses and
    // delays depend on it.
    for (int32_t r = 0; r < record.ringCount; ++r) directions += record.ringSizes[r];
    record.responses = reinterpret_cast<const float*>(next(2 * directions * taps));
    record.delays = reinterpret_cast<const int32_t*>(next(2 * directions));
    record.shData = reinterpret_cast<const float*>(next(2 * coefficients * curve));
    record.extra = reinterpret_cast<const float*>(next(2 * coefficients * record.extraLength));
    record.ringElevations = reinterpret_cast<const float*>(next(record.ringCount));
  }
  // The record's pointers lead into this buffer, so it must not be resized or reallocated once the
  // constructor has run.
  std::vector<char> bytes;
  kyxAudioHRTFDataSet record{};
  int32_t directions = 0;
};

// Each test gets a fresh fixture and with it a newly read host set, so a test may overwrite the
// record without disturbing another.
class HrtfRegistration : public FlatApi {
 protected:
  // Four blocks of a voice at (2, 0.5, -1) fed an impulse and a tone, both ears.
  std::vector<float> render(kyxAudioFlatContext* context) {
    EXPECT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 2, 0.5f, -1), 0);
    std::vector<float> out, in(256), left(256), right(256);
    uint32_t status = 0;
    for (int b = 0; b < 4; ++b) {
      // The phase runs on from block to block: block 1 starts at sample 256, so the tone has no
      // jump at the seams.
      for (int i = 0; i < 256; ++i) in[std::size_t(i)] = 0.3f * std::sin(0.05f * float(b * 256 + i));
      in[0] = b == 0 ? 1.0f : in[0];
      EXPECT_EQ(FLAT(kyxAudio_SpatializeMonoSourceLR)(context, 0, &status, left.data(), right.data(), in.data()), 0);
      // Each block adds 256 left samples and then 256 right ones, 2048 values in all, so comparing
      // two results compares both ears.
      out.insert(out.end(), left.begin(), left.end());
      out.insert(out.end(), right.begin(), right.end());
    }
    return out;
  }
  HostSet host;
};

// Separate contexts keep the voices' histories apart, so a difference in the output can come only
// from the data set in use.
TEST_F(HrtfRegistration, AHostRecordRendersAsTheLoadedBytes) {
  ASSERT_GT(host.directions, 700);
  kyxAudioFlatContext* loaded = createContext();
  kyxAudioFlatContext* registered = createContext();
  kyxAudioFlatContext* builtin = createContext();
  ASSERT_TRUE(loaded && registered && builtin);
  int32_t loadedIndex = -1, registeredIndex = -1, loadedCount = 0, registeredCount = 0;
  ASSERT_EQ(FLAT(kyxAudio_LoadHRTFDataSetMemory)(loaded, host.bytes.data(), int64_t(host.bytes.size()), &loadedIndex), 0);
  ASSERT_EQ(FLAT(kyxAudio_RegisterHRTFDataSet)(registered, &host.record, &registeredIndex), 0);
  EXPECT_EQ(registeredIndex, 1);
  ASSERT_EQ(FLAT(kyxAudio_SetHRTFDataSetIndex)(loaded, loadedIndex), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetHRTFDataSetIndex)(registered, registeredIndex), 0);
  ASSERT_EQ(FLAT(kyxAudio_GetHRTFDataSetIRCount)(loaded, loadedIndex, &loadedCount), 0);
  ASSERT_EQ(FLAT(kyxAudio_GetHRTFDataSetIRCount)(registered, registeredIndex, &registeredCount), 0);
  EXPECT_EQ(registeredCount, host.directions);
  EXPECT_EQ(registeredCount, loadedCount);

  // Kept because the original is cleared on the next line, while the sample rate is still checked
  // at the end.
  const kyxAudioHRTFDataSet copy = host.record;
  host.record = {};  // the context copied the record; only the arrays are borrowed
  const std::vector<float> fromRecord = render(registered);
  const std::vector<float> fromBytes = render(loaded);
  EXPECT_EQ(fromRecord, fromBytes);
  // Without this, two contexts that had both ignored the chosen index would also agree with each
  // other.
  EXPECT_NE(fromRecord, render(builtin));
  double energy = 0;
  // Guards against two silent renders passing as equal.
  for (float v : fromRecord) energy += double(v) * v;
  EXPECT_GT(energy, 1e-3);
  EXPECT_EQ(copy.sampleRate, 44100);
}

TEST_F(HrtfRegistration, RefusesRecordsTheRendererCannotRead) {
  ASSERT_GT(host.directions, 700);
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  const kyxAudioHRTFDataSet& good = host.record;
  std::vector<int32_t> emptyRing(good.ringSizes, good.ringSizes + good.ringCount);
  emptyRing[3] = 0;
  std::vector<int32_t> hugeRing(good.ringSizes, good.ringSizes + good.ringCount);
  // One ring alone reaches 2^20 directions, so the record must be refused from the sizes, before
  // the far shorter arrays are read to that length.
  hugeRing[0] = 1048576;
  std::vector<int32_t> negativeDelay(good.delays, good.delays + 2 * host.directions);
  // The bad value is the very last delay, so a check that stops early would miss it.
  negativeDelay.back() = -1;
  struct Case {
    const char* what;
    // The lambdas capture nothing, as a plain function pointer requires, so a case that needs a
    // replacement array receives it through its own Case argument.
    void (*mend)(kyxAudioHRTFDataSet&, const Case&);
    const int32_t* array;
  };
  // Several cases sit just past a limit: 236 curve points are one more than the 235 that 44100 Hz
  // gives.
  const Case cases[] = {
      {"no ring sizes", [](kyxAudioHRTFDataSet& s, const Case&) { s.ringSizes = nullptr; }, nullptr},
      {"no responses", [](kyxAudioHRTFDataSet& s, const Case&) { s.responses = nullptr; }, nullptr},
      {"no delays", [](kyxAudioHRTFDataSet& s, const Case&) { s.delays = nullptr; }, nullptr},
      {"no curves", [](kyxAudioHRTFDataSet& s, const Case&) { s.shData = nullptr; }, nullptr},
      {"no elevations", [](kyxAudioHRTFDataSet& s, const Case&) { s.ringElevations = nullptr; }, nullptr},
      {"rate 15999", [](kyxAudioHRTFDataSet& s, const Case&) { s.sampleRate = 15999; }, nullptr},
      {"rate 48001", [](kyxAudioHRTFDataSet& s, const Case&) { s.sampleRate = 48001; }, nullptr},
      {"order 0", [](kyxAudioHRTFDataSet& s, const Case&) { s.shOrder = 0; }, nullptr},
      {"order 10", [](kyxAudioHRTFDataSet& s, const Case&) { s.shOrder = 10; }, nullptr},
      {"no rings", [](kyxAudioHRTFDataSet& s, const Case&) { s.ringCount = 0; }, nullptr},
      {"360 rings", [](kyxAudioHRTFDataSet& s, const Case&) { s.ringCount = 360; }, nullptr},
      {"curve length -1", [](kyxAudioHRTFDataSet& s, const Case&) { s.shLength = -1; }, nullptr},
      {"curve longer than reserved", [](kyxAudioHRTFDataSet& s, const Case&) { s.shLength = 236; }, nullptr},
      {"an empty ring", [](kyxAudioHRTFDataSet& s, const Case& c) { s.ringSizes = c.array; }, emptyRing.data()},
      {"2^20 directions", [](kyxAudioHRTFDataSet& s, const Case& c) { s.ringSizes = c.array; }, hugeRing.data()},
      {"a negative delay", [](kyxAudioHRTFDataSet& s, const Case& c) { s.delays = c.array; }, negativeDelay.data()},
  };
  auto reg = FLAT(kyxAudio_RegisterHRTFDataSet);
  int32_t index = -1;
  for (const Case& c : cases) {
    // A fresh copy for each case, so that only one thing is wrong at a time.
    kyxAudioHRTFDataSet record = good;
    c.mend(record, c);
    EXPECT_EQ(logging([&] { return reg(context, &record, &index); }), 2001) << c.what;
    EXPECT_EQ(logged(), "kyxAudio_RegisterHRTFDataSet: Invalid parameter\n") << c.what;
  }
  EXPECT_EQ(logging([&] { return reg(context, nullptr, &index); }), 2001);
  EXPECT_EQ(logging([&] { return reg(context, &good, nullptr); }), 2001);
  EXPECT_EQ(logging([&] { return reg(nullptr, &good, &index); }), 2001);
  // No refused call may write the index, so it still holds its starting value.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(FLAT(kyxAudio_SetHRTFDataSetIndex)(context, 1), 2001);  // nothing was registered

  // The extra curves are not read, nor are the header words.
  kyxAudioHRTFDataSet lean = good;
  lean.extra = nullptr;
  lean.magic = lean.version = 0;
  ASSERT_EQ(reg(context, &lean, &index), 0);
  // The refusals above used up no index: the first accepted record still gets 1.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FLAT(kyxAudio_SetHRTFDataSetIndex)(context, 1), 0);
}

}  // namespace
