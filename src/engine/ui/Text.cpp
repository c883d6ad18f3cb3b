/*
 * Turns a string into textured quads in two stages. Layout cuts the text into elements, breaks
 * them into lines and stores positioned items; PopulateMesh then colours the items and hands them
 * to the geometry. EnsureLayout runs before drawing and measuring and skips Layout while the
 * stored key still matches, so a change to the text or a field takes effect at the next of those
 * calls. Colours, shadow and the visible character count are applied in PopulateMesh and cause no
 * new layout. Elements point at glyphs of the shared atlas, so a new atlas generation forces a
 * layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Marks a run without a colour tag; the real colour is filled in when the mesh is made.
constexpr Color kNoColor{-1, -1, -1, -1};
// Glyphs are rasterised at most this many pixels high (a close camera or a huge size draws
// them scaled up), so every glyph fits the atlas.
constexpr int kMaxPixelSize = 256;
int PixelSize(float size, float ppu) {
  const float px = std::round(size * ppu);
  // The cap at 1e6 comes before the cast, since converting a float too large for an int is
  // undefined. Size 36 at 1.5 pixels per unit gives 54.
  return std::clamp(std::isfinite(px) ? static_cast<int>(std::min(px, 1e6f)) : 1, 1, kMaxPixelSize);
}
// Pixels per unit of the glyphs of that size: the output's, unless the pixel size was clamped.
float GlyphPpu(float size, float ppu) {
  const float raw = size * ppu;
  // Size 600 at ppu 1 is rasterised at 256 pixels, so this returns 256/600; dividing glyph pixels
  // by it gives back 600 units.
  if ((raw >= 0.5f && raw < kMaxPixelSize + 0.5f) || size <= 0) return ppu;
  return static_cast<float>(PixelSize(size, ppu)) / size;
}
int OutlinePixels(float width, float ppu) {
  // A thin outline never rounds away: width 0.2 at ppu 1 still gets one pixel.
  return width > 0 ? std::clamp(static_cast<int>(std::lround(width * ppu)), 1, 64) : 0;
}
}  // namespace

// One shown character: a glyph, space, line break or inline sprite. Measures are in units, and x
// counts from the left of its line.
struct Text::Element {
  float x = 0, advance = 0, ascent = 0, lineSkip = 0;
  const Glyph* fill = nullptr;
  const Glyph* outline = nullptr;
  SpriteRef sprite;
  float spriteSize = 0;
  Color color;
  float ppu = 1;
  bool space = false, newline = false;
  int line = 0;
};

struct Text::Line {
  int first = 0, end = 0;  // elements [first, end)
  float width = 0, ascent = 0, height = 0;
};

// Element and Line are only declared in the header, so the constructor and destructor must be
// defined here, where the vectors' element types are complete.
Text::Text() : els_(std::make_unique<std::vector<Element>>()), lines_(std::make_unique<std::vector<Line>>()) {}
Text::~Text() = default;

void Text::SetText(std::string_view value) {
  if (text_ == value) return;
  text_.assign(value);
}

namespace {
struct DefaultInline {
  std::function<SpriteAtlasRef()> source;
  SpriteAtlasRef atlas;
  // Tells "not asked yet" from "asked and got null", so a source without an atlas is not asked
  // again.
  bool asked = false;
};
DefaultInline& Default() {
  static DefaultInline d;
  return d;
}
}  // namespace

void Text::SetDefaultSpriteAtlas(std::function<SpriteAtlasRef()> source) {
  DefaultInline& d = Default();
  d.source = std::move(source);
  d.atlas = nullptr;
  d.asked = false;
}

const SpriteAtlasRef& Text::InlineAtlas() const {
  if (spriteAtlas) return spriteAtlas;
  DefaultInline& d = Default();
  if (!d.asked && d.source) {
    // Set before the call, so a source that itself lays out a text does not enter the source a
    // second time.
    d.asked = true;
    d.atlas = d.source();
  }
  return d.atlas;
}

void Text::EnsureLayout(float ppu) {
  RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  const Key& k = key_;
  const FontRef regular = font ? font : Font::Sans();
  // Anything new that moves or resizes glyphs must be compared here and stored at the end of
  // Layout, or texts keep a stale layout.
  const bool same = layoutCount_ > 0 && k.text == text_ && k.fontSize == fontSize && k.width == r.width &&
                    k.height == r.height && k.ppu == ppu && k.lineSpacing == lineSpacing && k.outline == outlineWidth &&
                    k.bold == bold && k.rich == richText && k.wrap == wrap &&
                    k.alignment == static_cast<int>(alignment) && k.font == regular.get() &&
                    k.atlas == InlineAtlas().get() && k.atlasGeneration == GlyphAtlas::Instance().generation();
  if (same) return;
  Layout(r.width, r.height, ppu);
}

void Text::Layout(float width, float height, float ppu) {
  ++layoutCount_;
  GlyphAtlas& atlas = GlyphAtlas::Instance();
  // The elements keep pointers to glyphs, which are relied on only while this number stands.
  const uint64_t generation = atlas.generation();
  ppu = ppu > 0 ? ppu : 1.0f;
  items_.clear();
  if (richText) {
    RichText::Parse(text_, fontSize, kNoColor, bold, runs_);
  } else {
    // Plain text takes the same path as one run. Each field used later is set, as the entry may be
    // left over from an earlier parse.
    runs_.resize(1);
    RichRun& r = runs_[0];
    r.kind = RichRun::Kind::Text;
    r.italic = false;
    r.text = text_;
    r.size = fontSize;
    r.color = kNoColor;
    r.bold = bold;
  }
  const FontRef regular = font ? font : Font::Sans();
  // A font set on the text serves bold runs too; only the defaults have a separate bold face.
  const FontRef heavy = font ? font : Font::SansBold();

  std::vector<Element>& els = *els_;
  els.clear();
  // Measures for lines with nothing tall in them, so an empty text or a blank line still has the
  // height of the base font.
  float baseAscent = 0, baseSkip = 0;
  if (regular) {
    const int px = PixelSize(fontSize, ppu);
    const float k = GlyphPpu(fontSize, ppu);
    const FontMetrics m = atlas.Metrics(*regular, px);
    baseAscent = m.ascent / k;
    baseSkip = m.lineSkip / k;
  }
  for (const RichRun& run : runs_) {
    if (run.kind == RichRun::Kind::Space) {
      Element e;
      e.advance = run.size;
      e.space = true;
      els.push_back(e);
      continue;
    }
    if (run.kind == RichRun::Kind::Sprite) {
      const SpriteAtlasRef& inline_ = InlineAtlas();
      SpriteRef s = inline_ ? inline_->GetSprite(run.text) : nullptr;
      // An unknown sprite leaves no element and is not counted as a character; the height test
      // also guards the division below.
      if (!s || s->rect.height <= 0) continue;
      Element e;
      e.sprite = s;
      e.spriteSize = run.size;
      // Keeps the sprite's proportions: a 32 by 16 sprite at size 40 is 80 wide, with 32 units
      // above the baseline and 8 below.
      e.advance = run.size * s->rect.width / s->rect.height;
      e.ascent = run.size * 0.8f;
      e.lineSkip = run.size * 1.17f;
      e.color = run.color;
      els.push_back(e);
      continue;
    }
    const FontRef& f = run.bold ? heavy : regular;
    if (!f) continue;
    const int px = PixelSize(run.size, ppu);
    const float k = GlyphPpu(run.size, ppu);
    const int outlinePx = OutlinePixels(outlineWidth, k);
    const FontMetrics m = atlas.Metrics(*f, px);
    size_t i = 0;
    while (i < run.text.size()) {
      const char32_t ch = NextCodePoint(run.text, i);
      Element e;
      e.ppu = k;
      e.color = run.color;
      e.ascent = m.ascent / k;
      e.lineSkip = m.lineSkip / k;
      if (ch == U'\n') {
        e.newline = true;
        els.push_back(e);
        continue;
      }
      // Dropped, so "\r\n" counts as one line break.
      if (ch == U'\r') continue;
      const Glyph& g = atlas.Get(*f, px, 0, run.italic, ch == U'\t' ? U' ' : ch);
      if (atlas.generation() != generation) {
        // The atlas started again under this layout: lay out afresh against the new one.
        Layout(width, height, ppu);
        // The nested call has refilled runs_ and els_, which this loop still refers to, and has
        // stored the key, so nothing may follow it.
        return;
      }
      if (!g.valid) continue;
      e.fill = &g;
      e.advance = g.advance / k;
      e.space = ch == U' ' || ch == U'\t';
      if (outlinePx > 0 && !e.space) {
        e.outline = &atlas.Get(*f, px, outlinePx, run.italic, ch);
        if (atlas.generation() != generation) {
          Layout(width, height, ppu);
          return;
        }
      }
      els.push_back(e);
    }
  }

  // Lines: greedy, breaking after the last space that fits (or before a word longer than the line).
  std::vector<Line>& lines = *lines_;
  lines.clear();
  Line cur;
  float x = 0;
  int lastSpace = -1;
  // Ends the line before `end` and starts the next at `next`; a line break or the space broken at
  // lies between them and belongs to neither line. A space counts only up to its left edge, so a
  // single trailing space does not widen the line.
  auto close = [&](int end, int next) {
    cur.end = end;
    cur.width = 0;
    for (int k = cur.first; k < end; ++k)
      cur.width =
          std::max(cur.width, els[static_cast<size_t>(k)].x +
                                  (els[static_cast<size_t>(k)].space ? 0 : els[static_cast<size_t>(k)].advance));
    lines.push_back(cur);
    cur = Line{};
    cur.first = next;
    lastSpace = -1;
  };
  // The longest stretch between line breaks as if never wrapped, for preferredWidth.
  float unwrapped = 0, run = 0;
  for (int i = 0; i < static_cast<int>(els.size()); ++i) {
    Element& e = els[static_cast<size_t>(i)];
    if (e.newline) {
      unwrapped = std::max(unwrapped, run);
      run = 0;
      close(i, i + 1);
      x = 0;
      continue;
    }
    run += e.advance;
    // Spaces may hang over the edge, and the first element of a line stays however wide it is, or
    // empty lines would be closed without end. The small tolerance lets text fit a width equal to
    // its own despite rounding.
    if (wrap && width > 0 && !e.space && x + e.advance > width + 1e-3f && i > cur.first) {
      if (lastSpace >= cur.first) {
        // With width 100 and every advance 20, "aaa bbb" overflows at the second b (100 + 20): the
        // line closes at the space, the first b moves to x 0 and the second follows at 20.
        const int from = lastSpace + 1;
        close(lastSpace, from);
        x = 0;
        for (int k = from; k < i; ++k) {
          els[static_cast<size_t>(k)].x = x;
          x += els[static_cast<size_t>(k)].advance;
        }
      } else {
        close(i, i);
        x = 0;
      }
    }
    e.x = x;
    x += e.advance;
    if (e.space) lastSpace = i;
  }
  unwrapped = std::max(unwrapped, run);
  // Runs even with no elements, so there is at least one line, and a text ending in a line break
  // gets an empty last one.
  close(static_cast<int>(els.size()), static_cast<int>(els.size()));

  float total = 0;
  for (Line& l : lines) {
    float asc = 0, skip = 0;
    for (int k = l.first; k < l.end; ++k) {
      asc = std::max(asc, els[static_cast<size_t>(k)].ascent);
      skip = std::max(skip, els[static_cast<size_t>(k)].lineSkip);
    }
    l.ascent = asc > 0 ? asc : baseAscent;
    l.height = (skip > 0 ? skip : baseSkip) * lineSpacing;
    total += l.height;
  }
  const int a = static_cast<int>(alignment);
  // Relies on the order of TextAnchor: MiddleRight is 5, so hx is 2 * 0.5 = 1 and vy is 1 * 0.5 =
  // 0.5.
  const float hx = (a % 3) * 0.5f, vy = (a / 3) * 0.5f;  // 0 upper/left .. 1 lower/right
  // Height runs upwards from the rectangle's bottom. Centred text 140 high in a height of 100
  // starts at 120 and spills 20 over each end.
  float top = height - (height - total) * vy;
  float widest = 0;
  for (const Line& l : lines) {
    const float baseline = top - l.ascent;
    const float left = (width - l.width) * hx;
    widest = std::max(widest, l.width);
    for (int k = l.first; k < l.end; ++k) {
      const Element& e = els[static_cast<size_t>(k)];
      const bool own = !(e.color == kNoColor);
      // Spaces and sprites are passed over, but k still counts them, so every item's index is its
      // place among all characters.
      if (!e.fill || e.fill->width <= 0) continue;
      if (e.outline && e.outline->width > 0) {
        const Glyph& g = *e.outline;
        items_.push_back({{left + e.x + g.x / e.ppu, baseline + g.y / e.ppu, g.width / e.ppu, g.height / e.ppu},
                          g.uv,
                          e.color,
                          own,
                          false,
                          true,
                          k});
      }
    }
    top -= l.height;
  }
  // Fills and sprites after every outline, so no outline covers a neighbour's fill.
  top = height - (height - total) * vy;
  for (const Line& l : lines) {
    const float baseline = top - l.ascent;
    const float left = (width - l.width) * hx;
    for (int k = l.first; k < l.end; ++k) {
      const Element& e = els[static_cast<size_t>(k)];
      if (e.sprite) {
        const bool own = !(e.color == kNoColor);
        items_.push_back({{left + e.x, baseline - e.spriteSize * 0.2f, e.advance, e.spriteSize},
                          e.sprite->uv(),
                          own ? e.color : Color::white(),
                          own,
                          true,
                          false,
                          k});
        continue;
      }
      if (!e.fill || e.fill->width <= 0) continue;
      const Glyph& g = *e.fill;
      items_.push_back({{left + e.x + g.x / e.ppu, baseline + g.y / e.ppu, g.width / e.ppu, g.height / e.ppu},
                        g.uv,
                        e.color,
                        !(e.color == kNoColor),
                        false,
                        false,
                        k});
    }
    top -= l.height;
  }
  size_ = {widest, total};
  unwrappedWidth_ = unwrapped;
  lineCount_ = static_cast<int>(lines.size());
  characterCount_ = static_cast<int32_t>(els.size());

  key_.text = text_;
  key_.fontSize = fontSize;
  key_.width = width;
  key_.height = height;
  key_.ppu = ppu;
  key_.lineSpacing = lineSpacing;
  key_.outline = outlineWidth;
  key_.bold = bold;
  key_.rich = richText;
  key_.wrap = wrap;
  key_.alignment = a;
  key_.font = regular.get();
  key_.atlas = InlineAtlas().get();
  key_.atlasGeneration = atlas.generation();
}

void Text::PopulateMesh(UIGeometry& out, float pixelsPerUnit) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  EnsureLayout(pixelsPerUnit);
  // Kept for the measuring methods that take no scale, so they reuse this layout.
  lastPpu_ = pixelsPerUnit;
  const Vector2 o = rt->rect().min();
  const TextureRef* glyphs = &GlyphAtlas::Instance().texture();
  const SpriteAtlasRef& inline_ = InlineAtlas();
  const TextureRef* sprites = inline_ ? &inline_->texture() : nullptr;
  const Material* mat = material.get();
  auto quad = [&](const Item& it, Vector2 shift, Color c) {
    const Rect r{o.x + it.rect.x + shift.x, o.y + it.rect.y + shift.y, it.rect.width, it.rect.height};
    out.AddQuad(it.sprite ? sprites : glyphs, mat, r, it.uv, c);
  };
  const bool hasOutline = outlineWidth > 0;
  // Spaces and line breaks use up the count: a limit of 2 on "a b" shows only the a.
  const auto hidden = [this](const Item& it) { return maxVisibleCharacters >= 0 && it.index >= maxVisibleCharacters; };
  if (shadow) {
    for (const Item& it : items_) {
      if (hidden(it)) continue;
      // The shadow takes the outline's shape where there is one.
      if (hasOutline ? !it.outline && !it.sprite : it.outline) continue;
      Color c = shadowColor;
      // Fades with the text: a shadow alpha of 0.5 under a text alpha of 0.5 gives 0.25.
      c.a *= color.a;
      quad(it, shadowOffset, c);
    }
  }
  for (const Item& it : items_) {
    if (hidden(it)) continue;
    Color c;
    if (it.outline) {
      c = outlineColor;
      // A colour tag lends the outline only its alpha, never its hue.
      c.a *= color.a * (it.ownColor ? it.color.a : 1.0f);
    } else if (it.ownColor) {
      c = it.color;
      c.a *= color.a;
    } else {
      // An untagged sprite is drawn white to keep its own colours and takes only the text's alpha.
      c = it.sprite ? Color(1, 1, 1, color.a) : color;
    }
    if (it.sprite && !sprites) continue;
    quad(it, {0, 0}, c);
  }
}

Vector2 Text::textSize(float pixelsPerUnit) {
  // Only one layout is kept, so asking at another scale than the mesh's makes the next
  // PopulateMesh lay out again.
  EnsureLayout(pixelsPerUnit);
  return size_;
}

int32_t Text::characterCount() {
  EnsureLayout(lastPpu_);
  return characterCount_;
}

float Text::preferredWidth() {
  EnsureLayout(lastPpu_);
  // When wrapping, size_.x is already limited by the present rectangle, so the unwrapped width is
  // what the text would like to have.
  return wrap ? std::max(unwrappedWidth_, size_.x) : size_.x;
}

float Text::preferredHeight() {
  // With wrapping on, the height follows from the rectangle's current width, so set the width
  // first.
  EnsureLayout(lastPpu_);
  return size_.y;
}

}  // namespace engine
