// Scores both lip-sync providers, built with the networks of a fit that never
// heard festival, on every festival voice, with the held-out voices' scoring, and
// writes the figures and their floors to a file. scripts/fit-lipsync runs it.
// Usage: lipsync_without_festival_scores <figures file>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "held_out_scoring.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lipsync_without_festival_scores <figures file>\n";
    return 2;
  }
  try {
    std::ostringstream text;
    text << "# Both lip-sync providers of a fit with every festival voice left out (neither shipped\n"
            "# nor committed), on every festival voice, with the held-out voices' scoring; made by\n"
            "# scripts/fit-lipsync. Each line of figures is followed by its floors.\n";
    int missed = 0;
    for (const lipsync_speech::Voice& voice : lipsync_speech::festivalVoices()) {
      const lipsync_speech::LabelledAudio native = lipsync_test::heldOutSpeech(voice);
      for (const lipsync_test::Setting& setting : lipsync_test::kSettings) {
        for (const lipsync_test::Provider p : {lipsync_test::Provider::Classic, lipsync_test::Provider::Network}) {
          const std::string where = voice.name + ", " + lipsync_test::name(p) + ", " + setting.name;
          const lipsync_test::Evaluation e = lipsync_test::evaluate(native, p, setting);
          text << lipsync_test::describe(where, e) << '\n';
          for (const lipsync_test::Floor& f : lipsync_test::floorsOf(e)) {
            const bool met = f.figure >= f.floor;
            missed += !met;
            char line[160];
            const double scale = f.floor > 1.5 || f.floor < -1.5 ? 1.0 : 100.0;  // ms, or shares as percent
            std::snprintf(line, sizeof line, "    %-32s %7.1f against %7.1f: ", f.name, scale * f.figure,
                          scale * f.floor);
            text << line;
            if (met) {
              text << "met\n";
            } else {
              std::snprintf(line, sizeof line, "MISSED by %.1f\n", scale * (f.floor - f.figure));
              text << line;
            }
          }
        }
      }
    }
    text << "# " << missed << " floors missed\n";
    std::ofstream(argv[1]) << text.str();
    std::cout << text.str();
  } catch (const std::exception& e) {
    std::cerr << "lipsync_without_festival_scores: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
