#pragma once
/// Text labels drawn from TrueType fonts, with outline and shadow.
#include <string>

#include "engine/core/node.h"
#include "engine/render/font.h"
#include "engine/render/font_layout.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// A line or block of text. Its content size is the text box: the fixed dimensions when
/// set, else the size of the text. It anchors at its centre. The text is rendered into a
/// picture (one pixel per design unit, padded for the outline and the shadow) whenever it
/// or its look changes, and drawn like a sprite: the node's colour and opacity tint it.
class Label : public Node {
 public:
  /// A label of a font file found by bare name (or an absolute path) at `size` pixels per
  /// em. A missing or broken font logs one line naming it; the label then shows nothing.
  static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                     float size, Size dimensions = {},
                                     TextHAlignment hAlign = TextHAlignment::Left,
                                     TextVAlignment vAlign = TextVAlignment::Top);
  Label();
  const char* kind() const override { return "Label"; }

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  /// Changes the font file and size.
  void setTTF(const std::string& fontFile, float size);
  const std::string& getFontFile() const { return fontFile_; }
  float getFontSize() const { return size_; }
  /// True when the font could be loaded.
  bool hasFont() const { return font_ != nullptr; }

  void setHorizontalAlignment(TextHAlignment a);
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  void setVerticalAlignment(TextVAlignment a);
  TextVAlignment getVerticalAlignment() const { return vAlign_; }
  void setAlignment(TextHAlignment h, TextVAlignment v);

  /// A fixed text box; a width above 0 wraps lines at spaces. 0 on an axis lets that side
  /// follow the text.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }

  /// Colour of the text itself (white by default).
  void setTextColor(Color4B c);
  Color4B getTextColor() const { return textColor_; }
  /// An outline `width` pixels wide around the glyphs, drawn under them.
  void enableOutline(Color4B color, float width);
  /// A copy of the text (with its outline) in `color`, moved by `offset` (y up) and blurred
  /// by `blur` pixels, drawn under everything else.
  void enableShadow(Color4B color, Vec2 offset = {2, -2}, float blur = 0);
  /// Removes outline and shadow.
  void disableEffect();
  bool isOutlined() const { return outlineWidth_ > 0; }
  bool isShadowed() const { return shadow_; }
  Color4B getOutlineColor() const { return outlineColor_; }
  float getOutlineWidth() const { return outlineWidth_; }

  /// Lines after wrapping.
  int getLineCount() const { return static_cast<int>(layout_.lines.size()); }
  /// The rendered picture, brought up to date; nullptr when there is nothing to show.
  Texture* getTexture();
  /// Where the picture's bottom-left corner lies in the label's own space.
  Vec2 getTextureOrigin();

  void draw(Renderer& r, const Affine& world) override;
  std::string describe() const override;

 private:
  void relayout();
  void render();

  std::string text_, fontFile_;
  float size_ = 12;
  RefPtr<Font> font_;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  Size dimensions_;
  Color4B textColor_{255, 255, 255, 255};
  Color4B outlineColor_{0, 0, 0, 255};
  float outlineWidth_ = 0;
  bool shadow_ = false;
  Color4B shadowColor_{0, 0, 0, 255};
  Vec2 shadowOffset_;
  float shadowBlur_ = 0;

  TextLayout layout_;
  RefPtr<Texture> texture_;
  Vec2 textureOrigin_;
  bool dirty_ = true;
};

}  // namespace engine
