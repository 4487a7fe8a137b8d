#pragma once
// Whether the latest frame holds voice, as several front-end elements ask it.

namespace lumora::parlon::frontend {

class VoiceActivity {
 public:
  virtual ~VoiceActivity() = default;
  virtual bool isVoice() const = 0;
  // In [0, 1].
  virtual double voiceProbability() const = 0;
  virtual bool isConfident() const = 0;
};

// A fixed answer: always voice or never voice.
class TrivialVoiceActivity final : public VoiceActivity {
 public:
  explicit TrivialVoiceActivity(bool voice) : voice_(voice) {}
  bool isVoice() const override { return voice_; }
  double voiceProbability() const override { return 0.0; }
  bool isConfident() const override { return true; }

 private:
  bool voice_;
};

}  // namespace lumora::parlon::frontend
