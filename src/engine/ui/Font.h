#pragma once
// Fonts on SDL2_ttf and the glyph atlas every text draws from. Glyphs are rasterised at the
// output's pixel size (with or without an outline, upright or slanted) into one RGBA texture:
// white, coverage in alpha, cropped to their ink. A full atlas is cleared and its generation
// bumped, so texts lay themselves out again.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

class Font {
 public:
  explicit Font(std::string path);
  const std::string& path() const { return path_; }
  // Unique for the life of the program (the atlas keys its glyphs by it).
  uint32_t id() const { return id_; }

  // DejaVu Sans and DejaVu Sans Bold, found in the font folders (null, logged once, when absent).
  static std::shared_ptr<Font> Sans();
  static std::shared_ptr<Font> SansBold();
  // Folders searched before the system's font folders.
  static void AddSearchDirectory(std::string dir);
  // The first existing file of that name in the font folders; empty when none.
  static std::string Locate(std::string_view fileName);

 private:
  std::string path_;
  uint32_t id_;
};
using FontRef = std::shared_ptr<Font>;

struct Glyph {
  bool valid = false;  // false: the font cannot draw it (or no font)
  Rect uv;             // in the atlas
  // Ink box relative to the pen on the baseline, pixels, y up.
  float x = 0, y = 0, width = 0, height = 0;
  float advance = 0;  // pixels
};

struct FontMetrics {
  float ascent = 0, descent = 0, lineSkip = 0;  // pixels; descent positive below the baseline
};

class GlyphAtlas {
 public:
  static GlyphAtlas& Instance();
  const TextureRef& texture() const { return texture_; }
  uint64_t generation() const { return generation_; }
  // The glyph of one code point at a pixel size, rasterised on first use.
  const Glyph& Get(const Font& font, int pixelSize, int outline, bool italic, char32_t ch);
  FontMetrics Metrics(const Font& font, int pixelSize);
  // Glyphs rasterised so far (tests watch it).
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }
  // Drops every glyph and face (tests, or a full atlas).
  void Clear();

 private:
  GlyphAtlas();
  struct Face;
  Face* FaceFor(const Font& font, int pixelSize, int outline, bool italic);
  bool Pack(int w, int h, int& x, int& y);
  using Key = std::tuple<uint32_t, int, int, bool, char32_t>;
  using FaceKey = std::tuple<uint32_t, int, int, bool>;
  std::map<Key, Glyph> glyphs_;
  std::map<FaceKey, std::shared_ptr<Face>> faces_;
  TextureRef texture_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  uint64_t generation_ = 1;
};

// The next code point of UTF-8 text from `i` (advanced); U+FFFD for a bad byte.
char32_t NextCodePoint(std::string_view s, size_t& i);

}  // namespace engine
