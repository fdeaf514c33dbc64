#pragma once
// The manicure's mask brush as the erase-stroke benchmarks stroke with it: eraser scale 1.6,
// the finger sweeping across the back of the hand, the stamps 127 above it.
#include "erase_stroke_bench.h"
#include "scenes/nails/Manicure.h"

inline EraseBench manicureMaskBrush(const char* program) {
  return {program, 4, 1.6f, 520,
          [] { return static_cast<NailSalonLayer*>(erase_bench::toMaskPhase<Manicure>()); }};
}
