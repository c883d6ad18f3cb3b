#pragma once
// A text on SDL2_ttf with the rich-text tags (RichText.h): wrapped at spaces to its rectangle's
// width (or only at line breaks), aligned in its rectangle, with an optional outline and drop
// shadow. Glyphs come from the shared glyph atlas at the canvas's pixel size; inline sprites
// from `spriteAtlas`, else the shared default atlas. The layout is kept and made again only when something it depends
// on changed (the text, its style, its rectangle's size, the pixel size or the atlas).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text();
  ~Text() override;
  const std::string& text() const { return text_; }
  void SetText(std::string_view value);

  // Null: DejaVu Sans (DejaVu Sans Bold when bold).
  FontRef font;
  float fontSize = 36.0f;
  bool bold = false;
  bool richText = true;
  bool wrap = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  // Outline in units around every glyph (0: none).
  float outlineWidth = 0.0f;
  Color outlineColor = Color::black();
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.5f};
  Vector2 shadowOffset{2, -2};
  // Inline sprites; null: the default atlas every text shares.
  SpriteAtlasRef spriteAtlas;
  // Where the default atlas comes from, asked when a text first needs it (null: none).
  static void SetDefaultSpriteAtlas(std::function<SpriteAtlasRef()> source);

  void PopulateMesh(UIGeometry& out, float pixelsPerUnit) override;
  float preferredWidth() override;
  float preferredHeight() override;

  // How many times the layout was made (tests watch it).
  uint64_t layoutCount() const { return layoutCount_; }
  // Width and height of the laid-out text, in units (lays out when needed).
  Vector2 textSize(float pixelsPerUnit = 1.0f);
  int lineCount() const { return lineCount_; }
  // Only the first this many of the shown characters are drawn; negative: all. The layout stays
  // the whole text's, so a text typed out does not move between lines as it grows.
  int32_t maxVisibleCharacters = -1;
  // The characters the layout shows: glyphs, spaces, line breaks and inline sprites, the tags
  // not counted (lays out when needed).
  int32_t characterCount();

 private:
  const SpriteAtlasRef& InlineAtlas() const;
  struct Item {
    Rect rect;  // units, relative to the rectangle's pivot
    Rect uv;
    Color color;
    bool ownColor;  // a colour tag: otherwise the text's colour
    bool sprite;    // from the sprite atlas (else the glyph atlas)
    bool outline;   // the outline pass of a glyph
    int32_t index;  // the character's place in the text
  };
  struct Key {
    std::string text;
    float fontSize = 0, width = 0, height = 0, ppu = 0, lineSpacing = 0, outline = 0;
    bool bold = false, rich = false, wrap = false;
    int alignment = 0;
    const Font* font = nullptr;
    const SpriteAtlas* atlas = nullptr;
    uint64_t atlasGeneration = 0;
  };
  struct Element;
  struct Line;
  void Layout(float width, float height, float ppu);
  void EnsureLayout(float ppu);
  std::string text_;
  Key key_;
  std::vector<RichRun> runs_;
  std::vector<Item> items_;
  // Kept between layouts, so laying out again allocates nothing once they have grown.
  std::unique_ptr<std::vector<Element>> els_;
  std::unique_ptr<std::vector<Line>> lines_;
  Vector2 size_;
  float unwrappedWidth_ = 0;
  float lastPpu_ = 1.0f;
  int lineCount_ = 0;
  int32_t characterCount_ = 0;
  uint64_t layoutCount_ = 0;
};

}  // namespace engine
