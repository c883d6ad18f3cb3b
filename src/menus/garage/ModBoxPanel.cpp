/*
 * Builds a tab that shows one of three contents, switched by the name of the state, and fills its
 * normal one with chest cards. On start it checks for server time: with it the cards are built at
 * once, without it a request goes out and the cards wait for the answer. A failed request leads to
 * a message whose button sends the request again. Each rebuild discards the old cards and makes
 * new ones from the player's chest slots. The status text reads the same state and cards, so it
 * follows what the tab last built.
 */
#include "menus/garage/ModBoxPanel.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/ModBoxCard.h"
#include "menus/missions/DailyGoalsMenu.h"
#include "ui/framework/Menu.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/ModsUserData.h"

namespace {
// The distance between card centres. The card container is four of these wide, 1440 units.
constexpr float kCardStep = 360;
}  // namespace

ModBoxPanel* ModBoxPanel::Make(engine::Transform& parent) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = "ModBoxPanel", .stretch = widgets::Insets{}});
  auto* panel = rt->gameObject().AddComponent<ModBoxPanel>();
  engine::RectTransform* deck = widgets::Box(*rt, {.name = "ContentState", .stretch = widgets::Insets{}});
  panel->contentState = deck->gameObject().AddComponent<UIDeck>();
  // The deck's children carry the very names that SetState is given, so renaming one means
  // changing both.
  panel->contentState->defaultState = "Normal";
  engine::RectTransform* normal = widgets::Box(*deck, {.name = "Normal", .stretch = widgets::Insets{}});
  panel->cardContainer = widgets::Box(*normal, {.name = "Cards", .position = {0, -20}, .size = {4 * kCardStep, 560}});
  engine::RectTransform* loading =
      widgets::Box(*deck, {.name = "Loading", .stretch = widgets::Insets{}, .active = false});
  widgets::Label(*loading, {.fontSize = 44, .term = "Menus/ModBoxPanel/Loading"});
  engine::RectTransform* error = widgets::Box(*deck, {.name = "Error", .stretch = widgets::Insets{}, .active = false});
  widgets::Label(*widgets::Box(*error, {.name = "Message", .position = {0, 80}, .size = {1200, 120}}),
                 {.fontSize = 40, .term = "Menus/ModBoxPanel/Error"});
  ModBoxPanel* p = panel;
  widgets::Button(*error,
                  {.box = {.name = "RetryButton", .position = {0, -80}, .size = {320, 110}},
                   .panel = {.sprite = "button_secondary", .color = {0.25f, 0.6f, 1, 1}, .raycastTarget = true},
                   .label = {.bold = true, .text = LocalizationManager::GetTranslation("Menus/ModBoxPanel/Retry")}})
      ->onClick.AddListener([p] { p->OnClickRetry(); });
  // The developer controls are not offered in this build.
  panel->debugObject = &widgets::Box(*rt, {.name = "Debug", .size = {10, 10}})->gameObject();
  return panel;
}

void ModBoxPanel::Start() {
  if (debugObject) debugObject->SetActive(false);
  // No card is built on this path; the list comes from the request's success handler.
  if (!ModChestRules::ServerTime()) {
    OnClickRetry();
    return;
  }
  if (contentState) contentState->SetState("Normal", true);
  RefreshModBoxList();
}

void ModBoxPanel::OnClickRetry() {
  if (contentState) contentState->SetState("Loading", true);
  // The answer may come after the panel is destroyed, so both handlers hold a handle and look the
  // panel up again instead of capturing this.
  engine::Handle<engine::Component> self(this);
  auto request = ZarnothUtils::GetServerTimeSpamProtected::SendRequest(self);
  request.Done([self] {
    auto* panel = dynamic_cast<ModBoxPanel*>(self.Get());
    if (!panel) return;
    if (panel->contentState) panel->contentState->SetState("Normal", true);
    panel->RefreshModBoxList();
  });
  request.Fail([self](const Tessolt::Value&) {
    auto* panel = dynamic_cast<ModBoxPanel*>(self.Get());
    if (panel && panel->contentState) panel->contentState->SetState("Error", true);
  });
}

void ModBoxPanel::RefreshModBoxList() {
  // Cleared before the missing container check, so no pointer to an old card remains on either
  // path.
  cards.clear();
  if (!cardContainer) return;
  // Taken out at once (a tap or a card's own frame may be running), destroyed after the frame.
  while (cardContainer->childCount() > 0) {
    engine::GameObject& old = cardContainer->GetChild(0)->gameObject();
    old.SetActive(false);
    // Detaching is what lowers childCount(); with the destruction put off, the loop would not end
    // without it.
    old.transform().SetParent(nullptr, false);
    engine::Destroy(old);
  }
  auto& mods = PlayerData().mods.data;
  if (!mods.modChestInstances) mods.OnLoad();
  ModChestSlots* slots = ModChestRules::Slots();
  // Four cards are made even when the slot list is missing or shorter; a slot beyond its end gets
  // a card with a null chest.
  for (int32_t slot = 0; slot < 4; ++slot) {
    std::shared_ptr<ModChestInstance> chest;
    if (slots && slot < static_cast<int32_t>(slots->size())) chest = (*slots)[static_cast<size_t>(slot)];
    ModBoxCard* card = ModBoxCard::Make(*cardContainer, slot);
    // Centres the four cards on the container: slots 0 to 3 land at x = -540, -180, 180 and 540.
    engine::AsRect(card->gameObject())->SetAnchoredPosition({kCardStep * (static_cast<float>(slot) - 1.5f), 0});
    card->Init(chest, this, false);
    card->RefreshContent();
    cards.push_back(card);
  }
}

// The first match in slot order wins; cards of empty slots are skipped before their chest is read.
ModBoxCard* ModBoxPanel::GetOnboardingModBoxCard() const {
  for (ModBoxCard* card : cards)
    if (card->chest && ModChestRules::isOnboardingChest(*card->chest)) return card;
  return nullptr;
}

std::string ModBoxPanel::state() const { return contentState ? contentState->state() : std::string(); }

std::vector<std::string> ModBoxPanel::StatusLines() {
  std::vector<std::string> lines;
  auto* menu = dynamic_cast<DailyGoalsMenu*>(Menu<>::current());
  ModBoxPanel* panel = menu ? menu->modBoxPanel : nullptr;
  if (!panel) return {"chests none"};
  lines.push_back("chests " + panel->state());
  // Outside "Normal" the cards are out of sight and may be unbuilt or date from an earlier
  // refresh, so they are not listed.
  if (panel->state() != "Normal") return lines;
  for (size_t i = 0; i < panel->cards.size(); ++i) {
    const ModBoxCard* card = panel->cards[i];
    const std::string slot = std::to_string(i);
    if (!card->chest) {
      lines.push_back(slot + " empty");
      continue;
    }
    lines.push_back(slot + " " + card->chest->ID + " " + card->stateName() + " cost " +
                    std::to_string(ModChestRules::GetGoldCostToUnlock(card->chest)));
  }
  return lines;
}
