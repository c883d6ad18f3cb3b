// The pre-race message: its close button and the back key wake after the delay, the text is the
// term unless the key is blank, the quit action runs once, and a seen id survives a restart.
#include <gtest/gtest.h>

#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/popups/RaceMessagePopup.h"
#include "shared/TempDir.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/NormalizedButton.h"

namespace {

// Points the preferences at a temporary folder and registers the popup's template. Preferences are
// kept in memory and in a file, so each change of the path is followed by a reload.
class RaceMessagePopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    // Comes after the new path is set, so the values are read from the empty temporary folder and
    // not from the folder used before.
    engine::Preferences::Reload();
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    RaceMessagePopup::RegisterTemplate();
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    engine::Engine::Reset();
    LocalizationManager::Reset();
    engine::Application::SetPersistentDataPath(saved_);
    // Reloads from the restored path, which drops the ids these tests marked as seen.
    engine::Preferences::Reload();
  }
  // Sixty frames count as one second. Adding 0.5 before the cut to int rounds to the nearest
  // frame, so 2.1 gives 126 even if the product falls slightly short of it.
  static void StepSeconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine::Engine::StepFrame();
  }

  testkit::TempDir dir_{"racemessage"};
  std::string saved_;
};

TEST_F(RaceMessagePopupTest, TextIsTheTermUnlessTheKeyIsBlank) {
  LocalizationManager::SetTerm("JamMessage/forest", "Mind the trees");
  struct Case {
    const char* key;
    const char* shown;
  };
  // The key forest is looked up as JamMessage/forest. Spaces and a tab count as blank, so they
  // take the fallback just like the empty key.
  const Case cases[] = {{"forest", "Mind the trees"}, {"", "Fallback"}, {"  \t", "Fallback"}};
  for (const Case& c : cases) {
    RaceMessagePopup* popup = RaceMessagePopup::Show("Fallback", c.key, 3, {});
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->text->text(), c.shown) << "key \"" << c.key << "\"";
    Popup<>::DestroyAll();
  }
}

TEST_F(RaceMessagePopupTest, CloseAndBackDoNothingUntilTheDelayThenQuitOnce) {
  int quits = 0;
  RaceMessagePopup* popup = RaceMessagePopup::Show("Go", "", 3, [&] { ++quits; });
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->button->status, NormalizedButton::Status::Disabled);
  StepSeconds(1);
  popup->OnClickClose();
  popup->OnClickBackButton();
  engine::Engine::StepFrame();
  EXPECT_TRUE(Popup<>::IsOpen<RaceMessagePopup>()) << "closed before 3 s";
  EXPECT_EQ(quits, 0);
  // With the 61 frames already stepped this makes 187, a little past the 180 frames of the 3
  // second delay.
  StepSeconds(2.1);
  EXPECT_EQ(popup->button->status, NormalizedButton::Status::Proceed);
  popup->OnClickBackButton();
  EXPECT_FALSE(Popup<>::IsOpen<RaceMessagePopup>()) << "closed at once, without animation";
  engine::Engine::StepFrame();
  // A total of one also proves that the two early attempts were dropped, not kept for later.
  EXPECT_EQ(quits, 1);
}

TEST_F(RaceMessagePopupTest, SeenIdsAreStoredAndSurviveARestart) {
  const std::string id = "7-forest_first_tracks";
  EXPECT_FALSE(RaceMessagePopup::HasSeen(id));
  RaceMessagePopup::SetHasSeen(id);
  EXPECT_TRUE(RaceMessagePopup::HasSeen(id));
  EXPECT_FALSE(RaceMessagePopup::HasSeen("7-sweden_lakes"));
  // Throws away the values in memory and reads the file again, as a new start of the game would.
  engine::Preferences::Reload();
  EXPECT_TRUE(RaceMessagePopup::HasSeen(id)) << "read back from the file";
  EXPECT_EQ(engine::Preferences::GetString(id), "seen");
}

}  // namespace
