#pragma once
// The label naming what the previewed sled wears in the customisation tab that is open: the decal
// or colour of the selected part or of the full set, the trail, or a prompt.
#include <string>

#include "core/Component.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine
class GarageSledPartButtons;
class GarageSledCustomizationPanel;

class BikeGarageEquipWidget : public engine::Component {
 public:
  GarageSledPartButtons* partButtons = nullptr;
  GarageSledCustomizationPanel* customizationPanel = nullptr;
  engine::Text* equippedText = nullptr;

  void UpdateEquippedText();
  void UpdateEquippedColor(bool primary);
  void UpdateEquippedDecal();
  void UpdateFullSetDecal();
  void UpdateFullSetColor();
  void UpdateFullSetEquipped();
  void UpdateEquippedTrailColor();
  void UpdateEquippedTrail();
  void UpdateSelectFont();
  void UpdateSelectEngine();

  const std::string& text() const { return text_; }

  // "EquippedLabel" under parent.
  static BikeGarageEquipWidget* Make(engine::Transform& parent, GarageSledPartButtons* partButtons,
                                     GarageSledCustomizationPanel* panel);

 private:
  void Show(const std::string& text);
  std::string text_;
};
