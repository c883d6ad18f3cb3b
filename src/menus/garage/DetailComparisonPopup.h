#pragma once
// A part against the one of its type on the current sled, both as turning models with their stat
// rows, with a button to fit it (or to keep it when it is the fitted one).
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "garage/BikePart.h"
#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class BikePartModel;
class StatComparison;

class DetailComparisonPopup : public Popup<DetailComparisonPopup> {
 public:
  // One stat line of the popup's own table.
  class Stat : public engine::Component {
   public:
    engine::Text* label = nullptr;
    // Hidden when both are 0; else the value, red when below compareTo, green when above.
    void Initialize(int32_t current, int32_t compareTo, engine::Color green, engine::Color red);
  };

  static constexpr float kModelScale = 120.0f;
  static constexpr float kModelTowardsCamera = 300.0f;
  // The new part's half and the fitted part's: the same nodes on either side.
  struct Side {
    engine::Transform* parent = nullptr;
    engine::Text* nameLabel = nullptr;
    StatComparison* comparison = nullptr;
    BikePartModel* model = nullptr;
    const BikePart* part = nullptr;
  };
  Side newSide, currentSide;
  engine::Handle<engine::GameObject> newPartEquipButton, newPartKeepButton;
  std::function<void()> onClose;

  // False (logged, the popup's object switched off) for an id the catalogue does not hold.
  bool Init(const std::string& itemId);
  void OnClickEquip();
  void OnClickKeep() { OnClickBack(); }
  void OnClickBack() override;
  void OnClickBackButton() override { OnClickBack(); }

  static void RegisterTemplate();

 private:
  // Shows part on its side, whose model it sets.
  void ShowModel(const BikePart& part, Side& side);
  bool closed_ = false;
};
