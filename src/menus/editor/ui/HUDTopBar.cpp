/*
 * Builds the editor's top bar, runs its two currency counters and carries out its buttons. Create
 * puts two components on one root: HUDTopBar for the first row, the counters and the profile view,
 * and HUDTopbarEditor for the editing row and the sled pick. Show sets the mode and the home
 * action and shows or hides the editing row; after that, Update feeds the wallet's amounts through
 * the counters to the labels until Hide. Editing clicks go to the current Editor instance, while
 * undo, redo, the sled picker and the view toggle also need a HUD that accepts input.
 */
#include "menus/editor/ui/HUDTopBar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/util/StringExt.h"
#include "garage/BikePart.h"
#include "garage/SledEquipment.h"
#include "menus/garage/BikeSelectionPopup.h"
#include "menus/editor/Editor.h"
#include "menus/editor/mytracks/HUDProfile.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/BetaLogic.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace LevelEditor {

namespace {

using ZarnNet::Glimra::UserData::Equipment;

using ZarnothUtils::NumberUtil;

// Positions run from the parent's top left corner, with y negative downwards. Buttons are 110 wide
// and the rows step by 120, which leaves a gap of 10: a button at x 20 is followed by one at 140.
template <class Owner>
engine::Button* BarButton(engine::RectTransform& parent, const char* name, engine::Vector2 at, const char* sprite,
                          const char* text, Owner* owner, void (Owner::*click)()) {
  engine::Button* b = widgets::Button(
      parent,
      {.box = {.name = name, .anchor = {0, 1}, .pivot = {0, 1}, .position = at, .size = {110, 90}},
       .panel = {.sprite = sprite, .raycastTarget = true, .fallbackColor = engine::Color(0.1f, 0.12f, 0.16f, 0.8f)},
       .label = {.fontSize = 24, .bold = true, .text = text}});
  // The listener holds a handle, not the raw pointer, so a click after the owner is gone does
  // nothing.
  const engine::Handle<Owner> self(owner);
  b->onClick.AddListener([self, click] {
    if (Owner* o = self.Get()) (o->*click)();
  });
  return b;
}

}  // namespace

// ---------------------------------------------------------------- counters

int64_t HUDTopBar::Counter::shown() const {
  if (!isCounting) return startAmount;
  // A duration of zero or less counts as finished, which also avoids the division.
  const float t = countUpDuration > 0 ? progress / countUpDuration : 1.0f;
  // A curve that overshoots is held to 0..1, so the amount never leaves the span between start and
  // end. A share of 0.5 from 100 to 200 shows 150; from 0 to 5 it gives 2.5, shown as 2. Falling
  // amounts work alike, with a negative difference.
  const double share = std::clamp(static_cast<double>(countUpCurve.Evaluate(t)), 0.0, 1.0);
  // Halves to even, as the default rounding does.
  return startAmount + static_cast<int64_t>(std::nearbyint(share * static_cast<double>(endAmount - startAmount)));
}

// The wallet is compared only between counts. If it goes to 180 while 100 is counting up to 150,
// the count still ends at 150 and the next Step starts a new one from 150 to 180. The Step that
// starts a count adds no time to it.
int64_t HUDTopBar::Counter::Step(int64_t wallet, float dt) {
  if (!isCounting) {
    if (endAmount != wallet) {
      progress = 0;
      endAmount = wallet;
      isCounting = true;
    }
    return shown();
  }
  progress += dt;
  if (progress >= countUpDuration) {
    progress = countUpDuration;
    isCounting = false;
    // An idle counter shows startAmount, so without this the label would fall back to the old
    // amount when the count ends.
    startAmount = endAmount;
  }
  return shown();
}

// ---------------------------------------------------------------- the bar

HUDTopBar* HUDTopBar::Create(HUDEditor& hud) { return Create(*engine::AsRect(hud.transform()), &hud); }

// hud may be null: the view toggle, undo, redo and the sled picker then do nothing, while the mode
// buttons still reach the Editor.
HUDTopBar* HUDTopBar::Create(engine::RectTransform& parent, HUDEditor* hud) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "HUDTopBar", .stretch = widgets::Insets{}});
  auto* bar = root->gameObject().AddComponent<HUDTopBar>();
  BarButton(*root, "HomeButton", {20, -20}, "editor_home", "Home", bar, &HUDTopBar::OnClickHome);
  // Counters hang from the top right corner, so x is negative. At 220 wide, the one at -20 reaches
  // to -240, which leaves 20 before the next at -260.
  auto counter = [&](const char* name, float x) {
    engine::RectTransform* box =
        widgets::Box(*root, {.name = name, .anchor = {1, 1}, .pivot = {1, 1}, .position = {x, -20}, .size = {220, 90}});
    widgets::Panel(*box, {.color = {0.1f, 0.12f, 0.16f, 0.8f}, .plain = true});
    engine::RectTransform* text = widgets::Box(*box, {.name = "Amount", .stretch = widgets::Insets{}});
    return widgets::Label(*text, {.fontSize = 34, .bold = true, .text = "0"});
  };
  bar->softCurrencyLabel = counter("SoftCurrency", -260);
  bar->hardCurrencyLabel = counter("HardCurrency", -20);
  BarButton(*root, "ShopButton", {680, -20}, "editor_shop", "Shop", bar, &HUDTopBar::OnClickShop);
  BarButton(*root, "HelpButton", {140, -20}, "editor_help", "Help", bar, &HUDTopBar::OnClickHelp);
  BarButton(*root, "ChatButton", {260, -20}, "editor_chat", "Chat", bar, &HUDTopBar::OnClickChat);
  BarButton(*root, "PlayerAvatarButton", {380, -20}, "editor_profile", "Profile", bar, &HUDTopBar::OnClickPlayerAvatar);
  BarButton(*root, "TeamButton", {500, -20}, "editor_team", "Team", bar, &HUDTopBar::OnClickTeamAvatar);

  // The component sits on the root and not on the row it controls, so hiding the row leaves its
  // own object active and the Space key in Update keeps working.
  auto* editing = root->gameObject().AddComponent<HUDTopbarEditor>();
  editing->topbar = bar;
  editing->hud = hud;
  editing->buttons = widgets::Box(*root, {.name = "EditorButtons", .stretch = widgets::Insets{}});
  BarButton(*editing->buttons, "SculptModeButton", {380, -130}, "editor_mode_sculpt", "", editing,
            &HUDTopbarEditor::OnClickSculptMode);
  BarButton(*editing->buttons, "MaterialModeButton", {500, -130}, "editor_mode_material", "", editing,
            &HUDTopbarEditor::OnClickMaterialMode);
  BarButton(*editing->buttons, "PropsModeButton", {620, -130}, "editor_mode_props", "", editing,
            &HUDTopbarEditor::OnClickPropsMode);
  BarButton(*editing->buttons, "UndoButton", {20, -130}, "editor_undo", "Undo", editing, &HUDTopbarEditor::OnClickUndo);
  BarButton(*editing->buttons, "RedoButton", {140, -130}, "editor_redo", "Redo", editing,
            &HUDTopbarEditor::OnClickRedo);
  BarButton(*editing->buttons, "GarageButton", {740, -130}, "editor_garage", "Sled", editing,
            &HUDTopbarEditor::OnClickBikesMenu);
  // The toggle stays when the buttons hide: it brings them back.
  engine::Button* toggle = BarButton(*root, "ViewToggle", {260, -130}, "editor_view_toggle", "", editing,
                                     &HUDTopbarEditor::OnClickViewToogle);
  editing->viewToggle = &toggle->gameObject();
  // The second row draws first, so the hints hanging from the first row show over it.
  toggle->transform().SetAsFirstSibling();
  // Called after the toggle's, so the button row ends up first and the toggle second.
  editing->buttons->SetAsFirstSibling();
  bar->topBarEditor = editing;
  return bar;
}

void HUDTopBar::Show(Mode newMode, std::function<void()> onHome) {
  gameObject().SetActive(true);
  isVisible = true;
  mode = newMode;
  // Replaced on each Show: passing no action drops the earlier one, and the home button then falls
  // through to the open popup.
  onHomeButton = std::move(onHome);
  // The editing row belongs to the editor; over the track library only the bar's own buttons.
  if (topBarEditor) {
    const bool editing = newMode == Mode::Editor;
    // The view mode counts too, so coming back from the library does not bring up a row the player
    // had hidden.
    if (topBarEditor->buttons)
      topBarEditor->buttons->gameObject().SetActive(editing &&
                                                    topBarEditor->viewMode() != EditorViewMode::Minimalistic);
    if (topBarEditor->viewToggle) topBarEditor->viewToggle->SetActive(editing);
  }
}

void HUDTopBar::SetView(View newView) {
  view = newView;
  // The profile panel is made by the first ShowProfile, so it can still be null here.
  if (profileView) profileView->gameObject().SetActive(view == View::Profile);
}

void HUDTopBar::ShowProfile(const std::optional<std::string>& userId) {
  if (BetaLogic::RestrictBeta()) return;
  if (!profileView) profileView = HUDProfile::Create(*engine::AsRect(transform()));
  std::string user = userId.value_or("");
  // An id passed in wins; the credential's own user is used only when none was given.
  if (!userId && ZarnNet::Net().credential) user = ZarnNet::Net().credential->userId;
  profileView->Setup(user);
  SetView(View::Profile);
}

void HUDTopBar::ShowProfileTracks(const std::string& userId) {
  if (BetaLogic::RestrictBeta()) return;
  ShowProfile(userId);
  // Tested again because ShowProfile can return before it has made the panel.
  if (profileView) profileView->OnClickTracks();
}

// Only the flag is cleared: the object stays active, and the counters stand still until the next
// Show.
void HUDTopBar::Hide() { isVisible = false; }

void HUDTopBar::Update() {
  if (!isVisible) return;
  // Both counters advance by the same frame time whether or not their labels exist.
  const Wallet& wallet = PlayerData().wallet();
  const float dt = engine::Time::deltaTime();
  const int64_t s = soft.Step(wallet.softAmount(), dt);
  const int64_t h = hard.Step(wallet.hardAmount(), dt);
  // Whole 64-bit amounts: a 32-bit display would wrap past 2^31.
  if (softCurrencyLabel) softCurrencyLabel->SetText(NumberUtil::FormatNumber(s));
  if (hardCurrencyLabel) hardCurrencyLabel->SetText(NumberUtil::FormatNumber(h));
}

// One press does one thing, in this order: close the open view, run the action given to Show, or
// step the popup back. With the profile open, the first press closes it and the second runs the
// action.
void HUDTopBar::OnClickHome() {
  if (view != View::None) {
    SetView(View::None);
    return;
  }
  if (onHomeButton) {
    onHomeButton();
    return;
  }
  if (Popup<>* popup = Popup<>::current()) {
    popup->OnClickBack();
    return;
  }
  engine::Log::Warning("The editor's home button has no action here");
}

void HUDTopBar::OnClickSettings() { SetView(view == View::Settings ? View::None : View::Settings); }

void HUDTopBar::OnClickHelp() { BetaLogic::RestrictBeta(); }
void HUDTopBar::OnClickChat() { BetaLogic::RestrictBeta(); }
void HUDTopBar::OnClickPlayerAvatar() {
  if (BetaLogic::RestrictBeta()) return;
  // Only the view is compared, so pressing this over another user's profile closes that one
  // instead of switching to the player's own.
  if (view == View::Profile)
    SetView(View::None);
  else
    ShowProfile();
}
void HUDTopBar::OnClickTeamAvatar() { BetaLogic::RestrictBeta(); }
void HUDTopBar::OnClickBuyCurrency() { BetaLogic::RestrictBeta(); }

void HUDTopBar::OnClickShop() {
  SetView(View::None);
  engine::Log::Warning("The rider's shop opens from the editor once the editor's test drives come");
}

// ---------------------------------------------------------------- the editing section

void HUDTopbarEditor::SetViewMode(EditorViewMode mode) {
  // Changes this row alone; the HUD keeps its own mode, so a caller that wants both in step sets
  // both, as OnClickViewToogle does. Show reads the value kept here.
  viewMode_ = mode;
  if (buttons) buttons->gameObject().SetActive(mode != EditorViewMode::Minimalistic);
}

// Goes round from Minimalistic to Tools to ToolsAndTooltips and back. The next mode follows from
// the HUD's mode and not from viewMode_, so if the two differ the HUD's counts, and they agree
// afterwards.
void HUDTopbarEditor::OnClickViewToogle() {
  if (!hud || !hud->inputEnabled()) return;
  EditorViewMode next = EditorViewMode::Tools;
  switch (hud->viewMode()) {
    case EditorViewMode::Minimalistic:
      next = EditorViewMode::Tools;
      break;
    case EditorViewMode::Tools:
      next = EditorViewMode::ToolsAndTooltips;
      break;
    case EditorViewMode::ToolsAndTooltips:
      next = EditorViewMode::Minimalistic;
      break;
  }
  SetViewMode(next);
  hud->SetViewMode(next);
}

void HUDTopbarEditor::OnClickSculptMode() {
  // The editor is looked up at each click and not stored, so a click without one does nothing.
  if (Editor* e = Editor::instance()) e->ToSculptMode();
}

void HUDTopbarEditor::OnClickMaterialMode() {
  if (Editor* e = Editor::instance()) e->ToMaterialMode();
}

void HUDTopbarEditor::OnClickPropsMode() {
  if (BetaLogic::RestrictBeta()) return;
  if (Editor* e = Editor::instance()) e->ToPropsMode();
}

void HUDTopbarEditor::OnClickUndo() {
  if (Editor* e = Editor::instance(); e && hud && hud->inputEnabled()) e->Undo();
}

void HUDTopbarEditor::OnClickRedo() {
  if (Editor* e = Editor::instance(); e && hud && hud->inputEnabled()) e->Redo();
}

void HUDTopbarEditor::OnClickBikesMenu() {
  if (!hud || !hud->inputEnabled()) return;
  // The popup opens on the tier picked earlier, or on the player's own before a first pick.
  const Equipment& reference = chosenEquipment ? *chosenEquipment : PlayerData().equipment.data;
  auto* popup = Popup<BikeSelectionPopup>::Open();
  if (!popup) return;
  // The popup's callback may come after this bar is gone, so it too goes through a handle.
  const engine::Handle<HUDTopbarEditor> self(this);
  popup->Init(
      [self](int32_t value) {
        if (HUDTopbarEditor* bar = self.Get()) bar->SetEquipment(value);
      },
      reference.bikeTier, chosenRarity, true);
}

// The value packs tier * 10 + rarity: 32 is tier 3, rarity 2. Both parts are clamped, so a plain 2
// has tier 0 and is raised to tier 1, and a negative value ends as rarity 0, tier 1.
void HUDTopbarEditor::SetEquipment(int tierAndRarity) {
  const int rarity = std::clamp(tierAndRarity % 10, 0, static_cast<int>(BikePartRarityTools::maxRarity));
  const int tier = std::clamp(tierAndRarity / 10, 1, static_cast<int>(BikePart::maxTier));
  chosenRarity = static_cast<BikePartRarity>(rarity);
  // A fresh set with only the rider taken over, so the player's own equipment is not changed by
  // the pick.
  Equipment chosen;
  chosen.rider = PlayerData().equipment.data.rider;
  chosen.bikeTier = tier;
  chosen.GetBike(tier) = BikeTools::CreateWithRarity(chosenRarity, tier, -1);
  chosenEquipment = std::move(chosen);
  // A new pick takes over from the options' tier and rarity steppers' copy.
  if (Editor* e = Editor::instance()) e->sessionEquipment.reset();
}

std::string HUDTopbarEditor::SledLine() const {
  if (!chosenEquipment) return "sled none";
  // Recalculating writes into the bike, so this const method works on a copy. It must come before
  // totalStats is read below.
  Equipment copy = *chosenEquipment;
  Equipment::Bike& bike = copy.currentBike();
  BikeTools::ReCalculateStats(bike);
  auto rarityOf = [&](BikePartType type) {
    const BikePart* part = BikeTools::GetPart(bike, type);
    // Gives the rarity's localization key, not translated text; a part that is missing reads
    // "none".
    return part ? BikePartRarityTools::GetLocalizationKey(part->rarity) : std::string("none");
  };
  return fmt::format("sled tier {} engine {} track {} power {}", copy.bikeTier, rarityOf(BikePartType::Engine),
                     rarityOf(BikePartType::Track), bike.totalStats());
}

void HUDTopbarEditor::Update() {
  using engine::Input;
  using engine::KeyCode;
  // Reacts to the press only, not to holding the key, and leaves Space alone while a popup is
  // showing.
  if (!Input::GetKeyDown(KeyCode::Space) || Popup<>::isShowingPopup()) return;
  // Space together with left Ctrl or the left GUI key (Command on a Mac) is not a toggle. Whether
  // the HUD accepts input is checked in OnClickViewToogle.
  if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(static_cast<KeyCode>(SDLK_LGUI))) return;
  OnClickViewToogle();
}

}  // namespace LevelEditor
