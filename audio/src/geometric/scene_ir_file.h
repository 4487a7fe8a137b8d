#pragma once

#include "QuenbyXRAudioRecords.h"
#include "geometric/scene_ir.h"

namespace kyxa {

// The "KYXASCIR" file of a set whose points are placed; stops with false at the
// first short write, leaving what was written.
bool writeSceneIR(const SceneIR& set, const kyxAudioSerializer& serializer);
// Clears the set and reads one; a file that is short, malformed or inconsistent
// leaves it cleared (status 0) and answers false.
bool readSceneIR(SceneIR& set, const kyxAudioSerializer& serializer);
// The point graph as Wavefront OBJ text: a vertex per probe position, a line per link.
bool writeSceneIRGraphOBJ(const SceneIR& set, const kyxAudioSerializer& serializer);

// On a path. The writers refuse a set whose points are not placed before they
// open the file, so a refused write leaves an existing file as it was.
bool writeSceneIRFile(const SceneIR& set, const char* path);
bool readSceneIRFile(SceneIR& set, const char* path);
bool writeSceneIRGraphOBJFile(const SceneIR& set, const char* path);

}  // namespace kyxa
