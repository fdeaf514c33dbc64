// The erase-stroke benchmark (erase_stroke_bench.h) of the pedicure's heaviest eraser, the
// second shower's: scale 2.2, the finger sweeping across the calf, the stamps 120 above it,
// washing off the mask (the leg raised by 150 on this 3:4 screen).
#include "erase_stroke_bench.h"
#include "scenes/nails/Pedicure.h"

int main(int argc, char** argv) {
  EraseBench b{"erase_stroke_pedicure", 5, 2.2f, 430, [] {
                 Pedicure* p = erase_bench::toMaskPhase<Pedicure>();
                 // The mask brush's task taken as done: the mask on the leg and the second
                 // shower lit, so that picking it covers the leg with the mask.
                 p->legMask->setVisible(true);
                 p->panelTools[4]->setOpacity(150);
                 p->panelTools[5]->setOpacity(255);
                 return static_cast<NailSalonLayer*>(p);
               }};
  return runEraseBench(argc, argv, b);
}
