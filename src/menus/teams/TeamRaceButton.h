#pragma once
// The race-again button of a team jam race on the event end screen: a new race on the track once
// the opponent is beaten, else the same opponent again; when the session's time is used up it
// spends a team race ticket, or, with none left, offers the get-more-tickets popup.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Component.h"
#include "engine/ui/Text.h"

class EventMode;
class NormalizedButton;
namespace engine {
class RectTransform;
}  // namespace engine

class TeamRaceButton : public engine::Component {
 public:
  engine::Text* raceButtonLabel = nullptr;
  NormalizedButton* button = nullptr;
  engine::Handle<engine::Component> eventMode;
  engine::Handle<engine::Component> eventEndRaceMenu;
  std::string labelTerm;

  void Init(EventMode& mode, engine::Component* endRaceMenu);
  void RefreshText(bool didBeatOpponent);
  void OnClickRace();

  // "Teams/Teams_teamMenu_newRace" once the session's time is used and the opponent beaten.
  static const char* LabelTerm(double usedSeconds, std::int64_t sessionSeconds, bool beaten);
  // No opponent time counts as beaten; else the better of best and latest must be strictly less.
  static bool BeatOpponent(std::optional<float> best, std::optional<float> latest, std::optional<float> opponent);
  static TeamRaceButton* Make(engine::RectTransform& parent);

 private:
  EventMode* mode() const;
  void Start(bool newSession, bool beaten);
};
