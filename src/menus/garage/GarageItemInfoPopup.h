#pragma once
// An explanation text over the garage, closed by its own "OkButton"; the back key does nothing.
#include <string>

#include "ui/framework/Popup.h"

namespace engine {
class Text;
}  // namespace engine

class GarageItemInfoPopup : public Popup<GarageItemInfoPopup> {
 public:
  engine::Text* infoLabel = nullptr;
  void Init(const std::string& text);
  void OnClickOk() { Close(); }
  void OnClickBackButton() override;

  static void RegisterTemplate();
};
