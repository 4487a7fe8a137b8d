#pragma once

// Writes the direct renderer's built-in data set as a C++ source: 21 elevation
// rings (363 directions, 0..180 degrees mirrored), 128-tap minimum-phase responses
// of the rigid-sphere head at 48 kHz with their onset delays, and order-8
// spherical-harmonic curves per ear as 256-tap filters fitted by least squares.
bool writeDirectSet(const char* path);
