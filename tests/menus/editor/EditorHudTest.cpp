// The editor HUD's cliff buttons, its hints and the top bar's sled choice for recording runs.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/SledEquipment.h"
#include "level/LevelData.h"
#include "menus/editor/Editor.h"
#include "menus/editor/ui/EditorBoard.h"
#include "menus/editor/ui/EditorTooltips.h"
#include "menus/editor/ui/HUDEditor.h"
#include "menus/editor/ui/HUDLevelTerrainHandle.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "menus/popups/OutsidePopups.h"
#include "shared/TempDir.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"

namespace {

using namespace LevelEditor;
namespace UD = ZarnNet::Glimra::UserData;

// A packed point 6 wide at z 0. Only x and y vary, which is all that the cliff tests look at.
TrackPointRef P(float x, float y) { return MakeTrackPoint({x, y, 0}, {-3, 0, 0}, {3, 0, 0}, TrackMaterial::Packed); }

// A lap of 60 with a cliff of 4 up from 20 to 21.
std::shared_ptr<LevelData> CliffLap() {
  auto level = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
  // Between x 20 and 21 the height goes from 0.4 to 4.4, a rise of 4 over 1. The steepest other
  // stretch rises 1 over 10, so exactly one pair counts as a cliff.
  level->trackData->points = {P(0, 0), P(10, 1), P(20, 0.4f), P(21, 4.4f), P(30, 5), P(40, 4.2f), P(60, 3.8f)};
  level->trackData->laps = 1;
  return level;
}

// Copies the coordinates out instead of keeping the point references, since a shared point edited
// later would change the "before" picture as well.
std::vector<engine::Vector3> Positions(const TrackData& t) {
  std::vector<engine::Vector3> out;
  for (const auto& p : t.points) out.push_back({p->position.x, p->position.y, 0});
  return out;
}

class EditorHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPath_ = engine::Application::PersistentDataPath();
    // The path changes before the editor exists, so whatever the draft writes lands in the temp
    // folder.
    engine::Application::SetPersistentDataPath(dir_.string());
    engine::Engine::Reset();
    auto go = engine::GameObject::Create("Editor");
    editor = go->AddComponent<Editor>();
    editor->Init(std::make_shared<DraftMeta>(DraftMeta::New()), *CliffLap());
  }
  void TearDown() override {
    // The engine is reset while the temp path is still set, so the editor goes away before the
    // real data folder is back.
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(savedPath_);
  }
  void Select(float left, float right) {
    editor->selection().Select(left, right, editor->track(), true);
    // The HUD brings its cliff buttons up to date during a frame, so a selection without this step
    // would leave layer.handles as it was.
    editor->StepFrame();
  }
  testkit::TempDir dir_{"editor-hud"};
  std::string savedPath_;
  Editor* editor = nullptr;
};

TEST_F(EditorHudTest, ACliffButtonLevelsItAsOneChangeThatUndoes) {
  HUDLevelTerrain& layer = *editor->hud->levelTerrain;
  editor->StepFrame();
  EXPECT_FALSE(layer.root->gameObject().activeSelf());  // no selection, no buttons
  Select(10, 30);
  // The range 10 to 30 spans three pairs of points, but only 20 to 21 is a cliff, hence one
  // handle.
  ASSERT_EQ(layer.handles.size(), 1u);
  HUDLevelTerrainHandle& handle = *layer.handles[0];
  EXPECT_TRUE(layer.root->gameObject().activeSelf());
  // The cliff rises to the right: the rising icon.
  EXPECT_FALSE(handle.leftRoot->gameObject().activeSelf());
  EXPECT_TRUE(handle.rightRoot->gameObject().activeSelf());
  // The line gives the number of cliff buttons and then the cliff's x, halfway between 20 and 21.
  EXPECT_EQ(layer.StatusLine(), "terrain 1 20.5");
  const std::vector<engine::Vector3> before = Positions(editor->track());

  engine::PointerEventData tap;
  handle.OnPointerClick(tap);
  // Levelling moves every point past the cliff, yet it makes a single undo entry, so the one Undo
  // below has to bring all of them back.
  EXPECT_EQ(editor->changeLog().undoStack().size(), 1u);
  EXPECT_EQ(editor->hud->dragKindName(), "none");  // the tap let its drag kind go
  // The cliff is 4 high (4.4 less 0.4), so the last point drops from 3.8 to -0.2.
  const TrackData& t = editor->track();
  for (size_t i = 0; i + 1 < t.points.size(); ++i)
    EXPECT_FALSE(LevelTerrain::isCliff(*t.points[i], *t.points[i + 1])) << "a cliff left after " << i;
  // The track beyond the cliff came down to join it.
  EXPECT_NEAR(t.points.back()->position.y, 3.8f - 4.0f, 1e-3);
  // The next frame finds no cliff and drops the button, so the handle reference taken above must
  // not be used from here on.
  editor->StepFrame();
  EXPECT_TRUE(layer.handles.empty());

  editor->Undo();
  editor->StepFrame();
  const std::vector<engine::Vector3> after = Positions(editor->track());
  // Fatal on purpose: the loop below indexes both lists by the size of the first.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-4) << i;
    EXPECT_NEAR(after[i].y, before[i].y, 1e-4) << i;
  }
  EXPECT_EQ(layer.handles.size(), 1u);
}

TEST_F(EditorHudTest, ATapRefusedWhileAnotherKindDragsChangesNothing) {
  Select(10, 30);
  ASSERT_EQ(editor->hud->levelTerrain->handles.size(), 1u);
  // The level view holds the drag first. A cliff button's tap has to register its own drag kind,
  // and only one kind may be active, so the tap is turned away before it records a change.
  ASSERT_TRUE(editor->hud->RegisterDrag(*editor->hud->levelView));
  engine::PointerEventData tap;
  editor->hud->levelTerrain->handles[0]->OnPointerClick(tap);
  EXPECT_TRUE(editor->changeLog().undoStack().empty());
}

TEST_F(EditorHudTest, HintsShowInTheToolsAndTooltipsViewOnly) {
  HUDEditor& hud = *editor->hud;
  // Passing true takes in inactive objects; the hints start hidden and would otherwise be missing
  // from the list.
  const auto tips = hud.gameObject().GetComponentsInChildren<Tooltip>(true);
  // Every listed button but the cliff button (made when a cliff is selected) carries its hint.
  std::set<std::string> hinted;
  // A hint sits directly under its button, so the parent's name is what links it to an entry of
  // EditorTooltips().
  for (const Tooltip* t : tips) hinted.insert(t->transform().parent()->gameObject().name);
  for (const EditorTooltip& t : EditorTooltips()) {
    if (std::string(t.button) == "LevelTerrainHandle") continue;
    EXPECT_TRUE(hinted.count(t.button)) << t.button;
  }
  // With an empty list the checks in the loop below would pass without looking at anything.
  ASSERT_FALSE(tips.empty());

  // The order is part of the test: the hints are switched on from both of the other modes and off
  // into both, so a mode that only works from one starting point is noticed.
  struct Case {
    EditorViewMode mode;
    bool shown;
  } cases[] = {{EditorViewMode::Tools, false},
               {EditorViewMode::ToolsAndTooltips, true},
               {EditorViewMode::Minimalistic, false},
               {EditorViewMode::ToolsAndTooltips, true},
               {EditorViewMode::Tools, false}};
  for (const Case& c : cases) {
    hud.SetViewMode(c.mode);
    for (const Tooltip* t : tips)
      EXPECT_EQ(t->gameObject().activeSelf(), c.shown)
          << ViewModeName(c.mode) << " " << t->transform().parent()->gameObject().name;
  }

  // A cliff button made while the hints show shows its own.
  hud.SetViewMode(EditorViewMode::ToolsAndTooltips);
  // The button is made after tips was collected, so its hint is not in that list and is looked up
  // separately.
  Select(10, 30);
  ASSERT_EQ(hud.levelTerrain->handles.size(), 1u);
  const auto own = hud.levelTerrain->handles[0]->gameObject().GetComponentsInChildren<Tooltip>(true);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_TRUE(own[0]->gameObject().activeSelf());
}

TEST(EditorTooltips, EveryHintHasItsEnglishTextAndEachButtonOneHint) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/Localization/en.json");
  // A missing or malformed file makes parse throw, which fails the test instead of leaving an
  // empty table.
  const nlohmann::json en = nlohmann::json::parse(in);
  std::set<std::string> buttons;
  for (const EditorTooltip& t : EditorTooltips()) {
    EXPECT_TRUE(en.contains(t.term)) << t.term;
    // insert reports false for a name already in the set, which is how a button listed with two
    // hints shows up.
    EXPECT_TRUE(buttons.insert(t.button).second) << t.button << " twice";
  }
}

class EditorSledChoiceTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    // The garage content is loaded before the user data, so the parts that the saved equipment
    // refers to are known by the time OnLoad runs.
    GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
    ASSERT_TRUE(LoadAll());
    PlayerData().equipment.data.OnLoad();
  }
};

TEST_F(EditorSledChoiceTest, TheChoiceBuildsAWholeSledAndLeavesThePlayersAlone) {
  auto go = engine::GameObject::Create("Bar");
  auto* bar = go->AddComponent<HUDTopbarEditor>();
  EXPECT_EQ(bar->SledLine(), "sled none");
  // Taken before the first choice, as the yardstick for the checks at the end.
  const UD::Equipment saved = PlayerData().equipment.data;
  // The value packs both choices: the tier is value / 10 and the remainder picks the rarity. So 72
  // is tier 7 with 2 for Epic, 10 is tier 1 with 0 for Common, and 103 is tier 10 with 3 for
  // Legendary.
  struct Case {
    int value;
    int tier;
    BikePartRarity rarity;
  } cases[] = {{72, 7, BikePartRarity::Epic}, {10, 1, BikePartRarity::Common}, {103, 10, BikePartRarity::Legendary}};
  for (const Case& c : cases) {
    bar->SetEquipment(c.value);
    ASSERT_TRUE(bar->chosenEquipment) << c.value;
    UD::Equipment chosen = *bar->chosenEquipment;
    EXPECT_EQ(bar->chosenRarity, c.rarity) << c.value;
    EXPECT_EQ(chosen.bikeTier, c.tier) << c.value;
    UD::Equipment::Bike& bike = chosen.currentBike();
    // The whole sled is compared with one built directly from the same rarity and tier; the loop
    // after it then checks two parts by name, so a mistake shared by both sleds would still show.
    EXPECT_TRUE(bike.Equals(BikeTools::CreateWithRarity(c.rarity, c.tier, -1))) << c.value;
    for (BikePartType type : {BikePartType::Engine, BikePartType::Track}) {
      const BikePart* part = BikeTools::GetPart(bike, type);
      ASSERT_NE(part, nullptr) << c.value;
      EXPECT_EQ(part->rarity, c.rarity) << c.value;
      EXPECT_EQ(part->tier, c.tier) << c.value;
    }
    EXPECT_EQ(chosen.rider.riderGearColor0, saved.rider.riderGearColor0);  // the saved rider rides it
  }
  EXPECT_EQ(PlayerData().equipment.data.bikeTier, saved.bikeTier);
  // saved is const, so currentBike is called on a temporary copy of it.
  EXPECT_TRUE(PlayerData().equipment.data.currentBike().Equals(UD::Equipment(saved).currentBike()));
}

TEST(EditorBoard, TextComesBackAsItWentInWithoutAWindow) {
  EditorBoard board;
  // The empty text checks that the board can be cleared, and the last one that multi-byte
  // characters come back byte for byte.
  for (const char* text : {"Glacier run 2", "", "\xC3\xA5 \xE2\x82\xAC"}) {
    board.SetText(text);
    EXPECT_EQ(board.GetText(), text);
  }
}

TEST_F(EditorHudTest, TheVideoPopupOpensFromTheGamesOwnTemplate) {
  RegisterStandardPopupResources();
  YouTubePopup::RegisterTemplate();
  // An immediate popup sits at 0 at once, while an animated one starts 4000 to the side.
  struct Case {
    bool immediate;
    float x;  // the popup's offset while its backdrop is captured
  } cases[] = {{true, 0}, {false, 4000}};
  for (const Case& c : cases) {
    YouTubePopup* popup = LevelEditorMenuLoader::OpenVideoPopup(c.immediate);
    ASSERT_NE(popup, nullptr) << c.immediate;
    EXPECT_FLOAT_EQ(popup->transform().localPosition().x, c.x) << c.immediate;
    // Closed without an animation, so the next case does not open on top of this popup.
    popup->CloseImmediate();
  }
}

}  // namespace
