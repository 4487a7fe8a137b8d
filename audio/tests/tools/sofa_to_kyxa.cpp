// sofa_to_kyxa <input.sofa> <output.hrtf>: converts a measured SOFA HRTF into the
// library's KYXAHRTF file (time-domain responses, engine axes).
#include <mysofa.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "dsp/hrtf/hrtf.h"
#include "geometric/serializer.h"

// Puts all measurements into a single shell, in the order of the input, and writes the result
// through a file serializer. Channel count, rate, length and format are set before the shell is
// added and filled. Exits with 2 for wrong arguments and 1 when loading, adding the shell or
// writing fails.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sofa_to_kyxa <input.sofa> <output.hrtf>\n");
    return 2;
  }
  int error = 0;
  MYSOFA_HRTF* sofa = mysofa_load(argv[1], &error);
  if (!sofa || error != MYSOFA_OK) {
    std::fprintf(stderr, "sofa_to_kyxa: cannot read %s (%d)\n", argv[1], error);
    return 1;
  }
  mysofa_tocartesian(sofa);
  kyxa::HRTF hrtf;
  hrtf.domain = kyxa::HRTFDomain::Spatial;
  hrtf.channelCount = sofa->R;
  hrtf.sampleRate = sofa->DataSamplingRate.values[0];
  hrtf.setLength(sofa->N);
  hrtf.setFormat(kyxa::TimeDomain);
  const unsigned m = sofa->M;
  float radius = 0;
  for (unsigned i = 0; i < m; ++i) {
    const float* p = sofa->SourcePosition.values + 3 * i;
    // The shell gets the largest distance: measurements at 1.4 and 1.5 m give a radius of 1.5.
    radius = std::fmax(radius, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
  }
  std::int64_t index = hrtf.addShell(radius, m);
  if (index < 0) return 1;
  kyxa::HRTFShell& shell = *hrtf.shells[std::size_t(index)];
  for (unsigned i = 0; i < m; ++i) {
    const float* p = sofa->SourcePosition.values + 3 * i;  // x front, y left, z up
    // Ahead, (1, 0, 0), becomes (0, 0, -1) and left, (0, 1, 0), becomes (-1, 0, 0). The vector
    // keeps its measured length.
    shell.directions[i] = {-p[1], p[2], -p[0]};
    for (unsigned r = 0; r < sofa->R; ++r) {
      std::memcpy(shell.response(r, i, hrtf.stride), sofa->DataIR.values + (std::size_t(i) * sofa->R + r) * sofa->N,
                  sizeof(float) * sofa->N);
    }
  }
  mysofa_free(sofa);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  bool written = hrtf.writeData(kyxa::fileSerializer(out, true));
  return std::fclose(out) == 0 && written ? 0 : 1;
}
