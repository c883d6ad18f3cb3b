#pragma once
// A skill lesson: its recipe, its pictures (the game's own frames of the teacher's run under the
// title and the lesson's progress) and the sound (the subtitles spoken over the menu song). The
// subtitles themselves are not drawn: the game's video panel shows them and can switch them off.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace videogen {

struct Caption {
  double from = 0, to = 0;
  std::string text;
};

struct LessonRecipe {
  std::string skillID, title;
};

struct LessonSet {
  double seconds = 15;
  int width = 640, height = 360, fps = 30;
  std::string music;
  float musicVolume = 0.3f;
  std::vector<LessonRecipe> lessons;
};

// Throws std::runtime_error naming what is wrong.
LessonSet ReadLessons(const nlohmann::json& j);
// The subtitle blocks of a SubRip text (bad blocks left out).
std::vector<Caption> ReadCaptions(const std::string& srt);

// Draws pictures of one lesson; text by SDL_ttf with the DejaVu fonts.
class LessonPainter {
 public:
  LessonPainter(const LessonSet& set, const LessonRecipe& lesson);
  ~LessonPainter();
  // False (error() says why) when the fonts cannot be found.
  bool Ready();
  const std::string& error() const { return error_; }
  // Picture `n` as RGBA rows from the top: the game's frame `scene` (RGBA rows from the top,
  // the lesson's size or twice it, which is halved) under the title and the progress bar.
  // False when the frame has another size.
  bool Paint(int n, const std::vector<uint8_t>& scene, int sceneWidth, int sceneHeight, std::vector<uint8_t>& rgba);

 private:
  struct Fonts;
  const LessonSet& set_;
  LessonRecipe lesson_;
  Fonts* fonts_ = nullptr;
  std::string error_;
};

// Halves a picture (2x2 means).
std::vector<uint8_t> Halve(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace videogen
