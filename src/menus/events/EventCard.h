#pragma once
// A card of the events menu: title, countdown, background, the lock and completed states, the
// player's overall ranks for the information panel, and opening the event.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/time/DateTime.h"
#include "userdata/RaceEvent.h"

class CardScrollEntry;
namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class EventCard : public engine::Component {
 public:
  struct EventInfo {
    std::string eventName;
    std::string eventNumber;
    int32_t trackNumber = 0;
    BoardRank globalRank, nationalRank, regionalRank;
    std::optional<RaceEvent> raceEvent;
  };

  static constexpr float refreshTimeRate = 0.33f;
  static constexpr engine::Color inactiveColor{0.65f, 0.65f, 0.65f, 1};
  static constexpr float width = 420, height = 430;

  CardScrollEntry* cardScrollEntry = nullptr;
  engine::Handle<engine::GameObject> overlaysRoot;
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Text> timer;
  engine::Handle<engine::Text> description;
  engine::Handle<engine::Button> prizes;
  engine::Handle<engine::Graphic> prizesImage;
  engine::Handle<engine::GameObject> completedObject;
  engine::Handle<engine::GameObject> comingSoonObject;
  engine::Handle<engine::GameObject> lockObject;
  engine::Handle<engine::GameObject> loadingSpinner;
  std::vector<engine::Handle<engine::Graphic>> badges;

  std::optional<RaceEvent> raceEvent;
  engine::Handle<engine::Graphic> badge;
  EventInfo eventInfo;
  bool hasUnclaimedPrizes = false;
  bool hasDownloadedRanks = false;
  bool expanded = false;

  // A card under `parent` named "Event", hidden.
  static EventCard* Make(engine::RectTransform& parent);

  void Init(const RaceEvent& event, const ZarnothUtils::DateTime& now);
  void RefreshOverallRanks(const BoardRank& global, const BoardRank& national, const BoardRank& regional);
  void SetDefaultBackground();
  // The first badge shows the whole texture; the overlays stay hidden.
  void SetCustomBackground(const engine::TextureRef& texture);
  void SetLoadingSpinner(bool loading);
  void DisableBadges();
  // Warms the tracks' metadata for the event's screen; the first tracks without any are logged.
  void DownloadLevelMetas(const engine::Handle<engine::Component>& listener);
  void OnClickOpen();
  void OnClickPrizes();
  // Without a nation: opens the nation popup, whose continue runs `again`, and answers true.
  static bool AskForNation(std::function<void()> again);
  void OnClickInfo() { expanded = !expanded; }
  void Update() override;
  void UpdateCountdown(const ZarnothUtils::DateTime& now);

  const std::string& lastCountdownText() const { return lastCountdownText_; }
  // "card ID TITLE soon|running|ended lock|open unclaimed yes|no"
  std::string StatusLine(const ZarnothUtils::DateTime& now) const;

 private:
  float count_ = 1;
  size_t badgeIndex_ = 0;
  std::string lastCountdownText_;
  std::vector<std::pair<engine::SpriteRef, engine::Color>> defaultBadgeSprites_;
};
