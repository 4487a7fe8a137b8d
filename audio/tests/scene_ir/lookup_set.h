#pragma once

#include "geometric/scene_ir.h"

// A hand-built set over a grid of nx x ny x nz unit cells from the origin, a point at
// each cell's centre whose run lists the point itself, then its face neighbours in
// ascending order. Pair records: self pairs A 2 and E 1, links A 1.25 and E 0.25,
// no directional weight; every self pair has one reflection off the floor (y = 0)
// of energy 1. Ranges run from 0 to 1 (A from 0 to 2, plane distances from 0 to ny).
void makeLookupSet(kyxa::SceneIR& set, int nx, int ny, int nz);
