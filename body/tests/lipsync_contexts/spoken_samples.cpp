// Writes the float samples of one espeak-ng utterance, the first of the process,
// to standard output, having first drawn a number of values from the C library's
// rand(). Usage: <draws> <voice> <text>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "speech_corpus.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <draws> <voice> <text>\n", argv[0]);
    return 2;
  }
  try {
    for (int i = std::stoi(argv[1]); i > 0; --i) static_cast<void>(std::rand());
    const auto spoken = lipsync_speech::speak({lipsync_speech::Voice::Synthesizer::Espeak, argv[2]}, {argv[3]}, 160, 50);
    const auto& samples = spoken.front().samples;
    if (std::fwrite(samples.data(), sizeof(float), samples.size(), stdout) != samples.size()) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
