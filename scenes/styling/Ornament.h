#pragma once
// The last scene of the henna levels: the hand (or the feet) with the finished design, and
// three jewellery categories. A category's list of ten pieces slides into the panel; a tap
// puts a piece on, a tap on the piece worn takes it off. A piece in every category completes
// the level, once: the background's opacity is the latch (255 until then, 254 after).
#include <array>
#include <cstdint>

#include "engine/input/listeners.h"
#include "engine/render/sprite.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/styling/henna_layout.h"

class Ornament : public HennaLayer {
 public:
  static engine::RefPtr<engine::Scene> createScene();
  bool init() override;
  std::string className() const override { return "Ornament"; }

  static constexpr int kCategories = 3;
  static constexpr int kPieces = 10;

  /// Fills the availability table and builds the piece list and the close button.
  void addScroll();
  /// The piece buttons' handler (and the close button's on the feet, tag 0).
  void MainItemSelect(engine::Button* sender, engine::TouchEventType type);
  /// The close button's handler on the hands.
  void MainItemSelect2(engine::Button* sender, engine::TouchEventType type);

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  engine::Sprite* finishedDesign = nullptr;
  /// Index 0 holds category 1.
  std::array<engine::Sprite*, kCategories> ornaments{};
  engine::Sprite* panel = nullptr;
  std::array<engine::Sprite*, kCategories> icons{};
  engine::ScrollView* pieceList = nullptr;
  /// Index 0 holds piece 1.
  std::array<engine::Button*, kPieces> pieceButtons{};
  std::array<engine::Sprite*, kPieces> badges{};
  engine::Button* closeButton = nullptr;

  /// 0 while no list is open, else 1..3.
  int currentCategory = 0;
  /// The piece worn in each category (index 0 = category 1): 0 = none, else 1..10.
  std::array<int, kCategories> worn{};
  /// Non-zero: the piece may be worn. [category - 1][piece - 1].
  std::array<std::array<uint8_t, kPieces>, kCategories> available{};
  /// Set once a piece of the category has been put on.
  std::array<uint8_t, kCategories> placed{};

 private:
  void openCategory(int k);
  void closeList(engine::Button* sender, engine::TouchEventType type);
  /// The piece whose thumbnail lies nearest the last touch along the list.
  int pieceUnderTouch() const;
  void choosePiece(engine::Button* sender, int v);
  void unlockShown();
};
