#pragma once
// Small duel widgets: the rank badges by tier, a challenge's card (new, active, waiting or
// completed; no screen shows one), and the highlight of a duel button that goes while it is held.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"

namespace ZarnNet::API::Keltrin::Versus {
struct Challenge;
}

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// One picture a tier ("duel_rank_1" …, "duel_rank_bg_1" …): below tier 1 the first, past the list the last.
struct VersusLadderIcons {
  std::vector<std::string> icons;
  // Empty without pictures.
  std::string GetSprite(int32_t tier) const;
  // The badges of the tier catalogue ("Badge" of "Versus Ranking.csv") in tier order.
  static VersusLadderIcons FromRankings();
  // The rank panel's backgrounds ("duel_rank_bg_<tier>") of the tier catalogue in tier order.
  static VersusLadderIcons BackgroundsFromRankings();
};

class VersusCard : public engine::Component {
 public:
  engine::GameObject* newRoot = nullptr;
  engine::GameObject* activeRoot = nullptr;
  engine::GameObject* waitingRoot = nullptr;
  engine::GameObject* completedRoot = nullptr;
  engine::Text* activeTrackName = nullptr;
  engine::Text* activeTimeLeft = nullptr;
  int32_t slot = 0;

  // Without a challenge the new state; a finished one completed; an active one its time left
  // and track; a rewarded or deleted one changes nothing.
  void Init(const ZarnNet::API::Keltrin::Versus::Challenge* challenge, int32_t slot);
  // Shows `root`, hides the other three.
  void ShowState(engine::GameObject* root);
};

// On the duel button's object, it hears the button's press and release.
class MainMenuVersusButtonHighlight : public engine::Component,
                                      public engine::IPointerDownHandler,
                                      public engine::IPointerUpHandler {
 public:
  engine::GameObject* highlight = nullptr;
  void OnButtonDown();
  void OnButtonUp();
  void OnPointerDown(engine::PointerEventData&) override { OnButtonDown(); }
  void OnPointerUp(engine::PointerEventData&) override { OnButtonUp(); }

  // "duelbutton highlight shown|hidden" of the button on screen ("duelbutton none" without one).
  static std::string StatusLine();
};
