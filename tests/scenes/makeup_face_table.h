#pragma once
// Where the make-up level draws the made-up face, in drawing order: category (-1 the eye
// white, 0 the bare face) and position. The dress-up level draws the same face small.
#include "engine/core/math.h"

struct FacePlace {
  int category;
  engine::Vec2 at;
};
inline const FacePlace kFace[] = {
    {-1, {349, 734}}, {2, {350, 734}}, {0, {392, 478}}, {5, {350, 741}},
    {4, {349, 738}},  {6, {350, 591}}, {8, {342, 388}}, {7, {352, 631}},
    {1, {392, 600}},  {3, {350, 613}}, {9, {350, 751}}, {10, {426, 664}},
};
