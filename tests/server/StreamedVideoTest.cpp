// The game's video player streams a lesson from the server's file folder: FFmpeg's http protocol
// asks for byte ranges, so seeking works over the network as it does on a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Backend.h"
#include "HttpServer.h"
#include "ServerTestSupport.h"
#include "WebmWriter.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/video/VideoPlayer.h"
#include "shared/TempDir.h"

namespace {

TEST(StreamedVideoTest, ALessonPlaysAndSeeksOverHttp) {
  testkit::TempDir dir("stream");
  const std::filesystem::path served = dir.path() / "files";
  std::filesystem::create_directories(served / "Drillyard/Videos");
  videogen::WebmSettings s;
  s.width = 64;
  s.height = 36;
  s.keyframeInterval = 10;
  videogen::WebmWriter w;
  ASSERT_TRUE(w.Open((served / "Drillyard/Videos/lesson.webm").string(), s)) << w.error();
  std::vector<uint8_t> rgba(64 * 36 * 4);
  std::vector<int16_t> pcm(44100 / 30 * 2, 0);
  for (int n = 0; n < 60; ++n) {
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = uint8_t(n * 4), rgba[i + 3] = 255;
    ASSERT_TRUE(w.AddPicture(rgba.data()));
    ASSERT_TRUE(w.AddSound(pcm.data(), pcm.size() / 2));
  }
  ASSERT_TRUE(w.Finish()) << w.error();

  glimra::server::Backend backend(glimra::server::Backend::Options{(dir.path() / "db.sqlite").string(),
                                                                   (dir.path() / "log.jsonl").string(),
                                                                   [] { return int64_t(0); }, servertest::RandomKey()});
  glimra::server::HttpServer http(backend);
  ASSERT_TRUE(http.ServeFiles(served.string()));
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  std::thread thread([&] { http.Run(); });
  http.WaitUntilReady();

  engine::Engine::Reset();
  auto holder = engine::GameObject::Create("Video");
  auto* player = holder->AddComponent<engine::VideoPlayer>();
  player->waitForFrames = true;
  std::vector<std::string> errors;
  int ended = 0, seeks = 0;
  player->errorReceived.Add([&](engine::VideoPlayer&, const std::string& m) { errors.push_back(m); });
  player->loopPointReached.Add([&](engine::VideoPlayer&) { ++ended; });
  player->seekCompleted.Add([&](engine::VideoPlayer&) { ++seeks; });
  player->url = "http://127.0.0.1:" + std::to_string(port) + "/files/Drillyard/Videos/lesson.webm";
  player->Play();
  engine::Engine::StepFrame();
  EXPECT_TRUE(player->isPlaying());
  player->SetTime(1.5);
  engine::Engine::StepFrame();
  EXPECT_EQ(seeks, 1);
  ASSERT_TRUE(player->texture());
  EXPECT_NEAR(player->texture()->GetPixel32(10, 10).r, 180, 10) << "picture 45";
  for (int i = 0; i < 60 && !ended; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(ended, 1);

  player->Stop();
  player->url = "http://127.0.0.1:" + std::to_string(port) + "/files/Drillyard/Videos/missing.webm";
  player->Prepare();
  engine::Engine::StepFrame();
  EXPECT_EQ(errors.size(), 1u) << "a file the host lacks";
  engine::Destroy(holder.Get());
  engine::Engine::StepFrame();
  http.Stop();
  thread.join();
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
