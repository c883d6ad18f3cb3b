/*
 * Reads the lesson list and the captions, then paints a lesson's pictures in plain memory as RGBA
 * bytes. ReadLessons checks the size and rate that the painter later divides by and draws with. A
 * LessonPainter loads its font once in Ready; Paint then copies or halves the game's frame and
 * lays the title band, the title and the progress bar over it, in that order. Everything drawn on
 * top of the frame goes through Blend, which clips to the picture.
 */
#include "Lesson.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "menus/skillschool/SubRip.h"

namespace videogen {
namespace {

struct Rgb {
  int r, g, b;
};

// Mixes c over one pixel by alpha and leaves the pixel opaque. Points outside the picture are
// skipped, so callers may pass text that hangs over an edge. Red 10 at alpha 110 over 255 gives
// (10 * 110 + 255 * 145) / 255 = 149.
void Blend(std::vector<uint8_t>& px, int w, int h, int x, int y, Rgb c, int alpha) {
  if (x < 0 || y < 0 || x >= w || y >= h || alpha <= 0) return;
  uint8_t* p = &px[size_t((y * w + x) * 4)];
  const int a = std::min(alpha, 255);
  p[0] = uint8_t((c.r * a + p[0] * (255 - a)) / 255);
  p[1] = uint8_t((c.g * a + p[1] * (255 - a)) / 255);
  p[2] = uint8_t((c.b * a + p[2] * (255 - a)) / 255);
  p[3] = 255;
}

// x1 and y1 are exclusive. Clamping the loops keeps a large rectangle from walking pixels that
// Blend would drop.
void FillRect(std::vector<uint8_t>& px, int w, int h, int x0, int y0, int x1, int y1, Rgb c, int alpha = 255) {
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) Blend(px, w, h, x, y, c, alpha);
}

// The first directory that holds the file wins; an empty result means none does. The error_code
// overload makes a missing directory count as "no" instead of throwing.
std::string FindFont(const char* name) {
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"}) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

}  // namespace

LessonSet ReadLessons(const nlohmann::json& j) {
  LessonSet set;
  if (!j.is_object() || !j.contains("lessons") || !j["lessons"].is_array())
    throw std::runtime_error("the lessons file needs a \"lessons\" array");
  set.seconds = j.value("seconds", 15.0);
  set.width = j.value("width", 640);
  set.height = j.value("height", 360);
  set.fps = j.value("fps", 30);
  set.music = j.value("music", std::string());
  set.musicVolume = j.value("musicVolume", 0.3f);
  // Sides must be multiples of 4: 640x360 passes, 642x360 does not. The positive rate and length
  // matter to Paint, which divides by both.
  if (set.seconds <= 0 || set.seconds > 120 || set.width < 16 || set.height < 16 || set.width > 1920 ||
      set.height > 1080 || set.width % 4 || set.height % 4 || set.fps < 1 || set.fps > 60)
    throw std::runtime_error("the lessons' length, size or rate is out of range");
  for (const auto& l : j["lessons"]) {
    LessonRecipe r{l.value("skillID", std::string()), l.value("title", std::string())};
    // Without slashes, backslashes or dots, a skillID cannot carry a directory or an extension.
    if (r.skillID.empty() || r.skillID.find_first_of("/\\.") != std::string::npos)
      throw std::runtime_error("a lesson has no plain skillID");
    set.lessons.push_back(std::move(r));
  }
  return set;
}

std::vector<Caption> ReadCaptions(const std::string& srt) {
  std::vector<Caption> out;
  const SubRipParser parser(srt);
  for (const auto& b : parser.blocks()) out.push_back({b.from, b.to, b.text});
  return out;
}

struct LessonPainter::Fonts {
  TTF_Font* title = nullptr;
  ~Fonts() {
    if (title) TTF_CloseFont(title);
  }
};

// The set is kept by reference and must outlive the painter; the lesson is copied.
LessonPainter::LessonPainter(const LessonSet& set, const LessonRecipe& lesson) : set_(set), lesson_(lesson) {}

LessonPainter::~LessonPainter() { delete fonts_; }

// Later calls return at once when the font is loaded. After a failure fonts_ stays null, so
// another call tries again.
bool LessonPainter::Ready() {
  if (fonts_) return true;
  if (!TTF_WasInit() && TTF_Init() != 0) return error_ = std::string("no fonts: ") + TTF_GetError(), false;
  const std::string bold = FindFont("DejaVuSans-Bold.ttf");
  if (bold.empty()) return error_ = "the DejaVu fonts are not installed (fonts-dejavu-core)", false;
  auto* fonts = new Fonts;
  fonts->title = TTF_OpenFont(bold.c_str(), set_.height / 12);
  if (!fonts->title) {
    delete fonts;
    return error_ = std::string("cannot open the fonts: ") + TTF_GetError(), false;
  }
  fonts_ = fonts;
  return true;
}

namespace {

// Text centred at (cx, top), blended into the picture; lines split at "\n".
void DrawText(std::vector<uint8_t>& px, int w, int h, TTF_Font* font, const std::string& text, int cx, int top,
              Rgb colour) {
  int y = top;
  size_t start = 0;
  // "A\nB" gives end 1 and start 2, then end 3 and start 4, which ends the loop. A missing "\n"
  // yields npos, which min turns into the text's size.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // An empty line has no width to render, so it only moves the pen down.
    if (line.empty()) {
      y += TTF_FontLineSkip(font);
      continue;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, so byte 3 below is the
    // glyph's coverage.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) continue;
    const int x0 = cx - c->w / 2;
    for (int yy = 0; yy < c->h; ++yy) {
      const auto* row = static_cast<const uint8_t*>(c->pixels) + yy * c->pitch;
      for (int xx = 0; xx < c->w; ++xx) {
        const int a = row[xx * 4 + 3];
        // The shadow lands 2 right and 2 down, on a pixel this loop reaches later, so the glyph's
        // own colour goes over it.
        Blend(px, w, h, x0 + xx + 2, y + yy + 2, {0, 0, 0}, a / 2);  // shadow
        Blend(px, w, h, x0 + xx, y + yy, colour, a);
      }
    }
    y += TTF_FontLineSkip(font);
    SDL_FreeSurface(c);
  }
}

}  // namespace

bool LessonPainter::Paint(int n, const std::vector<uint8_t>& scene, int sceneWidth, int sceneHeight,
                          std::vector<uint8_t>& px) {
  const int w = set_.width, h = set_.height;
  // Checked before px is touched, because Halve indexes the scene by these sides without looking
  // at its length.
  if (scene.size() != size_t(sceneWidth) * size_t(sceneHeight) * 4) return false;
  if (sceneWidth == w && sceneHeight == h)
    px = scene;
  else if (sceneWidth == 2 * w && sceneHeight == 2 * h)
    px = Halve(scene, sceneWidth, sceneHeight);
  else
    return false;
  const double t = double(n) / set_.fps;
  const double s = h / 360.0;  // drawing scale
  // The title on a band that keeps it readable over the snow and the sky.
  if (fonts_) {
    FillRect(px, w, h, 0, 0, w, int(14 * s) + TTF_FontLineSkip(fonts_->title) + int(6 * s), {10, 20, 40}, 110);
    DrawText(px, w, h, fonts_->title, lesson_.title, w / 2, int(14 * s), {255, 255, 255});
  }
  // The lesson's progress along the top.
  const int done = int(w * std::min(1.0, t / set_.seconds));
  FillRect(px, w, h, 0, 0, done, int(4 * s), {255, 200, 40});
  return true;
}

// Each output byte is the mean of four, per channel. An odd last column or row is dropped.
std::vector<uint8_t> Halve(const std::vector<uint8_t>& px, int w, int h) {
  const int hw = w / 2, hh = h / 2;
  std::vector<uint8_t> out(size_t(hw) * size_t(hh) * 4);
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += px[size_t(((2 * y + dy) * w + 2 * x + dx) * 4 + c)];
        // Adding 2 rounds to nearest: 10, 10, 11, 11 sum to 42, and 44 / 4 gives 11.
        out[size_t((y * hw + x) * 4 + c)] = uint8_t((sum + 2) / 4);
      }
  return out;
}

}  // namespace videogen
