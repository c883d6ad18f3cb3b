#pragma once
// The duel page's next-reward card: the next rank-up reward as a picture when one of its items
// has one, else as a list moving on every 3 s. It owns the map from item id to picture that the
// rewards popup is given. No rank-up reward is read in this build, so the map stays empty and
// the card hides itself.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "userdata/Reward.h"

class RewardsWidget;

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class VersusTabOfferDisplay : public engine::Component {
 public:
  static constexpr float cycleSeconds = 3;

  RewardsWidget* displayReward = nullptr;
  engine::Image* displayImage = nullptr;
  bool moreThanOneReward = false;
  float timer = 0;
  // Picture i of a season's list belongs to the rank-up reward of tier i + 2 of that season.
  int32_t previousSeason = 2;
  int32_t currentSeason = 3;
  std::vector<std::string> previousSeasonSprites;
  std::vector<std::string> currentSeasonSprites;
  std::map<std::string, std::string> itemToSpriteDict;
  // The picture on show; empty while the list shows.
  std::string shownSprite;

  // The picture of the first of the reward's items, in its order, that the map holds.
  static std::optional<std::string> PictureFor(const Reward& reward, const std::map<std::string, std::string>& map);

  static VersusTabOfferDisplay* Build(engine::RectTransform& parent);
  void Initialize(const Reward& reward);
  // The list: cycling once there is more than one item; hidden without items.
  void InitializeNoImageFound(const Reward& reward);
  // Fills the map once, the previous season's rewards first.
  void InitItemToSpriteDict();
  const std::map<std::string, std::string>& GetItemToSpriteDict() const { return itemToSpriteDict; }

 protected:
  void Awake() override { InitItemToSpriteDict(); }
  void Update() override;
};
