// The erase-stroke benchmark (erase_stroke_bench.h) of the manicure's mask brush: eraser
// scale 1.6, the finger sweeping across the back of the hand, the stamps 127 above it.
#include "erase_stroke_bench.h"
#include "scenes/nails/Manicure.h"

int main(int argc, char** argv) {
  EraseBench b{"erase_stroke_manicure", 4, 1.6f, 520,
               [] { return static_cast<NailSalonLayer*>(erase_bench::toMaskPhase<Manicure>()); }};
  return runEraseBench(argc, argv, b);
}
