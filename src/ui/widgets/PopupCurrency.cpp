#include "ui/widgets/PopupCurrency.h"

#include <string>

#include "core/Resources.h"
#include "engine/ui/Text.h"

PopupCurrency* PopupCurrency::Show(engine::Component& popup) {
  return engine::Resources::Instantiate<PopupCurrency>(kResourcePath, &popup.transform());
}

engine::Handle<engine::GameObject> PopupCurrency::Build() { return {}; }

void PopupCurrency::SetDisplayedHardAmount(int64_t value) {
  displayedHardAmount_ = value;
  if (hardLabel) hardLabel->SetText(std::to_string(value));
}

void PopupCurrency::SetDisplayedSoftAmount(int64_t value) {
  displayedSoftAmount_ = value;
  if (softLabel) softLabel->SetText(std::to_string(value));
}

void PopupCurrency::Start() {}
void PopupCurrency::Update() {}
