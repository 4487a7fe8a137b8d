#pragma once

#include "geometric/geometry.h"
#include "geometric/serializer.h"

namespace kyxa {

// The diffraction part of a version-2 mesh file: the quads, the edges and the
// neighbour entries, each entry as narrow as the edge count allows.
bool writeDiffractionSection(const kyxAudioSerializer& s, const DiffractionMeshData& mesh);

// Reads the section into an empty record; false for a short read, counts beyond
// the upload limits, and indices beyond the quads' vertices, the edges or the
// neighbour entries.
bool readDiffractionSection(const kyxAudioSerializer& s, DiffractionMeshData& out);

}  // namespace kyxa
