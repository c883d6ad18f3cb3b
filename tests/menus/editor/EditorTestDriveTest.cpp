// The test drive and the recorded runs: where a chosen start puts the sled, which drives are kept,
// the runs' ranking and the list's debounced save, the draft's stored gravity settings and the
// options' key rebinding.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "level/LevelData.h"
#include "menus/editor/Editor.h"
#include "menus/editor/EditorTestMode.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/ui/EditorGravitySettingsPopup.h"
#include "menus/editor/ui/EditorLevelOptionsPopup.h"
#include "menus/editor/ui/EditorReferenceBike.h"
#include "menus/editor/ui/EditorStartPosition.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDReplayList.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "race/RaceObjects.h"
#include "race/core/PlayerInput.h"
#include "race/participant/PlayerPhysicsStatePool.h"
#include "race/replay/Replay.h"
#include "shared/FreshMenus.h"
#include "shared/TempDir.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"

namespace {

using namespace LevelEditor;
using engine::KeyCode;

// Each ground is a height function of the absolute track x, while the chosen x counts from the
// start line. On the flat case the sled origin lands at 100 + 30 - 1.5677345 = 128.4323 and height
// 2, and with angle 0 the respawn point is directly above it at height 2.2.
TEST(EditorTestDrive, AChosenXStandsTheSledsMiddleThereOnTheSlope) {
  struct Case {
    const char* ground;
    float startLine, x;
    float (*h)(float);
    float angle;
  } cases[] = {
      {"flat", 100, 30, [](float) { return 2.0f; }, 0},
      {"rising 1 in 1", 100, 30, [](float u) { return u - 100; }, static_cast<float>(M_PI / 4)},
      {"falling 1 in 2", 0, 5, [](float u) { return -u / 2; }, std::atan2(-1.0f, 2.0f)},
  };
  for (const Case& c : cases) {
    const EditorTestMode::StartPlacement p = EditorTestMode::PlacementForX(c.startLine, c.x, c.h);
    // The origin is set back by the same 1.5677345 on every ground, measured along x and not along
    // the slope, so the angle plays no part in x0.
    EXPECT_NEAR(p.x0, c.startLine + c.x - 1.5677345f, 1e-4) << c.ground;
    EXPECT_NEAR(p.angle, c.angle, 1e-5) << c.ground;
    // Lifted 0.2 along the ground's normal.
    EXPECT_NEAR(p.respawnAt.x, p.x0 - 0.2f * std::sin(c.angle), 1e-4) << c.ground;
    // The height is taken at x0, not at the chosen x. Rising 1 in 1 gives a ground height of
    // 28.4323 at x0; the lift then moves the sled 0.1414 left and 0.1414 up, to about (128.2908,
    // 28.5737).
    EXPECT_NEAR(p.respawnAt.y, c.h(p.x0) + 0.2f * std::cos(c.angle), 1e-4) << c.ground;
  }
}

// The limit is strict: a drive of exactly 10 is dropped and 10.01 is kept.
TEST(EditorTestDrive, KeepsOnlyADriveOfMoreThanTenUnits) {
  struct Case {
    float distance;
    bool kept;
  } cases[] = {{0, false}, {10, false}, {10.01f, true}, {250, true}};
  for (const Case& c : cases) EXPECT_EQ(EditorTestMode::KeepsDrive(c.distance), c.kept) << c.distance;
  // These constants are pinned because a change alters how a drive starts without any other check
  // here failing. The restart throttle delay is as long as one physics timestep.
  EXPECT_FLOAT_EQ(PlayerPhysicsStatePool::timestep, 0.1f);
  EXPECT_FLOAT_EQ(EditorTestMode::restartThrottleDelay, 0.1f);
  EXPECT_FLOAT_EQ(EditorTestMode::customStartPositionSpeed, 3.0f);
  EXPECT_EQ(EditorTestMode::startSettleSteps, 10);
}

// A straight line from (0, 0) to (60, 60 s): its handles a third of the way along it.
TrackData Slope(float s) {
  TrackData t;
  // Handles are offsets from their own point, so the inner ones land at x 20 and 40. Evenly spaced
  // like this they keep the curve straight, and the ground at x is simply s times x, which lets
  // the tests below work out heights by hand.
  t.points = {MakeTrackPoint({0, 0, 0}, {-20, -20 * s, 0}, {20, 20 * s, 0}, TrackMaterial::Packed),
              MakeTrackPoint({60, 60 * s, 0}, {-20, -20 * s, 0}, {20, 20 * s, 0}, TrackMaterial::Packed)};
  return t;
}

// Two rules meet here. The ground may rise only so much over the sled's footprint, with the limit
// between 1.39 and 1.56, and the sled may sink only slightly, with the limit between 0.1 and 0.3.
// The first is waived when the sled is well above the ground, and neither rejects the position at
// the first point.
TEST(EditorStartMarker, GroundUnderTheSledMustBeEvenAndBelowItsLine) {
  struct Case {
    const char* what;
    float slope, x, above;
    bool valid;
  } cases[] = {
      {"flat", 0, 30, 0, true},
      {"a rise of 1.39 over the footprint", 0.4f, 30, 0, true},
      {"a rise of 1.56 over the footprint", 0.45f, 30, 0, false},
      {"steep", 1, 30, 0, false},
      {"steep, but far above the ground", 1, 30, 4, true},
      {"0.1 into the ground", 0, 30, -0.1f, true},
      {"0.3 into the ground", 0, 30, -0.3f, false},
      {"at the track's first point, whatever the ground", 1, 0, -2, true},
  };
  for (const Case& c : cases) {
    const TrackData t = Slope(c.slope);
    // The case's height is relative to the ground at x, so a negative value sinks the sled. At
    // slope 1 and x 30 with 4 above, the tested position is (30, 34).
    const engine::Vector3 p{c.x, t.GetElevation(c.x) + c.above, 0};
    EXPECT_EQ(EditorStartPosition::IsValidStartPosition(p, t), c.valid) << c.what;
  }
}

// Positions snap to steps of 0.2: 30.07 is nearer to 30 and 30.11 nearer to 30.2. The limits are
// one unit before the first point and 4.703203 before the last. The far limit, 55.296797, is no
// multiple of 0.2, so it is not itself snapped.
TEST(EditorStartMarker, StandsOnTheGridWithinTheTrackAndResetsAtTheScreensEdges) {
  const TrackData t = Slope(0);
  struct Case {
    float asked, target;
  } cases[] = {{30.07f, 30}, {30.11f, 30.2f}, {-5, -1}, {1000, 60 - 4.703203f}};
  for (const Case& c : cases) EXPECT_NEAR(EditorStartPosition::TargetX(c.asked, t), c.target, 1e-4) << c.asked;
  // Both edges are inclusive. On a screen 720 high, a release at 540 or above or at 72 or below
  // resets the marker, while 532.8 and 79.2 leave it in place.
  struct Release {
    float share;
    bool resets;
  } releases[] = {{0.75f, true}, {0.74f, false}, {0.5f, false}, {0.11f, false}, {0.1f, true}, {0, true}};
  for (const Release& r : releases)
    EXPECT_EQ(EditorStartPosition::IsResetGesture(r.share * 720, 720), r.resets) << r.share;
}

TEST(EditorReferenceSled, WithoutARunItDropsOntoTheTrackAndTiltsWithIt) {
  // The turn takes the shorter way round, is capped at the given most, and is not wrapped back
  // into a half-turn range. From 170 to -170 is 20 degrees forwards, giving 190; from -170 to 170
  // is 20 backwards, capped at 5, giving -175.
  struct Turn {
    float from, to, most, expected;
  } turns[] = {{0, 90, 30, 30}, {0, 10, 30, 10}, {170, -170, 30, 190}, {-170, 170, 5, -175}, {20, 20, 5, 20}};
  for (const Turn& t : turns)
    EXPECT_NEAR(EditorReferenceBike::TurnTowards(t.from, t.to, t.most), t.expected, 1e-4) << t.from << " to " << t.to;

  const TrackData t = Slope(0.5f);
  engine::Engine::Reset();
  auto go = engine::GameObject::Create("Sled");
  auto* sled = go->AddComponent<EditorReferenceBike>();
  // The sled starts well clear of the ground, which is at 10 for x 20, so it has 20 units to fall
  // while it also moves 10 to the right.
  sled->fakePhysicsPosition = {20, 30, 0};
  // Only x steers the sled here: the y of 0 lies below the ground at x 30, which is at 15, yet the
  // sled is expected to end on the surface.
  sled->SetDesiredPosition({30, 0, 0});
  // Three seconds at 60 steps a second, with no replay passed, so the position comes from the fake
  // physics alone. The surface is checked after each step because a dip below it in mid-fall would
  // not show in the final position.
  for (int i = 0; i < 180; ++i) {
    sled->UpdatePosition(nullptr, t, 1.0f / 60, 100);
    // Never below the surface once a step is done.
    ASSERT_GE(sled->fakePhysicsPosition.y, t.GetElevation(sled->fakePhysicsPosition.x) - 1e-4f) << i;
  }
  // x must arrive exactly, while height and tilt get looser tolerances as they settle onto the
  // surface. The expected tilt is atan(0.5) in degrees, about 26.57.
  EXPECT_NEAR(sled->worldPosition.x, 30, 1e-4);
  EXPECT_NEAR(sled->worldPosition.y, t.GetElevation(30), 0.1f);
  EXPECT_NEAR(sled->angle, std::atan(0.5f) * 57.29578f, 1.0f);
  EXPECT_FALSE(sled->updateFromReplay);
  // Asked left of the track, it waits one unit before the first point.
  sled->SetDesiredPosition({-20, 0, 0});
  // Two seconds are enough to travel from 30 back to -1, the same left limit that the start marker
  // uses.
  for (int i = 0; i < 120; ++i) sled->UpdatePosition(nullptr, t, 1.0f / 60, 100);
  EXPECT_NEAR(sled->worldPosition.x, -1, 1e-4);
  engine::Engine::Reset();
}

// Builds a run from its header alone, which is all the ranking, the row text and the draft checks
// need. An unfinished run is given time 0, so a ranking that compared times first would wrongly
// put it in front.
std::shared_ptr<Replay> Recorded(bool finished, float time, float distance) {
  auto r = std::make_shared<Replay>();
  r->header.didFinish = finished;
  r->header.finishTime = time;
  r->header.distanceTraveled = distance;
  return r;
}

// Gives each test a live editor on a flat track 60 units long, together with its replay list. The
// two raw pointers belong to objects in the engine and must not be used once TearDown has reset
// it.
class EditorReplays : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPath_ = engine::Application::PersistentDataPath();
    // The data path moves to the temporary folder before the editor is created, so that whatever
    // the editor or its list saves lands there and not among the real data.
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Engine::Reset();
    auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
    level->trackData->points = {MakeTrackPoint({0, 0, 0}, {-3, 0, 0}, {3, 0, 0}, TrackMaterial::Packed),
                                MakeTrackPoint({60, 0, 0}, {-3, 0, 0}, {3, 0, 0}, TrackMaterial::Packed)};
    auto go = engine::GameObject::Create("Editor");
    editor = go->AddComponent<Editor>();
    editor->Init(std::make_shared<DraftMeta>(DraftMeta::New()), *level);
    list = editor->replayList;
  }
  void TearDown() override {
    // The engine is reset while the path still points at the temporary folder, so nothing saved
    // during the teardown can reach the real one.
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(savedPath_);
  }
  // Reads the text of the rows in list order, so one comparison covers both the ranking and the
  // time format. Unfinished runs all read DNF and cannot be told apart this way.
  std::vector<std::string> Times() const {
    std::vector<std::string> out;
    for (const HUDReplayListEntry* e : list->replayEntries) out.push_back(e->shownTime());
    return out;
  }
  testkit::TempDir dir_{"editor-replays"};
  std::string savedPath_;
  Editor* editor = nullptr;
  HUDReplayList* list = nullptr;
};

// Finished runs come first, by rising time, then unfinished ones by falling distance, and the list
// is cut to six. In the case of seven, the 7 second run was added first and is still the one to
// go, so age does not decide.
TEST_F(EditorReplays, RunsRankFinishedByTimeThenUnfinishedByDistanceSixKept) {
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<Replay>> added;
    std::vector<std::string> listed;
  } cases[] = {
      {"times in any order",
       {Recorded(true, 50, 60), Recorded(true, 48, 60), Recorded(true, 52, 60)},
       {"0:48.000", "0:50.000", "0:52.000"}},
      {"a DNF never leads",
       {Recorded(false, 0, 59), Recorded(true, 70, 60), Recorded(false, 0, 20), Recorded(false, 0, 40)},
       {"1:10.000", "DNF", "DNF", "DNF"}},
      {"seven: the slowest goes",
       {Recorded(true, 7, 1), Recorded(true, 1, 1), Recorded(true, 6, 1), Recorded(true, 2, 1), Recorded(true, 5, 1),
        Recorded(true, 3, 1), Recorded(true, 4, 1)},
       {"0:01.000", "0:02.000", "0:03.000", "0:04.000", "0:05.000", "0:06.000"}},
      {"a seventh that ranks last is dropped at once",
       {Recorded(true, 1, 1), Recorded(true, 2, 1), Recorded(true, 3, 1), Recorded(true, 4, 1), Recorded(true, 5, 1),
        Recorded(true, 6, 1), Recorded(false, 0, 50)},
       {"0:01.000", "0:02.000", "0:03.000", "0:04.000", "0:05.000", "0:06.000"}},
  };
  for (const Case& c : cases) {
    // The cases share the fixture's one list, so it is emptied before each.
    list->Clear();
    for (const auto& r : c.added) list->AddReplay(r);
    EXPECT_EQ(Times(), c.listed) << c.what;
  }
  // Unfinished runs: the longer first; equal ones stay in the order they came.
  list->Clear();
  // These are compared by pointer, since their rows all show the same text. b and tie both reached
  // 40, so only the order of arrival can separate them.
  const auto a = Recorded(false, 0, 20), b = Recorded(false, 0, 40), tie = Recorded(false, 0, 40);
  for (const auto& r : {a, b, tie}) list->AddReplay(r);
  EXPECT_EQ(list->GetReplay(0), b);
  EXPECT_EQ(list->GetReplay(1), tie);
  EXPECT_EQ(list->GetReplay(2), a);
  EXPECT_EQ(list->GetReplay(3), nullptr);
  // A null run is ignored and adds no row.
  list->AddReplay(nullptr);
  EXPECT_EQ(list->replayCount(), 3u);
}

// The rows rank as 1, 2, 3, 4. Removing the first twice and then the second takes out 1, 2 and 4,
// which leaves the 3 second run for the draft.
TEST_F(EditorReplays, RemovalsWithinASecondSaveOnceAndTheDraftGetsTheRest) {
  for (float t : {3.0f, 1.0f, 2.0f, 4.0f}) list->AddReplay(Recorded(true, t, 60));
  // Adding runs does not itself save at this point, so each save counted below comes from the
  // removals.
  ASSERT_EQ(list->saves, 0);
  list->RemoveEntry(list->replayEntries[0]);
  list->Step(0.5f);
  list->RemoveEntry(list->replayEntries[0]);
  list->Step(0.9f);
  list->RemoveEntry(list->replayEntries[1]);
  // By now 2.39 seconds have passed since the first removal but only 0.99 since the last. A timer
  // that was not restarted would have saved already; the next 0.02 brings it to 1.01.
  list->Step(0.99f);
  EXPECT_EQ(list->saves, 0);  // each removal starts the second again
  list->Step(0.02f);
  EXPECT_EQ(list->saves, 1);
  // The timer runs once for a batch of removals and does not repeat while nothing more is removed.
  list->Step(5);
  EXPECT_EQ(list->saves, 1);
  ASSERT_EQ(editor->levelData().replays.size(), 1u);
  EXPECT_FLOAT_EQ(editor->levelData().replays[0]->finishTime(), 3.0f);
  // A row that is not listed is not removed.
  HUDReplayListEntry* gone = list->replayEntries[0];
  list->RemoveEntry(gone);
  // The pointer is passed again after its row has left the list, so the call must cope with a row
  // it cannot find.
  list->RemoveEntry(gone);
  EXPECT_EQ(list->replayCount(), 0u);
}

// Validity belongs to the track a run was driven on: a finished run counts until the track
// changes, and then no listed run does.
TEST_F(EditorReplays, ATrackChangeInvalidatesEveryListedRunForPublishing) {
  list->AddReplay(Recorded(true, 5, 60));
  list->AddReplay(Recorded(false, 0, 30));
  EXPECT_TRUE(list->IsReplayValidForPublishing(0));
  editor->context().OnTrackChanged();
  EXPECT_FALSE(list->IsReplayValidForPublishing(0));
  EXPECT_FALSE(list->IsReplayValidForPublishing(1));
  // Only two runs are listed, so index 2 is out of range and answers false.
  EXPECT_FALSE(list->IsReplayValidForPublishing(2));
  EXPECT_EQ(list->StatusLines(), "replays 2\nreplay 0 0:05.000 valid no\nreplay 1 DNF valid no");
}

// Init already creates the test mode, but it must stay disabled and out of the race's current mode
// until it is entered, or editing would run with a race active.
TEST_F(EditorReplays, TheTestModeIsTheRacesOnlyWhileEntered) {
  ASSERT_NE(editor->testMode, nullptr);
  EXPECT_EQ(Race().currentMode, nullptr);
  EXPECT_FALSE(editor->testMode->enabled());
}

// Without an environment to build the track in, the drive cannot start: once the error is
// answered the author is back in the sculpt mode, no run kept and no race left running.
TEST_F(EditorReplays, AFailedTrackBuildLeadsBackToEditing) {
  editor->ToTestMode();
  ASSERT_EQ(editor->mode()->modeType(), EditorModeType::Test);
  // The failure shows a popup that waits for an answer, so any open one is closed after every
  // frame. The limit of 30 frames makes the test fail instead of hanging if the mode is never
  // left.
  for (int i = 0; i < 30 && editor->mode()->modeType() == EditorModeType::Test; ++i) {
    engine::Engine::StepFrame();
    if (Popup<>* popup = Popup<>::current()) popup->Close();
  }
  EXPECT_TRUE(editor->testMode->loadFailed);
  EXPECT_EQ(editor->mode()->modeType(), EditorModeType::Sculpt);
  EXPECT_EQ(list->replayCount(), 0u);
  EXPECT_EQ(Race().currentMode, nullptr);
  // Input must be enabled again on the way back, otherwise the editor would be visible but not
  // respond.
  EXPECT_TRUE(editor->hud->hudInputEnabled);
}

TEST_F(EditorReplays, TheOptionsRebindADrivingActionStoreItAndClearBackToTheDefaults) {
  glimra::testkit::FreshMenus();
  engine::Canvas::SetScreenSize(1920, 1080);
  UIResources::RegisterFramework();
  RegisterStandardPopupResources();
  // The fixture changed the data path, so preferences are loaded again from there before bindings
  // are read or stored.
  engine::Preferences::Reload();
  PlayerInput::Clearbindings();
  PlayerInput& input = PlayerInput::CreateWithDefaultBindings();
  // A copy, not a reference: the rebind below changes the live list, and the defaults are needed
  // for comparison after the clear.
  const std::vector<InputBinding> defaultBrake = input.brake.bindings;
  EditorLevelOptionsPopup* options = LevelEditorMenuLoader::OpenEditorLevelOptionsPopup(true);
  ASSERT_NE(options, nullptr);
  options->Init(editor->draftMeta, editor->context().levelData);
  EXPECT_FALSE(options->bindKeysListButton->gameObject().activeSelf());
  EXPECT_FALSE(options->rebindContent->gameObject().activeSelf());
  options->OnClickBindKeys();
  EXPECT_TRUE(options->rebindContent->gameObject().activeSelf());
  EXPECT_FALSE(options->optionsContent->gameObject().activeSelf());

  // A second rebind frees the first button; only the last action listens.
  options->OnClickRebindLeanUp();
  EXPECT_FALSE(options->leanUpButton->interactable());
  options->OnClickRebindBrake();
  EXPECT_TRUE(options->leanUpButton->interactable());
  EXPECT_FALSE(options->brakeButton->interactable());
  // The key is held for one frame and released for the next, so the listening action sees a full
  // press.
  engine::Input::InjectKey(KeyCode::H, true);
  engine::Engine::StepFrame();
  engine::Input::InjectKey(KeyCode::H, false);
  engine::Engine::StepFrame();
  // The new key is added at the end of the brake's bindings. Lean up was asked first but must not
  // receive it, since the brake's rebind replaced it.
  EXPECT_EQ(input.brake.bindings.back(), InputBinding::Key(KeyCode::H));
  EXPECT_NE(input.leanUp.bindings.back(), InputBinding::Key(KeyCode::H));
  EXPECT_TRUE(options->brakeButton->interactable());
  EXPECT_EQ(options->listeningButton(), nullptr);
  // The new binding is stored as soon as it is made, without waiting for the popup to close.
  EXPECT_EQ(engine::Preferences::GetString(PlayerInput::saveKey), input.SaveToText());

  // Defaults again, on the same set: the dormant test drive still holds it.
  options->OnClickClearBinds();
  EXPECT_FALSE(engine::Preferences::HasKey(PlayerInput::saveKey));
  // The address must not change: the bindings are reset in place, because a new object would leave
  // other holders with the old set.
  EXPECT_EQ(PlayerInput::existing(), &input);
  EXPECT_EQ(input.brake.bindings, defaultBrake);

  // Escape ends a rebind with nothing bound and nothing stored.
  options->OnClickRebindRestart();
  engine::Input::InjectKey(KeyCode::Escape, true);
  engine::Engine::StepFrame();
  engine::Input::InjectKey(KeyCode::Escape, false);
  engine::Engine::StepFrame();
  EXPECT_FALSE(input.isListening());
  EXPECT_TRUE(options->restartButton->interactable());
  // The clear above removed the key, so its absence here shows that the cancelled rebind wrote
  // nothing.
  EXPECT_FALSE(engine::Preferences::HasKey(PlayerInput::saveKey));
  engine::Preferences::DeleteAll();
}

// The exact text is compared because the field order and number format are part of the stored
// form. The chosen values are exact in binary, so they can be compared for equality after the
// round trip.
TEST(EditorGravitySettings, StoredAsOneObjectInItsOrderUnderItsOwnKey) {
  PlayerGravity::GravitySettings s;
  s.baseGravityInfluence = 2.5;
  s.whipInfluence = -0.25;
  s.minGravityAllowed = -1;
  EXPECT_EQ(EditorGravitySettingsPopup::ToJson(s),
            R"({"baseGravityInfluence":2.5,"backflipInfluence":0.0,"frontflipInfluence":0.0,"whipInfluence":-0.25,)"
            R"("airTimeInfluence":0.0,"wheelieInfluence":0.0,"nosieInfluence":0.0,"maxGravityAllowed":3.0,)"
            R"("minGravityAllowed":-1.0,"resetGravityForce":0.0})");
  EXPECT_EQ(EditorGravitySettingsPopup::PreferenceKey("InputBindings"), "EditorGravity/InputBindings");
  const auto back = EditorGravitySettingsPopup::FromJson(EditorGravitySettingsPopup::ToJson(s));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->baseGravityInfluence, 2.5);
  EXPECT_EQ(back->whipInfluence, -0.25);
  EXPECT_EQ(back->minGravityAllowed, -1);
  EXPECT_EQ(back->maxGravityAllowed, 3);
  // Empty text, an array, a cut-off object, a field of the wrong type and a bare number all give
  // no value instead of settings with some fields filled in.
  for (const char* bad : {"", "[]", "{", R"({"baseGravityInfluence":"x"})", "7"})
    EXPECT_FALSE(EditorGravitySettingsPopup::FromJson(bad)) << bad;
}

TEST(EditorGravitySettings, ADraftNameCannotOverwriteAnotherPreference) {
  testkit::TempDir dir{"editor-gravity"};
  const std::string saved = engine::Application::PersistentDataPath();
  engine::Application::SetPersistentDataPath(dir.string());
  engine::Preferences::Reload();
  // This preference has the same name as the draft used below. Without the prefix, storing the
  // draft's gravity would replace it.
  engine::Preferences::SetString("InputBindings", "mine");
  PlayerGravity::GravitySettings s;
  s.backflipInfluence = 0.5;
  EditorGravitySettingsPopup::StoreDraftGravitySettings("InputBindings", s);
  EXPECT_EQ(engine::Preferences::GetString("InputBindings"), "mine");
  EXPECT_EQ(EditorGravitySettingsPopup::GetDraftGravitySettings("InputBindings").backflipInfluence, 0.5);
  // Nothing stored, or text that is no settings object: the defaults (the latter with a warning).
  EXPECT_EQ(EditorGravitySettingsPopup::GetDraftGravitySettings("other").baseGravityInfluence, 1);
  engine::Preferences::SetString("EditorGravity/broken", "{not json");
  // The capture has to exist before the read, as the warning is logged during that call.
  engine::LogCapture log;
  const auto broken = EditorGravitySettingsPopup::GetDraftGravitySettings("broken");
  EXPECT_EQ(broken.baseGravityInfluence, 1);
  EXPECT_EQ(broken.minGravityAllowed, -3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "EditorGravity/broken"));
  // The order matters: the test's preferences are deleted while the temporary path is current, and
  // only then is the path restored and its preferences loaded.
  engine::Preferences::DeleteAll();
  engine::Application::SetPersistentDataPath(saved);
  engine::Preferences::Reload();
}

}  // namespace
