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

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  int r, g, b;
};

void Blend(std::vector<uint8_t>& px, int w, int h, int x, int y, Rgb c, int alpha) {
  if (x < 0 || y < 0 || x >= w || y >= h || alpha <= 0) return;
  uint8_t* p = &px[size_t((y * w + x) * 4)];
  const int a = std::min(alpha, 255);
  p[0] = uint8_t((c.r * a + p[0] * (255 - a)) / 255);
  p[1] = uint8_t((c.g * a + p[1] * (255 - a)) / 255);
  p[2] = uint8_t((c.b * a + p[2] * (255 - a)) / 255);
  p[3] = 255;
}

void FillRect(std::vector<uint8_t>& px, int w, int h, int x0, int y0, int x1, int y1, Rgb c, int alpha = 255) {
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) Blend(px, w, h, x, y, c, alpha);
}

// A rectangle of half sizes (hw, hh) at (cx, cy) turned by `angle` (radians, counter-clockwise
// on screen), squashed across by `squash` (a whip's roll).
void FillTurned(std::vector<uint8_t>& px, int w, int h, double cx, double cy, double hw, double hh, double angle,
                Rgb c) {
  const double ca = std::cos(angle), sa = std::sin(angle);
  const int r = int(std::ceil(std::hypot(hw, hh))) + 1;
  for (int y = int(cy) - r; y <= int(cy) + r; ++y)
    for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double u = dx * ca - dy * sa, v = dx * sa + dy * ca;
      if (std::fabs(u) <= hw && std::fabs(v) <= hh) Blend(px, w, h, x, y, c, 255);
    }
}

void FillCircle(std::vector<uint8_t>& px, int w, int h, double cx, double cy, double radius, Rgb c) {
  for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
    for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x)
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) Blend(px, w, h, x, y, c, 255);
}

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
  if (set.seconds <= 0 || set.seconds > 120 || set.width < 16 || set.height < 16 || set.width > 1920 ||
      set.height > 1080 || set.width % 4 || set.height % 4 || set.fps < 1 || set.fps > 60)
    throw std::runtime_error("the lessons' length, size or rate is out of range");
  for (const auto& l : j["lessons"]) {
    LessonRecipe r{l.value("skillID", std::string()), l.value("title", std::string()), l.value("motion", std::string())};
    static const char* kMotions[] = {"lean", "brake", "wheelie", "scrub", "whip"};
    if (r.skillID.empty() || r.skillID.find_first_of("/\\.") != std::string::npos)
      throw std::runtime_error("a lesson has no plain skillID");
    if (std::none_of(std::begin(kMotions), std::end(kMotions), [&](const char* m) { return r.motion == m; }))
      throw std::runtime_error("lesson " + r.skillID + " has an unknown motion '" + r.motion + "'");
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
  TTF_Font* caption = nullptr;
  ~Fonts() {
    if (title) TTF_CloseFont(title);
    if (caption) TTF_CloseFont(caption);
  }
};

LessonPainter::LessonPainter(const LessonSet& set, const LessonRecipe& lesson, std::vector<Caption> captions)
    : set_(set), lesson_(lesson), captions_(std::move(captions)) {}

LessonPainter::~LessonPainter() { delete fonts_; }

bool LessonPainter::Ready() {
  if (fonts_) return true;
  if (!TTF_WasInit() && TTF_Init() != 0) return error_ = std::string("no fonts: ") + TTF_GetError(), false;
  const std::string bold = FindFont("DejaVuSans-Bold.ttf"), plain = FindFont("DejaVuSans.ttf");
  if (bold.empty() || plain.empty()) return error_ = "the DejaVu fonts are not installed (fonts-dejavu-core)", false;
  fonts_ = new Fonts;
  fonts_->title = TTF_OpenFont(bold.c_str(), set_.height / 12);
  fonts_->caption = TTF_OpenFont(plain.c_str(), set_.height / 18);
  if (!fonts_->title || !fonts_->caption) return error_ = std::string("cannot open the fonts: ") + TTF_GetError(), false;
  return true;
}

namespace {

// Text centred at (cx, top), blended into the picture; lines split at "\n".
void DrawText(std::vector<uint8_t>& px, int w, int h, TTF_Font* font, const std::string& text, int cx, int top,
              Rgb colour) {
  int y = top;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) {
      y += TTF_FontLineSkip(font);
      continue;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) continue;
    const int x0 = cx - c->w / 2;
    for (int yy = 0; yy < c->h; ++yy) {
      const auto* row = static_cast<const uint8_t*>(c->pixels) + yy * c->pitch;
      for (int xx = 0; xx < c->w; ++xx) {
        const int a = row[xx * 4 + 3];
        Blend(px, w, h, x0 + xx + 2, y + yy + 2, {0, 0, 0}, a / 2);  // shadow
        Blend(px, w, h, x0 + xx, y + yy, colour, a);
      }
    }
    y += TTF_FontLineSkip(font);
    SDL_FreeSurface(c);
  }
}

}  // namespace

void LessonPainter::Paint(int n, std::vector<uint8_t>& px) {
  const int w = set_.width, h = set_.height;
  px.assign(size_t(w) * size_t(h) * 4, 255);
  const double t = double(n) / set_.fps;
  const double s = h / 360.0;  // drawing scale

  // Sky and far hills.
  for (int y = 0; y < h; ++y) {
    const double k = double(y) / h;
    FillRect(px, w, h, 0, y, w, y + 1, {int(40 + 120 * k), int(80 + 120 * k), int(150 + 90 * k)});
  }
  for (int x = 0; x < w; ++x) {
    const double hill = h * 0.45 + 30 * s * std::sin((x + t * 15 * s) * 0.012 / s) + 18 * s * std::sin(x * 0.031 / s);
    FillRect(px, w, h, x, int(hill), x + 1, h, {200, 215, 235});
  }
  // The track: rolling snow that scrolls by at the skill's speed.
  double speed = 160 * s;
  if (lesson_.motion == "brake") speed *= 0.55 + 0.45 * std::cos(t * 2 * kPi / 5);
  double scroll = 160 * s * t;
  if (lesson_.motion == "brake") scroll = 160 * s * (0.55 * t + 0.45 * std::sin(t * 2 * kPi / 5) * 5 / (2 * kPi));
  auto ground = [&](double x) {
    const double u = (x + scroll) / s;
    return h * 0.72 + s * (28 * std::sin(u * 0.011) + 12 * std::sin(u * 0.027 + 1.3));
  };
  for (int x = 0; x < w; ++x) {
    const int g = int(ground(x));
    FillRect(px, w, h, x, g, x + 1, h, {245, 248, 252});
    FillRect(px, w, h, x, g, x + 1, g + int(3 * s), {150, 170, 200});
  }
  // Marks every 120 units of track, so the motion shows even on flat stretches.
  for (int k = -1; k < w / int(120 * s) + 2; ++k) {
    const double x = k * 120 * s - std::fmod(scroll, 120 * s);
    FillRect(px, w, h, int(x), int(ground(x)) - int(26 * s), int(x + 4 * s), int(ground(x)), {230, 90, 40});
  }

  // The sled: on the snow at x, pitched by the slope and the skill.
  const double sx = w * 0.34;
  const double slope = std::atan2(ground(sx + 10 * s) - ground(sx - 10 * s), 20 * s);
  double pitch = -slope;  // screen y grows downwards
  double lift = 0, squash = 1;
  const double phase = std::fmod(t, 5.0) / 5.0;
  if (lesson_.motion == "lean") pitch += 0.3 * std::sin(t * 2 * kPi / 3);
  if (lesson_.motion == "wheelie") pitch += 0.45 * std::clamp(std::sin(phase * kPi) * 1.6, 0.0, 1.0);
  if (lesson_.motion == "scrub" || lesson_.motion == "whip") {
    const double air = phase < 0.5 ? std::sin(phase * 2 * kPi) : 0;
    lift = (lesson_.motion == "scrub" ? 35 : 80) * s * air;
    if (lesson_.motion == "scrub") pitch -= 0.25 * air;
    if (lesson_.motion == "whip") squash = std::cos(air * 1.1);
  }
  const double cy = ground(sx) - 14 * s - lift;
  const double ca = std::cos(pitch), sa = std::sin(pitch);
  auto at = [&](double u, double v, double& x, double& y) {  // sled space to screen
    x = sx + u * ca + v * sa;
    y = cy - u * sa + v * ca;
  };
  double x, y;
  at(0, 10 * s, x, y);
  FillTurned(px, w, h, x, y, 40 * s * squash, 3 * s, pitch, {40, 40, 50});  // ski
  at(0, 0, x, y);
  FillTurned(px, w, h, x, y, 30 * s * squash, 9 * s, pitch, {210, 40, 40});  // body
  at(-8 * s, -20 * s, x, y);
  FillCircle(px, w, h, x, y, 9 * s, {250, 200, 40});  // rider
  if (lesson_.motion == "brake" && std::cos(t * 2 * kPi / 5) < 0) {
    at(-30 * s, -2 * s, x, y);
    FillCircle(px, w, h, x, y, 5 * s, {255, 30, 30});  // the brake light
  }

  // Title and captions.
  if (fonts_) {
    DrawText(px, w, h, fonts_->title, lesson_.title, w / 2, int(14 * s), {255, 255, 255});
    for (const auto& c : captions_)
      if (t >= c.from && t < c.to) {
        const int lines = 1 + int(std::count(c.text.begin(), c.text.end(), '\n'));
        const int top = h - int(16 * s) - lines * TTF_FontLineSkip(fonts_->caption);
        FillRect(px, w, h, 0, top - int(6 * s), w, h, {0, 0, 0}, 140);
        DrawText(px, w, h, fonts_->caption, c.text, w / 2, top, {255, 240, 170});
        break;
      }
  }
  // The lesson's progress along the top.
  const int done = int(w * std::min(1.0, t / set_.seconds));
  FillRect(px, w, h, 0, 0, done, int(4 * s), {255, 200, 40});
}

std::vector<uint8_t> Halve(const std::vector<uint8_t>& px, int w, int h) {
  const int hw = w / 2, hh = h / 2;
  std::vector<uint8_t> out(size_t(hw) * size_t(hh) * 4);
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += px[size_t(((2 * y + dy) * w + 2 * x + dx) * 4 + c)];
        out[size_t((y * hw + x) * 4 + c)] = uint8_t((sum + 2) / 4);
      }
  return out;
}

}  // namespace videogen
