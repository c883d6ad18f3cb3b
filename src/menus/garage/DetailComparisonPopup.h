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
  engine::Transform* newBikePartParent = nullptr;
  engine::Transform* currentBikePartParent = nullptr;
  engine::Text* newBikePartNameLabel = nullptr;
  engine::Text* currentBikePartNameLabel = nullptr;
  StatComparison* newComparison = nullptr;
  StatComparison* currentComparison = nullptr;
  engine::Handle<engine::GameObject> newPartEquipButton, newPartKeepButton;
  BikePartModel* newModel = nullptr;
  BikePartModel* currentModel = nullptr;
  const BikePart* newPart = nullptr;
  const BikePart* currentPart = nullptr;
  std::function<void()> onClose;

  // False (logged, the popup's object switched off) for an id the catalogue does not hold.
  bool Init(const std::string& itemId);
  void OnClickEquip();
  void OnClickKeep() { OnClickBack(); }
  void OnClickBack() override;
  void OnClickBackButton() override { OnClickBack(); }

  static void RegisterTemplate();

 private:
  BikePartModel* ShowModel(const BikePart& part, engine::Transform* parent, engine::Text* label);
  bool closed_ = false;
};
