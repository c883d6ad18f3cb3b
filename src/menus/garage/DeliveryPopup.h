#pragma once
// Announces the parts whose delivery has finished and sends the player to the sled garage to fit
// them: first the closed box ("InfoButton" opens it), then up to six rows (every arrived part is
// taken out of the deliveries all the same). "GarageButton" and the back key open the garage.
#include <cstdint>
#include <string>
#include <vector>

#include "garage/BikePartTypes.h"
#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class BikePart;
class BikePartIcon;

class DeliveryPopupPart : public engine::Component {
 public:
  engine::Text* rarity = nullptr;
  engine::Text* type = nullptr;
  engine::Text* sled = nullptr;
  BikePartIcon* icon = nullptr;
  const BikePart* part = nullptr;

  void Init(const BikePart& shown);
  static DeliveryPopupPart* Make(engine::Transform& parent, const std::string& name);
};

class DeliveryPopup : public Popup<DeliveryPopup> {
 public:
  static constexpr size_t kMaxRows = 6;
  static constexpr const char* kSledTerm = "Popup/DeliveryPopup/Sled";

  engine::GameObject* boxScreen = nullptr;
  engine::GameObject* partsScreen = nullptr;
  engine::Transform* rowsParent = nullptr;
  DeliveryPopupPart* firstPart = nullptr;
  std::vector<const BikePart*> bikeParts;
  std::vector<DeliveryPopupPart*> rows;

  // The deliveries section is loaded and a shipment of a known part has arrived.
  static bool hasPartsToDeliver();
  static DeliveryPopup* ShowDeliveryPopup();
  // Takes the arrived parts out of the deliveries without showing anything.
  static void DeliverParts();

  void Init();
  void OnClickInfo();
  void OnClickGarage();
  void OnClickBackButton() override { OnClickGarage(); }
  // One "delivery Sled T TYPE RARITY" line a row.
  std::vector<std::string> StatusLines() const;

  static void RegisterTemplate();

 private:
  // The arrived known parts; the sections saved and notifications rescheduled as needed.
  static std::vector<std::string> TakeArrived();
};
