#pragma once
// Checks that the make-up and dress-up tests share: the made-up face as the make-up level
// draws it (the dress-up level draws the same face small), the parked sparkle pair and the
// rewarded-video question.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/node.h"
#include "engine/render/label.h"
#include "engine/testing/harness.h"
#include "scenes/styling/styling_parts.h"
#include "ui/AlertPopup.h"

/// Where the make-up level draws the made-up face, in drawing order: category (-1 the eye
/// white, 0 the bare face) and position.
struct FacePlace {
  int category;
  engine::Vec2 at;
};
inline const FacePlace kFace[] = {
    {-1, {349, 734}}, {2, {350, 734}}, {0, {392, 478}}, {5, {350, 741}},
    {4, {349, 738}},  {6, {350, 591}}, {8, {342, 388}}, {7, {352, 631}},
    {1, {392, 600}},  {3, {350, 613}}, {9, {350, 751}}, {10, {426, 664}},
};

/// The first twelve of `kids` are the face wearing `look` (index c the item of category c),
/// its head `bareFace`, each part moved along x by `dx`, at z 0 and showing.
inline void expectFace(const std::vector<engine::RefPtr<engine::Node>>& kids, const int look[11],
                       const std::string& bareFace, float dx) {
  ASSERT_GE(kids.size(), std::size(kFace));
  for (std::size_t i = 0; i < std::size(kFace); ++i) {
    const FacePlace& p = kFace[i];
    SCOPED_TRACE("category " + std::to_string(p.category));
    engine::Node* n = kids[i].get();
    char use[32];
    std::snprintf(use, sizeof use, "MVuse%d%d.png", p.category,
                  p.category > 0 ? look[p.category] : 0);
    std::string picture = p.category == -1 ? "MVeyeWhite.png" : p.category == 0 ? bareFace : use;
    EXPECT_EQ(n->pictureName(), picture);
    EXPECT_EQ(n->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(n->getPositionX(), p.at.x + dx);
    EXPECT_FLOAT_EQ(n->getPositionY(), p.at.y);
    EXPECT_TRUE(n->isVisible());
  }
}

/// Both emitters are "toolCompletemakeup.plist" on `parent` at z 100000, parked.
inline void expectParkedSparkles(const SparklePair& pair, engine::Node* parent) {
  for (engine::ParticleSystem* s : pair) {
    EXPECT_EQ(s->getParent(), parent);
    EXPECT_EQ(s->getLocalZOrder(), 100000);
    EXPECT_EQ(s->getFile(), "toolCompletemakeup.plist");
    EXPECT_FLOAT_EQ(s->getPositionX(), 999999);
    EXPECT_FLOAT_EQ(s->getPositionY(), 999999);
  }
}

/// `popup` is the question of a rewarded unlock: at z 10000, not the exit question, with its
/// text on screen.
inline void expectVideoQuestion(engine::Harness& h, AlertPopup* popup) {
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), 10000);
  EXPECT_FALSE(popup->exitFlag);
  bool asked = false;
  for (engine::Label* l : h.findAll<engine::Label>())
    asked = asked || l->getString() == "Watch a short video ad to unlock all items";
  EXPECT_TRUE(asked);
}
