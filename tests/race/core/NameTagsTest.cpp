// The riders' name tags as the race core runs them: set up as a mode adds its participants (the
// mode's rules for names, mod icons and sled power), shown and hidden by the race camera's clip
// calls, hidden at once when the rewind opens, and the mod icons from the shipped atlas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "shared/FreshGarage.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModItemManager.h"
#include "shared/FlatRaceTrack.h"
#include "race/core/GameMode.h"
#include "race/core/Rewind.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/sled/SledContent.h"
#include "race/participant/RagdollTemplate.h"
#include "race/presentation/camera/CameraLog.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/presentation/graphics/NickCanvas.h"
#include "shared/RaceFixture.h"
#include "race/RaceObjects.h"

namespace {

class TagMode : public PlayMode<TagMode> {
 public:
  bool names = true, mods = true, power = true;
  bool showPlayerNames() const override { return names; }
  bool allowNitro() const override { return mods; }
  bool showBikePower() const override { return power; }
  bool isRewindEnabled() const override { return true; }
  void OnBackButton() override {}
};

// The catalogue's mods as "Mods Description.csv" lists them: id, slot and icon name.
struct CatalogueMod {
  std::string id, slot, icon;
};
std::vector<CatalogueMod> ShippedMods() {
  std::ifstream in(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Mods Description.csv");
  std::vector<CatalogueMod> mods;
  std::string line;
  for (int row = 0; std::getline(in, line); ++row) {
    if (row < 2) continue;  // the two heading lines
    std::vector<std::string> cells;
    std::stringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    if (cells.size() >= 6 && !cells[0].empty()) mods.push_back({cells[0], cells[1], cells[5]});
  }
  return mods;
}

class NameTagsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(true); }
  void SetUp() override {
    engine::Engine::Reset();
    Race().hidePlayerNames = false;
    LocalizationManager::SetTerm(NickCanvas::powerTerm, "Sled power");
    for (const CatalogueMod& m : ShippedMods()) {
      auto item = std::make_shared<ModItem>();
      item->ID = m.id;
      item->slot = ModItems().StringToModSlot(m.slot);
      item->iconName = m.icon;
      ModItems().modItems.push_back(item);
    }
    mode = racetest::NewMode<TagMode>();
    racetest::RaceOn(*mode, std::make_unique<racetest::FlatTrack>(20000, 2000, 5000));
  }
  void TearDown() override {
    Race().hidePlayerNames = false;
    glimra::testkit::FreshGarage();
    engine::Time::SetTimeScale(1);
    engine::Engine::Reset();
  }
  Player* AddLocal(const Player::Equipment& equipment = {}) {
    Player* p =
        Player::InstantiateLocalPlayer(Tessolt::Deferred<>(), equipment, *mode->gameCore->track, true, false, {}, mode);
    p->username = "Astrid";
    mode->AddPlayer(p);
    if (!mode->currentPlayer()) mode->currentPlayer(p);
    return p;
  }
  Player* AddGhost(const char* name) {
    Player* p = Player::InstantiateReplay(Tessolt::Deferred<>(), *mode->gameCore->track, nullptr, false);
    p->username = name;
    mode->AddPlayer(p);
    return p;
  }
  static NickCanvas& Tag(Player* p) { return *p->graphics->nickCanvas; }
  static bool Shown(Player* p) { return Tag(p).animator->GetBool(NickCanvas::showProperty); }
  static std::string Name(Player* p) { return Tag(p).teamName->nameLabel->text(); }
  static int Power(Player* p) { return p->equipment.FindBike(p->equipment.bikeTier)->totalStats(); }

  TagMode* mode = nullptr;
};

}  // namespace

// Every mode that adds participants sets their tags up, by its own rules.
TEST_F(NameTagsTest, AddedParticipantsGetTheirTagsByTheModesRules) {
  struct Case {
    const char* what;
    bool names, globallyHidden, raceStarted;
    bool active, shown, pendingHide;
  };
  const Case cases[] = {
      {"names shown: named, coloured, showing", true, false, false, true, true, false},
      {"a mode without names never activates the tag", false, false, false, false, false, false},
      {"the global switch hides every tag", true, true, false, false, false, false},
      {"joining a running race: shown, then hidden like the others", true, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    mode->names = c.names;
    Race().hidePlayerNames = c.globallyHidden;
    if (c.raceStarted) mode->gameCore->hasRaceStarted = true;
    Player* you = AddLocal();
    Player* ghost = AddGhost("Ghost Sven");
    for (Player* p : {you, ghost}) {
      EXPECT_EQ(Tag(p).gameObject().activeSelf(), c.active) << c.what;
      EXPECT_EQ(Shown(p), c.shown) << c.what;
      EXPECT_EQ(Tag(p).shouldHide, c.pendingHide) << c.what;
      if (c.pendingHide) {
        EXPECT_FLOAT_EQ(Tag(p).hideDelayTime, GameMode::nameTagHideDelay) << c.what;
      }
    }
    if (c.active) {
      EXPECT_EQ(Name(you), "Astrid") << c.what;
      EXPECT_EQ(Name(ghost), "Ghost Sven") << c.what;
      EXPECT_EQ(Tag(you).teamName->nameLabel->color, Tag(you).playerNameColor) << "the local rider's colour";
      EXPECT_EQ(Tag(ghost).teamName->nameLabel->color, Tag(ghost).opponentNameColor) << "an opponent's colour";
      EXPECT_FALSE(Tag(you).bikePowerText->gameObject().activeSelf()) << "no power line until the camera shows it";
    }
  }
}

// The race camera's clip calls and the rewind's opening, on the riders' real tags.
TEST_F(NameTagsTest, CameraCallsAndTheRewindActOnTheTrackedRidersTags) {
  auto* cam = engine::GameObject::Create("camera")->AddComponent<RaceCamera>();
  Player* you = AddLocal();
  Player* ghost = AddGhost("Ghost Sven");
  cam->players.clear();
  cam->Track(&you->cameraTarget());
  cam->Track(&ghost->cameraTarget());
  // The camera's first tracked rider is the one it treats as local.
  Player* first = cam->players.front() == &you->cameraTarget() ? you : ghost;
  Player* second = first == you ? ghost : you;

  enum class Call { HideLocal, ShowLocalStay, ShowLocalBriefly, ShowOtherStay, HideAll, RewindOpens };
  struct Step {
    const char* what;
    Call call;
    // After the call, for the first and the second tracked rider.
    bool firstShown, firstPending, secondShown, secondPending;
    bool firstPower, secondPower;
  };
  const Step steps[] = {
      {"the fly-in's start hides the local tag at once", Call::HideLocal, false, false, true, false, false, false},
      {"the clip shows it again, to stay", Call::ShowLocalStay, true, false, true, false, true, false},
      {"a brief show arms the hide", Call::ShowLocalBriefly, true, true, true, false, true, false},
      {"the start hides every tag a moment later", Call::HideAll, true, true, true, true, true, false},
      {"focusing the opponent shows its tag and power, to stay", Call::ShowOtherStay, true, true, true, false, true,
       true},
      {"the rewind hides all at once, pending hides dropped", Call::RewindOpens, false, false, false, false, true,
       true},
  };
  for (const Step& s : steps) {
    switch (s.call) {
      case Call::HideLocal:
        cam->HideNameTagOnLocalPlayer();
        break;
      case Call::ShowLocalStay:
        cam->ShowNameTagOnFocusedPlayer(true, true);
        break;
      case Call::ShowLocalBriefly:
        cam->ShowNameTagOnFocusedPlayer(true, false);
        break;
      case Call::ShowOtherStay:
        cam->ShowNameTagOnFocusedPlayer(false, true);
        break;
      case Call::HideAll:
        mode->HideNameTags(GameMode::nameTagHideDelay);
        break;
      case Call::RewindOpens:
        mode->rewind->Open();
        break;
    }
    EXPECT_EQ(Shown(first), s.firstShown) << s.what;
    EXPECT_EQ(Tag(first).shouldHide, s.firstPending) << s.what;
    EXPECT_EQ(Shown(second), s.secondShown) << s.what;
    EXPECT_EQ(Tag(second).shouldHide, s.secondPending) << s.what;
    EXPECT_EQ(Tag(first).bikePowerText->gameObject().activeSelf(), s.firstPower) << s.what;
    EXPECT_EQ(Tag(second).bikePowerText->gameObject().activeSelf(), s.secondPower) << s.what;
    if (!s.firstShown) {
      EXPECT_TRUE(Tag(first).animator->GetCurrentAnimatorStateInfo().IsName(NickCanvas::hideState)) << s.what;
    }
  }
  EXPECT_EQ(Tag(first).bikePowerText->text(), "Sled power: " + std::to_string(Power(first)));
  EXPECT_EQ(Tag(second).bikePowerText->color, Tag(second).teamName->nameLabel->color) << "coloured like the name";

  // A brief show runs out after 0.35 s of frames.
  mode->ShowNameTags();
  cam->ShowNameTagOnFocusedPlayer(true, false);
  Tag(first).Tick(0.3f);
  EXPECT_TRUE(Shown(first));
  Tag(first).Tick(0.06f);
  EXPECT_FALSE(Shown(first));

  // Once the race is under way (a start clip's event after an early start), even a show to stay
  // goes again, as the start's hiding took the tags.
  mode->gameCore->hasRaceStarted = true;
  cam->ShowNameTagOnFocusedPlayer(true, true);
  EXPECT_TRUE(Shown(first));
  EXPECT_TRUE(Tag(first).shouldHide);
  EXPECT_FLOAT_EQ(Tag(first).hideDelayTime, GameMode::nameTagHideDelay);
  mode->gameCore->hasRaceStarted = false;

  // Without a second tracked rider, focusing the opponent shows nothing.
  cam->Untrack(&second->cameraTarget());
  Tag(second).HideNow();
  cam->ShowNameTagOnFocusedPlayer(false, true);
  EXPECT_FALSE(Shown(second));
  // A mode that hides sled power shows the name only.
  mode->power = false;
  cam->ShowNameTagOnFocusedPlayer(true, true);
  EXPECT_FALSE(Tag(first).bikePowerText->gameObject().activeSelf());
  // A mode without names still shows the focused tag.
  mode->names = false;
  mode->InitNameTags();
  EXPECT_FALSE(Tag(first).gameObject().activeSelf());
  cam->ShowNameTagOnFocusedPlayer(true, true);
  EXPECT_TRUE(Tag(first).gameObject().activeSelf());
  EXPECT_TRUE(Shown(first));
}

// The rider's mods show on its tag with the catalogue's icons from the interface atlas, when the
// mode allows mods; none otherwise, and none for a sled without mods.
TEST_F(NameTagsTest, ATagShowsTheRidersModIconsWhenTheModeAllowsMods) {
  Player::Equipment modded;
  modded.mods.trackMod = static_cast<int32_t>(ModKinds::TrackMod::StuddedTrack);
  modded.mods.skiMod = static_cast<int32_t>(ModKinds::SkiMod::FlipBoost);
  modded.mods.frameMod = static_cast<int32_t>(ModKinds::FrameMod::RollCage);
  struct Case {
    const char* what;
    bool withMods, allowMods;
    const char *track, *ski, *frame;  // the icon shown in each slot, none: hidden
  };
  const Case cases[] = {
      {"three mods", true, true, "mod_icon_studdedtrack", "mod_icon_flipboost", "mod_icon_rollcage"},
      {"a mode without mods", true, false, nullptr, nullptr, nullptr},
      {"a sled without mods", false, true, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    mode->mods = c.allowMods;
    Player* you = AddLocal(c.withMods ? modded : Player::Equipment{});
    NickCanvas& tag = Tag(you);
    if (c.allowMods) {
      ASSERT_TRUE(tag.iconAtlas) << "the interface icons";
    }
    const std::pair<ModIcon*, const char*> slots[] = {
        {&tag.trackModIcon, c.track}, {&tag.skiModIcon, c.ski}, {&tag.frameModIcon, c.frame}};
    for (auto [icon, name] : slots) {
      EXPECT_EQ(icon->root->activeSelf(), name != nullptr) << c.what;
      if (name) {
        EXPECT_EQ(icon->icon->sprite->name, name) << c.what;
      }
    }
  }
}

TEST_F(NameTagsTest, EveryCataloguedModHasItsIconInTheInterfaceAtlas) {
  const auto mods = ShippedMods();
  ASSERT_GE(mods.size(), 13u);
  const engine::SpriteAtlasRef& atlas = hudlayout::InterfaceIcons();
  ASSERT_TRUE(atlas);
  std::set<std::string> icons;
  for (const CatalogueMod& m : mods) {
    EXPECT_TRUE(atlas->GetSprite(m.icon)) << m.id << " has no icon " << m.icon;
    icons.insert(m.icon);
  }
  EXPECT_EQ(icons.size(), mods.size()) << "each mod its own icon";
}
