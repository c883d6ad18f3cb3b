// The video player on small clips made here: prepare, play, pause, seek and the end on the
// engine's clock, pictures the right way up, and broken or missing files ending in an error
// rather than a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WebmWriter.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/video/VideoPlayer.h"

namespace {

namespace fs = std::filesystem;

// A clip of `seconds` at 30 fps, 64x36: picture n has red n*4 in its top half and a blue bottom.
std::string MakeClip(const fs::path& path, int seconds, bool sound) {
  videogen::WebmSettings s;
  s.width = 64;
  s.height = 36;
  s.fps = 30;
  s.videoBitrate = 200'000;
  s.keyframeInterval = 15;
  s.sampleRate = sound ? 44100 : 0;
  videogen::WebmWriter w;
  EXPECT_TRUE(w.Open(path.string(), s)) << w.error();
  std::vector<uint8_t> rgba(size_t(s.width * s.height * 4));
  std::vector<int16_t> pcm(44100 / 30 * 2, 1000);
  for (int n = 0; n < seconds * 30; ++n) {
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        uint8_t* p = &rgba[size_t((y * s.width + x) * 4)];
        const bool top = y < s.height / 2;
        p[0] = top ? uint8_t(std::min(255, n * 4)) : 0;
        p[1] = 0;
        p[2] = top ? 0 : 255;
        p[3] = 255;
      }
    EXPECT_TRUE(w.AddPicture(rgba.data()));
    if (sound) {
      EXPECT_TRUE(w.AddSound(pcm.data(), pcm.size() / 2));
    }
  }
  EXPECT_TRUE(w.Finish()) << w.error();
  return path.string();
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glimra-video-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    holder_ = engine::GameObject::Create("Video");
    player_ = holder_->AddComponent<engine::VideoPlayer>();
    player_->waitForFrames = true;
    player_->prepareCompleted.Add([this](engine::VideoPlayer&) { ++prepared_; });
    player_->loopPointReached.Add([this](engine::VideoPlayer&) { ++ended_; });
    player_->seekCompleted.Add([this](engine::VideoPlayer&) { ++seeks_; });
    player_->errorReceived.Add([this](engine::VideoPlayer&, const std::string& m) { errors_.push_back(m); });
  }
  void TearDown() override {
    engine::Destroy(holder_.Get());
    engine::Engine::StepFrame();
    fs::remove_all(dir_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }
  // Red of the top half of the shown picture (row 0 is the bottom).
  int TopRed() const { return player_->texture()->GetPixel32(32, 30).r; }

  fs::path dir_;
  engine::Handle<engine::GameObject> holder_;
  engine::VideoPlayer* player_ = nullptr;
  int prepared_ = 0, ended_ = 0, seeks_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(VideoPlayerTest, PreparesPlaysPausesSeeksAndEnds) {
  player_->url = MakeClip(dir_ / "clip.webm", 2, true);
  player_->Prepare();
  Frames(1);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  ASSERT_EQ(prepared_, 1);
  EXPECT_TRUE(player_->isPrepared());
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_EQ(player_->width(), 64);
  EXPECT_EQ(player_->height(), 36);
  EXPECT_NEAR(player_->length(), 2.0, 0.05);
  EXPECT_DOUBLE_EQ(player_->frameRate(), 30.0);
  EXPECT_EQ(player_->audioTrackCount(), 1);
  ASSERT_TRUE(player_->texture());
  EXPECT_LT(TopRed(), 8) << "the first picture";
  EXPECT_GT(player_->texture()->GetPixel32(32, 4).b, 200) << "blue stays at the bottom";

  player_->Play();
  Frames(30);  // half a second at 60 frames a second
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_NEAR(player_->time(), 0.5, 1e-6);
  EXPECT_EQ(player_->frame(), 15);
  EXPECT_NEAR(TopRed(), 60, 8) << "picture 15";

  player_->Pause();
  Frames(30);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_NEAR(player_->time(), 0.5, 1e-6) << "paused time stands";

  player_->SetTime(1.5);
  Frames(1);
  EXPECT_EQ(seeks_, 1);
  EXPECT_NEAR(TopRed(), 180, 8) << "picture 45 after the seek";
  EXPECT_FALSE(player_->isPlaying()) << "a seek keeps the pause";

  player_->Play();
  Frames(40);
  EXPECT_EQ(ended_, 1);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_NEAR(player_->time(), player_->length(), 1e-6);
  EXPECT_NEAR(TopRed(), 236, 8) << "the last picture stays";

  // Playing again starts over.
  player_->Play();
  Frames(2);
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_LT(player_->time(), 0.1);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(VideoPlayerTest, PlayBeforePrepareStartsWhenReadyAndRunsAreTheSame) {
  const std::string clip = MakeClip(dir_ / "silent.webm", 1, false);
  std::vector<int> reds[2];
  for (auto& run : reds) {
    player_->Stop();
    player_->url = clip;
    player_->Play();
    for (int i = 0; i < 20; ++i) {
      Frames(1);
      if (player_->texture()) run.push_back(TopRed());
    }
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(player_->audioTrackCount(), 0);
  }
  EXPECT_EQ(reds[0], reds[1]) << "a due frame waits for its picture";
  EXPECT_EQ(prepared_, 2);
}

TEST_F(VideoPlayerTest, BrokenOrMissingSourcesEndInAnError) {
  const std::string good = MakeClip(dir_ / "good.webm", 1, false);
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The header kept, every picture's data overwritten.
  std::string scrambled = bytes;
  for (size_t i = 400; i < scrambled.size(); ++i) scrambled[i] = char((i * 131) & 0xff);
  // Noise and an empty file never open; a scrambled body may decode in part, but it comes to
  // an error or to its end, never to a player that waits for ever.
  const struct {
    const char* name;
    std::string content;
    bool mustFail;
  } cases[] = {
      {"noise.webm", std::string(4096, '\x5a'), true}, {"empty.webm", "", true}, {"scrambled.webm", scrambled, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    const int endedBefore = ended_;
    std::ofstream(dir_ / c.name, std::ios::binary) << c.content;
    player_->Stop();
    player_->url = (dir_ / c.name).string();
    player_->Play();
    Frames(240);
    EXPECT_FALSE(player_->isPlaying());
    if (c.mustFail)
      EXPECT_EQ(errors_.size(), 1u);
    else
      EXPECT_TRUE(errors_.size() == 1 || ended_ == endedBefore + 1);
  }
  errors_.clear();
  player_->Stop();
  player_->url = (dir_ / "absent.webm").string();
  player_->Prepare();
  Frames(1);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("absent.webm"), std::string::npos);
  EXPECT_FALSE(player_->isPrepared());

  errors_.clear();
  player_->Stop();
  player_->url = "concat:" + good + "|" + good;
  player_->Prepare();
  Frames(1);
  EXPECT_EQ(errors_.size(), 1u) << "only files and the web are opened";
}

}  // namespace
