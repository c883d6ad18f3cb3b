/*
 * Finds font files, decodes UTF-8 and turns code points into cropped bitmaps in one shared square
 * texture. A Get that misses its cache opens a face for the size, outline and slant, renders the
 * glyph, finds its ink, packs that onto a shelf and copies it in. Glyph records, faces, shelf
 * position and texture depend on each other, so Clear resets them together and raises the
 * generation.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "core/Log.h"

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;

std::vector<std::string>& SearchDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

FontRef Named(const char* file) {
  const std::string path = Font::Locate(file);
  if (path.empty()) {
    Log::Error(std::string("The font ") + file + " was not found in the font folders (fonts-dejavu-core).");
    return nullptr;
  }
  return std::make_shared<Font>(path);
}

// Runs once and keeps its answer, so after a failed start no later call tries again.
bool InitTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

}  // namespace

Font::Font(std::string path) : path_(std::move(path)) {
  static std::atomic<uint32_t> next{1};
  id_ = next++;
}

void Font::AddSearchDirectory(std::string dir) { SearchDirs().push_back(std::move(dir)); }

std::string Font::Locate(std::string_view fileName) {
  // A copy, so the system folders added below do not pile up in the shared list on each call.
  std::vector<std::string> dirs = SearchDirs();
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                        "/usr/local/share/fonts"})
    dirs.emplace_back(d);
  std::error_code ec;
  for (const std::string& d : dirs) {
    const std::filesystem::path p = std::filesystem::path(d) / std::string(fileName);
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

// The static keeps the first answer, null included, so AddSearchDirectory has an effect here only
// before the first call.
FontRef Font::Sans() {
  static FontRef f = Named("DejaVuSans.ttf");
  return f;
}

FontRef Font::SansBold() {
  static FontRef f = Named("DejaVuSans-Bold.ttf");
  return f;
}

// The caller must make sure i is inside s. The lead byte gives the number of bytes to follow and
// the mask for its own bits: E2 82 AC has extra 2 and mask 0x0F, so cp goes 0x2, 0x82, 0x20AC.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  const int extra = b >= 0xF8 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so the next call reads it as a lead byte.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

struct GlyphAtlas::Face {
  TTF_Font* font = nullptr;
  ~Face() {
    if (font) TTF_CloseFont(font);
  }
};

GlyphAtlas::GlyphAtlas() {
  texture_ = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
  texture_->name = "glyph atlas";
  texture_->SetWrapMode(TextureWrapMode::Clamp);
  // Empty texels are white too, so filtering at a glyph's edge fades only the alpha and does not
  // darken the colour.
  std::vector<Color32> clear(static_cast<size_t>(kAtlasSize) * kAtlasSize, Color32{255, 255, 255, 0});
  texture_->SetPixels32(std::move(clear));
  texture_->Apply();
}

GlyphAtlas& GlyphAtlas::Instance() {
  static auto* atlas = new GlyphAtlas();
  return *atlas;
}

void GlyphAtlas::Clear() {
  glyphs_.clear();
  faces_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  std::vector<Color32> clear(static_cast<size_t>(kAtlasSize) * kAtlasSize, Color32{255, 255, 255, 0});
  texture_->SetPixels32(std::move(clear));
  texture_->Apply();
  ++generation_;
}

GlyphAtlas::Face* GlyphAtlas::FaceFor(const Font& font, int pixelSize, int outline, bool italic) {
  const FaceKey key{font.id(), pixelSize, outline, italic};
  auto it = faces_.find(key);
  // A face that failed to open stays in the map with a null font, so until a Clear the error is
  // logged once and not for every glyph.
  if (it != faces_.end()) return it->second->font ? it->second.get() : nullptr;
  auto face = std::make_shared<Face>();
  if (InitTtf()) {
    face->font = TTF_OpenFont(font.path().c_str(), pixelSize);
    if (!face->font) {
      Log::Error("The font " + font.path() + " could not be opened: " + TTF_GetError());
    } else {
      TTF_SetFontHinting(face->font, TTF_HINTING_LIGHT);
      if (italic) TTF_SetFontStyle(face->font, TTF_STYLE_ITALIC);
      if (outline > 0) TTF_SetFontOutline(face->font, outline);
    }
  }
  faces_[key] = face;
  return face->font ? face.get() : nullptr;
}

FontMetrics GlyphAtlas::Metrics(const Font& font, int pixelSize) {
  FontMetrics m;
  if (Face* f = FaceFor(font, pixelSize, 0, false)) {
    m.ascent = static_cast<float>(TTF_FontAscent(f->font));
    m.descent = static_cast<float>(-TTF_FontDescent(f->font));
    m.lineSkip = static_cast<float>(TTF_FontLineSkip(f->font));
  }
  return m;
}

// Fills shelves left to right, each new one above the tallest glyph of the last, with a pixel
// between neighbours so filtering does not mix them. On an empty atlas a glyph 10 wide lands at x
// 1 and leaves shelfX_ at 11, so the next starts at 12.
bool GlyphAtlas::Pack(int w, int h, int& x, int& y) {
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize) return false;
  x = shelfX_ + 1;
  y = shelfY_ + 1;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

// The reference survives later insertions into the map but not a Clear, which a later Get causes
// when the atlas is full.
const Glyph& GlyphAtlas::Get(const Font& font, int pixelSize, int outline, bool italic, char32_t ch) {
  const Key key{font.id(), pixelSize, outline, italic, ch};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  Face* face = FaceFor(font, pixelSize, outline, italic);
  // Advance and bearings come from the face without outline, so outlined and plain text keep the
  // same spacing.
  Face* plain = outline > 0 ? FaceFor(font, pixelSize, 0, italic) : face;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (face && plain && TTF_GlyphIsProvided32(plain->font, ch) &&
      TTF_GlyphMetrics32(plain->font, ch, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.advance = static_cast<float>(advance);
    // A space, or a glyph without ink, stays valid with an empty box and still has its advance.
    SDL_Surface* s = ch == U' ' ? nullptr : TTF_RenderGlyph32_Blended(face->font, ch, SDL_Color{255, 255, 255, 255});
    g.valid = true;
    if (s) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
      SDL_FreeSurface(s);
      if (rgba) {
        SDL_LockSurface(rgba);
        const auto* px = static_cast<const uint8_t*>(rgba->pixels);
        // The ink's box in the cell.
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        for (int y = 0; y < rgba->h; ++y)
          for (int x = 0; x < rgba->w; ++x)
            if (px[y * rgba->pitch + x * 4 + 3]) {
              x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        if (x1 >= x0) {
          const int w = x1 - x0 + 1, h = y1 - y0 + 1;
          int ax = 0, ay = 0;
          if (!Pack(w, h, ax, ay)) {
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
            // With no glyphs stored there is nothing left to clear, so this test also keeps the
            // retry below from repeating without end.
            if (glyphs_.empty() || w + 2 > kAtlasSize || h + 2 > kAtlasSize) {
              // Larger than the whole atlas: it cannot be drawn.
              g.valid = false;
              return glyphs_.emplace(key, g).first->second;
            }
            // Full: start again; texts notice the new generation and lay out again.
            Log::Warning("The glyph atlas is full: it starts again.");
            Clear();
            // The face pointers died with Clear, so the whole lookup starts over.
            return Get(font, pixelSize, outline, italic, ch);
          }
          // Rows go in bottom up: the atlas's row 0 is its bottom.
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              const uint8_t a = px[(y0 + y) * rgba->pitch + (x0 + x) * 4 + 3];
              texture_->SetPixel32(ax + x, ay + (h - 1 - y), Color32{255, 255, 255, a});
            }
          texture_->Apply();
          const float inv = 1.0f / kAtlasSize;
          g.uv = {ax * inv, ay * inv, w * inv, h * inv};
          // The cell's top is the ascent above the baseline (the outline's cell is wider by the
          // outline on each side); its left is the pen less any overhang.
          const float ascent = static_cast<float>(TTF_FontAscent(plain->font));
          const float cellLeft = static_cast<float>(std::min(minx, 0) - outline);
          const float cellTop = ascent + static_cast<float>(outline);
          g.x = cellLeft + static_cast<float>(x0);
          // With ascent 20, outline 2, y0 5 and h 14 the cell top is 22 and the ink's bottom lies
          // 3 above the baseline.
          g.y = cellTop - static_cast<float>(y0 + h);
          g.width = static_cast<float>(w);
          g.height = static_cast<float>(h);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
      }
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
