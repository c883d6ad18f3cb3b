// The skill school's screens. BM_SkillVideoFrame: one picture of a 640x360 lesson decoded and
// drawn into the panel's render texture, headless on Mesa, as the lesson panel plays it: every
// step of 1/30 s needs a new picture, so a step costs the decoding it waits for as well as the
// upload. Target: a median of at most 4 ms (a quarter of a 60 Hz frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "WebmWriter.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "engine/video/VideoPlayer.h"
#include "shared/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double MedianMs(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2] * 1000;
}

// The build's Leaning lesson, or a made one of the same size when the lessons are not built.
std::string LessonFile(const testkit::TempDir& dir) {
  const std::filesystem::path built = std::filesystem::path(engine::Application::GeneratedContentPath()) /
                                      "Drillyard/Videos/Drillyard_Skill_Leaning.webm";
  std::error_code ec;
  if (std::filesystem::is_regular_file(built, ec)) return built.string();
  const std::string made = (dir.path() / "lesson.webm").string();
  videogen::WebmSettings s;
  s.videoBitrate = 450'000;
  videogen::WebmWriter w;
  if (!w.Open(made, s)) return {};
  std::vector<uint8_t> rgba(size_t(s.width * s.height * 4));
  for (int n = 0; n < 300; ++n) {
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        uint8_t* p = &rgba[size_t((y * s.width + x) * 4)];
        p[0] = uint8_t(x + n * 3), p[1] = uint8_t(y * 2 - n), p[2] = uint8_t((x ^ y) + n), p[3] = 255;
      }
    w.AddPicture(rgba.data());
  }
  return w.Finish() ? made : std::string();
}

void BM_SkillVideoFrame(benchmark::State& state) {
  testkit::TempDir dir("bench-skillvideo");
  engine::Application::SetHeadless(true);
  auto graphics = engine::Graphics::CreateHeadless();
  if (!graphics) {
    state.SkipWithError("no GL context");
    return;
  }
  const std::string lesson = LessonFile(dir);
  if (lesson.empty()) {
    state.SkipWithError("no lesson to play");
    return;
  }
  engine::Engine::Reset();
  auto holder = engine::GameObject::Create("Video");
  auto* player = holder->AddComponent<engine::VideoPlayer>();
  player->waitForFrames = true;
  player->targetTexture = std::make_shared<engine::RenderTexture>(640, 360, 1);
  player->url = lesson;
  player->Play();
  engine::Engine::StepFrame(1.0 / 30);
  if (!player->isPlaying() || player->width() != 640) {
    state.SkipWithError("the lesson does not play");
    return;
  }
  {
    // The render texture holds the decoded picture (read back once, outside the timing).
    engine::Texture2D back(640, 360);
    const auto& shown = *player->texture();
    if (!player->targetTexture->ReadPixels(back)) {
      state.SkipWithError("the render texture cannot be read");
      return;
    }
    int off = 0;
    for (int y = 20; y < 360; y += 40)
      for (int x = 20; x < 640; x += 40) {
        const auto a = back.GetPixel32(x, y), b = shown.GetPixel32(x, y);
        off = std::max({off, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    if (off > 8) {
      state.SkipWithError("the render texture does not show the picture");
      return;
    }
  }
  std::vector<double> steps;
  timespec cpu0{}, cpu1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
  for (auto _ : state) {
    if (!player->isPlaying() || player->time() > player->length() - 0.2) {
      player->SetTime(0);
      player->Play();
      engine::Engine::StepFrame(0);
    }
    const uint64_t before = player->picturesShown();
    const auto start = Clock::now();
    engine::Engine::StepFrame(1.0 / 30);
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    if (player->picturesShown() == before) {
      state.SkipWithError(("a step showed no new picture at " + std::to_string(player->time()) + " of " +
                           std::to_string(player->length()) + " after " + std::to_string(steps.size()) + " steps")
                              .c_str());
      break;
    }
    steps.push_back(spent);
    state.SetIterationTime(spent);
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
  state.counters["median_ms"] = MedianMs(steps);
  // Both threads' processor time a picture (the decoder's and the upload), apart from waiting.
  if (!steps.empty())
    state.counters["cpu_ms_per_picture"] =
        ((cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6) / double(steps.size());
  engine::Destroy(holder.Get());
  engine::Engine::StepFrame();
}

}  // namespace

BENCHMARK(BM_SkillVideoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
