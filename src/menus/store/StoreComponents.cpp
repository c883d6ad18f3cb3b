/*
 * Small display parts for the store: reward labels, power comparisons, a sale countdown, a
 * rotating banner carousel, a spinning glow and a few layout switches. The reward parts are filled
 * once through Init, whereas the carousel and the glow advance by frame time in Update. The
 * carousel alternates between two views, parking items that are not in a view under contentRoot.
 * Most visibility changes go through the Show helper, which ignores null objects and skips calls
 * that would change nothing.
 */
#include "menus/store/StoreComponents.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "progression/economy/StoreManager.h"
#include "ui/widgets/Paging.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

void Show(engine::GameObject* g, bool shown) {
  if (g && g->activeSelf() != shown) g->SetActive(shown);
}

// Replaces the first "{0}" only: "{0} days" with "3" gives "3 days". Text without the placeholder
// comes back unchanged.
std::string Replace0(std::string text, const std::string& value) {
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

int CurrentSledPower() {
  auto& equipment = PlayerData().equipment.data;
  return equipment.currentBike().totalStats();
}

}  // namespace

// ---------------------------------------------------------------- display components

void RewardLabelsComponent::Init(const Reward& reward) {
  bool hasSled = false;
  std::string sledId;
  for (const auto& [id, count] : reward.itemRewards)
    if (StoreManager::GetItemType(id) == StoreManager::ItemType::Bike) {
      // With several sleds in the reward, the last one visited supplies the label.
      hasSled = true;
      sledId = id;
    }
  // A zero amount leaves its label's text alone, which does not show because the section is hidden
  // below.
  auto amount = [](engine::Text* label, int32_t value) {
    if (label && value > 0) label->SetText(std::to_string(value));
  };
  amount(goldSectionText, reward.hard);
  amount(silverSectionText, reward.soft);
  amount(nitroSectionText, reward.nitro);
  amount(rewindSectionText, reward.rewind);
  // The first five characters of the id are cut off before it goes into the format; an id of five
  // characters or fewer gives an empty name. The size check also keeps substr from throwing.
  if (sledSection && hasSled && sledSectionText)
    sledSectionText->SetText(Replace0(sledSectionFormat, sledId.size() > 5 ? sledId.substr(5) : std::string()));
  Show(goldSection, reward.hard > 0);
  Show(silverSection, reward.soft > 0);
  Show(nitroSection, reward.nitro > 0);
  Show(rewindSection, reward.rewind > 0);
  Show(sledSection, hasSled);
}

// In CurrentPower mode the label shows the player's own power, coloured against bikeTotalStats.
// Otherwise it shows the power of the sled the reward would lead to, coloured against the player's
// own.
void TotalPowerStatsComponent::Init(const Reward& reward, int bikeTotalStats) {
  const int current = CurrentSledPower();
  auto colour = [this](int a, int b) {
    // a below b reads better.
    return a < b ? statBetterColor : a > b ? statWorseColor : statEqualColor;
  };
  if (type == PowerType::CurrentPower) {
    if (!powerLabel) return;
    powerLabel->SetText(std::to_string(current));
    // The offered sled goes first, so with a current power of 500 an offer of 450 colours the
    // player's number as better and one of 520 as worse.
    powerLabel->color = colour(bikeTotalStats, current);
    return;
  }
  bool upgrade = false;
  int upgradeTier = 0;
  std::vector<const BikePart*> parts;
  for (const auto& [id, count] : reward.itemRewards) {
    if (id == "sled_upgrade") {
      upgrade = true;
      const int best = BikeUpgrades().GetBestOwnedBikeTier();
      // The upgrade leads to the next tier but never past 10: a best tier of 7 gives 8, and 10
      // stays 10.
      upgradeTier = best + 1 > 10 ? best : best + 1;
      continue;
    }
    if (StoreManager::GetItemType(id) != StoreManager::ItemType::SledPart) continue;
    std::string trimmed = id;
    // An id of nothing but spaces ends up empty: the first erase removes everything, and in the
    // second npos + 1 wraps round to 0.
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    if (const BikePart* part = BikeUpgrades().GetBikePart(trimmed)) parts.push_back(part);
  }
  BikePartRarity rarity = BikePartRarity::Common;
  int tier = upgradeTier;
  // An upgrade in the reward takes precedence: any parts are then ignored and the Common rarity
  // stands. With neither an upgrade nor a known part, the label is left as it was.
  if (!upgrade) {
    if (parts.empty()) return;
    // Only the front part counts, and its tier is used even if a less rare part has a higher one.
    // Among equally rare parts the first in the reward wins, which is why the sort is stable.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const BikePart* a, const BikePart* b) { return a->rarity > b->rarity; });
    rarity = parts.front()->rarity;
    tier = parts.front()->tier;
  }
  totalStats = BikeTools::CreateWithRarity(rarity, tier, -1).totalStats();
  if (!powerLabel) return;
  powerLabel->SetText(std::to_string(totalStats));
  powerLabel->color = totalStats < current ? statWorseColor : totalStats > current ? statBetterColor : statEqualColor;
}

void SledUpgradeHandler::Init(const StoreOffer* storeOffer) {
  if (!storeOffer) return;
  // True up to a best tier of 9. At 10 there is nothing left to upgrade to, so the icon and power
  // are hidden and the offer's alternative texts replace the title and description.
  const bool canUpgrade = BikeUpgrades().GetBestOwnedBikeTier() + 1 < 11;
  Show(upgradeIconObject, canUpgrade);
  Show(powerObject, canUpgrade);
  if (canUpgrade) return;
  if (title) title->SetText(LocalizationManager::GetTranslation(storeOffer->extraTextRaw));
  if (description) description->SetText(LocalizationManager::GetTranslation(storeOffer->descLocKey));
}

// ---------------------------------------------------------------- sale sections

void StoreSectionWithCountdown::RefreshCountdown() {
  if (!countdownText) return;
  // MinValue stands for no end time: the section stays visible with an empty countdown.
  if (endTime == ZarnothUtils::DateTime::MinValue()) {
    countdownText->SetText("");
    return;
  }
  const auto left = endTime - StoreManager::serverTime();
  // Once the time is up the whole section is hidden, not just the label; nothing in this method
  // shows it again.
  if (left.ticks <= 0) {
    Show(false);
    return;
  }
  // Under a day the clock form is used, such as 05:07:09; from exactly one day on, only the number
  // of days is shown.
  if (left.ticks < ZarnothUtils::TimeSpan::TicksPerDay) {
    countdownText->SetText(fmt::format("{:02}:{:02}:{:02}", left.Hours(), left.Minutes(), left.Seconds()));
  } else {
    countdownText->SetText(
        Replace0(LocalizationManager::GetTranslation("General/TimeDays"), std::to_string(left.Days())));
  }
}

void StoreSectionWithCountdown::Show(bool bShow) {
  if (gameObject().activeSelf() != bShow) gameObject().SetActive(bShow);
}

// ---------------------------------------------------------------- carousel

namespace {
constexpr float kAppearSeconds = 0.3f;
}

void UICarouselView::EnableInput(bool enabled) {
  if (group) group->blocksRaycasts = enabled;
}

void UICarouselView::AppearRight() {
  // Brought to the front so that it fades in over the outgoing view. Alpha is zeroed here because
  // Update may not run before the next draw, which would flash the view at full strength.
  transform().SetAsLastSibling();
  if (group) group->alpha = 0;
  Fire(Trigger::AppearRight);
}

void UICarouselView::AppearLeft() {
  transform().SetAsLastSibling();
  if (group) group->alpha = 0;
  Fire(Trigger::AppearLeft);
}

// Restarts the fade clock for the given trigger. Reset takes effect at once by restoring full
// alpha, after which Update leaves the view alone.
void UICarouselView::Fire(Trigger trigger) {
  lastTrigger = trigger;
  animTime_ = 0;
  if (trigger == Trigger::Reset && group) group->alpha = 1;
}

void UICarouselView::Update() {
  if (!group || lastTrigger == Trigger::Reset) return;
  animTime_ += engine::Time::deltaTime();
  // Linear over kAppearSeconds: after 0.15 s t is 0.5, and it is held at 1 from 0.3 s on.
  const float t = std::min(1.0f, animTime_ / kAppearSeconds);
  group->alpha = lastTrigger == Trigger::Disappear ? 1 - t : t;
}

void UICarousel::SetItems(const std::vector<engine::RectTransform*>& objects) {
  ClearItems();
  for (engine::RectTransform* item : objects) {
    if (!item) continue;
    item->SetParent(contentRoot, false);
    items.push_back(item);
    if (auto* banner = item->gameObject().GetComponent<StoreCarouselBanner>(); banner && banner->button) {
      engine::Handle<engine::Component> self(this);
      banner->button->onClick.AddListener([self] {
        // Reports the index current at the time of the click, not the banner's position when it
        // was added.
        if (auto* c = static_cast<UICarousel*>(self.Get()); c && c->onClick) c->onClick(c->currentItemIndex);
      });
    }
  }
  if (paginationDots) paginationDots->Init(0, itemCount());
  ShowDots();
  SetCurrentItem(0);
}

// Also makes the views forget their content, so that a later Place does not pull an old item back
// under contentRoot. The items themselves are neither destroyed nor moved.
void UICarousel::ClearItems() {
  for (UICarouselView* v : {viewA, viewB})
    if (v) {
      v->Fire(UICarouselView::Trigger::Reset);
      v->content = nullptr;
    }
  currentItemIndex = 0;
  currentView = 0;
  timer = 0;
  items.clear();
}

// Takes the widget out of the carousel's lists without destroying or reparenting it. Returns false
// if it was not an item here.
bool UICarousel::RemoveOffer(const engine::Component& widget) {
  const auto* rt = engine::AsRect(widget.transform());
  auto it = std::find(items.begin(), items.end(), rt);
  if (it == items.end()) return false;
  items.erase(it);
  for (UICarouselView* v : {viewA, viewB})
    if (v && v->content == rt) v->content = nullptr;
  return true;
}

// The item the view held goes back under contentRoot before the new one moves in. An index out of
// range changes nothing, which is what makes SetCurrentItem(0) harmless on an empty carousel.
void UICarousel::Place(UICarouselView& view, int index) {
  if (index < 0 || index >= itemCount()) return;
  if (view.content && contentRoot) view.content->SetParent(contentRoot, false);
  view.content = items[static_cast<size_t>(index)];
  view.content->SetParent(&view.transform(), false);
}

void UICarousel::SetCurrentItem(int index) {
  if (viewA) {
    viewA->Fire(UICarouselView::Trigger::Reset);
    // The jump is not animated and lands on viewA whichever view was current, so viewA has to be
    // in front of viewB.
    viewA->transform().SetAsLastSibling();
    Place(*viewA, index);
  }
  if (viewB) viewB->Fire(UICarouselView::Trigger::Reset);
  currentView = 0;
  timer = 0;
  currentItemIndex = index;
  if (paginationDots) paginationDots->UpdateCurrentDot(index);
  ShowDots();
}

void UICarousel::ShowDots() {
  if (paginationDots) Show(&paginationDots->gameObject(), itemCount() > 1);
}

void UICarousel::Cycle(int increment) {
  if (items.empty() || !viewA || !viewB) return;
  UICarouselView* before = current();
  before->Fire(UICarouselView::Trigger::Reset);
  // Both views are visible during the fade; without this a tap on the outgoing banner would be
  // reported with the new index.
  before->EnableInput(false);
  currentView = 1 - currentView;
  // Adding itemCount keeps the left operand from going negative: with four items, a step of -1
  // from 0 gives 3 % 4 = 3.
  currentItemIndex = (currentItemIndex + increment + itemCount()) % itemCount();
  UICarouselView* now = current();
  Place(*now, currentItemIndex);
  now->EnableInput(true);
  if (increment >= 1)
    now->AppearRight();
  else
    now->AppearLeft();
  before->Disappear();
  if (paginationDots) paginationDots->UpdateCurrentDot(currentItemIndex);
  timer = 0;
}

void UICarousel::SwipeLeft() {
  // The timer restarts with each change, so a swipe is ignored until the 0.3 s fade of the
  // previous one is over.
  if (timer > 0.3f && itemCount() > 1) Cycle(1);
}

void UICarousel::SwipeRight() {
  if (timer > 0.3f && itemCount() > 1) Cycle(-1);
}

void UICarousel::Start() {
  // With contentRoot inactive, items parked there are hidden; they show only while they sit in a
  // view.
  if (contentRoot) contentRoot->gameObject().SetActive(false);
  if (paginationDots) paginationDots->Init(0, itemCount());
  SetCurrentItem(0);
}

void UICarousel::Update() {
  if (itemCount() < 2) return;
  timer += engine::Time::deltaTime();
  if (engine::Input::touchCount() > 0) {
    // A touch pulls the timer back so that at least waitOnTap remains after it ends: with a period
    // of 5 and a wait of 2, a timer at 4.5 drops to 3.
    timer = std::min(timer, cyclePeriod - waitOnTap);
  } else if (timer >= cyclePeriod) {
    Cycle(1);
    // Cycle returns without resetting the timer when a view is missing, so it is reset here too.
    timer = 0;
  }
}

// ---------------------------------------------------------------- glow

void SunGlowSpinner::Awake() {
  // The authored angle and colour are kept as the base, because Pose overwrites both on every
  // update.
  if (sunGlowBig) {
    bigGlowRotation = sunGlowBig->transform().localEulerAngles().z;
    bigGlowColor = sunGlowBig->color;
  }
  if (sunGlowSmall) {
    smallGlowRotation = sunGlowSmall->transform().localEulerAngles().z;
    smallGlowColor = sunGlowSmall->color;
  }
}

// Replays the growth from the start and poses the glows in this same frame. The fade clock is not
// reset, so the alpha carries on where it was.
void SunGlowSpinner::Restart() {
  running_ = true;
  elapsed_ = 0;
  Update();
}

void SunGlowSpinner::Pose(engine::Image* glow, float rotation0, engine::Color color0, float pulse, float turn,
                          float fadeTo, float fade) {
  if (!glow) return;
  const float speed = speedMultiplier > 0 ? speedMultiplier : 1;
  float scale;
  if (elapsed_ < startDuration) {
    const float t = elapsed_ / startDuration;
    // Grows from 0 to 1, quickly at first: halfway through, the scale is already 0.75. A
    // startDuration of zero skips this branch and so the division.
    scale = 1 - (1 - t) * (1 - t);
  } else {
    // Sine easing between 1 and 0.8, one leg per pulse period.
    const float legs = (elapsed_ - startDuration) * speed / pulse;
    // Starts at 1, where the growth ended, so there is no jump; it reaches 0.8 after one leg and 1
    // again after two.
    scale = 0.9f + 0.1f * std::cos(legs * 3.14159265f);
  }
  glow->transform().SetLocalScale({scale, scale, 1});
  // One full turn takes turn seconds at speed 1, so with 15 the glow has moved on by 180 degrees
  // after 7.5 s.
  const float angle = rotation0 + std::fmod(elapsed_ * speed * 360.0f / turn, 360.0f);
  glow->transform().SetLocalEulerAngles({0, 0, angle});
  // A constant-speed fade there and back.
  const float legs = fadeElapsed_ * speed / fade;
  // A triangle wave: legs of 0.5 and 1.5 both give k = 0.5, so alpha moves from its authored value
  // to fadeTo and back without a jump.
  const float phase = std::fmod(legs, 2.0f);
  const float k = phase < 1 ? phase : 2 - phase;
  engine::Color c = color0;
  c.a = color0.a + (fadeTo - color0.a) * k;
  glow->color = c;
}

void SunGlowSpinner::Update() {
  if (!running_) return;
  const float dt = engine::Time::deltaTime();
  elapsed_ += dt;
  fadeElapsed_ += dt;
  Pose(sunGlowBig, bigGlowRotation, bigGlowColor, 2.0f, 15.0f, 0.6f, 4.0f);
  Pose(sunGlowSmall, smallGlowRotation, smallGlowColor, 2.5f, 25.0f, 1.0f, 3.0f);
}

// ---------------------------------------------------------------- category button, layout fixer

void ShopCategoryButton::Awake() { Show(newBadge, false); }

void ShopCategoryButton::SetActive(bool isActive) {
  Show(active, isActive);
  Show(inactive, !isActive);
}

void ShowStoreOffersPopupLayoutFixer::Start() {
  const auto& store = GameABTests::store();
  // The authored layout stays unless the test property exists and equals 1. The height is kept and
  // only the width is changed.
  if (!store.HasKey("store_offer_2")) return;
  const auto* property = store.GetProperty("store_offer_2");
  if (!property || property->Get() != 1) return;
  transform().SetLocalScale({0.98f, 0.98f, 1});
  if (auto* rt = engine::AsRect(transform())) rt->SetSizeDelta({1710, rt->sizeDelta().y});
  if (auto* group = gameObject().GetComponent<engine::HorizontalOrVerticalLayoutGroup>()) {
    group->padding = {0, 0, 30, 0};
  }
}
