#pragma once
// The skill school's signs. DrillyardSign stands by the track at a fixed distance and shows
// its kind's picture. DrillyardHUDMarker is the sign on the racing HUD: it comes up (trigger
// "Change") when the sled enters a marking of another type, stays while the markings report the
// sled inside, and leaves (trigger "Exit") half a second after the last report; the lean
// markings light their lean button on the race panel.
#include <functional>
#include <memory>
#include <string>

#include "core/Component.h"
#include "engine/ui/Graphic.h"
#include "level/effects/LevelTrackMarking.h"
#include "progression/skillschool/DrillyardSkill.h"

namespace engine {
class Animator;
class MeshRenderer;
class Image;
class Text;
}  // namespace engine

class DrillyardSign : public engine::Component {
 public:
  using SignType = DrillyardSignType;
  std::shared_ptr<const DryxSignData> signData;
  // The sign's face in the world; its own material shows the picture of the kind.
  engine::MeshRenderer* signSprite = nullptr;
  // The picture the sign shows (a texture resource path).
  std::string sprite;
  SignType kind = SignType::LeanBack;

  void Initialize(SignType type);
};

class DrillyardHUDMarker : public engine::Component {
 public:
  using MarkingType = LevelTrackMarking::MarkingType;
  static constexpr float TimeToExit = 0.5f;
  static constexpr const char* ChangeTrigger = "Change";
  static constexpr const char* ExitTrigger = "Exit";
  static constexpr const char* LeanBackwardBool = "LeanBackward";
  static constexpr const char* LeanForwardBool = "LeanForward";

  engine::Animator* animator = nullptr;
  std::shared_ptr<const DryxSignData> signData;
  engine::Image* image = nullptr;
  engine::Text* text = nullptr;
  engine::Animator* raceButtonsAnimator = nullptr;
  float counter = TimeToExit;
  bool hasExited = false;
  MarkingType lastType = MarkingType::green;
  // What the sign shows: the picture's asset key and the label.
  std::string spriteKey;
  std::string label;
  // How often the triggers fired (the HUD's call log and tests read them).
  int changes = 0, exits = 0;
  // The two lean highlights as last set; also told to onLeanHighlight (back, forward), by which
  // the racing HUD lights its lean buttons when the panel has no animator.
  bool leanBackwardLit = false, leanForwardLit = false;
  std::function<void(bool back, bool forward)> onLeanHighlight;
  // Without an animator's states: the sign's picture and label, shown from a change to the exit,
  // and the picture of an asset key (none: the picture stays hidden).
  engine::GameObject* content = nullptr;
  std::function<engine::SpriteRef(const std::string& key)> spriteLookup;

  // A picture resource (a texture) as a sprite of its own; none when it is missing.
  static engine::SpriteRef PictureSprite(const std::string& key);

  void OnStayInZone(MarkingType type);
  void ChangeIcon(DrillyardSignType kind);
  // The frame's countdown; Update calls it with the frame time.
  void Tick(float deltaTime);

 protected:
  void Update() override;

 private:
  void SetLeans(bool back, bool forward);
};
