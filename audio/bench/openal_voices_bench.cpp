// The flat interface's voices against OpenAL Soft's sources (its loopback device with
// HRTF): the same scene in both, N sources on four circles around a listener that
// turns (flat_rig.h's circle scene), 256-frame binaural blocks at 48 kHz, every source
// and the listener moved every block and both engines taking new filters every block
// (our voices' update period 0). Ours renders the direct sound alone, as OpenAL Soft
// does: no early reflections or late reverb. The engines run in interleaved stretches;
// "ratio" is our median block over OpenAL Soft's (the thread's processor time).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "flat_rig.h"
#include "interleaved_blocks.h"

namespace {

using flatrig::CircleScene;
using flatrig::kBlock;
using flatrig::kRate;

// N playing sources of a looping mono tone on OpenAL Soft's loopback device.
class OpenALRig {
 public:
  explicit OpenALRig(int sources) : sources_(std::size_t(sources)), mix_(2 * kBlock) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render_ || !(device_ = open(nullptr))) return;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, ALCint(kRate), ALC_HRTF_SOFT, ALC_TRUE, ALC_MONO_SOURCES, sources,
                                 ALC_STEREO_SOURCES, 0, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) return;
    ALCint hrtf = 0;
    alcGetIntegerv(device_, ALC_HRTF_STATUS_SOFT, 1, &hrtf);
    if (hrtf != ALC_HRTF_ENABLED_SOFT) return;
    std::vector<std::int16_t> tone(static_cast<std::size_t>(kRate));
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::int16_t(8000 * std::sin(float(i) * 0.05f));
    alGenBuffers(1, &buffer_);
    alBufferData(buffer_, AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size() * sizeof(std::int16_t)), ALsizei(kRate));
    alGenSources(ALsizei(sources_.size()), sources_.data());
    if (alGetError() != AL_NO_ERROR) return;
    for (ALuint s : sources_) {
      alSourcei(s, AL_BUFFER, ALint(buffer_));
      alSourcei(s, AL_LOOPING, AL_TRUE);
    }
    place();
    alSourcePlayv(ALsizei(sources_.size()), sources_.data());
    if (alGetError() != AL_NO_ERROR) return;
    ready_ = true;
    for (int b = 0; b < int(kRate) / kBlock; ++b) block();  // a second, as our rig renders
  }
  ~OpenALRig() {
    if (context_) {
      alcMakeContextCurrent(context_);
      if (!sources_.empty() && sources_[0]) alDeleteSources(ALsizei(sources_.size()), sources_.data());
      if (buffer_) alDeleteBuffers(1, &buffer_);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
  }
  OpenALRig(const OpenALRig&) = delete;
  OpenALRig& operator=(const OpenALRig&) = delete;
  bool ready() const { return ready_; }

  void block() {
    alcMakeContextCurrent(context_);
    place();
    render_(device_, mix_.data(), kBlock);
    benchmark::DoNotOptimize(mix_.data());
    ++block_;
  }

 private:
  void place() {
    float forward[3];
    CircleScene::listenerForward(block_, forward);
    const ALfloat orientation[6] = {forward[0], forward[1], forward[2], 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    for (std::size_t v = 0; v < sources_.size(); ++v) {
      float p[3];
      CircleScene::sourcePosition(int(v), int(sources_.size()), block_, p);
      alSource3f(sources_[v], AL_POSITION, p[0], p[1], p[2]);
    }
  }

  std::vector<ALuint> sources_;
  std::vector<float> mix_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALuint buffer_ = 0;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  int block_ = 0;
  bool ready_ = false;
};

void flatVoicesAgainstOpenAL(benchmark::State& state) {
  const int sources = int(state.range(0));
  flatrig::Options options;  // reflection model 2 without geometry: the static box, here dry
  options.reflections = false;
  options.everyBlock = true;
  options.circles = true;
  flatrig::FlatRig ours(sources, options);
  OpenALRig theirs(sources);
  if (!ours.ready() || !theirs.ready()) {
    state.SkipWithError(ours.ready() ? "no OpenAL Soft loopback device with HRTF" : "no context");
    return;
  }
  InterleavedBlocks blocks(2);
  for (auto _ : state) {
    blocks.stretch(0, [&] { ours.block(); });
    blocks.stretch(1, [&] { theirs.block(); });
  }
  InterleavedBlocks::setRatio(state, blocks.median(0), blocks.median(1));
  state.counters["sources"] = sources;
}

}  // namespace

BENCHMARK(flatVoicesAgainstOpenAL)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);
