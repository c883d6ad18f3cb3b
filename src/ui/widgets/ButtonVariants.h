#pragma once
// Buttons that show their state in other ways than the toolkit's tint: tinting every graphic
// around the target, tinting the labels below, an icon's colour, a label's colour by the
// interactable flag, a disabled look that still clicks, and a hit test by a 2D outline.
#include <vector>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {
class Collider2D;
}

// Cross-fades every active graphic on the target graphic's parent and below it.
class ExtendedButton : public engine::Button {
 public:
  // The graphics tinted (gathered at the first tinted transition).
  const std::vector<engine::Graphic*>& graphics() const { return m_graphics; }

 protected:
  void DoStateTransition(State state, bool instant) override;

 private:
  std::vector<engine::Graphic*> m_graphics;
  bool gathered_ = false;
};

// Keeps a button clickable while it shows a disabled look.
class ClickableDisabledButton : public engine::Component {
 public:
  engine::Button* button = nullptr;

  bool isButtonDisabled() const;
  void SetButtonDisabled(bool value);
  // Both looks become the sprite (image, normal, disabled) with pressedSprite while pressed;
  // nothing when already so.
  void ChangeSpriteStates(const engine::SpriteRef& sprite, const engine::SpriteRef& pressedSprite);

  const engine::SpriteRef& normalSprite() const { return normalSprite_; }
  const engine::SpriteRef& disabledSprite() const { return disabledSprite_; }
  // Takes both looks from the button's sprite set and refreshes it: what creation does with a
  // button already there (a template built in code calls it once the button is set).
  void Init();

 protected:
  void Awake() override;

 private:
  void RefreshSpriteState();
  engine::SpriteRef normalSprite_, disabledSprite_;
};

// Cross-fades the text labels below it to the state's colour.
class ButtonTintText : public engine::Button {
 public:
  const std::vector<engine::Text*>& texts() const { return texts_; }
  // Gathers the active labels below it and shows the current state at once: what creation does
  // (a template built in code calls it once its labels are in place; else the first frame does).
  void Gather();

 protected:
  void Awake() override { Gather(); }
  void Start() override;
  void DoStateTransition(State state, bool instant) override;

 private:
  std::vector<engine::Text*> texts_;
  bool gathered_ = false;
};

// A label's colour by the button's interactable flag, every fixed step.
class ButtonTextColor : public engine::Component {
 public:
  engine::Button* button = nullptr;
  engine::Text* text = nullptr;
  engine::Color onColor = engine::Color::white();
  engine::Color offColor = engine::Color::white();

 protected:
  void FixedUpdate() override;
};

// Hits only where the object's 2D collider holds the point (non-rectangular buttons).
class ButtonUsePolygonCollider : public engine::Component, public engine::ICanvasRaycastFilter {
 public:
  engine::Collider2D* myCollider = nullptr;        // the one on its object, taken when created
  engine::RectTransform* rectTransform = nullptr;  // its own, taken when created

  bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;

 protected:
  void Awake() override;
};

// An icon coloured by the button's state.
class TabButtonWithIcon : public engine::Button {
 public:
  engine::Image* icon = nullptr;
  engine::Color normal = engine::Color::white();
  engine::Color diabled = engine::Color::white();
  engine::Color pressed = engine::Color::white();

 protected:
  void DoStateTransition(State state, bool instant) override;
};
