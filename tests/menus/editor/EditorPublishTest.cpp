// Publishing a draft: which recordings the draft keeps and which wait in the overflow slot, the
// ghosts a recording races, deletions, the copy back into the draft, and the publish screen's rows
// and buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "level/LevelData.h"
#include "menus/editor/Editor.h"
#include "menus/editor/EditorPublishMode.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/drafts/EditorPublishReplayMenu.h"
#include "menus/editor/ui/HUDReplayList.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "race/RaceObjects.h"
#include "race/replay/Replay.h"
#include "shared/FreshMenus.h"
#include "shared/TempDir.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"

namespace {

using namespace LevelEditor;

// Makes a run with only the header fields that ranking and display read. The default distance of
// 60 matches the length of the track used by the fixture below.
std::shared_ptr<Replay> Recorded(bool finished, float time, float distance = 60) {
  auto r = std::make_shared<Replay>();
  r->header.didFinish = finished;
  r->header.finishTime = time;
  r->header.distanceTraveled = distance;
  return r;
}

// Turns a list of runs into plain numbers, so one comparison checks both content and order. A
// finished run gives its time and an unfinished one its distance negated: a DNF after 40 appears
// as -40.
std::vector<float> Times(const std::vector<LevelReplayRef>& replays) {
  std::vector<float> out;
  for (const auto& r : replays) out.push_back(r->didFinish() ? r->finishTime() : -r->distanceTraveled());
  return out;
}

TEST(EditorPublishRuns, SixAreKeptInRankThenTheSeventhOverflows) {
  EXPECT_EQ(EditorPublishMode::maxReplayCount, 6);
  std::vector<LevelReplayRef> kept;
  std::shared_ptr<Replay> overflow;
  // A DNF first: a finished run still goes before it.
  EditorPublishMode::KeepRecording(kept, overflow, Recorded(false, 0, 40));
  // The times arrive out of order, so each call has to place its run by rank; appending would give
  // 5, 3, 4, 1, 2.
  for (float t : {5.0f, 3.0f, 4.0f, 1.0f, 2.0f}) EditorPublishMode::KeepRecording(kept, overflow, Recorded(true, t));
  EXPECT_EQ(Times(kept), (std::vector<float>{1, 2, 3, 4, 5, -40}));
  EXPECT_EQ(overflow, nullptr);
  // Full: the seventh, however fast, waits in the overflow slot; an eighth replaces it.
  const auto fast = Recorded(true, 0.5f), faster = Recorded(true, 0.4f);
  EditorPublishMode::KeepRecording(kept, overflow, fast);
  // At 0.5 the run would rank first, yet it neither enters the full list nor pushes out the DNF.
  // Comparing pointers shows that it is the very same recording.
  EXPECT_EQ(overflow, fast);
  EditorPublishMode::KeepRecording(kept, overflow, faster);
  EXPECT_EQ(overflow, faster);
  EXPECT_EQ(kept.size(), 6u);
}

TEST(EditorPublishRuns, ARecordingRacesTheFirstFourAndTheOverflowWhileFewer) {
  const auto extra = Recorded(true, 0.1f);
  // Four ghosts is the ceiling and stored runs go first. With 3 stored the overflow makes the
  // fourth; with 4 stored there is no place left for it; with 6 stored the last two stay out.
  struct Case {
    size_t stored;
    bool withOverflow;
    size_t ghosts;
    bool overflowRaces;
  } cases[] = {{0, false, 0, false}, {0, true, 1, true}, {3, true, 4, true}, {4, true, 4, false}, {6, false, 4, false}};
  for (const Case& c : cases) {
    std::vector<LevelReplayRef> kept;
    for (size_t i = 0; i < c.stored; ++i) kept.push_back(Recorded(true, static_cast<float>(i + 1)));
    const auto ghosts = EditorPublishMode::GhostsFor(kept, c.withOverflow ? extra : nullptr);
    ASSERT_EQ(ghosts.size(), c.ghosts) << c.stored << " stored";
    // The empty check comes first because back() on an empty vector is undefined, and the first
    // case has no ghosts at all.
    EXPECT_EQ(!ghosts.empty() && ghosts.back() == extra, c.overflowRaces) << c.stored << " stored";
    for (size_t i = 0; i < std::min<size_t>(c.stored, 4); ++i) EXPECT_EQ(ghosts[i], kept[i]);
  }
}

TEST(EditorPublishRuns, ADeletionTakesTheOverflowIntoTheFreedSlotInRank) {
  std::vector<LevelReplayRef> kept;
  for (float t : {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}) kept.push_back(Recorded(true, t));
  auto overflow = Recorded(true, 1);
  // Keeps its own reference to the run, because the entry in the list is about to be removed and
  // the others will shift.
  const LevelReplayRef third = kept[2];
  // The list holds the general replay type while RemoveReplay takes a Replay. The static cast is
  // valid only because Recorded created every entry.
  EXPECT_TRUE(EditorPublishMode::RemoveReplay(kept, overflow, std::static_pointer_cast<Replay>(third)));
  EXPECT_EQ(overflow, nullptr);
  // The run of 4 is gone and the overflow's 1 has come in at the front, not at the third position
  // that became free: the list is ranked again after the move.
  EXPECT_EQ(Times(kept), (std::vector<float>{1, 2, 3, 5, 6, 7}));
  // The overflow itself deleted: gone, the six stay.
  overflow = Recorded(true, 0.5f);
  // The same pointer is passed as the slot and as the run to delete, so the slot must be matched
  // by identity and emptied.
  EXPECT_TRUE(EditorPublishMode::RemoveReplay(kept, overflow, overflow));
  EXPECT_EQ(overflow, nullptr);
  EXPECT_EQ(kept.size(), 6u);
  // A run held by neither: reported, nothing lost.
  EXPECT_FALSE(EditorPublishMode::RemoveReplay(kept, overflow, Recorded(true, 9)));
  EXPECT_EQ(kept.size(), 6u);
}

// Runs the publish mode and its screen on a real Editor in a temp data folder. Tests that only
// need the screen call Screen; the last one enters the mode through the editor itself.
class EditorPublish : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Engine::Reset();
    glimra::testkit::FreshMenus();
    engine::Canvas::SetScreenSize(1920, 1080);
    // The menus and alerts opened by the tests are created from registered resources, so
    // registration has to come before any of them is opened.
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
    auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
    // Only the middle point differs, being ice. That gives the "icons no yes no no" at the end of
    // the status lines below.
    level->trackData->points = {MakeTrackPoint({0, 0, 0}, {-3, 0, 0}, {3, 0, 0}, TrackMaterial::Packed),
                                MakeTrackPoint({30, 0, 0}, {-3, 0, 0}, {3, 0, 0}, TrackMaterial::Ice),
                                MakeTrackPoint({60, 0, 0}, {-3, 0, 0}, {3, 0, 0}, TrackMaterial::Packed)};
    auto go = engine::GameObject::Create("Editor");
    editor = go->AddComponent<Editor>();
    editor->Init(std::make_shared<DraftMeta>(DraftMeta::New()), *level);
    mode = editor->publishMode;
  }
  void TearDown() override {
    // The editor is torn down while the temp path is still set, and only then does the real path
    // return.
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(savedPath_);
  }
  // The screen as the publish mode opens it, over a level with the given runs.
  EditorPublishReplayMenu* Screen(const std::vector<std::shared_ptr<Replay>>& runs, std::shared_ptr<Replay> current) {
    // The runs go onto a clone, so what a test puts on the screen does not alter the level held by
    // the editor.
    level_ = LevelData::CloneForDraft(editor->levelData());
    level_->replays.assign(runs.begin(), runs.end());
    EditorPublishReplayMenu* menu = LevelEditorMenuLoader::OpenEditorPublishReplayMenu(true);
    // When the menu did not open, the null is handed back without Setup, so each caller checks the
    // result before using it.
    if (menu) menu->Setup(mode, level_, std::move(current));
    return menu;
  }
  testkit::TempDir dir_{"editor-publish"};
  std::string savedPath_;
  Editor* editor = nullptr;
  EditorPublishMode* mode = nullptr;
  // A member and not a local, so that the test still holds the level while it works with the
  // screen after Screen has returned.
  std::shared_ptr<LevelData> level_;
};

TEST_F(EditorPublish, RowsShowTheRunsTheRestAreEmptyAndDisabled) {
  // Two finished runs and one DNF leave three of the six rows empty, and the second run is passed
  // as the one just recorded.
  const std::vector<std::shared_ptr<Replay>> runs = {Recorded(true, 61.5f), Recorded(true, 62), Recorded(false, 0)};
  EditorPublishReplayMenu* menu = Screen(runs, runs[1]);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->replayEntries.size(), 6u);
  // Three forms of time: 61.5 seconds reads 1:01.500, an unfinished run reads N/A, and a row
  // without a run shows dashes.
  const char* times[] = {"1:01.500", "1:02.000", "N/A", "--:--.---", "--:--.---", "--:--.---"};
  for (size_t i = 0; i < 6; ++i) {
    const EditorPublishReplayEntry& row = *menu->replayEntries[i];
    const bool filled = i < runs.size();
    EXPECT_EQ(row.timeText->text(), times[i]) << i;
    EXPECT_EQ(row.previewButton->interactable(), filled) << i;
    EXPECT_EQ(row.deleteButton->interactable(), filled) << i;
    // Greying is checked on the colour's red channel: 1 on a filled row, 0.5 on an empty one. The
    // preview icon stays fully opaque in either case.
    EXPECT_FLOAT_EQ(row.deleteIcon->color.r, filled ? 1.0f : 0.5f) << i;
    EXPECT_FLOAT_EQ(row.previewIcon->color.a, 1.0f) << i;
    EXPECT_EQ(row.star->activeSelf(), filled) << i;
    EXPECT_EQ(row.tierText->gameObject().activeSelf(), filled) << i;
    // Only the run just recorded has the current background.
    EXPECT_EQ(row.currentBackground->activeSelf(), i == 1) << i;
    EXPECT_EQ(row.normalBackground->activeSelf(), i != 1) << i;
  }
  EXPECT_EQ(menu->replayEntries[0]->engineText->text(), "Engine: Common");
  // Only the label in front is compared, as the figure behind it comes from the run's sled.
  EXPECT_EQ(menu->replayEntries[0]->tierText->text().rfind("Tier: ", 0), 0u);
  EXPECT_EQ(menu->replayEntries[0]->powerText->text().rfind("Power: ", 0), 0u);
  EXPECT_FALSE(menu->overflowEntry->gameObject().activeSelf());
  // The track has ice and nothing else of the four.
  EXPECT_EQ(menu->StatusLine(), "publish replays 3 overflow no publish enabled icons no yes no no");
}

TEST_F(EditorPublish, AnOverflowRunBlocksPublishingAndRecording) {
  std::vector<std::shared_ptr<Replay>> six;
  for (float t : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) six.push_back(Recorded(true, t));
  // Set on the mode before the screen opens, since Setup receives the mode and the overflow row
  // has to appear straight away.
  mode->overflowReplay = Recorded(true, 7);
  EditorPublishReplayMenu* menu = Screen(six, mode->overflowReplay);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->overflowEntry->gameObject().activeSelf());
  // The overflow run was passed as the current one, so its row gets the highlight that a kept run
  // would otherwise have.
  EXPECT_TRUE(menu->overflowEntry->currentBackground->activeSelf());
  EXPECT_EQ(menu->StatusLine(), "publish replays 6 overflow yes publish disabled icons no yes no no");
  // Preview all plays the first five.
  const auto previewed = menu->PreviewAllReplays();
  EXPECT_EQ(previewed, std::vector<std::shared_ptr<Replay>>(six.begin(), six.begin() + 5));
  menu->OnClickRecord();
  engine::Engine::StepFrames(30);
  auto* alert = dynamic_cast<AlertPopup*>(Popup<>::current());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message.label->text(), "A track keeps six runs. Delete one before you record another.");
  // No players means that the click stopped at the alert and did not start a recording behind it.
  EXPECT_TRUE(mode->players.empty());
  // Publishing does not start while the overflow waits.
  const int saves = editor->saveRequests;
  menu->OnClickPublish();
  EXPECT_EQ(dynamic_cast<GenericActivitySpinnerPopup*>(Popup<>::current()), nullptr);
  EXPECT_EQ(editor->saveRequests, saves);
}

// Without an environment to build the track in, the publish screen cannot open: once the error
// is answered the author is back in the sculpt mode. What the mode's copy of the runs holds is
// copied into the draft and its list with one save; the overflow never is.
TEST_F(EditorPublish, AFailedBuildLeadsBackToEditingAndCopiesGoIntoTheDraft) {
  editor->GoToMode(mode);
  ASSERT_EQ(editor->mode()->modeType(), EditorModeType::Publish);
  EXPECT_EQ(Race().currentMode, mode);
  // Closing whatever popup appears stands for answering the error. The loop ends when the mode
  // changes, and the limit of 30 frames turns an editor stuck in publish mode into a failed check
  // instead of a hang.
  for (int i = 0; i < 30 && editor->mode()->modeType() == EditorModeType::Publish; ++i) {
    engine::Engine::StepFrame();
    if (Popup<>* popup = Popup<>::current()) popup->Close();
  }
  EXPECT_TRUE(mode->loadFailed);
  EXPECT_EQ(editor->mode()->modeType(), EditorModeType::Sculpt);
  EXPECT_EQ(Race().currentMode, nullptr);
  // The mode's level copy exists even though the build failed, and the rest of the test works on
  // it.
  ASSERT_NE(mode->builtLevelData(), nullptr);

  // Added out of order and then sorted, because the draft is expected to receive the runs in
  // ranked order: 3, 1, 2 becomes 1, 2, 3.
  for (float t : {3.0f, 1.0f, 2.0f}) mode->builtLevelData()->replays.push_back(Recorded(true, t));
  mode->builtLevelData()->SortReplays();
  mode->overflowReplay = nullptr;
  const int saves = editor->saveRequests;
  // Deleting a run that nobody holds leaves the three in place, so the call shows the copy and the
  // save on their own.
  mode->DeleteReplay(Recorded(true, 9));  // held by neither: logged, still copied and saved
  EXPECT_EQ(editor->saveRequests, saves + 1);
  EXPECT_EQ(Times(editor->levelData().replays), (std::vector<float>{1, 2, 3}));
  // Fatal on a wrong count, as GetReplay(0) below needs at least one run in the list.
  ASSERT_EQ(editor->replayList->replayCount(), 3u);
  // The list and the draft share the same replay object; two equal copies would not pass.
  EXPECT_EQ(editor->replayList->GetReplay(0), editor->levelData().replays[0]);
  // The list has no save of its own waiting, so the one counted above remains the only request.
  EXPECT_FALSE(editor->replayList->isSavePending());
}

}  // namespace
