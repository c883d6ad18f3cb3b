/*
 * Fills the duel page's reward card with either one picture or a list of rewards. Initialize makes
 * sure the item-to-picture map is filled, looks the reward's items up in it and, on a match, lays
 * the picture over the list. Without a match InitializeNoImageFound hides the picture and starts
 * the list, which Update then taps onward while there is more than one item. Build leaves the card
 * inactive, so it appears with the first reward that has something to show.
 */
#include "menus/duels/VersusTabOfferDisplay.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/widgets/RewardsWidget.h"
#include "progression/duels/VersusRewards.h"
#include "ui/widgets/WidgetArt.h"

namespace {
// The framework's sprite wins when both sets hold the name; the icon set is asked only after that.
engine::SpriteRef PictureSprite(const std::string& name) {
  if (engine::SpriteRef sprite = widgets::FrameworkSprite(name)) return sprite;
  return widgets::IconSprite(name);
}
}  // namespace

std::optional<std::string> VersusTabOfferDisplay::PictureFor(const Reward& reward,
                                                             const std::map<std::string, std::string>& map) {
  for (const auto& [id, count] : reward.itemRewards)
    if (auto it = map.find(id); it != map.end()) return it->second;
  return std::nullopt;
}

VersusTabOfferDisplay* VersusTabOfferDisplay::Build(engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "NextReward", .position = {0, -175}, .size = {240, 160}});
  auto* card = root->gameObject().AddComponent<VersusTabOfferDisplay>();
  // At the 0.4 scale set below, 400 units come out as 160, the card's height.
  card->displayReward = RewardsWidget::Make(*root, "RewardList");
  // The widget's template is drawn for 400 x 400.
  card->displayReward->transform().SetLocalScale({0.4f, 0.4f, 1});
  // Over the list, which keeps its state under a picture.
  engine::RectTransform* image = widgets::Box(*root, {.name = "RewardImage", .size = {150, 150}, .active = false});
  card->displayImage = image->gameObject().AddComponent<engine::Image>();
  card->displayImage->preserveAspect = true;
  card->displayImage->raycastTarget = false;
  // Nothing shown until the page gives it a reward.
  root->gameObject().SetActive(false);
  return card;
}

void VersusTabOfferDisplay::InitItemToSpriteDict() {
  if (!itemToSpriteDict.empty()) return;
  // The current season is written second, so an item given in both seasons ends with its current
  // picture.
  const std::pair<int32_t, const std::vector<std::string>*> seasons[] = {{previousSeason, &previousSeasonSprites},
                                                                         {currentSeason, &currentSeasonSprites}};
  for (const auto& [season, sprites] : seasons)
    for (size_t i = 0; i < sprites->size(); ++i)
      for (const auto& [id, count] :
           VersusRewards::GetRankUpRewardFromTier(static_cast<int32_t>(i) + 2, season).itemRewards)
        itemToSpriteDict[id] = (*sprites)[i];
}

void VersusTabOfferDisplay::Initialize(const Reward& reward) {
  InitItemToSpriteDict();
  if (std::optional<std::string> picture = PictureFor(reward, itemToSpriteDict)) {
    gameObject().SetActive(true);
    shownSprite = *picture;
    if (displayImage) {
      displayImage->sprite = PictureSprite(*picture);
      displayImage->gameObject().SetActive(true);
    }
    // The list and its cycling keep their state under the picture.
    return;
  }
  InitializeNoImageFound(reward);
}

void VersusTabOfferDisplay::InitializeNoImageFound(const Reward& reward) {
  shownSprite.clear();
  if (displayImage) displayImage->gameObject().SetActive(false);
  // Set ahead of the empty check, so an empty reward also stops the cycling in Update.
  moreThanOneReward = reward.itemRewards.size() > 1;
  if (reward.itemRewards.empty()) {
    gameObject().SetActive(false);
    return;
  }
  gameObject().SetActive(true);
  if (!displayReward) return;
  displayReward->gameObject().SetActive(true);
  displayReward->Reset();
  displayReward->Initialize(&reward, RewardsWidget::ThroughMode::Cycle, false);
}

void VersusTabOfferDisplay::Update() {
  if (!moreThanOneReward) return;
  timer += engine::Time::deltaTime();
  if (timer < cycleSeconds) return;
  // The overshoot is dropped: a frame that takes the timer from 2.9 to 3.1 taps once, and the next
  // tap is a full 3 seconds on.
  timer = 0;
  if (displayReward) displayReward->OnTapped();
}
