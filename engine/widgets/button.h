#pragma once
/// Push buttons with normal, pressed and disabled pictures and a touch-event callback.
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/input/listeners.h"
#include "engine/widgets/widget_support.h"

namespace engine {

class ScrollView;

/// What happened to the touch that a widget follows.
enum class TouchEventType { Began, Moved, Ended, Cancelled };

/// A button. It follows a touch that begins inside it; the touch ends as Ended when it is
/// released inside the button, as Cancelled otherwise (also when a scroll view around it
/// started scrolling with that touch). Anchors at its centre.
class Button : public Node {
 public:
  using TouchEventType = engine::TouchEventType;
  using Callback = std::function<void(Button*, TouchEventType)>;

  /// A button of picture files (found through the search folders; "" = none). Without a
  /// pressed or disabled picture the normal one is shown instead.
  static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                               const std::string& disabled = "");
  /// A button of pictures made in code.
  static RefPtr<Button> createWithTextures(Texture* normal, Texture* pressed = nullptr,
                                           Texture* disabled = nullptr);
  Button();
  ~Button() override;
  const char* kind() const override { return "Button"; }

  /// Changes the normal picture; the content size becomes the new picture's.
  void loadTextureNormal(const std::string& file);
  void loadTextureNormal(Texture* tex);
  void loadTexturePressed(const std::string& file);
  void loadTextureDisabled(const std::string& file);
  void loadTextures(const std::string& normal, const std::string& pressed,
                    const std::string& disabled = "");
  const std::string& getNormalFile() const { return normal_.file; }

  /// Extra scale while pressed: the button grows by 1 + zoom while the finger is on it.
  /// 0 (the default) leaves the scale alone.
  void setZoomScale(float zoom) { zoom_ = zoom; }
  float getZoomScale() const { return zoom_; }

  /// A button with touch off takes no touches.
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  /// A swallowing button keeps the touches it takes from listeners below it (default on).
  void setSwallowTouches(bool on);
  bool isSwallowTouches() const;
  /// A disabled button shows its disabled picture and takes no touches.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }

  void addTouchEventListener(Callback cb) { callback_ = std::move(cb); }

  /// True while a touch that began on the button is held on it.
  bool isHighlighted() const { return tracking_ && inside_ && !cancelledByScroll_; }
  /// True when the world point would hit the button now (visible, touch on, inside its
  /// content rectangle and inside every clipping ancestor).
  bool hitTest(Vec2 world) const;

  void draw(Renderer& r, const Affine& world) override;
  std::string describe() const override;
  void onExit() override;

 private:
  bool touchBegan(Touch* t);
  void touchMoved(Touch* t);
  void touchFinished(Touch* t, bool cancelled);
  void setPressedLook(bool on);
  void fire(TouchEventType type);
  void stopFollowing();
  const WidgetPicture& shown() const;

  WidgetPicture normal_, pressed_, disabled_;
  float zoom_ = 0;
  bool touchEnabled_ = true;
  bool enabled_ = true;
  Callback callback_;
  RefPtr<TouchListener> listener_;

  // The touch being followed.
  bool tracking_ = false;
  int touchId_ = 0;
  bool inside_ = false;
  bool cancelledByScroll_ = false;
  Touch lastTouch_;
  RefPtr<ScrollView> scroll_;
  bool zoomed_ = false;
  float baseScaleX_ = 1, baseScaleY_ = 1;
};

}  // namespace engine
