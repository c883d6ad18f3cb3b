// The sculpt tools on the editor's screen: the tool panel, the scale tool's handles and the
// stretch it records, the whoops tool's values, wave and preview,
// the freehand tool's stroke and handles; the material mode's painting; the props mode's
// placements; the lap's end markers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelData.h"
#include "level/TrackProp.h"
#include "level/environments/Props.h"
#include "menus/editor/Editor.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/EditorMaterialMode.h"
#include "menus/editor/EditorPropsMode.h"
#include "menus/editor/tools/HUDMaterialTool.h"
#include "menus/editor/tools/HUDPropsTool.h"
#include "menus/editor/tools/HUDSculptCurveTool.h"
#include "menus/editor/tools/HUDSculptFreehandTool.h"
#include "menus/editor/tools/HUDSculptScaleTool.h"
#include "menus/editor/tools/HUDSculptWhoopsTool.h"
#include "menus/editor/tools/HUDSculpting.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDSelectionHandles.h"
#include "shared/TempDir.h"

namespace {

using namespace LevelEditor;

// Both control handles lie flat and reach 3 units out, offsets from the point itself. The stretch
// test counts on that 3: at twice the width it looks for -6.
TrackPointRef P(float x, float y, TrackMaterial m = TrackMaterial::Packed) {
  return MakeTrackPoint({x, y, 0}, {-3, 0, 0}, {3, 0, 0}, m);
}

// One lap of 60 rising to 2 at 30, flat from 40.
std::shared_ptr<LevelData> Lap() {
  // The lap length of 60, the height of 2 at x 30 and the flat 0.5 from 40 on are written as plain
  // numbers in the tests below, so a changed point here changes their expected values too.
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  level->trackData->points = {P(0, 0), P(20, 1), P(30, 2), P(40, 0.5f), P(50, 0.5f), P(60, 0.5f)};
  level->trackData->laps = 1;
  return level;
}

// Gives each test a fresh engine, an editor on a new draft of the lap and a data directory of its
// own. The helpers stand in for the player: they pick a tool, select a stretch and play a drag.
class SculptToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old data path is kept before it is replaced, for TearDown to put back. The new path is
    // set before the editor exists, so nothing it stores goes to the real directory.
    savedPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Engine::Reset();
    auto go = engine::GameObject::Create("Editor");
    // The tests hold plain pointers: the engine keeps the object alive after this function
    // returns, and both editor and hud are valid until the Reset in TearDown.
    editor = go->AddComponent<Editor>();
    editor->Init(std::make_shared<DraftMeta>(DraftMeta::New()), *Lap());
    hud = editor->hud;
  }
  // The engine goes down while the temporary path is still set, so anything saved on the way out
  // lands there too. The directory itself is a member and outlives this call.
  void TearDown() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(savedPath_);
  }
  // An earlier selection is dropped first, so a second call in the same test starts clean. The
  // selection is set directly rather than by a gesture, so the current tool is told of it by hand.
  void Select(float left, float right) {
    editor->selection().Deselect();
    editor->selection().Select(left, right, editor->track(), true);
    if (EditorTool* tool = hud->currentTool()) tool->OnSelectionChanged();
  }
  // The tool is chosen before the selection because Select notifies whichever tool is current. In
  // the other order this tool would not get that call. The two helpers after it keep the same
  // order.
  HUDSculptScaleTool& Scale(float left, float right) {
    hud->SetSelectedToolType(SculptToolType::Scale);
    Select(left, right);
    return *hud->scaleEditorTool;
  }
  HUDSculptWhoopsTool& Whoops(float left, float right) {
    hud->SetSelectedToolType(SculptToolType::Whoops);
    Select(left, right);
    return *hud->whoopsEditorTool;
  }
  HUDSculptFreehandTool& Draw(float left, float right) {
    hud->SetSelectedToolType(SculptToolType::Draw);
    Select(left, right);
    return *hud->drawEditorTool;
  }
  // The HUD point of a world point.
  engine::Vector2 At(float x, float y) const { return hud->TransformWorldPointToHUD({x, y, 0}); }
  // A drag of `action` to the world rectangle, a frame for the preview, then the release.
  void Drag(HUDSculptScaleTool& tool, ScaleAction action, Rect to, bool release = true) {
    tool.OnBeginDrag(action);
    tool.OnDrag(to, action);
    // The preview is worked out in a frame, not in OnDrag, so it has to run before anything reads
    // it. With release false the drag stays open, and the caller looks at the preview and then
    // calls OnEndDrag itself.
    editor->StepFrame();
    if (release) tool.OnEndDrag(action);
  }
  testkit::TempDir dir_{"editor-sculpt"};
  std::string savedPath_;
  Editor* editor = nullptr;
  HUDEditor* hud = nullptr;
};

// DraggedRect is a plain function of the action, the old rectangle, the pointer and the height
// change, so no editor is needed. Traced: 35.13 goes to 35.2 on the grid, which less the left edge
// at 20 makes a width of 15.2. Pulling the bottom from 1 to -1 under a top held at 2 makes a
// height of 3.
TEST(ScaleToolHandles, EachHandleMovesItsOwnEdgeAndNeverTheLeft) {
  const Rect r{20, 1, 10, 1};  // x 20-30, y 1-2
  struct Case {
    ScaleAction action;
    engine::Vector2 w;
    float moveDeltaY;
    Rect expected;
  } cases[] = {
      {ScaleAction::ScaleRight, {35.13f, 9}, 0, {20, 1, 15.2f, 1}},        // the right edge on the 0.2 grid
      {ScaleAction::ScaleRight, {12, 0}, 0, {20, 1, 0, 1}},                // never left of the left edge
      {ScaleAction::ScaleUp, {99, 3.5f}, 0, {20, 1, 10, 2.5f}},            // x ignored
      {ScaleAction::ScaleUp, {25, 0.2f}, 0, {20, 1, 10, 0}},               // the top stops at the bottom
      {ScaleAction::ScaleDown, {25, -1}, 0, {20, -1, 10, 3}},              // the top stays
      {ScaleAction::ScaleDown, {25, 7}, 0, {20, 2, 10, 0}},                // the bottom stops at the top
      {ScaleAction::MoveSelection, {80, 40}, -0.75f, {20, 0.25f, 10, 1}},  // only the handle's height change
  };
  // The four fields are compared one by one with a small tolerance, since the grid step of 0.2 has
  // no exact float value.
  for (const Case& c : cases) {
    const Rect got = HUDSculptScaleTool::DraggedRect(c.action, r, c.w, c.moveDeltaY);
    EXPECT_NEAR(got.xMin, c.expected.xMin, 1e-4) << static_cast<int>(c.action);
    EXPECT_NEAR(got.yMin, c.expected.yMin, 1e-4) << static_cast<int>(c.action);
    EXPECT_NEAR(got.width, c.expected.width, 1e-4) << static_cast<int>(c.action);
    EXPECT_NEAR(got.height, c.expected.height, 1e-4) << static_cast<int>(c.action);
  }
}

TEST_F(SculptToolsTest, ThePanelSelectsEachSculptToolAndLightsItsButton) {
  HUDSculpting& panel = *hud->sculpting;
  const struct {
    void (HUDSculpting::*click)();
    SculptToolType tool;
  } cases[] = {{&HUDSculpting::OnClickSelectScaleTool, SculptToolType::Scale},
               {&HUDSculpting::OnClickSelectWhoopsTool, SculptToolType::Whoops},
               {&HUDSculpting::OnClickSelectFreehandTool, SculptToolType::Draw},
               {&HUDSculpting::OnClickSelectCurveTool, SculptToolType::Curve}};
  // After each click every tool's button is looked at, not just the clicked one, so a button left
  // lit from the previous round fails too. The round ends on the curve tool, which is why the
  // refused click further down must still find Curve selected.
  for (const auto& c : cases) {
    (panel.*c.click)();
    EXPECT_EQ(hud->selectedToolType(), c.tool);
    for (SculptToolType t : HUDSculpting::kTools) EXPECT_EQ(panel.isShownSelected(t), t == c.tool) << ToolName(t);
  }
  hud->hudInputEnabled = false;  // a popup's flow: the panel waits
  panel.OnClickSelectScaleTool();
  EXPECT_EQ(hud->selectedToolType(), SculptToolType::Curve);
}

TEST_F(SculptToolsTest, ThePanelTakesNoTouchUntilThePinchsLastFingerLifts) {
  HUDLevelView& view = *hud->levelView;
  HUDSculpting& panel = *hud->sculpting;
  // Position and press position are the same, so the event itself carries no movement.
  auto finger = [](int id, engine::Vector2 at) {
    engine::PointerEventData e;
    e.pointerId = id;
    e.position = e.pressPosition = at;
    return e;
  };
  // Two fingers high above the track: a pan, then a pinch.
  engine::PointerEventData first = finger(1, {200, 650}), second = finger(2, {600, 650});
  // The touches reach the code by two ways, the injected input state and the pointer events handed
  // to the view. The frame step between them lets the input take in each new phase before the
  // view's handler runs, both when the fingers land and when they lift.
  engine::Input::InjectTouch(1, engine::TouchPhase::Began, first.position);
  engine::Input::InjectTouch(2, engine::TouchPhase::Began, second.position);
  engine::Engine::StepFrame();
  view.OnBeginDrag(first);
  EXPECT_FALSE(panel.areToolsEnabled);
  view.OnBeginDrag(second);
  engine::Input::InjectTouch(2, engine::TouchPhase::Ended, second.position);
  engine::Engine::StepFrame();
  view.OnEndDrag(second);
  EXPECT_FALSE(panel.areToolsEnabled) << "one finger still pans";
  engine::Input::InjectTouch(1, engine::TouchPhase::Ended, first.position);
  engine::Engine::StepFrame();
  view.OnEndDrag(first);
  EXPECT_TRUE(panel.areToolsEnabled);
  EXPECT_EQ(view.state, HUDLevelView::State::Idle);
}

// The drag is left open at width 0 to tell preview from record: the preview has lost the 10 units
// of the stretch and is 50 long, while the editor's own track stays at 60 until the release.
TEST_F(SculptToolsTest, SqueezingToZeroWidthShowsTheTrashAndRemovesTheStretch) {
  HUDSculptScaleTool& tool = Scale(20, 30);
  const Rect r = editor->selection().selectionRectWorld();
  EXPECT_FALSE(tool.isTrashShown());
  Drag(tool, ScaleAction::ScaleRight, {r.xMin, r.yMin, 0, r.height}, false);
  EXPECT_TRUE(tool.isTrashShown());
  EXPECT_FLOAT_EQ(tool.intermediateTrackData->lapLength(), 50);  // the preview already without it
  EXPECT_FLOAT_EQ(editor->track().lapLength(), 60);
  tool.OnEndDrag(ScaleAction::ScaleRight);
  EXPECT_FALSE(tool.isTrashShown());
  EXPECT_FLOAT_EQ(editor->track().lapLength(), 50);
  EXPECT_EQ(editor->changeLog().undoStack().size(), 1u);
  EXPECT_FALSE(editor->changeLog().undoStack().back().toolSettingsAfter);
  editor->Undo();
  EXPECT_FLOAT_EQ(editor->track().lapLength(), 60);
  // The height at 30 belonged to the right edge of the removed stretch, so reading 2 there again
  // shows that undo restored the shape as well as the length.
  EXPECT_NEAR(editor->track().GetElevation(30), 2, 1e-3);
}

// The width goes from 10 to 20, a factor of 2 about the left edge at 20. The point at 30 lands on
// 20 + 10 * 2 = 40 and its left handle goes from -3 to -6. What lies to the right shifts by the 10
// units gained: the point at 50 moves to 60 and the lap grows to 70.
TEST_F(SculptToolsTest, StretchingScalesPositionsAndHandlesOfTheInnerPoints) {
  HUDSculptScaleTool& tool = Scale(20, 30);
  const Rect r = editor->selection().selectionRectWorld();
  Drag(tool, ScaleAction::ScaleRight, {r.xMin, r.yMin, 20, r.height});
  const TrackData& t = editor->track();
  EXPECT_FLOAT_EQ(t.lapLength(), 70);
  TrackPointRef top;
  for (const TrackPointRef& p : t.points)
    if (std::abs(p->position.x - 40) < 1e-3f) top = p;
  ASSERT_TRUE(top) << "the point at 30 moves to 40";
  EXPECT_NEAR(top->position.y, 2, 1e-3);
  EXPECT_NEAR(top->controlLocalLeft.x, -6, 1e-3);  // twice as wide
  EXPECT_NEAR(editor->track().GetElevation(60), 0.5f, 1e-3) << "what followed moves along";
}

// From 44 to 56 the lap lies at 0.5 throughout, so the selection has no height and there is
// nothing a vertical factor could multiply. Moving and changing the width still work.
TEST_F(SculptToolsTest, AFlatSelectionRefusesUpAndDownButStretchesFlat) {
  HUDSculptScaleTool& tool = Scale(44, 56);
  ASSERT_TRUE(tool.isZeroHeight);
  EXPECT_FALSE(tool.upHandle->canScale());
  EXPECT_FALSE(tool.downHandle->canScale());
  EXPECT_TRUE(tool.rightHandle->canScale());
  EXPECT_TRUE(tool.moveHandle->canScale());
  const Rect r = editor->selection().selectionRectWorld();
  Drag(tool, ScaleAction::ScaleRight, {r.xMin, r.yMin, 6, r.height});
  EXPECT_FLOAT_EQ(editor->track().lapLength(), 54);
  // Halving the width from 12 to 6 puts the old point at 50 on 44 + 6 / 2 = 47 and shortens the
  // lap to 54. The samples take in the ground before, both edges, that point and the new end.
  for (float x : {40.0f, 44.0f, 47.0f, 50.0f, 54.0f}) EXPECT_NEAR(editor->track().GetElevation(x), 0.5f, 1e-3) << x;
}

// The selection starts at 0, yet the recorded clips start at 0.2, before and after the change
// alike. The first point stays outside them and keeps its place at 0 and its height of 0.
TEST_F(SculptToolsTest, AWidthChangeAtTheLapsStartLeavesItsFirstFifthOfAUnit) {
  HUDSculptScaleTool& tool = Scale(0, 10);
  const Rect r = editor->selection().selectionRectWorld();
  Drag(tool, ScaleAction::ScaleRight, {r.xMin, r.yMin, 5, r.height});
  const Change& c = editor->changeLog().undoStack().back();
  EXPECT_FLOAT_EQ(c.clipBefore.selectedArea.xMin, 0.2f);
  EXPECT_FLOAT_EQ(c.clipAfter.selectedArea.xMin, 0.2f);
  EXPECT_FLOAT_EQ(editor->track().points.front()->position.x, 0);
  EXPECT_NEAR(editor->track().points.front()->position.y, 0, 1e-4);
}

TEST_F(SculptToolsTest, MovingUpRaisesTheStretchUnchangedAndLeavesTheRest) {
  HUDSculptScaleTool& tool = Scale(10, 30);
  const TrackData before = editor->track();
  const Rect r = editor->selection().selectionRectWorld();
  Drag(tool, ScaleAction::MoveSelection, {r.xMin, r.yMin + 1.5f, r.width, r.height});
  const TrackData& t = editor->track();
  EXPECT_FLOAT_EQ(t.lapLength(), 60);
  for (float x = 0; x <= 60; x += 0.5f) {
    // The raise applies strictly inside the edges. At 10 and 30 two heights meet at one x and
    // either reading would do, so those samples are skipped; their neighbours at 9.5 and 10.5 must
    // already be unraised and raised by the full 1.5.
    const float raised = x > 10.05f && x < 29.95f ? 1.5f : 0.0f;
    if (std::abs(x - 10) < 0.1f || std::abs(x - 30) < 0.1f) continue;  // the edges jump
    EXPECT_NEAR(t.GetElevation(x), before.GetElevation(x) + raised, 1e-3) << x;
  }
  // Each old point must still have one at its x, including the one at 30 that sits right on the
  // edge of the moved stretch. The heights were covered by the samples above.
  for (const TrackPointRef& p : before.points) {
    bool kept = false;
    for (const TrackPointRef& q : t.points) kept |= std::abs(q->position.x - p->position.x) < 1e-4f;
    EXPECT_TRUE(kept) << "no point left at " << p->position.x;
  }
}

// The three maxima lie on one line, period / 8 + 0.05: a period of 3.5 gives 0.4375 + 0.05 =
// 0.4875, and 80 gives 10.05.
TEST(WhoopsValues, TheAmplitudeMaximumGrowsWithThePeriodAndLabelsShowTwoDecimals) {
  const struct { float period, max; } maxima[] = {{3.5f, 0.4875f}, {0.5f, 0.1125f}, {80, 10.05f}};
  for (const auto& m : maxima) EXPECT_NEAR(HUDSculptWhoopsTool::AmplitudeMax(m.period), m.max, 1e-5) << m.period;
  // Values are rounded to two decimals and then lose their trailing zeros, so 0.4 does not become
  // 0.40. A small negative value that rounds to nothing shows as 0, without a minus sign.
  const struct {
    float value;
    const char* text;
  } labels[] = {{0.4f, "0.4"}, {3.5f, "3.5"}, {0, "0"}, {0.4875f, "0.49"}, {-0.001f, "0"}, {12.3456f, "12.35"}};
  for (const auto& l : labels) EXPECT_EQ(HUDSculptWhoopsTool::FormatValue(l.value), l.text) << l.value;
}

// The status line holds all the tool's values, so one comparison covers every default. Its last
// number is not a setting but follows from the period of 3.5.
TEST_F(SculptToolsTest, TheWhoopsToolStartsWithItsDefaults) {
  EXPECT_EQ(Whoops(20, 30).StatusLine(), "whoops amplitude 0.4 period 3.5 noise 0 offset 0 fades 0 0 max 0.4875");
}

TEST_F(SculptToolsTest, TheFadeFactorIsFullFromFiveUnits) {
  HUDSculptWhoopsTool& tool = Whoops(20, 40);
  struct Case {
    float left, right, x, factor;
  } cases[] = {
      {0, 0, 20, 1},    {0, 0, 40, 1},        // no fade: the full wave at the edges
      {5, 0, 20, 0},    {5, 0, 22.5f, 0.5f},  // a fade of 5 starts from nothing
      {10, 0, 20, 0},   {10, 0, 25, 0.5f},    // and so does a longer one
      {2, 0, 20, 0.6f}, {2, 0, 21, 0.8f},     // a shorter one from 1 - width/5
      {0, 5, 40, 0},    {0, 5, 37.5f, 0.5f}, {0, 5, 34, 1},
      {5, 5, 30, 1},    {0.05f, 0, 20, 1},  // within 0.1 of the fade's end: full
  };
  for (const Case& c : cases) {
    tool.whoopsSmoothLeftWidth = c.left;
    tool.whoopsSmoothRightWidth = c.right;
    const TrackPointRef p = MakeTrackPoint({c.x, 0, 0}, {}, {}, TrackMaterial::Packed);
    EXPECT_NEAR(tool.GetAmplitudeScale(*p), c.factor, 1e-4) << c.left << " " << c.right << " at " << c.x;
  }
}

TEST_F(SculptToolsTest, CrossingFadesAreShortenedInProportion) {
  HUDSculptWhoopsTool& tool = Whoops(20, 30);
  tool.whoopsSmoothLeftWidth = 9;
  tool.whoopsSmoothRightWidth = 3;  // 2 units of overlap
  tool.CorrectOverlappingWhoopsSmooth();
  EXPECT_NEAR(tool.whoopsSmoothLeftWidth, 7.5f, 1e-4);
  EXPECT_NEAR(tool.whoopsSmoothRightWidth, 2.5f, 1e-4);
  // A left fade dragged past the right fade's start pushes it along.
  tool.OnDrag(At(28, 1), WhoopsAction::SmoothLeft);
  // The pointer at 28 is 8 from the left edge, which leaves 2 for the right fade: here the dragged
  // side wins instead of both being shared out. The tolerance is wider because the position goes
  // through HUD coordinates.
  EXPECT_NEAR(tool.whoopsSmoothLeftWidth, 8, 0.05);
  EXPECT_NEAR(tool.whoopsSmoothRightWidth, 2, 0.05);
}

// The new period is the pointer's distance from the selection's centre. The offset has to move
// with it: the phase at 25 is 25 / 3.5, about 7.14, and with a period of 1.5 it stays so only if
// the offset becomes about 14.29. Otherwise the wave would slide under the finger.
TEST_F(SculptToolsTest, ThePeriodDragKeepsThePhaseAtTheCentreAndLowersTheAmplitude) {
  HUDSculptWhoopsTool& tool = Whoops(20, 30);
  // 0.45 is allowed at the starting period of 3.5, where the maximum is 0.4875, but not at 1.5,
  // where it is about 0.24. The drag therefore has to lower it to the new maximum.
  tool.whoopsAmplitude = 0.45f;
  const float centre = 25;
  const float phaseBefore = (centre - tool.whoopsOffset) / tool.whoopsPeriod;
  tool.OnDrag(At(centre + 1.5f, 1), WhoopsAction::Period);
  EXPECT_NEAR(tool.whoopsPeriod, 1.5f, 0.02);
  EXPECT_NEAR((centre - tool.whoopsOffset) / tool.whoopsPeriod, phaseBefore, 1e-3);
  EXPECT_NEAR(tool.whoopsAmplitude, HUDSculptWhoopsTool::AmplitudeMax(tool.whoopsPeriod), 1e-5);
  tool.OnDrag(At(centre - 3, 1), WhoopsAction::Period);  // left of the centre: the shortest period
  EXPECT_FLOAT_EQ(tool.whoopsPeriod, 0.5f);
}

TEST_F(SculptToolsTest, TheAppliedWaveFollowsTheTrackWithinTheAmplitude) {
  HUDSculptWhoopsTool& tool = Whoops(20, 30);
  const TrackData before = editor->track();
  tool.OnClickApply();
  ASSERT_EQ(editor->changeLog().undoStack().size(), 1u);
  const TrackData& t = editor->track();
  // The wave's points, a quarter period apart; the edge point at 20 is the track's own and the
  // change thins a wave point close beside it.
  float last = 0;
  bool above = false, below = false;
  for (const TrackPointRef& p : t.points) {
    const float x = p->position.x;
    if (x < 20.05f || x > 30) continue;
    // The first point inside the stretch has no predecessor to measure from. After it a quarter of
    // the period of 3.5 is 0.875, so a gap over 0.9 means a wave point is missing.
    if (last > 0) {
      EXPECT_LE(x - last, 0.9f) << "a gap before " << x;
    }
    last = x;
    const float d = p->position.y - before.GetElevation(x);
    // Heights are measured from the old track at the same x, since the wave rides on the slope
    // from 1 to 2. The bound is the default amplitude of 0.4 with a little slack; the two flags
    // make sure that the wave really swings both up and down and is not just flat.
    EXPECT_LE(std::abs(d), 0.401f) << x;
    above |= d > 0.3f;
    below |= d < -0.3f;
  }
  // The last point may be at most 0.8 short of the right edge, less than a quarter period, so the
  // wave does reach the end of the selection.
  EXPECT_GE(last, 29.2f);
  EXPECT_TRUE(above && below);
  // The value is changed by hand before the undo. Without this the tool would still hold 0.4 and
  // the check after the undo would prove nothing.
  tool.whoopsAmplitude = 0.1f;
  editor->Undo();
  EXPECT_FLOAT_EQ(tool.whoopsAmplitude, 0.4f) << "undo brings the values back";
  // The count is asserted first because the loop indexes both tracks by the size of the old one.
  ASSERT_EQ(editor->track().points.size(), before.points.size());
  for (size_t i = 0; i < before.points.size(); ++i)
    EXPECT_NEAR(editor->track().points[i]->position.y, before.points[i]->position.y, 1e-4);
  // A plain ToolSettings is not the whoops tool's own kind and must be refused with an exception.
  // The failure is added inside the try, so it is reported only if the call returns.
  try {
    tool.ApplyToolSettings(std::make_shared<ToolSettings>());
    ADD_FAILURE() << "another tool's settings were taken";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Attempted to apply wrong tool settings type.");
  }
}

TEST_F(SculptToolsTest, ThePreviewLineTakesAtMostOneSampleATenthOfAUnit) {
  struct Case {
    float left, right;
    size_t most;
  } cases[] = {{20, 20.2f, 3 + 2}, {20, 30, 300 + 60}};
  for (const Case& c : cases) {
    HUDSculptWhoopsTool& tool = Whoops(c.left, c.right);
    const std::vector<level::Vec3> line = tool.PreviewLinePoints();
    // This is an assert because front() and back() are read next. Even the selection just 0.2 wide
    // must give a line with two ends.
    ASSERT_GE(line.size(), 2u);
    EXPECT_LE(line.size(), c.most) << c.left << "-" << c.right;
    EXPECT_NEAR(line.front().x, c.left, 1e-3);
    EXPECT_NEAR(line.back().x, c.right, 1e-3);
    // The samples must run left to right; equal x values and float noise up to 1e-4 pass.
    for (size_t i = 1; i < line.size(); ++i) EXPECT_GE(line[i].x, line[i - 1].x - 1e-4f) << i;
  }
}

// The rows fit a limit of 90 - tolerance on the turn away from straight, so a smaller tolerance
// lets more through as smooth. A step of (1, 2) turns by about 63 degrees: over the limit of 45 at
// tolerance 45, so a corner, but under the limit of 70 at tolerance 20. The step of (1, -3) turns
// by about 72 and is a corner even there.
TEST(FreehandHandles, TurnsSharperThanTheToleranceBecomeCorners) {
  struct Case {
    level::Vec3 prev, next;
    float tolerance;
    bool corner;
  } cases[] = {
      {{-1, 0, 0}, {1, 0.3f, 0}, 45, false},  // nearly straight
      {{-1, 0, 0}, {0, 1, 0}, 45, true},      // a right angle: 90
      {{-1, 0, 0}, {1, 1, 0}, 45, false},     // 45 from straight: still smooth at 45
      {{-1, 0, 0}, {1, 1, 0}, 20, false},     // and at 20
      {{-1, 0, 0}, {1, 2, 0}, 45, true},      // about 63 from straight
      {{-1, 0, 0}, {1, 2, 0}, 20, false},     // smooth while within 70
      {{-1, 0, 0}, {1, -3, 0}, 20, true},     // about 72 downwards
  };
  for (const Case& c : cases) {
    TrackClip clip;
    clip.trackPoints = {MakeTrackPoint(c.prev, {}, {}, TrackMaterial::Packed),
                        MakeTrackPoint({0, 0, 0}, {}, {}, TrackMaterial::Packed),
                        MakeTrackPoint(c.next, {}, {}, TrackMaterial::Packed)};
    TrackPoint& p = *clip.trackPoints[1];
    HUDSculptFreehandTool::FixControlPoints(p, clip, c.tolerance, false);
    // A corner is known by its right handle pointing straight at the next point, a third of the
    // way. The middle point is at the origin, so c.next is already the offset. No row is exactly
    // straight, as there a smooth handle would point the same way.
    const level::Vec3 towardsNext = c.next * (1.0f / 3);
    const bool corner = std::abs(p.controlLocalRight.x - towardsNext.x) < 1e-4f &&
                        std::abs(p.controlLocalRight.y - towardsNext.y) < 1e-4f;
    EXPECT_EQ(corner, c.corner) << c.next.x << "," << c.next.y << " at " << c.tolerance << ": turn "
                                << HUDSculptFreehandTool::TurnAngle(c.prev, {0, 0, 0}, c.next);
  }
  // The angle runs around the full circle: 180 is straight on, a right angle up is 90 and one down
  // is 270, so up and down stay distinct.
  EXPECT_NEAR(HUDSculptFreehandTool::TurnAngle({-1, 0, 0}, {0, 0, 0}, {1, 0, 0}), 180, 1e-3);
  EXPECT_NEAR(HUDSculptFreehandTool::TurnAngle({-1, 0, 0}, {0, 0, 0}, {0, 1, 0}), 90, 1e-3);
  EXPECT_NEAR(HUDSculptFreehandTool::TurnAngle({-1, 0, 0}, {0, 0, 0}, {0, -1, 0}), 270, 1e-3);
}

TEST(FreehandHandles, ASmoothPointFlattenedOntoItsNeighboursLineInThePreview) {
  TrackClip clip;
  clip.trackPoints = {MakeTrackPoint({0, 0, 0}, {}, {}, TrackMaterial::Packed),
                      MakeTrackPoint({1, 0.5f, 0}, {}, {}, TrackMaterial::Packed),
                      MakeTrackPoint({3, 0, 0}, {}, {}, TrackMaterial::Packed)};
  // The turn at (1, 0.5) is about 27 + 14 = 41 degrees, within the 45 allowed, so the point counts
  // as smooth. With the last argument true it is put on the line between its neighbours, here y 0.
  // Each handle reaches a third of the x distance to its neighbour: 1 / 3 to the left, 2 / 3 to
  // the right.
  HUDSculptFreehandTool::FixControlPoints(*clip.trackPoints[1], clip, 45, true);
  EXPECT_FLOAT_EQ(clip.trackPoints[1]->position.y, 0);
  EXPECT_NEAR(clip.trackPoints[1]->controlLocalLeft.x, -1.0f / 3, 1e-5);
  EXPECT_NEAR(clip.trackPoints[1]->controlLocalRight.x, 2.0f / 3, 1e-5);
  // An end point has one neighbour, so just the handle towards it gets a length and the outer one
  // stays 0.
  HUDSculptFreehandTool::FixControlPoints(*clip.trackPoints[0], clip, 45, true);  // an end
  EXPECT_NEAR(clip.trackPoints[0]->controlLocalRight.x, 1.0f / 3, 1e-5);
  EXPECT_FLOAT_EQ(clip.trackPoints[0]->controlLocalLeft.x, 0);
}

TEST_F(SculptToolsTest, AStrokeKeepsItsPointsOnTheGridAndErasesWhatItPassesOver) {
  HUDSculptFreehandTool& tool = Draw(40, 50);
  tool.OnBeginDrag({41, 3, 0});  // far above the track: no snap
  EXPECT_FLOAT_EQ(tool.touchOffset.y, 0);
  for (float x : {41.03f, 41.5f, 42.07f, 42.13f, 44.0f}) tool.OnDrag({x, 3, 0});
  // The x values are copied out because the drag back over the stroke changes the clip they come
  // from.
  std::vector<float> xs;
  for (const TrackPointRef& p : tool.drawClip->trackPoints) xs.push_back(p->position.x);
  // Inputs such as 42.07 and 42.13 lie off the grid of 0.2, yet what the stroke keeps must be a
  // multiple of it.
  for (float x : xs) EXPECT_NEAR(std::round(x / 0.2f) * 0.2f, x, 1e-4) << x;
  const size_t before = xs.size();
  // Going back to 41.2 wipes what was drawn on the way there. The range checked leaves out the new
  // point at 41.2 and the old far end at 44, about which this test says nothing.
  tool.OnDrag({41.2f, 3, 0});  // back over the stroke
  for (const TrackPointRef& p : tool.drawClip->trackPoints)
    EXPECT_FALSE(p->position.x > 41.3f && p->position.x < 43.9f) << "kept " << p->position.x;
  EXPECT_LT(tool.drawClip->trackPoints.size(), before);
  // The release records the whole stroke, erased part and all, as a single undo step and lets go
  // of the clip.
  tool.OnEndDrag({41.2f, 3, 0});
  EXPECT_EQ(editor->changeLog().undoStack().size(), 1u);
  EXPECT_FALSE(tool.drawClip);
}

TEST_F(SculptToolsTest, AStrokeStartedNearTheTrackKeepsItsOffset) {
  HUDSculptFreehandTool& tool = Draw(40, 50);
  const float half = tool.HalfFinger();
  // The first two cases start 0.05 from the track and need to be within the snapping distance. If
  // half a finger were smaller than that, their expected offsets would be wrong.
  ASSERT_GT(half, 0.05f);
  struct Case {
    float above;
    float offset;
  } cases[] = {{0.05f, -0.05f}, {-0.05f, 0.05f}, {half * 2, 0}};
  // The track lies at 0.5 here. Touching 0.05 above it gives an offset of -0.05, so the stroke
  // begins on the track, and the offset holds for the rest of the stroke: a finger at 2.5 draws at
  // 2.45. Two half fingers away there is no snap and the finger's own height counts.
  for (const Case& c : cases) {
    tool.OnBeginDrag({41, 0.5f + c.above, 0});
    EXPECT_NEAR(tool.touchOffset.y, c.offset, 1e-4) << c.above;
    tool.OnDrag({43, 2.5f, 0});
    EXPECT_NEAR(tool.previousTrackPoint->position.y, 2.5f + c.offset, 1e-4) << c.above;
    // The stroke is dropped rather than ended, because ending it would record a change and alter
    // the track from which the next case measures its start.
    tool.drawClip.reset();
    tool.previousTrackPoint.reset();
  }
}

// The lap ends at 60, so the finger at 75 is held there. The height comes from the last point
// drawn inside the lap, 2, and not from the finger's 9.
TEST_F(SculptToolsTest, AStrokePastTheLapsEndKeepsItsLastHeight) {
  HUDSculptFreehandTool& tool = Draw(50, 58);
  tool.OnBeginDrag({55, 3, 0});
  tool.OnDrag({57, 2, 0});
  tool.OnDrag({75, 9, 0});
  EXPECT_FLOAT_EQ(tool.previousTrackPoint->position.x, 60);
  EXPECT_FLOAT_EQ(tool.previousTrackPoint->position.y, 2);
}

TEST_F(SculptToolsTest, ARightAngleInTheStrokeStaysACornerWhenRecorded) {
  HUDSculptFreehandTool& tool = Draw(40, 50);
  tool.OnBeginDrag({41, 3, 0});
  tool.OnDrag({41, 3, 0});
  tool.OnDrag({43, 3, 0});
  tool.OnDrag({43.2f, 5, 0});  // up a wall
  tool.OnEndDrag({43.2f, 5, 0});
  TrackPointRef corner;
  // Both coordinates are compared. 43 is on the 0.2 grid, so the corner keeps its exact x when
  // recorded.
  for (const TrackPointRef& p : editor->track().points)
    if (std::abs(p->position.x - 43) < 1e-3f && std::abs(p->position.y - 3) < 1e-3f) corner = p;
  ASSERT_TRUE(corner);
  // The next point is 0.2 to the right and 2 up, and a corner's handle goes a third of the way to
  // it. A smoothed handle would have rounded off the foot of the wall.
  EXPECT_NEAR(corner->controlLocalRight.x, 0.2f / 3, 1e-4);
  EXPECT_NEAR(corner->controlLocalRight.y, 2.0f / 3, 1e-4);
}

TEST_F(SculptToolsTest, ATapOnTheDrawSurfaceDropsTheSelection) {
  HUDSculptFreehandTool& tool = Draw(40, 50);
  auto* surface = tool.drawSurfaceHandle->gameObject().GetComponent<HUDSculptFreehandToolHandle>();
  engine::PointerEventData tap;
  surface->OnPointerClick(tap);
  EXPECT_FALSE(editor->selection().hasSelection);
  EXPECT_TRUE(editor->changeLog().undoStack().empty());
}

TEST_F(SculptToolsTest, TheMaterialModePaintsTheSelectionAsOneChange) {
  editor->ToMaterialMode();
  EXPECT_EQ(editor->mode()->modeType(), EditorModeType::Material);
  EXPECT_EQ(hud->selectedToolType(), SculptToolType::Material);
  EXPECT_TRUE(hud->onClickPlay);
  EXPECT_FALSE(hud->onClickCopy) << "only the play button is the mode's";
  HUDMaterialTool& tool = *hud->materialEditorTool;
  // Copies positions and materials as plain values. Holding the points themselves would not do,
  // since a later paint could change them along with the snapshot.
  auto materials = [&] {
    std::vector<std::pair<float, TrackMaterial>> out;
    for (const TrackPointRef& p : editor->track().points) out.emplace_back(p->position.x, p->material);
    return out;
  };
  const auto before = materials();
  tool.OnClickedIceButton();  // no selection: nothing
  EXPECT_TRUE(editor->changeLog().undoStack().empty());
  struct Case {
    float left, right;
    TrackMaterial at35, at45, at55;  // what the stretches after the points at 30, 40 and 50 hold
  } cases[] = {
      {30, 40, TrackMaterial::Ice, TrackMaterial::Packed, TrackMaterial::Packed},
      {50, 60, TrackMaterial::Packed, TrackMaterial::Packed, TrackMaterial::Ice},     // the lap's last stretch
      {35, 35, TrackMaterial::Packed, TrackMaterial::Packed, TrackMaterial::Packed},  // zero width
  };
  // A point's material covers the stretch to its right. Painting 30 to 40 therefore turns the
  // ground at 35.5 to ice but leaves that at 45, and painting 50 to 60 must not touch the last
  // point, whose material lies beyond the selection. Each round undoes its paint at the end, so
  // all rows start from the same track.
  for (const Case& c : cases) {
    Select(c.left, c.right);
    tool.OnClickedIceButton();
    const TrackData& t = editor->track();
    EXPECT_EQ(t.GetMaterial(35.5f), c.at35) << c.left;
    EXPECT_EQ(t.GetMaterial(45), c.at45) << c.left;
    EXPECT_EQ(t.GetMaterial(55), c.at55) << c.left;
    EXPECT_EQ(t.points.back()->material, TrackMaterial::Packed) << "right of the lap as it was";
    editor->Undo();
    EXPECT_EQ(materials(), before) << c.left;
    editor->Redo();
    EXPECT_EQ(t.GetMaterial(45), c.at45) << "repainted " << c.left;
    editor->Undo();
  }
  editor->ToSculptMode();
  EXPECT_EQ(editor->previousModeUsed, EditorModeType::Material);
  EXPECT_FALSE(tool.gameObject().activeSelf());
}

TEST_F(SculptToolsTest, TheLapsEndMarkersLengthenAndShortenItAndUndoBringsTheLapBack) {
  const TrackData original = editor->track();
  // The limit is a lap of 30. The left marker asked to go to 45 stops at 60 - 30 = 30, and the
  // right one asked for 12 stops at 30.
  EXPECT_FLOAT_EQ(HUDSculptEndMarker::HeldX(original, true, 45), 30) << "the lap stays 30 long";
  EXPECT_FLOAT_EQ(HUDSculptEndMarker::HeldX(original, false, 12), 30);
  // A moved start becomes the new origin in both x and height. In the first row the lap-local x of
  // 10 is the old 40, and its height is 0.5 - 2 = -1.5 because the old height at 30 is now 0.
  // Moving the end shifts nothing, so those rows use the old coordinates and heights.
  struct Case {
    bool left;
    float newX, lap;
    float at, height;  // a lap-local x of the new lap and its height there (the start at height 0)
  } cases[] = {
      {true, 30, 30, 10, original.GetElevation(40) - original.GetElevation(30)},  // in to the limit
      {true, 12, 48, 8, original.GetElevation(20) - original.GetElevation(12)},
      {true, -10, 70, 5, 0},      // pulled out: flat at the old start's height
      {false, 40, 40, 40, 0.5f},  // the end pulled in
      {false, 70, 70, 65, 0.5f},  // pulled out: flat at the old end's height
  };
  // The count is compared before the positions, so an extra point left behind by an undo fails
  // even if the shape looks the same.
  auto same = [](const TrackData& a, const TrackData& b) {
    if (a.points.size() != b.points.size()) return false;
    for (size_t i = 0; i < a.points.size(); ++i)
      if (std::abs(a.points[i]->position.x - b.points[i]->position.x) > 1e-3f ||
          std::abs(a.points[i]->position.y - b.points[i]->position.y) > 1e-3f)
        return false;
    return true;
  };
  for (const Case& c : cases) {
    HUDSculptEndMarker& marker = *(c.left ? hud->leftEndMarker : hud->rightEndMarker);
    // The drag's state is set by hand and just the release is played, so this tests what the
    // release records and not how the marker follows the finger. Each newX in the table already
    // leaves a lap of at least 30.
    marker.isDragging = true;
    marker.oldX = c.left ? 0 : 60;
    marker.newX = c.newX;
    engine::PointerEventData release;
    marker.OnEndDrag(release);
    const TrackData& t = editor->track();
    EXPECT_NEAR(t.lapLength(), c.lap, 1e-3) << c.left << " to " << c.newX;
    EXPECT_NEAR(t.points.front()->position.x, 0, 1e-4) << "the lap starts at 0";
    EXPECT_NEAR(t.GetElevation(c.at), c.height, 2e-3) << c.left << " to " << c.newX;
    // Where the start is cut in, the new first point gets a left handle of -1, even at 30, where
    // the old point had -3. The row that pulls the start out is not held to this.
    if (c.left && c.newX > 0) {
      EXPECT_NEAR(t.points.front()->controlLocalLeft.x, -1, 1e-4);
    }
    editor->Undo();
    EXPECT_NEAR(editor->track().lapLength(), 60, 1e-3) << "undo of " << c.left << " to " << c.newX;
    EXPECT_TRUE(same(editor->track(), original)) << "undo of " << c.left << " to " << c.newX;
    editor->Redo();
    EXPECT_NEAR(editor->track().lapLength(), c.lap, 1e-3) << "redo of " << c.left << " to " << c.newX;
    // The redone change is taken back again because the rows share one editor and each one's
    // numbers are measured from the original lap.
    editor->Undo();
  }
  EXPECT_FALSE(editor->selection().hasSelection) << "no selection comes back";
}

// The length of the vectors does not count, opposite directions give +180 rather than -180, and a
// zero vector gives 0 instead of a meaningless angle.
TEST(PropHandles, TheSignedAngleIsCounterClockwisePositive) {
  struct Case {
    engine::Vector2 a, b;
    float degrees;
  } cases[] = {{{0, -1}, {0, -3}, 0},  {{0, -1}, {2, 0}, 90}, {{0, -1}, {-2, 0}, -90},
               {{0, -1}, {0, 1}, 180}, {{1, 0}, {1, 1}, 45},  {{0, 0}, {1, 0}, 0}};
  for (const Case& c : cases) EXPECT_NEAR(SignedAngle(c.a, c.b), c.degrees, 1e-3) << c.b.x << "," << c.b.y;
}

// Replaces the base SetUp instead of calling it, since the props must be registered and placed on
// the level before the editor starts. TearDown is inherited, so savedPath_ has to be filled here
// as well.
class PropsModeTest : public SculptToolsTest {
 protected:
  void SetUp() override {
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    savedPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Engine::Reset();
    // Registration has to come before Init, which drops placements whose id it does not know.
    // Without it the prop with id 1 would go the way of 999.
    LevelProps::RegisterAll();
    auto level = Lap();
    level->trackData->trackProps = {std::make_shared<TrackPropData>(999, level::Vec2{10, 1}, 0.0f),
                                    std::make_shared<TrackPropData>(1, level::Vec2{20, 1}, 0.5f)};
    auto go = engine::GameObject::Create("Editor");
    editor = go->AddComponent<Editor>();
    editor->Init(std::make_shared<DraftMeta>(DraftMeta::New()), *level);
    hud = editor->hud;
    editor->ToPropsMode();
  }
  EditorPropsMode& mode() { return editor->propsMode(); }
  HUDPropsTool& tool() { return *hud->propsEditorTool; }
};

// The mode's live props, the track's data and the tool's handles are three separate lists. The
// unknown id must be gone from all of them, leaving one entry each.
TEST_F(PropsModeTest, UnknownIdsAreDroppedWhenTheEditorStarts) {
  ASSERT_EQ(mode().trackProps.size(), 1u);
  EXPECT_EQ(mode().trackProps[0]->propData->propID, 1);
  ASSERT_EQ(editor->track().trackProps.size(), 1u);
  EXPECT_EQ(editor->track().trackProps[0]->propID, 1);
  EXPECT_EQ(tool().propHandles.size(), 1u);
  EXPECT_EQ(editor->mode()->modeType(), EditorModeType::Props);
}

TEST_F(PropsModeTest, ASpawnedPropStandsAtTheViewsCentreUnturnedWithItsHandleBelowLeft) {
  tool().OnClickedSpawnProp();
  ASSERT_EQ(mode().trackProps.size(), 2u);
  TrackProp& prop = *mode().trackProps.back();
  EXPECT_EQ(prop.propData->propID, mode().propListSelection);
  EXPECT_FLOAT_EQ(prop.propData->rotation, 0);
  const engine::Vector3 centre = editor->camera->transform().position();
  EXPECT_NEAR(prop.propData->position.x, centre.x, 1e-3);
  EXPECT_NEAR(prop.propData->position.y, centre.y, 1e-3);
  HUDPropToolHandle& handle = *tool().propHandles.back();
  EXPECT_FALSE(handle.isSelected) << "a spawn selects nothing";
  // The handle's place is turned back from HUD to world to compare it with the camera's centre:
  // 2.5 to the left and 3 below. The tolerance is wider than for the prop itself because of that
  // conversion.
  const engine::Vector2 at = hud->TransformHUDPointToWorld(handle.rectTransform->anchoredPosition());
  EXPECT_NEAR(at.x, centre.x - 2.5f, 1e-2);
  EXPECT_NEAR(at.y, centre.y - 3, 1e-2);
}

TEST_F(PropsModeTest, TheRotationHandleTurnsThePropTowardsItself) {
  HUDPropToolHandle& handle = *tool().propHandles.front();
  engine::PointerEventData click;
  handle.OnPointerClick(click);
  ASSERT_TRUE(handle.isSelected);
  ASSERT_TRUE(handle.rotationHandle->gameObject().activeSelf());
  TrackProp& prop = *handle.trackProp;
  const engine::Vector2 p = hud->TransformWorldPointToHUD(prop.transform().position());
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    engine::Vector2 towards;
    float radians;
  } cases[] = {{{0, -40}, 0}, {{40, 0}, pi / 2}, {{-40, 0}, 3 * pi / 2}, {{0, 40}, pi}};
  // Straight down is rotation 0 and the angle grows counter-clockwise. A handle to the left is -90
  // degrees from down but is stored as 3 * pi / 2, so the value stays positive. The cases turn one
  // and the same prop in a row, so each direction must set the angle outright and not add to the
  // last.
  for (const Case& c : cases) {
    handle.rotationHandle->TurnTowards(p + c.towards);
    // The stored rotation is read after this call, which brings the prop's data in line with its
    // turned transform.
    prop.EditorDidChangePosition();
    EXPECT_NEAR(prop.propData->rotation, c.radians, 1e-3) << c.towards.x << "," << c.towards.y;
  }
}

TEST_F(PropsModeTest, ChangesWithinOneFrameSaveOnceAndUndoLeavesThemAlone) {
  tool().OnClickedSpawnProp();
  editor->StepFrame();
  // The count is taken after the frame step and still goes up by one at EndOfFrame, so the spawn's
  // save waits for that call. The test makes it by hand to decide where a frame ends.
  const int saves = editor->saveRequests;
  mode().EndOfFrame();
  EXPECT_EQ(editor->saveRequests, saves + 1);
  tool().OnPropChanged();
  tool().OnPropChanged();
  mode().EndOfFrame();
  EXPECT_EQ(editor->saveRequests, saves + 2) << "two changes in a frame, one save";
  mode().EndOfFrame();
  EXPECT_EQ(editor->saveRequests, saves + 2) << "nothing changed: no save";
  EXPECT_EQ(editor->track().trackProps.size(), 2u);
  const level::Vec2 at = mode().trackProps.front()->propData->position;
  // Placements are not part of the undo history, so both props stay and the first keeps its
  // position.
  editor->Undo();
  EXPECT_FLOAT_EQ(mode().trackProps.front()->propData->position.x, at.x);
  EXPECT_EQ(mode().trackProps.size(), 2u);
  // The destroy button works on the selected handle, so the spawned prop is selected first. The
  // track's own list follows at the end of the frame, when it goes from 2 back to 1.
  tool().OnDidSelectPropHandle(*tool().propHandles.back());
  tool().OnClickedDestroyProp();
  mode().EndOfFrame();
  EXPECT_EQ(editor->track().trackProps.size(), 1u);
}

}  // namespace
