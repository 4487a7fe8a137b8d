#pragma once
// The corpus the networks are fitted on: many voices, each sentence spoken once
// and then heard at varied levels, over noise floors and in small rooms, at the
// sample rates hosts use.

#include <string>
#include <vector>

#include "speech_corpus.h"

namespace lipsync_networks {

struct VoiceCorpus {
  // Streams of labelled audio, each at 16, 44.1 or 48 kHz; every one starts a
  // fresh feature chain.
  std::vector<lipsync_speech::LabelledAudio> training;
  // Voices the fit does not train on, which decide when it stops.
  std::vector<lipsync_speech::LabelledAudio> validation;
  // SHA-256 of every espeak-ng and every festival utterance's samples as spoken,
  // so that a fit that differs on another machine shows where.
  std::string espeakSpeechHash;
  std::string festivalSpeechHash;
};

// With or without the festival voices (a fit without them measures how the
// networks follow a synthesizer they never heard); with the training utterances
// as spoken or changed as other speakers and microphones would (see augmentation.h).
VoiceCorpus buildVoiceCorpus(bool festival, bool augment);

}  // namespace lipsync_networks
