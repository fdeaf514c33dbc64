// The erase-stroke benchmark (erase_stroke_bench.h) of the manicure's mask brush
// (manicure_bench.h).
#include "manicure_bench.h"

int main(int argc, char** argv) {
  return runEraseBench(argc, argv, manicureMaskBrush("erase_stroke_manicure"));
}
