#pragma once
// The mod box tab of the daily goals menu: a card per chest slot (slot 0 the victory chest).
// Without the server's time it asks for it first ("Loading"); a failed request shows "Error"
// with a retry.
#include <string>
#include <vector>

#include "core/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine
class ModBoxCard;
class UIDeck;

class ModBoxPanel : public engine::Component {
 public:
  engine::RectTransform* cardContainer = nullptr;
  UIDeck* contentState = nullptr;  // "Normal", "Loading", "Error"
  engine::GameObject* debugObject = nullptr;
  std::vector<ModBoxCard*> cards;

  // The panel stretched over parent.
  static ModBoxPanel* Make(engine::Transform& parent);
  void RefreshModBoxList();
  void OnClickRetry();
  // The card whose chest is the onboarding chest, or null.
  ModBoxCard* GetOnboardingModBoxCard() const;
  std::string state() const;

  // "chests Normal|Loading|Error", then "S KIND STATE cost C" or "S empty" per slot, for the
  // panel of the open daily goals menu (none when there is none).
  static std::vector<std::string> StatusLines();

 protected:
  void Start() override;
};
