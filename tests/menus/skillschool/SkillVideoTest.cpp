// The lesson panel: SubRip parsing, the subtitles' cross-fade, the time labels, and the panel
// playing a small lesson from the content folder as the tracks menu drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "WebmWriter.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "menus/skillschool/DrillyardVideoManager.h"
#include "menus/skillschool/SubRip.h"
#include "menus/skillschool/SubtitleDisplayer.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"

namespace {

namespace fs = std::filesystem;

// Each case gives a whole subtitle text, the blocks that must survive and the number of problems
// reported. A bad block costs only itself: in "no number" the block headed x is dropped with one
// problem and block 2 is still read. The byte-order mark is a separate literal because a hex
// escape takes in the hex digits after it, so \xBF joined to the 1 would be a different character.
TEST(SubRipTest, ReadsBlocksAndSkipsBadOnes) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> blocks;  // index, text
    // Counts one problem for each dropped block. "bad time" drops two, for a one-digit seconds
    // field and for minute 61; "backwards and empty" drops two, for an end before its start and
    // for a block without text. Words after the end time, as in "no arrow", are no problem.
    size_t problems;
  } cases[] = {
      {"plain",
       "1\n00:00:01,000 --> 00:00:02,500\nLean back\n\n2\n00:00:03,000 --> 00:00:04,000\nNow forward\n",
       {{1, "Lean back"}, {2, "Now forward"}},
       0},
      {"byte-order mark and CRLF",
       "\xEF\xBB\xBF"
       "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\nTwo lines\r\n\r\n",
       {{1, "One\nTwo lines"}},
       0},
      {"CR only and extra blank lines",
       "\n\n1\r00:00:01.000 --> 00:00:02.000\rDot times\r\r\r\r",
       {{1, "Dot times"}},
       0},
      {"no number", "x\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n", {{2, "B"}}, 1},
      {"bad time", "1\n00:00:1,000 --> 00:00:02,000\nA\n\n2\n00:61:00,000 --> 00:62:00,000\nB\n", {}, 2},
      {"backwards and empty", "1\n00:00:05,000 --> 00:00:04,000\nA\n\n2\n00:00:06,000 --> 00:00:07,000\n", {}, 2},
      {"no arrow", "1\n00:00:01,000 00:00:02,000\nA\n\n2\n00:00:02,000 --> 00:00:03,000 X1:10\nB\n", {{2, "B"}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SubRipParser p(c.text);
    // Must be an ASSERT, since the loop below indexes the parsed blocks by the expected count.
    ASSERT_EQ(p.blocks().size(), c.blocks.size());
    for (size_t i = 0; i < c.blocks.size(); ++i) {
      EXPECT_EQ(p.blocks()[i].index, c.blocks[i].first);
      EXPECT_EQ(p.blocks()[i].text, c.blocks[i].second);
    }
    EXPECT_EQ(p.problems().size(), c.problems);
  }
  EXPECT_FALSE(SubRipParser(std::string(SubRipParser::kMaxBytes + 1, '1')).blocks().size());
}

// A block covers its start but not its end: 1.0 gives A, 1.999 still gives A and 2.0 gives
// nothing. Times before, between and after the blocks give a block with index 0 and empty text, so
// callers need no separate check for a gap.
TEST(SubRipTest, SrtGapsGiveTheEmptyBlock) {
  SubRipParser p("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:01:04,250\nB\n");
  const struct {
    double t;
    int index;
    const char* text;
  } times[] = {{0.5, 0, ""},  {1.0, 1, "A"},  {1.999, 1, "A"}, {2.0, 0, ""}, {2.5, 0, ""},
               {3.0, 2, "B"}, {64.2, 2, "B"}, {64.25, 0, ""},  {1e6, 0, ""}};
  for (const auto& c : times) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(p.GetBlockAt(c.t).index, c.index);
    EXPECT_EQ(p.GetBlockAt(c.t).text, c.text);
  }
  // 00:01:04,250 is 60 + 4 + 0.25 = 64.25 seconds, which is why 64.2 above still shows B and 64.25
  // doesn't.
  EXPECT_DOUBLE_EQ(p.blocks()[1].to, 64.25);
}

// Gives each test its own content folder and a canvas to build on. The application's paths are
// shared by the whole process, so they are saved in SetUp and put back in TearDown; a test may
// change them in between without restoring them itself.
class SkillVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    // The process id keeps test programs running side by side apart. Tests within one process get
    // the same path, so TearDown has to delete the folder or files of one lesson would be found by
    // the next test.
    content_ = fs::temp_directory_path() / ("glimra-skillvideo-" + std::to_string(::getpid()));
    fs::create_directories(content_ / "Drillyard/Videos");
    fs::create_directories(content_ / "Subtitles/Skill_Test");
    savedContent_ = engine::Application::ContentPath();
    savedGenerated_ = engine::Application::GeneratedContentPath();
    engine::Application::SetContentPath(content_.string());
    // No test creates this folder, so generated content from elsewhere can't stand in for a file
    // missing from content_.
    engine::Application::SetGeneratedContentPath((content_ / "none").string());
    canvas_ = engine::CreateUIObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Application::SetContentPath(savedContent_);
    engine::Application::SetGeneratedContentPath(savedGenerated_);
    fs::remove_all(content_);
  }
  // The counts in these tests take a frame as 1/60 s, so 30 frames are half a second of the
  // lesson.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }
  // Writes a grey lesson and its English subtitles where the panel looks for them. The length
  // comes from the number of pictures, seconds * s.fps. The ASSERTs end only this helper on
  // failure, not the test that called it. The subtitle times are fixed, so a one-second lesson
  // ends before "Lean back" at 1.2 s.
  void Lesson(int seconds) {
    videogen::WebmSettings s;
    s.width = 64;
    s.height = 36;
    s.sampleRate = 0;
    videogen::WebmWriter w;
    ASSERT_TRUE(w.Open((content_ / "Drillyard/Videos/Skill_Test.webm").string(), s)) << w.error();
    // One picture of 64 x 36 pixels at four bytes each; it must match the width and height given
    // to the writer above.
    std::vector<uint8_t> rgba(64 * 36 * 4, 128);
    for (int i = 0; i < seconds * s.fps; ++i) ASSERT_TRUE(w.AddPicture(rgba.data()));
    ASSERT_TRUE(w.Finish());
    // The stream is a temporary, so the file is closed and complete when this statement ends,
    // before a test reads it.
    std::ofstream(content_ / "Subtitles/Skill_Test/en.srt")
        << "1\n00:00:00,200 --> 00:00:00,800\nHold on\n\n2\n00:00:01,200 --> 00:00:01,900\nLean back\n";
  }
  fs::path content_;
  std::string savedContent_, savedGenerated_;
  engine::Handle<engine::GameObject> canvas_;
};

// Minutes run on past an hour instead of turning into hours: 3725.6 s is 62 * 60 + 5.6. The
// fraction is cut, not rounded, so 59.99 stays at 59.
TEST_F(SkillVideoTest, TimesShowWholeMinutesAndSeconds) {
  EXPECT_EQ(DrillyardVideoManager::FormatTime(3725.6), "62 : 05");
  EXPECT_EQ(DrillyardVideoManager::FormatTime(0), "00 : 00");
  EXPECT_EQ(DrillyardVideoManager::FormatTime(59.99), "00 : 59");
}

// The displayer owns two labels and uses them in turn: a new block's text goes into the hidden
// one, which then becomes the displayed one.
TEST_F(SkillVideoTest, SubtitlesCrossFadeAndTheSameBlockDoesNothing) {
  auto a = engine::CreateUIObject("A", &canvas_->transform())->AddComponent<engine::Text>();
  auto b = engine::CreateUIObject("B", &canvas_->transform())->AddComponent<engine::Text>();
  // Both labels start visible so that the zero alphas below prove that the constructor hides them.
  a->color.a = b->color.a = 1;
  SubtitleDisplayer d(std::string("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n"), a,
                      b);
  ASSERT_TRUE(d.subtitleParser());
  // -1 can't be mistaken for a gap, which has index 0.
  EXPECT_EQ(d.previousBlockIndex(), -1);
  EXPECT_FLOAT_EQ(a->color.a, 0);
  EXPECT_FLOAT_EQ(b->color.a, 0);

  d.UpdateTimeStamp(1.5);
  EXPECT_EQ(d.displayedText(), b) << "the roles swap";
  EXPECT_EQ(b->text(), "A");
  Frames(7);  // the hidden label fades out, then the shown one in
  Frames(7);
  EXPECT_FLOAT_EQ(b->color.a, 1);
  EXPECT_FLOAT_EQ(a->color.a, 0);

  // 1.9 s is still inside block 1. Without the comparison with the previous index, each update
  // would swap the labels and restart the fade.
  d.UpdateTimeStamp(1.9);
  EXPECT_EQ(d.displayedText(), b) << "the same block: nothing";

  // The gap's block 0 counts as a change from block 1, so the labels swap back and the old line
  // fades out with no special case for hiding.
  d.UpdateTimeStamp(2.5);  // the gap: an empty text fades in
  EXPECT_EQ(d.displayedText(), a);
  EXPECT_EQ(a->text(), "");
  EXPECT_EQ(d.previousBlockIndex(), 0);
  Frames(14);
  EXPECT_FLOAT_EQ(b->color.a, 0);

  // Without a text, or with one of the two labels missing, the displayer is built without a parser
  // instead of failing.
  SubtitleDisplayer none(std::nullopt, a, b);
  EXPECT_FALSE(none.subtitleParser());
  SubtitleDisplayer oneLabel(std::string("1\n00:00:01,000 --> 00:00:02,000\nA\n"), a, nullptr);
  EXPECT_FALSE(oneLabel.subtitleParser());
}

TEST_F(SkillVideoTest, ThePanelPlaysALessonFromTheContentFolder) {
  Lesson(2);
  std::vector<float> fades;
  // Records the target volume of each music fade; the duration is ignored.
  ServicesScope<UIServices> ui(
      [&](UIServices& s) { s.musicFadeToVolume = [&](float v, float) { fades.push_back(v); }; });
  DrillyardVideoManager* m = DrillyardVideoManager::Build(canvas_->transform(), {1120, 630});
  ASSERT_TRUE(m && m->m_VideoPlayer);
  m->m_VideoPlayer->waitForFrames = true;
  int completed = 0, prepared = 0;
  m->RegisterVideoComplete([&](engine::VideoPlayer&) { ++completed; });
  m->RegisterPrepareComplete([&](engine::VideoPlayer&) { ++prepared; });
  // The subtitle name is relative to the Subtitles folder and has no extension: Skill_Test/en
  // stands for the en.srt that Lesson wrote.
  m->Initialize("Drillyard/Videos/Skill_Test.webm", "Skill_Test/en");
  Frames(1);
  EXPECT_TRUE(m->hasSubtitles());
  EXPECT_TRUE(m->isSubtitlesOn());
  EXPECT_TRUE(m->m_SubtitlesButton->gameObject().activeSelf());

  // The spinner and the music fade come with the click itself, before a frame has been stepped;
  // the video plays only some frames later.
  m->OnClick_PlayPause();
  EXPECT_TRUE(m->m_SpinnerObj->activeSelf());
  EXPECT_EQ(fades, std::vector<float>{0.0f}) << "the music fades out";
  Frames(2);
  EXPECT_TRUE(m->isPlaying());
  EXPECT_FALSE(m->m_SpinnerObj->activeSelf());
  EXPECT_EQ(prepared, 0) << "prepared while windowed: no callback";
  EXPECT_EQ(m->m_TotalTime->text(), "00 : 00") << "nor the total time, written at the click";
  EXPECT_NEAR(m->m_CurrentTimerSlider->maxValue, 2.0f, 0.05f) << "playing moves the bars";
  // The time bar takes the length as it is while the scrub bar takes its floor: a length of 1.97 s
  // would give 1.97 and 1.
  EXPECT_FLOAT_EQ(m->m_InteractiveSlider->maxValue, std::floor(m->GetTotalTime())) << "the scrub bar: whole seconds";

  // With the two frames above this makes 30, so the lesson is at 0.5 s: inside "Hold on", which
  // runs from 0.2 to 0.8 s, and still 00 : 00 on the label.
  Frames(28);  // 0.5 s
  EXPECT_EQ(m->m_CurrentTime->text(), "00 : 00");
  EXPECT_EQ(m->subtitleDisplayer->displayedText()->text(), "Hold on");

  EXPECT_TRUE(m->animator->GetBool("Show Buttons"));
  // 130 frames in total are about 2.17 s, just past the end. The controls must still be up here,
  // because their time to hide counts from the end.
  Frames(100);  // past the end at 2 s
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(m->animator->GetBool("Show Buttons")) << "the end shows the controls again";
  Frames(180);  // 3 s after the end
  EXPECT_FALSE(m->animator->GetBool("Show Buttons"));
  EXPECT_FALSE(m->isPlaying());
  EXPECT_EQ(m->m_PlayPause_IMG->sprite, m->m_PlaySprite);
  // Only the last fade is compared, so fades in between don't matter to this check.
  EXPECT_EQ(fades.back(), 1.0f) << "the music comes back at the end";

  // Volume, mute and subtitles.
  m->m_VolumeSlider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(m->m_VideoPlayer->GetDirectAudioVolume(0), 0.25f);
  m->OnClick_ToggleMute();
  EXPECT_TRUE(m->m_VideoPlayer->GetDirectAudioMute(0));
  EXPECT_EQ(m->m_SoundImage->sprite, m->m_SoundOff);
  m->OnClick_ToggleMute();
  EXPECT_FALSE(m->m_VideoPlayer->GetDirectAudioMute(0));
  EXPECT_EQ(m->m_SoundImage->sprite, m->m_SoundOn);
  m->OnClickSubtitles();
  EXPECT_FALSE(m->isSubtitlesOn());
  EXPECT_EQ(m->m_SubtitlesImage->sprite, m->m_SubtitlesOffSprite);
  m->OnClickSubtitles();
  EXPECT_TRUE(m->isSubtitlesOn());

  // Full screen: the prepared call fills the bars and the callbacks run.
  std::vector<bool> full;
  m->RegisterOnClickFullscreen([&](bool on) { full.push_back(on); });
  m->OnClickFullScreen();
  Frames(1);
  EXPECT_TRUE(m->IsFullScreen());
  // Stopping makes the next click prepare the video again, this time in full screen. The windowed
  // run left prepared at 0, so the count of 1 below comes from this run alone.
  m->m_VideoPlayer->Stop();
  m->OnClick_PlayPause();
  Frames(2);
  EXPECT_EQ(prepared, 1);
  EXPECT_NEAR(m->m_InteractiveSlider->maxValue, 2.0f, 0.05f);
  EXPECT_EQ(m->m_TotalTime->text(), "00 : 02");
  m->OnClickFullScreen();
  // The callback gets the new state: true on entering full screen, false on leaving it.
  EXPECT_EQ(full, (std::vector<bool>{true, false}));
}

// A file in the content folder wins; otherwise the path is put after the host's /files/, and with
// no host the answer is empty.
TEST_F(SkillVideoTest, AddressesResolveInTheContentFoldersThenTheHost) {
  Lesson(1);
  const std::string local = DrillyardVideoManager::ResolveAddress("Drillyard/Videos/Skill_Test.webm");
  EXPECT_EQ(local, (content_ / "Drillyard/Videos/Skill_Test.webm").string());
  engine::Application::SetBackendUrl("");
  EXPECT_EQ(DrillyardVideoManager::ResolveAddress("Drillyard/Videos/Other.webm"), "") << "offline, not here";
  engine::Application::SetBackendUrl("http://127.0.0.1:8123");
  EXPECT_EQ(DrillyardVideoManager::ResolveAddress("Drillyard/Videos/Other.webm"),
            "http://127.0.0.1:8123/files/Drillyard/Videos/Other.webm");
  // The host must still be set here. With it cleared, these two paths would come back empty for
  // being offline, and the checks would say nothing about parent folders or absolute paths.
  EXPECT_EQ(DrillyardVideoManager::ResolveAddress("../secret.webm"), "");
  EXPECT_EQ(DrillyardVideoManager::ResolveAddress("/etc/passwd"), "");
  // TearDown doesn't restore the host, so the test clears it itself.
  engine::Application::SetBackendUrl("");
  EXPECT_FALSE(DrillyardVideoManager::LoadTextAsset("Subtitles/Nobody/en"));
  EXPECT_TRUE(DrillyardVideoManager::LoadTextAsset("Subtitles/Skill_Test/en"));
}

// Checks the data in the source tree, not a made-up lesson. A new skill in this list needs a 640 x
// 360 picture and an English subtitle file under the same name.
TEST_F(SkillVideoTest, EachSkillHasItsFirstPictureAndSubtitles) {
  DrillyardVideoManager::RegisterPictures(GLIMRA_SOURCE_DATA_DIR, "Drillyard/Thumbnails");
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  for (const char* skill : {"Drillyard_Skill_Leaning", "Drillyard_Skill_Braking", "Drillyard_Skill_Wheelies",
                            "Drillyard_Skill_Scrubs", "Drillyard_Skill_Whips"}) {
    SCOPED_TRACE(skill);
    auto picture = engine::Resources::Load<engine::Texture2D>(std::string("Drillyard/Thumbnails/") + skill);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 640);
    EXPECT_EQ(picture->height(), 360);
    const auto srt = DrillyardVideoManager::LoadTextAsset(std::string("Subtitles/") + skill + "/en");
    ASSERT_TRUE(srt);
    SubRipParser p(*srt);
    EXPECT_GE(p.blocks().size(), 3u);
    // The parser drops bad blocks and carries on, so a damaged file could still pass the count
    // above; only the problem list shows it.
    EXPECT_TRUE(p.problems().empty());
    EXPECT_FALSE(p.GetBlockAt(5.0).text.empty()) << "a subtitle at 5 s";
  }
}

}  // namespace
