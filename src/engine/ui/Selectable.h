#pragma once
// Controls: a Selectable tracks the pointers over and on it and whether the event system has it
// selected, and shows its state (normal, highlighted, pressed, selected, disabled) on its target
// graphic by a tint that may cross-fade, or by a sprite swap; a subclass may show it its own way.
// Button clicks, Toggle switches (alone or one of a group), Slider sets a value from where it
// is pressed and dragged.
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image;

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  // By number: normal 0, highlighted 1, pressed 2, selected 3, disabled 4.
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
  // How a state shows: not at all, by tinting the target graphic, or by swapping its sprite.
  enum class Transition { None, ColorTint, SpriteSwap };
  struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Multiplies the state's colour (alpha too).
    float colorMultiplier = 1.0f;
    // Seconds of real time a tint cross-fades over; 0: at once (templates that fade set it).
    float fadeDuration = 0.0f;
  };
  // Sprites the target image shows per state under SpriteSwap; the normal state (and an empty
  // entry) shows the image's own sprite.
  struct SpriteState {
    SpriteRef highlightedSprite;
    SpriteRef pressedSprite;
    SpriteRef selectedSprite;
    SpriteRef disabledSprite;
  };

  Graphic* targetGraphic = nullptr;  // null: the graphic on its own object
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Interactable itself and under no group that turns interaction off.
  bool IsInteractable() const;
  // Disabled, else pressed, else selected, else highlighted, else normal.
  State currentState() const;
  // The state the look shows now (what the last transition was given).
  State shownState() const { return shown_; }
  // Shows the current state at once.
  void ApplyState();
  // The target graphic as an image; null when it is none or another kind of graphic.
  Image* image() const;
  bool isPressed() const { return !down_.empty(); }
  bool isPointerInside() const { return !inside_.empty(); }
  // Whether it is the current event system's selected object.
  bool hasSelection() const { return hasSelection_; }
  // Makes it the current event system's selected object (keyboard and pad selection).
  void Select();

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Catches changes no event reports (a group above switching interaction off).
  void LateUpdate() override { Evaluate(false); }
  Graphic* graphic() const;
  // Shows a state: by default the transition's tint or sprite. Components that look otherwise
  // override it (and may call this one for the toolkit's own look).
  virtual void DoStateTransition(State state, bool instant);
  // Runs the transition when the current state differs from the shown one (or always, instant).
  void Evaluate(bool instant);
  // The colour of a state in the colour set.
  Color StateColor(State state) const;

 private:
  bool interactable_ = true;
  bool hasSelection_ = false;
  bool everShown_ = false;
  State shown_ = State::Normal;
  std::vector<int> inside_;  // pointers over it
  std::vector<int> down_;    // pointers pressed on it
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Enter or the pad's A on the selected button: a click.
  void OnSubmit() override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ~Toggle() override;
  // Shown while on (its object is active only then).
  Graphic* graphic = nullptr;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const { return group_; }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  bool isOn_ = false;
  ToggleGroup* group_ = nullptr;
};

// At most one of its toggles on; with allowSwitchOff false, clicking the one that is on keeps it.
class ToggleGroup : public Component {
 public:
  ~ToggleGroup() override;
  bool allowSwitchOff = false;
  bool AnyTogglesOn() const;
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  std::vector<Toggle*> toggles_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  // Stretched from the start to the value along the direction; the handle sits at the value.
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 private:
  void Set(float v, bool notify);
  void FromPointer(const PointerEventData& e);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace engine
