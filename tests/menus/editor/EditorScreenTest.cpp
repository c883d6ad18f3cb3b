// The track editor's screen: its key table, the drag rule, the zoom limits, the silhouette's
// columns and colours, and the save queue answering every waiting request with one more save.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/Camera.h"
#include "level/LevelData.h"
#include "menus/editor/Editor.h"
#include "menus/editor/EditorSculptMode.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/tools/HUDSculptCurveTool.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "menus/editor/ui/TrackNameValidator.h"
#include "menus/editor/ui/TrackSilhouette.h"
#include "shared/TempDir.h"

namespace {

using namespace LevelEditor;
using engine::KeyCode;
using Action = EditorSculptMode::KeyAction;

TrackPointRef P(float x, float y, TrackMaterial m = TrackMaterial::Packed) {
  return MakeTrackPoint({x, y, 0}, {-3, 0, 0}, {3, 0, 0}, m);
}

// One lap of 60: packed from 0, ice from 20, water from 40; laps as asked.
std::shared_ptr<LevelData> Lap(int laps = 1) {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  level->trackData->points = {P(0, 0), P(20, 1, TrackMaterial::Ice), P(40, 0.5f, TrackMaterial::Water), P(60, 0.8f)};
  level->trackData->laps = laps;
  return level;
}

TEST(EditorSculptKeys, FirstMatchingLineOfTheTableActs) {
  const KeyCode z = static_cast<KeyCode>(SDLK_z);
  struct Case {
    bool command, shift;
    KeyCode key;
    std::optional<Action> expected;
  } cases[] = {
      {true, true, z, Action::Redo},
      {true, false, z, Action::Undo},
      {false, true, z, std::nullopt},
      {false, false, z, std::nullopt},
      {true, false, KeyCode::X, Action::Cut},
      {false, false, KeyCode::X, std::nullopt},
      {true, false, KeyCode::C, Action::Copy},
      {true, true, KeyCode::C, Action::Copy},
      {true, false, static_cast<KeyCode>(SDLK_v), Action::Paste},
      {false, false, KeyCode::D, Action::CurveTool},
      {false, false, KeyCode::S, Action::WhoopsTool},
      {false, false, KeyCode::A, Action::ScaleTool},
      {false, false, KeyCode::W, Action::DrawTool},
      {true, false, KeyCode::D, std::nullopt},
      {true, false, KeyCode::A, std::nullopt},
      {false, false, static_cast<KeyCode>(SDLK_p), Action::Play},
      {false, true, static_cast<KeyCode>(SDLK_m), Action::Mirror},
      {true, false, static_cast<KeyCode>(SDLK_m), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditorSculptMode::Match(c.command, c.shift, c.key), c.expected)
        << engine::KeyCodeName(c.key) << " command " << c.command << " shift " << c.shift;
}

TEST(TrackSilhouette, SurfaceColoursByRule) {
  const auto level = Lap(2);
  const TrackData& t = *level->trackData;
  struct Case {
    float x;
    engine::Color colour;
  } cases[] = {
      {-1, {1, 0, 0, 1}},     // before the start
      {0, {1, 0, 0, 1}},      // the start itself is left of the lap
      {120, {0, 1, 0, 1}},    // past the last lap
      {60.1f, {1, 1, 1, 1}},  // a lap seam, whatever the material
      {59.9f, {1, 1, 1, 1}},  // the seam's other side
      {70, {0, 0, 1, 1}},     // the second lap
      {10, {0.85f, 0.85f, 0.85f, 1}},
      {30, {0.6f, 0.73f, 0.89f, 1}},
      {50, {0, 0.43f, 1, 1}},
  };
  for (const Case& c : cases) {
    const engine::Color got = TrackSilhouette::SurfaceColor(t, c.x);
    EXPECT_NEAR(got.r, c.colour.r, 1e-6) << c.x;
    EXPECT_NEAR(got.g, c.colour.g, 1e-6) << c.x;
    EXPECT_NEAR(got.b, c.colour.b, 1e-6) << c.x;
  }
}

TEST(TrackSilhouette, ColumnsOnTheGridWithFourRowsAndEighteenIndicesAPair) {
  const auto level = Lap();
  TrackSilhouette::Geometry g;
  // A view from 10.1 to 20.1: margins of 1, so columns from 9 (the grid below 9.1) to past 21.1.
  TrackSilhouette::Build(*level->trackData, 10.1f, -5, 20.1f, 5, g);
  const int n = static_cast<int>(std::ceil((21.1f - 9.1f) / 0.2f));
  ASSERT_EQ(g.vertices.size(), static_cast<size_t>(4 * (n + 2)));
  EXPECT_EQ(g.indices.size(), static_cast<size_t>(18 * (n + 1)));
  EXPECT_NEAR(g.vertices[0].x, 9.0f, 1e-4);
  EXPECT_NEAR(g.vertices[4].x - g.vertices[0].x, 0.2f, 1e-4);
  const float e = level->trackData->GetElevation(g.vertices[0].x);
  EXPECT_NEAR(g.vertices[0].y, -6, 1e-4);  // the view's bottom less its margin
  EXPECT_NEAR(g.vertices[1].y, e - 0.6f, 1e-4);
  EXPECT_NEAR(g.vertices[2].y, e - 0.4f, 1e-4);
  EXPECT_NEAR(g.vertices[3].y, e, 1e-4);
  EXPECT_FLOAT_EQ(g.colors[0].r, 0.95f);
  EXPECT_FLOAT_EQ(g.colors[1].r, 0.95f);
  // The first triangles of the first pair.
  const int first[] = {0, 1, 4, 4, 1, 5, 1, 2, 5, 5, 2, 6};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g.indices[static_cast<size_t>(i)], first[i]);
}

TEST(TrackSilhouette, RebuildsOnlyOutsideItsMargins) {
  TrackSilhouette s{};
  s.meshLeftBottom = {-1, -1};
  s.meshRightTop = {11, 11};
  EXPECT_FALSE(s.NeedsRebuild(0, 0, 10, 10));  // the margins exactly
  EXPECT_FALSE(s.NeedsRebuild(0.5f, 0.5f, 10.5f, 10.5f));
  EXPECT_TRUE(s.NeedsRebuild(-1.5f, 0, 8.5f, 10));  // past the left edge
  EXPECT_TRUE(s.NeedsRebuild(3, 3, 7, 7));          // zoomed in: far too large around it
}

TEST(TrackNameValidator, TheOneHundredSeventyThreeCharacters) {
  int valid = 0;
  for (char32_t c = 0; c < 0x10000; ++c) valid += TrackNameValidator::IsValidCharacter(c) ? 1 : 0;
  EXPECT_EQ(valid, 173);
  struct Case {
    char32_t typed, entered;
  } cases[] = {{U' ', U' '},           {U'~', U'~'},           {U'\\', U'\\'},         {U'\u00e9', U'\u00e9'},
               {U'\u00a3', U'\u00a3'}, {U'\u20ac', U'\u20ac'}, {U'\u201e', U'\u201e'}, {U'\u00a0', U'?'},
               {U'\u00a2', U'?'},      {U'\u00b5', U'?'},      {U'\u4e00', U'?'},      {U'\U0001f600', U'?'},
               {U'\t', U'?'},          {U'\u007f', U'?'}};
  for (const Case& c : cases)
    EXPECT_EQ(TrackNameValidator::Validate("", 0, c.typed), c.entered) << static_cast<uint32_t>(c.typed);
}

TEST(TrackNameValidator, TrimmedToSixtyCharacters) {
  const std::string seventy(70, 'a');
  std::string spaced = "  ";
  spaced.append(seventy);
  std::string fiftyNine(58, 'e');
  fiftyNine.append("\u00e9");  // 59 characters, 60 bytes
  std::string sixtyOne = fiftyNine;
  sixtyOne.append("\u00e9\u00e9");
  std::string sixty = fiftyNine;
  sixty.append("\u00e9");
  struct Case {
    std::string name, kept;
  };
  const std::vector<Case> cases = {
      {" abc ", "abc"},
      {"\tSnow Hill \n", "Snow Hill"},
      {seventy, std::string(60, 'a')},
      {spaced, std::string(60, 'a')},
      {fiftyNine, fiftyNine},
      {sixtyOne, sixty},  // by characters, not bytes
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrackNameValidator::Trim(c.name), c.kept) << c.name;
}

TEST(HUDTopBarCounter, CountsUpFromWhereItStoodInHalfASecond) {
  HUDTopBar::Counter counter;
  counter.countUpCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_EQ(counter.Step(1000, 0.1f), 0);  // the count starts: nothing shown yet
  EXPECT_EQ(counter.Step(1000, 0.25f), 500);
  EXPECT_EQ(counter.Step(1000, 0.25f), 1000);  // 0.5 s: the wallet's amount exactly
  EXPECT_FALSE(counter.isCounting);
  EXPECT_EQ(counter.Step(1000, 0.1f), 1000);
  // A later change counts from the amount shown before, and a 64-bit amount stays whole.
  const int64_t big = int64_t{5} << 31;
  EXPECT_EQ(counter.Step(big, 0.1f), 1000);
  counter.Step(big, 0.6f);
  EXPECT_EQ(counter.shown(), big);
  // Halves round to even.
  HUDTopBar::Counter halves;
  halves.countUpCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  halves.Step(5, 0);
  EXPECT_EQ(halves.Step(5, 0.05f), 0);  // 0.5 rounds to 0
  EXPECT_EQ(halves.Step(5, 0.1f), 2);   // 1.5 rounds to 2
}

class EditorScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Engine::Reset();
    auto go = engine::GameObject::Create("Editor");
    editor = go->AddComponent<Editor>();
    editor->Init(std::make_shared<DraftMeta>(DraftMeta::New()), *Lap());
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(savedPath_);
  }
  testkit::TempDir dir_{"editor-screen"};
  std::string savedPath_;
  Editor* editor = nullptr;
};

TEST_F(EditorScreenTest, ZoomHeldBetweenTwoAndOneHundred) {
  HUDLevelView& view = *editor->hud->levelView;
  struct Case {
    float start, distance, expected;
  } cases[] = {{10, 1, 9}, {2.5f, 1, 2}, {2, 5, 2}, {99.5f, -1, 100}, {100, -30, 100}, {50, 0, 50}};
  for (const Case& c : cases) {
    editor->camera->orthographicSize = c.start;
    view.ZoomIn(c.distance);
    EXPECT_FLOAT_EQ(editor->camera->orthographicSize, c.expected) << c.start << " by " << c.distance;
  }
}

TEST_F(EditorScreenTest, OneDragKindAtATime) {
  HUDEditor& hud = *editor->hud;
  HUDLevelView& view = *hud.levelView;
  HUDSculptCurveToolHandle& left = *hud.curveEditorTool->leftControl;
  HUDSculptCurveToolHandle& right = *hud.curveEditorTool->rightControl;
  ASSERT_TRUE(hud.RegisterDrag(left));
  EXPECT_TRUE(hud.RegisterDrag(right));  // a second finger on a handle of the same kind
  EXPECT_FALSE(hud.RegisterDrag(view));  // another kind waits
  EXPECT_FALSE(hud.inputEnabled());      // and the buttons with it
  EXPECT_EQ(hud.dragKindName(), "HUDSculptCurveToolHandle");
  hud.UnregisterDrag(view);  // not the registered kind: nothing
  EXPECT_EQ(hud.currentDragCount, 2);
  hud.UnregisterDrag(left);  // no touch is down: the kind goes at once
  EXPECT_EQ(hud.dragKindName(), "none");
  EXPECT_TRUE(hud.RegisterDrag(view));
  hud.UnregisterDrag(view);
  hud.hudInputEnabled = false;
  EXPECT_FALSE(hud.RegisterDrag(view));
}

TEST_F(EditorScreenTest, SaveRequestsDuringASaveShareOneFollowUp) {
  int resolved = 0;
  editor->Save().Then([&] { ++resolved; });
  for (int i = 0; i < 3; ++i) editor->Save().Then([&] { ++resolved; });
  EXPECT_TRUE(editor->isSaving);
  for (int i = 0; i < 10; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(resolved, 4);
  EXPECT_EQ(editor->savesWritten, 2);  // the first and the one follow-up
  EXPECT_FALSE(editor->isSaving);
  EXPECT_TRUE(std::filesystem::exists(DraftFolder::User().filePath(*editor->draftMeta)));
}

}  // namespace
