#pragma once
// A mod's look on the sled: a component of the sled's graphics holding one child display object
// (`visual`) that is shown while the mod's effect is on. Every sled's graphics carries one of
// each kind and hands it out through ModsParticipantView::getPlayerModVisual.
#include "core/Component.h"
#include "core/GameObject.h"

struct ModsParticipantView;

enum class PlayerModVisualKind { Skis, Track, RollCage };

class PlayerModVisual : public engine::Component {
 public:
  engine::Handle<engine::GameObject> visual;

  virtual bool isVisualActive() const { return visual && visual->activeSelf(); }
  virtual void Init(ModsParticipantView* player) = 0;
  virtual void SetVisualActive(bool active) {
    if (visual) visual->SetActive(active);
  }
};

// Skis and track start hidden; the roll cage starts shown (its object is hidden until then).
class PlayerModVisualSkis : public PlayerModVisual {
 public:
  void Init(ModsParticipantView*) override { SetVisualActive(false); }
};

class PlayerModVisualTrack : public PlayerModVisual {
 public:
  void Init(ModsParticipantView*) override { SetVisualActive(false); }
};

class PlayerModVisualRollCage : public PlayerModVisual {
 public:
  void Init(ModsParticipantView*) override { SetVisualActive(true); }
};
