#pragma once
// Changes to spoken utterances that speaker-independent acoustic models are fitted
// with, so that the networks hear more speakers and microphones than the
// synthesizers have: speed and pitch by resampling, vocal-tract length by warping
// the spectral envelope, a spectral tilt, a headset microphone's band and 8-bit
// mu-law. Each draw comes from the generator's own random sequence.

#include "random_sequence.h"
#include "speech_corpus.h"

namespace lipsync_networks {

// Faster and higher by the factor (the marks follow), by resampling.
lipsync_speech::LabelledAudio changeSpeed(const lipsync_speech::LabelledAudio& audio, double factor);
// Moves the spectral envelope's frequencies by the factor, the pitch and the
// timing kept: a vocal tract shorter (above 1) or longer (below 1).
void warpVocalTract(lipsync_speech::LabelledAudio& audio, double factor);
// A first-order tilt: gain 1 - c at 0 Hz, 1 + c at the Nyquist frequency.
void tilt(lipsync_speech::LabelledAudio& audio, float c);
// A headset microphone's band: fourth-order high pass at 300 Hz, low pass at 7 kHz.
void headsetBand(lipsync_speech::LabelledAudio& audio);
// Through an 8-bit mu-law (mu = 255) code and back.
void muLaw(lipsync_speech::LabelledAudio& audio);

// An utterance with a drawn speed (0.9-1.1), and in half of the utterances a drawn
// subset of the others: vocal-tract length (0.85-1.15), tilt, headset band, mu-law.
lipsync_speech::LabelledAudio augmented(const lipsync_speech::LabelledAudio& spoken, lipsync_speech::Random& random);

}  // namespace lipsync_networks
