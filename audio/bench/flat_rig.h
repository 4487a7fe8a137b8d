#pragma once

#include <cstdint>
#include <vector>

#include "QuenbyXRAudio.h"

// A flat context of N voices as a host's audio thread drives it, 256-frame blocks at
// 48 kHz: every block each voice moves and is spatialised into the mix, then the
// shared reverb is mixed in. A second of audio is rendered before the rig is ready,
// so that every voice has taken its filters.
namespace flatrig {

inline constexpr int kBlock = 256;
inline constexpr double kRate = 48000;
inline constexpr double kBlockSeconds = kBlock / kRate;

// Sources on four circles (1.5 to 6 m) around a listener that turns; each source
// goes round its circle.
struct CircleScene {
  static void sourcePosition(int voice, int voices, int block, float out[3]);
  static void listenerForward(int block, float out[3]);
};

struct Options {
  int model = 2;             // the reflection model
  bool traced = false;       // the update stages trace rays (switch 9) as well
  bool reflections = true;   // early reflections and late reverb (switches 2 and 3)
  bool everyBlock = false;   // the voices take new filters every block (update period 0)
  bool circles = false;      // the circle scene; else the voices go round an ellipse before a still listener
};

class FlatRig {
 public:
  FlatRig(int voices, const Options& options);
  FlatRig(int voices, int model, bool traced = false) : FlatRig(voices, Options{model, traced}) {}
  ~FlatRig();
  FlatRig(const FlatRig&) = delete;
  FlatRig& operator=(const FlatRig&) = delete;
  bool ready() const { return context_ != nullptr; }
  kyxAudioFlatContext* context() const { return context_; }
  int voices() const { return voices_; }

  void block();

 private:
  void uploadBox();

  int voices_;
  bool circles_;
  int block_ = 0;
  kyxAudioFlatContext* context_ = nullptr;
  kyxAudioMaterial material_ = nullptr;
  kyxAudioFlatGeometry* geometry_ = nullptr;
  std::vector<float> input_, left_, right_, mixLeft_, mixRight_;
};

}  // namespace flatrig
