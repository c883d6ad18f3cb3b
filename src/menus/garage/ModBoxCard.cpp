/*
 * Builds a chest card and keeps it in step with the chest it is given. Init stores the chest,
 * RefreshContent turns its state into deck states, labels and clocks, and Update then keeps the
 * texts, border and clock hands moving. The two are linked by canOpenChest: RefreshContent records
 * whether the chest could be opened, and Update asks the panel for a new list once that answer
 * turns from no to yes. Taps arrive in OnClickCard, which opens the chest, starts it or hands over
 * to PayToUnlockNow.
 */
#include "menus/garage/ModBoxCard.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/mods/ModChestSpriteList.h"
#include "garage/mods/ModItemManager.h"
#include "menus/MenuObjects.h"
#include "menus/garage/ModBoxOpenNowPopup.h"
#include "menus/garage/ModBoxPanel.h"
#include "menus/garage/ModUnboxingPopup.h"
#include "menus/garage/ModUnboxingAnimations.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"

namespace {

constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

// Makes one stretched child per state, with the first one active and taken as the default, so
// states must not be empty. The children go into made in the order of states, which is why Make
// can use fixed indexes such as content[1] for "empty".
UIDeck* Deck(engine::RectTransform& parent, const char* name, std::initializer_list<const char*> states,
             std::vector<engine::RectTransform*>* made = nullptr) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .stretch = widgets::Insets{}});
  auto* deck = box->gameObject().AddComponent<UIDeck>();
  deck->defaultState = *states.begin();
  bool first = true;
  for (const char* s : states) {
    engine::RectTransform* child = widgets::Box(*box, {.name = s, .stretch = widgets::Insets{}, .active = first});
    if (made) made->push_back(child);
    first = false;
  }
  return deck;
}

// Gives "slot", the slot number, a colon and the chest's ID. The chest is dereferenced, so it must
// not be null.
std::string ClickExtra(const std::shared_ptr<ModChestInstance>& chest) {
  return "slot" + std::to_string(ModChestRules::GetChestSlot(chest)) + ":" + chest->ID;
}

}  // namespace

// Loads on the first call and keeps the result in Menus(). A failed load is logged and stored as
// an empty list, so later calls do not try the folder again. The reference points into that shared
// list and holds only while modChestSprites is not replaced.
const ModChestSpriteList& ChestSpriteList() {
  MenuState& state = Menus();
  if (!state.modChestSprites) {
    try {
      state.modChestSprites = ModChestSpriteList::Load(engine::Application::ContentPath());
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("No chest pictures: ") + e.what());
      state.modChestSprites = std::make_shared<ModChestSpriteList>();
    }
  }
  return *state.modChestSprites;
}

// With t between 0 and 1 the result stays between 0.3 and 1, so a pulsing border does not go fully
// dark; t = 0.5 gives 0.65.
float ModBoxCard::BorderBrightness(float seconds) { return 0.3f + 0.7f * PingPong01(2 * seconds); }

// The + 1 makes the divisor 1 for hand 0 instead of 0. With the default speed 30 and ratio 60,
// hand 0 turns -10800 degrees a second, which is 30 full turns, and hand 1 turns -10800 / 61,
// about -177 degrees.
float ModBoxCard::ClockHandAngle(int32_t hand, float seconds, float speed, float gearRatio) {
  return -360 * seconds * speed / (gearRatio * static_cast<float>(hand) + 1);
}

ModBoxCard* ModBoxCard::Make(engine::Transform& parent, int32_t slot) {
  engine::Button* button = widgets::Button(
      parent, {.box = {.name = "ModBoxCard_" + std::to_string(slot), .size = {330, 540}},
               .panel = {.sprite = "button_secondary", .color = {0.12f, 0.16f, 0.24f, 1}, .raycastTarget = true}});
  engine::RectTransform* rt = engine::AsRect(button->gameObject());
  auto* card = button->gameObject().AddComponent<ModBoxCard>();
  card->cardButton = button;
  card->border = widgets::Panel(*widgets::Box(*rt, {.name = "Border", .stretch = widgets::Insets{-6, -6, -6, -6}}),
                                {.sprite = "goal_border", .color = {0, 0, 0, 0}});
  std::vector<engine::RectTransform*> content;
  card->contentState = Deck(*rt, "Content", {"active", "empty"}, &content);
  widgets::Label(*content[1], {.fontSize = 30, .color = {1, 1, 1, 0.5f}, .term = "Menus/ModBoxCard/Empty"});
  engine::RectTransform& active = *content[0];
  std::vector<engine::RectTransform*> backgrounds;
  card->backgroundState = Deck(active, "Background", {"normal", "ready", "victory", "active"}, &backgrounds);
  // Listed in the order of the background states above, since the loop pairs them by index. A
  // fifth state needs a fifth tint, or the loop reads past the array.
  const engine::Color tints[] = {
      {0.2f, 0.28f, 0.4f, 1}, {0.25f, 0.6f, 0.3f, 1}, {0.55f, 0.4f, 0.15f, 1}, {0.2f, 0.4f, 0.7f, 1}};
  for (size_t i = 0; i < backgrounds.size(); ++i)
    widgets::Panel(*backgrounds[i], {.sprite = "button_secondary", .color = tints[i]});
  engine::RectTransform* icon = widgets::Box(active, {.name = "ChestIcon", .position = {0, 60}, .size = {240, 240}});
  card->chestIcon = icon->gameObject().AddComponent<engine::RawImage>();
  // The picture lies over the card's button, so it must not take the taps meant for it.
  card->chestIcon->raycastTarget = false;

  engine::RectTransform* timer =
      widgets::Box(active, {.name = "Timer", .anchor = {0.5f, 1}, .position = {0, -50}, .size = {300, 60}});
  card->timerGroup = &timer->gameObject();
  card->simpleClock = widgets::Panel(
      *widgets::Box(*timer, {.name = "SimpleClock", .anchor = {0, 0.5f}, .position = {30, 0}, .size = {44, 44}}),
      {.sprite = "goal_timer"});
  engine::RectTransform* advanced =
      widgets::Box(*timer, {.name = "AdvancedClock", .anchor = {0, 0.5f}, .position = {30, 0}, .size = {44, 44}});
  card->advancedClock = &advanced->gameObject();
  widgets::Panel(*advanced, {.sprite = "goal_timer"});
  // Hand 0 is 18 long and hand 1 is 12. Their order in clockHands is the index ClockHandAngle
  // gets, so the longer hand is the fast one.
  for (int i = 0; i < 2; ++i) {
    engine::RectTransform* hand =
        widgets::Box(*advanced, {.name = "Hand" + std::to_string(i), .pivot = {0.5f, 0}, .size = {4, 18.0f - 6 * i}});
    widgets::Panel(*hand, {.color = kBlack, .plain = true});
    card->clockHands.push_back(hand);
  }
  card->timerLabel =
      widgets::Label(*widgets::Box(*timer, {.name = "TimerLabel", .position = {30, 0}, .size = {230, 56}}),
                     {.fontSize = 34, .bold = true});

  std::vector<engine::RectTransform*> status;
  engine::RectTransform* statusBox =
      widgets::Box(active, {.name = "Status", .anchor = {0.5f, 0}, .position = {0, 70}, .size = {300, 90}});
  card->statusState = Deck(*statusBox, "StatusState", {"normal", "trophy", "watch_ad"}, &status);
  card->statusLabel = widgets::Label(*status[0], {.fontSize = 30});
  engine::RectTransform* trophy = widgets::Box(*status[1], {.name = "Trophy", .stretch = widgets::Insets{}});
  card->trophy = &trophy->gameObject();
  card->trophyLabel = widgets::Label(*trophy, {.fontSize = 34, .bold = true});
  widgets::Label(*status[2], {.fontSize = 30, .color = {1, 0.85f, 0.3f, 1}, .term = "Menus/ModBoxCard/WatchAd"});

  ModBoxCard* c = card;
  // A raw pointer is enough here, because the card and the button are components of the same
  // object.
  button->onClick.AddListener([c] { c->OnClickCard(); });
  return card;
}

// Draws nothing; RefreshContent does that. The flag is cleared here, so DisablePayConfirmPopup has
// to be called after Init to have an effect.
void ModBoxCard::Init(const std::shared_ptr<ModChestInstance>& modChest, ModBoxPanel* owner, bool dummy) {
  chest = modChest;
  panel = owner;
  isDummyObject = dummy;
  disablePayConfirmPopup = false;
}

std::string ModBoxCard::stateName() const {
  if (!chest) return "empty";
  // Tested before the victory case, so a victory chest that can be opened reads "ready".
  if (ModChestRules::canBeOpened(chest)) return "ready";
  if (ModChestRules::isVictoryChest(chest)) return "victory";
  return ModChestRules::isBeingUnlocked(chest) ? "unlocking" : "waiting";
}

void ModBoxCard::RefreshContent() {
  if (!chest) {
    if (contentState) contentState->SetState("empty", true);
    if (cardButton) cardButton->SetInteractable(false);
    RefreshIcon();
    return;
  }
  if (contentState) contentState->SetState("active", true);
  if (timerLabel) {
    timerLabel->SetText(ModChestRules::GetTimeToUnlockText(chest));
    timerLabel->color = kBlack;
  }
  const std::string status = ModChestRules::GetStatusText(chest);
  if (statusLabel) statusLabel->SetText(status);
  if (trophyLabel) trophyLabel->SetText(status);
  // Kept for Update, which compares it with a fresh answer to notice that the countdown has ended.
  canOpenChest = ModChestRules::canBeOpened(chest);
  if (simpleClock) simpleClock->color = kBlack;
  RefreshIcon();
  if (cardButton) cardButton->SetInteractable(true);
  // The plain look is set first, so a trophy or advert line left from an earlier refresh is
  // cleared before a branch below turns one on.
  Show(trophy, false);
  if (statusState) statusState->SetState("normal", true);

  // Victory chests show neither clock. One that can be opened gets the ready look, an enabled one
  // swaps the timer for the trophy status, and any other keeps the timer text. The last two cannot
  // be tapped.
  if (ModChestRules::isVictoryChest(chest)) {
    Show(simpleClock ? &simpleClock->gameObject() : nullptr, false);
    Show(advancedClock, false);
    if (canOpenChest) {
      Show(timerGroup, true);
      if (backgroundState) backgroundState->SetState("ready", true);
    } else if (ModChestRules::isVictoryChestEnabled(chest)) {
      Show(timerGroup, false);
      if (backgroundState) backgroundState->SetState("victory", true);
      if (cardButton) cardButton->SetInteractable(false);
      Show(trophy, true);
      if (statusState) statusState->SetState("trophy", true);
    } else {
      Show(timerGroup, true);
      if (backgroundState) backgroundState->SetState("victory", true);
      if (cardButton) cardButton->SetInteractable(false);
    }
    return;
  }
  Show(timerGroup, true);
  if (canOpenChest) {
    Show(simpleClock ? &simpleClock->gameObject() : nullptr, false);
    Show(advancedClock, false);
    if (backgroundState) backgroundState->SetState("ready", true);
  } else if (ModChestRules::isBeingUnlocked(chest)) {
    Show(simpleClock ? &simpleClock->gameObject() : nullptr, false);
    Show(advancedClock, true);
    if (backgroundState) backgroundState->SetState("active", true);
    if (timerLabel) timerLabel->color = kWhite;
    if (simpleClock) simpleClock->color = kWhite;
    // The advert line needs a running countdown, an advert that may be watched now and a chest
    // that is not an onboarding one. Otherwise the normal status text stays.
    if (ModItems().CanWatchAdToOpenChest() && !ModChestRules::isOnboardingChest(*chest) && statusState)
      statusState->SetState("watch_ad", true);
  } else {
    Show(simpleClock ? &simpleClock->gameObject() : nullptr, true);
    Show(advancedClock, false);
    if (backgroundState) backgroundState->SetState("normal", true);
  }
}

void ModBoxCard::RefreshIcon() {
  if (!chestIcon) return;
  if (!chest) {
    chestIcon->texture = nullptr;
    chestIcon->SetEnabled(false);
    return;
  }
  const ModChestSpriteList& sprites = ChestSpriteList();
  chestIcon->texture =
      ModChestRules::canBeOpened(chest) ? sprites.GetReadySprite(chest->ID) : sprites.GetClosedSprite(chest->ID);
  // A null texture switches the icon off, so no blank image is drawn in its place.
  chestIcon->SetEnabled(chestIcon->texture != nullptr);
}

void ModBoxCard::OnClickCard() {
  if (!chest || isDummyObject) return;
  ModBoxPanel* owner = panel;
  if (ModChestRules::canBeOpened(chest)) {
    Analytics::EventOnClick("mod_chest_menu", "open_chest", ClickExtra(chest));
    // This second shared pointer keeps the chest alive through OpenChest and the popup call,
    // whatever happens to the card's own pointer.
    const auto opened = chest;
    // The result can be empty. No popup is shown then, but the list is still refreshed below.
    const auto content = ModItems().OpenChest(opened);
    if (content) ModUnboxingPopup::ShowPopup(opened, *content);
  } else if (ModChestRules::CanStartUnlocking(chest)) {
    Analytics::EventOnClick("mod_chest_menu", "start_unlock_chest", ClickExtra(chest));
    ModChestRules::StartUnlocking(chest);
  } else {
    // Reached when the chest is neither ready nor allowed to start. The early return skips the
    // refresh below, because OpenAndShow does its own, perhaps much later when the popup has been
    // answered.
    PayToUnlockNow();
    return;
  }
  // The list is made again, this card with it: nothing of this card is used after.
  if (owner) owner->RefreshModBoxList();
}

void ModBoxCard::PayToUnlockNow() {
  if (!chest || ModChestRules::isVictoryChest(chest)) return;
  if (disablePayConfirmPopup) {
    const Price price(0, ModChestRules::GetGoldCostToUnlock(chest));
    Wallet& wallet = PlayerData().wallet();
    if (wallet.CanAfford(price)) wallet.Pay(price);
    OpenAndShow();
    return;
  }
  // The popup can outlast this card, so the callback holds a handle and does nothing once the card
  // is gone. COMPLETED means the popup has already dealt with the payment or the advert, so the
  // card charges nothing here.
  engine::Handle<engine::Component> self(this);
  ModBoxOpenNowPopup::Show(chest, [self](ModBoxOpenNowPopup::PopupResult result) {
    auto* card = dynamic_cast<ModBoxCard*>(self.Get());
    if (card && result == ModBoxOpenNowPopup::PopupResult::COMPLETED) card->OpenAndShow();
  });
}

void ModBoxCard::OpenAndShow() {
  const auto opened = chest;
  const auto content = ModItems().OpenChest(opened);
  if (content) ModUnboxingPopup::ShowPopup(opened, *content);
  chest.reset();
  // Has to stay last: the panel builds its list again, and this card may not survive that.
  if (panel) panel->RefreshModBoxList();
}

void ModBoxCard::Update() {
  if (chest && ModChestRules::isBeingUnlocked(chest)) {
    const std::string status = ModChestRules::GetStatusText(chest);
    if (statusLabel) statusLabel->SetText(status);
    if (trophyLabel) trophyLabel->SetText(status);
    if (timerLabel) timerLabel->SetText(ModChestRules::GetTimeToUnlockText(chest));
    // True once the countdown has run out while canOpenChest still holds the old answer. Without
    // the canOpenChest test, a chest that stays ready could ask for a new list on each frame. The
    // return keeps the rest of Update off a card that may be gone.
    if (ModChestRules::canBeOpened(chest) && !canOpenChest && panel) {
      panel->RefreshModBoxList();
      return;
    }
  }
  const float now = engine::Time::time();
  if (border) {
    // The border pulses when a tap would open the chest or start its countdown, and is fully
    // transparent otherwise. Cards pulse in step because they read the same game time.
    if (chest && (ModChestRules::canBeOpened(chest) || ModChestRules::CanStartUnlocking(chest))) {
      const float b = BorderBrightness(now);
      border->color = {b, b, b, 1};
    } else {
      border->color = {0, 0, 0, 0};
    }
  }
  // The hands follow game time, not the time left, so their position says nothing about the
  // countdown. They are turned even while advancedClock is hidden.
  for (size_t i = 0; i < clockHands.size(); ++i)
    if (clockHands[i])
      clockHands[i]->SetLocalEulerAngles(
          {0, 0, ClockHandAngle(static_cast<int32_t>(i), now, clockSpeed, clockGearRatio)});
}
