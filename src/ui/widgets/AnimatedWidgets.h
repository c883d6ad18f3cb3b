#pragma once
// Widgets that animate by themselves while active: a three-light chaser, a swinging colour, a
// spinner, a scrolling texture; a deck showing one child by state name; pointer events of any
// graphic passed on.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/tween/Tween.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

// A light running along three images: each lights up to endColor in fadeTime while the one
// before goes back to startColor in half as long again, then it starts over.
class AnimatedUISprite : public engine::Component {
 public:
  std::vector<engine::Graphic*> animateSprites;  // at least three
  engine::Color startColor = engine::Color::white();
  engine::Color endColor = engine::Color::white();
  float fadeTime = 0.5f;

  const engine::Sequence& sequence() const { return sequence_; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Sequence sequence_;
};

// Swings its graphic's colour between two colours once a period (0 or less: holds).
class OscillatingColor : public engine::Component {
 public:
  engine::Color firstColor = engine::Color::white();
  engine::Color secondColor = engine::Color::white();
  float period = 1;
  float counter = 0;  // phase, in periods

  // The graphic's colour itself.
  engine::Color color();
  void SetColor(engine::Color c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Graphic* Target();
  void Apply();
  engine::Graphic* graphic_ = nullptr;
};

// Turns 25 degrees a frame about its own z axis.
class Spinner : public engine::Component {
 protected:
  void Update() override;
};

// Scrolls a texture of its renderer's own material with game time. The offset goes in the
// material's "<propertyName>_ST" vector (x, y: scale, z, w: offset).
class TextureScroller : public engine::Component {
 public:
  float ScrollX = 0.5f;
  float ScrollY = 0;
  engine::Renderer* renderer = nullptr;
  std::string propertyName = "_MainTex";

 protected:
  void Update() override;
};

// Shows the direct child named by its state and hides the others.
class UIDeck : public engine::Component {
 public:
  std::string defaultState;
  bool awakeChildren = false;

  const std::string& state() const { return state_; }
  bool isDirty() const { return isDirty_; }
  // Whether the state differs from the default.
  bool wasChanged() const { return wasChanged_; }

  void SetState(const std::string& name, bool updateImmediately = false);
  // The child of the state's name, or null.
  engine::GameObject* GetCurrentState() const;
  void Refresh();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::string state_;
  bool isDirty_ = false;
  bool wasChanged_ = false;
};

class ImageEvents : public engine::Component,
                    public engine::IPointerClickHandler,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  engine::UIEvent<engine::PointerEventData&> onPointerClick, onPointerDown, onPointerUp;

  void OnPointerClick(engine::PointerEventData& e) override { onPointerClick.Invoke(e); }
  void OnPointerDown(engine::PointerEventData& e) override { onPointerDown.Invoke(e); }
  void OnPointerUp(engine::PointerEventData& e) override { onPointerUp.Invoke(e); }
};
