#pragma once
// One card of an event's track carousel: the track's name, environment picture and the player's
// flag, best time and ranks with the rank change's arrow, and the track's race widget. Its race
// request is the event screen's (the sled offers, the advert step, the race).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "level/manager/LevelManager.h"
#include "menus/events/EventTracksRules.h"
#include "userdata/RaceEvent.h"

class CardScrollEntry;
class EventRaceButton;
namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// The small arrow of a rank change: up for a better rank, down for a worse one, none at 0.
class PositionArrow : public engine::Component {
 public:
  engine::Handle<engine::GameObject> arrowDown, arrowUp;
  int64_t status = 0;

  static PositionArrow* Make(engine::RectTransform& parent);
  void SetStatus(int64_t rankImprovement);
  const char* Name() const { return status > 0 ? "up" : status < 0 ? "down" : "none"; }
};

class EventTrackCard : public engine::Component {
 public:
  static constexpr float width = 560, height = 460;
  static constexpr const char* missingTrackText = "Missing track with id ";

  CardScrollEntry* cardScrollEntry = nullptr;
  engine::Handle<engine::Image> background;
  engine::Handle<engine::Image> environmentImage;
  engine::Handle<engine::Text> title, errorLabel, topRankLabel, timeLabel;
  engine::Handle<engine::GameObject> ranksNode;
  engine::Handle<engine::Text> globalRankLabel, nationalRankLabel, regionalRankLabel;
  engine::Handle<engine::Image> flag;
  engine::Handle<engine::GameObject> splat;
  EventRaceButton* raceButton = nullptr;
  PositionArrow* arrow = nullptr;

  std::shared_ptr<RaceEvent> raceEvent;
  int32_t trackIndex = 0;
  std::string trackId;
  LevelManager::MetaRef levelMeta;
  std::string creatorName;
  std::optional<float> yourBestTime;
  // The global and national records the race starts from, the regional one only shown.
  EventTracksRules::CardRanks ranks;
  bool showGlobalRanksOnly = false;
  bool isLocked = false;

  // A card named "Track" under `parent`, hidden.
  static EventTrackCard* Make(engine::RectTransform& parent);

  void Init(std::shared_ptr<RaceEvent> event, int32_t track, const std::string& id, LevelManager::MetaRef meta,
            bool locked, bool globalRanksOnly);
  void ClearLeaderboardRanks();
  // The all-tracks rank answer: this track's entries, the arrow and the labels.
  void UpdateLeaderboardRanks(const std::vector<BoardRank>& answer);
  // A settled best time load (none: it failed).
  void SetBestTime(std::optional<float> best);
  void SetCustomBackground(const engine::SpriteRef& sprite);
  void ShowDefaultBackground();
  bool hasValidTime() const;
  bool hasValidRank() const { return ranks.valid; }
  // The title's text; empty without metadata.
  std::string trackName() const;

  void OnClickRace();
  void OnClickInfo();

  // "track I ID sessions LABEL race shown|hidden buy shown|hidden time T rank R arrow up|down|none"
  std::string StatusLine() const;
};
