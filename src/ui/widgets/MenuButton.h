#pragma once
// A button with three alternative looks (active, pressed, disabled: exactly one shown), and a
// toggle that shows one set of objects while on and another while off.
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

class MenuButton : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler,
                   public engine::IPointerClickHandler {
 public:
  engine::Button* button = nullptr;  // null: the one on its object, taken when created
  engine::GameObject* active = nullptr;
  engine::GameObject* disabled = nullptr;  // may be null
  engine::GameObject* pressed = nullptr;   // may be null

  // Sets every text label below the button, inactive ones too.
  void SetText(std::string_view text);
  bool interactable() const;
  // Sets the button's flag and shows the matching look at once.
  void SetInteractable(bool value);
  bool isPressed() const { return isPressed_; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { RefreshLook(); }

 private:
  void RefreshLook();
  void Show(engine::GameObject* look);
  bool isPressed_ = false;
};

class MenuToggle : public engine::Component {
 public:
  engine::Toggle* toggle = nullptr;
  std::vector<engine::GameObject*> on;   // null entries are skipped
  std::vector<engine::GameObject*> off;  // null entries are skipped

  // Sets the toggle without its change event or sound, and shows the matching objects.
  void SetIsOnWithoutNotify(bool value);
  // Subscribes to the toggle's change event and shows the objects for its value: what creation
  // does (a template built in code calls it once the toggle is set; else the first frame does).
  void Subscribe();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowObjects(bool isOn);
  void OnChanged(bool isOn);
  engine::Handle<engine::Toggle> subscribed_;
  int listener_ = 0;
};
