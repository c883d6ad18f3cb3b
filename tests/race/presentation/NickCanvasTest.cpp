// The name tag: when a mode shows it, its name and power texts and colours, the mod icons from
// the atlas, the delayed and the immediate hide, the global switch and the shipped asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "shared/FreshGarage.h"
#include "engine/EngineTest.h"
#include "core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Errors.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModItemManager.h"
#include "race/presentation/graphics/NickCanvas.h"
#include "shared/TempDir.h"
#include "race/RaceObjects.h"

namespace {

// Drives one name tag through its calls and reads back the outcome: whether its object is active,
// the animator's show flag, the texts, colours and mod icons. The fixture builds the tag from
// settings made in code and a two-icon atlas, and the tests flip the switches of a small game mode
// before calling Init or ShowBriefly. Delays pass only by Tick and fades only by stepping the
// animator, so timing is checked with exact sums. The race's hide flag lives outside the tag, so
// it is cleared before and after each fixture test. The last test needs no tag: it loads the
// shipped JSON and two bad paths.
struct Mode : NameTagGameMode {
  bool names = true, mods = true, power = true;
  bool showPlayerNames() const override { return names; }
  bool allowMods() const override { return mods; }
  bool showBikePower() const override { return power; }
};

const engine::Color kGold{1.0f, 0.84f, 0.2f, 1}, kWhite{1, 1, 1, 1};

class NameTag : public EngineTest {
 protected:
  // The term is registered here, so the expected power text does not depend on which language
  // table is loaded.
  void SetUp() override {
    EngineTest::SetUp();
    Race().hidePlayerNames = false;
    LocalizationManager::SetTerm(NickCanvas::powerTerm, "Sled power");
    auto atlas = std::make_shared<engine::SpriteAtlas>(std::make_shared<engine::Texture2D>(8, 8));
    atlas->Add("mod_icon_grip", {0, 0, 4, 4});
    atlas->Add("mod_icon_boost", {4, 0, 4, 4});
    NickCanvasSettings settings;
    // The two colours differ, so a tag that mixes up the player and an opponent fails the colour
    // checks.
    settings.playerNameColor = kGold;
    settings.opponentNameColor = kWhite;
    tag = NickCanvas::Create(settings, nullptr, atlas);
  }
  // Clears the flag again because one test sets it and may stop halfway. The garage is reset while
  // the engine of the fixture is still up.
  void TearDown() override {
    Race().hidePlayerNames = false;
    glimra::testkit::FreshGarage();
    EngineTest::TearDown();
  }
  // Pushes straight into the global mod list. The ID is what an EquippedMods field refers to, and
  // the icon name is what gets looked up in the atlas.
  static void AddMod(const char* id, ModSlot slot, const char* icon) {
    auto m = std::make_shared<ModItem>();
    m->ID = id;
    m->slot = slot;
    m->iconName = icon;
    ModItems().modItems.push_back(m);
  }
  // Reads the animator's flag, not the alpha: it turns false as soon as a hide starts, while the
  // fade may still be running.
  bool shown() const { return tag->animator->GetBool(NickCanvas::showProperty); }
  bool active() const { return tag->gameObject().activeSelf(); }
  NickCanvas* tag = nullptr;
  Mode mode;
};

}  // namespace

TEST_F(NameTag, InitNamesAndColoursTheLocalPlayerAndOpponents) {
  EXPECT_EQ(tag->GetComponent<engine::Canvas>()->renderMode, engine::RenderMode::WorldSpace);
  tag->Init("Astrid", true, mode, 420, "", nullptr);
  EXPECT_TRUE(active());
  EXPECT_TRUE(shown());
  EXPECT_EQ(tag->teamName->nameLabel->text(), "Astrid");
  EXPECT_EQ(tag->teamName->nameLabel->color, kGold);
  EXPECT_FALSE(tag->bikePowerText->gameObject().activeSelf()) << "Init never shows the power";
  // Init on a tag already in use must replace both the text and the colour of the earlier rider.
  tag->Init("Ghost", false, mode, 420, "", nullptr);
  EXPECT_EQ(tag->teamName->nameLabel->text(), "Ghost");
  EXPECT_EQ(tag->teamName->nameLabel->color, kWhite);
}

TEST_F(NameTag, AModeWithoutNamesNeverShowsItButShowBrieflyDoes) {
  mode.names = false;
  tag->Init("Astrid", true, mode, 420, "", nullptr);
  EXPECT_FALSE(active());
  EXPECT_FALSE(shown());
  // ShowBriefly overrides the mode's name switch, which is still off here.
  tag->ShowBriefly("Astrid", true, mode, 420, "", true);
  EXPECT_TRUE(active());
  EXPECT_TRUE(shown());
  EXPECT_FALSE(tag->shouldHide) << "remainVisible arms no hide";
  // With the last argument false the same call also arms the hide, with a delay of 0.35 s.
  tag->ShowBriefly("Astrid", true, mode, 420, "", false);
  EXPECT_TRUE(tag->shouldHide);
  EXPECT_FLOAT_EQ(tag->hideDelayTime, 0.35f);
}

TEST_F(NameTag, ThePowerLineShowsOnlyWithAPowerTheModeShows) {
  // Both conditions are needed: a power of 0 hides the line even where the mode shows it, and a
  // power of 420 stays hidden where the mode does not.
  struct Case {
    int power;
    bool modeShows;
    bool local;
    const char* text;  // null: hidden
  } cases[] = {
      {0, true, true, nullptr},
      {420, false, true, nullptr},
      {420, true, true, "Sled power: 420"},
      {37, true, false, "Sled power: 37"},
  };
  for (const Case& c : cases) {
    mode.power = c.modeShows;
    tag->ShowBriefly("Rival", c.local, mode, c.power, "", true);
    const bool on = tag->bikePowerText->gameObject().activeSelf();
    EXPECT_EQ(on, c.text != nullptr) << c.power << " " << c.modeShows;
    // A hidden line has no text or colour worth checking.
    if (!c.text) continue;
    EXPECT_EQ(tag->bikePowerText->text(), c.text);
    EXPECT_EQ(tag->bikePowerText->color, c.local ? kGold : kWhite) << "coloured like the name";
    EXPECT_EQ(tag->teamName->nameLabel->color, c.local ? kGold : kWhite);
  }
}

TEST_F(NameTag, ModIconsShowTheEquippedModsTheAtlasHas) {
  AddMod("Grip", ModSlot::Skis, "mod_icon_grip");
  AddMod("Boost", ModSlot::Track, "mod_icon_boost");
  AddMod("Cage", ModSlot::Frame, "mod_icon_not_in_atlas");
  EquippedMods equipped;
  equipped.skiMod = "Grip";
  equipped.trackMod = "Boost";
  equipped.frameMod = "Cage";
  tag->Init("Astrid", true, mode, 0, "", &equipped);
  EXPECT_TRUE(tag->skiModIcon.root->activeSelf());
  EXPECT_EQ(tag->skiModIcon.icon->sprite->name, "mod_icon_grip");
  EXPECT_TRUE(tag->trackModIcon.root->activeSelf());
  EXPECT_EQ(tag->trackModIcon.icon->sprite->name, "mod_icon_boost");
  EXPECT_FALSE(tag->frameModIcon.root->activeSelf()) << "an icon missing from the atlas hides its slot";

  // "None" is the value of an empty slot. The boost icon was showing a moment ago, so Init has to
  // switch it off, not just leave it alone.
  equipped.trackMod = "None";
  tag->Init("Astrid", true, mode, 0, "", &equipped);
  EXPECT_FALSE(tag->trackModIcon.root->activeSelf()) << "no mod in the slot";
  tag->Init("Astrid", true, mode, 0, "", nullptr);
  EXPECT_FALSE(tag->skiModIcon.root->activeSelf()) << "no equipment";
  // Brings the icons back first. The call without equipment had hidden them, so without this step
  // the check below would pass whatever the mode's switch did.
  tag->Init("Astrid", true, mode, 0, "", &equipped);
  mode.mods = false;
  tag->Init("Astrid", true, mode, 0, "", &equipped);
  EXPECT_FALSE(tag->skiModIcon.root->activeSelf()) << "a mode without mods disables all three";
}

TEST_F(NameTag, ADelayedHideRunsOutUnlessShownAndAnImmediateOneJumpsToTheEnd) {
  tag->Init("Astrid", true, mode, 0, "", nullptr);
  tag->Hide(0.35f);
  // 0.2 s is still short of the 0.35 s delay; the second tick brings the sum to 0.4 s and the hide
  // fires.
  tag->Tick(0.2f);
  EXPECT_TRUE(shown());
  tag->Tick(0.2f);
  EXPECT_FALSE(shown()) << "0.4 s >= 0.35 s";
  EXPECT_FALSE(tag->shouldHide);

  tag->Show();
  tag->Hide(1.5f);
  tag->Tick(1.0f);
  tag->Show();
  // Without the Show in between, the two ticks would add up to 2.0 s, past the 1.5 s delay, and
  // the tag would be hidden.
  tag->Tick(1.0f);
  EXPECT_TRUE(shown()) << "a Show in between cancels the pending hide";

  // Runs the fade in to its end, so the alpha of 0 checked later can only come from HideNow.
  for (int i = 0; i < 3; ++i) tag->animator->Step(0.5f);
  EXPECT_FLOAT_EQ(tag->GetComponent<engine::CanvasGroup>()->alpha, 1.0f) << "faded in";
  // The long delay leaves a hide pending that HideNow has to cancel.
  tag->Hide(3.0f);
  tag->HideNow();
  EXPECT_FALSE(shown());
  EXPECT_FALSE(tag->shouldHide) << "the pending hide is dropped";
  const engine::AnimatorStateInfo state = tag->animator->GetCurrentAnimatorStateInfo();
  EXPECT_TRUE(state.IsName(NickCanvas::hideState));
  // A normalized time of 1 or more means the hide state is already at its end, so no fade is left
  // to play.
  EXPECT_GE(state.normalizedTime, 1.0f);
  EXPECT_FLOAT_EQ(tag->GetComponent<engine::CanvasGroup>()->alpha, 0.0f) << "gone at once, no fade";
}

TEST_F(NameTag, TheGlobalSwitchKeepsEveryTagHidden) {
  Race().hidePlayerNames = true;
  tag->Init("Astrid", true, mode, 0, "", nullptr);
  EXPECT_FALSE(active());
  // Activated by hand so that Show is tried alone: it has to respect the flag itself, not rely on
  // Init having left the object inactive.
  tag->gameObject().SetActive(true);
  tag->Show();
  EXPECT_FALSE(shown());
  // Off again, or the next check would see the activation made by hand above.
  tag->gameObject().SetActive(false);
  tag->InitVersusOpponent("Rival");
  EXPECT_FALSE(active());
  Race().hidePlayerNames = false;
  tag->InitVersusOpponent("Rival");
  EXPECT_TRUE(active());
  EXPECT_EQ(tag->teamName->nameLabel->text(), "Rival");
}

TEST(NameTagAsset, TheShippedTagAndItsTermLoad) {
  const std::filesystem::path data(GLIMRA_SOURCE_DATA_DIR);
  const NickCanvasSettings s = NickCanvasSettings::Load(data / "Player" / "NickCanvas.json");
  EXPECT_NE(s.playerNameColor, s.opponentNameColor) << "the player's tag stands out";
  EXPECT_GT(s.positionOffset.y, 0.5f) << "above the rider";
  std::ifstream in(data / "Localization" / "en.json");
  const auto table = nlohmann::json::parse(in);
  EXPECT_EQ(table.value(NickCanvas::powerTerm, std::string()), "Sled power");

  const testkit::TempDir dir("nickcanvas");
  // The temporary stream closes the file at the end of the statement, before Load reads it. Only
  // the first colour is short, with two numbers; the other two fields have three each.
  std::ofstream(dir / "bad.json")
      << R"({"playerNameColor": [1, 1], "opponentNameColor": [1, 1, 1], "positionOffset": [0, 1, 0]})";
  EXPECT_THROW(NickCanvasSettings::Load(dir / "bad.json"), ZarnothUtils::FormatError);
  EXPECT_THROW(NickCanvasSettings::Load(dir / "missing.json"), ZarnothUtils::IOError);
}
