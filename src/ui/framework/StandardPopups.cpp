#include "ui/framework/StandardPopups.h"

void LocalizedLabel::SetTerm(std::string_view key) {
  term.assign(key);
  enabled = true;
}
void LocalizedLabel::SetParameter(std::string_view name, std::string_view value) {
  params.SetParameterValue(name, value);
}
void LocalizedLabel::Refresh() {}

AlertPopup* AlertPopup::Show(DialogType) { return nullptr; }
AlertPopup* AlertPopup::Show(DialogType, std::string_view, std::string_view, const std::vector<LocalizationParameter>*,
                             const std::vector<LocalizationParameter>*, std::string_view, std::string_view) {
  return nullptr;
}
AlertPopup* AlertPopup::Show(DialogType, std::string_view, std::string_view, std::optional<LocalizationParameter>,
                             std::optional<LocalizationParameter>) {
  return nullptr;
}
AlertPopup* AlertPopup::Show(DialogType, std::string_view, std::optional<LocalizationParameter>) { return nullptr; }
AlertPopup* AlertPopup::ShowNonLocalized(std::string_view) { return nullptr; }
AlertPopup* AlertPopup::ShowNonLocalized(DialogType, std::string_view, std::string_view, std::string_view,
                                         std::string_view, int32_t) {
  return nullptr;
}
engine::TextAnchor AlertPopup::textAlignment() const { return engine::TextAnchor::LowerCenter; }
void AlertPopup::SetTextAlignment(engine::TextAnchor) {}
float AlertPopup::textSize() const { return 0; }
void AlertPopup::SetTextSize(float) {}
void AlertPopup::OnClickBack() {}
void AlertPopup::OnDestroy() { Popup<void>::OnDestroy(); }
void AlertPopup::Answer(DialogResult) {}

GenericPopup* GenericPopup::Open(DialogType, bool) { return nullptr; }
Tessolt::Promise<int32_t> GenericPopup::Show(DialogType, std::string_view, std::string_view, std::optional<std::string>,
                                             std::optional<std::string>, const std::vector<LocalizationParameter>&) {
  return Tessolt::Deferred<int32_t>().Promise();
}
Tessolt::Promise<int32_t> GenericPopup::ShowNonLocalized(DialogType, std::string_view, std::string_view,
                                                         std::optional<std::string>, std::optional<std::string>) {
  return Tessolt::Deferred<int32_t>().Promise();
}
void GenericPopup::OnClickBack() {}
void GenericPopup::OnLeave() {}
void GenericPopup::Awake() {}
void GenericPopup::Update() {}
void GenericPopup::OnDestroy() { Popup<void>::OnDestroy(); }
void GenericPopup::Choose(DialogResult) {}

void GenericErrorPopup::Init(const std::any&, std::function<void()>) {}
void GenericErrorPopup::Init(std::string_view, std::string_view, std::function<void()>) {}
void GenericErrorPopup::Init(std::string_view, std::string_view, std::string_view, std::function<void()>) {}
void GenericErrorPopup::OnClickBackButton() {}
void GenericErrorPopup::Start() {}

void BasePopup::ShowWithOneButton(std::string_view, std::string_view, ButtonLayout, bool) {}
void BasePopup::ShowWithTwoButtons(std::string_view, std::string_view, ButtonLayout, ButtonLayout, bool, bool) {}
void BasePopup::OnClick(bool) {}
void BasePopup::OnClickedClose() {}
void BasePopup::OnClickBackButton() {}

void GenericActivitySpinnerPopup::Init(std::string_view, Tessolt::Promise<>) {}
void GenericActivitySpinnerPopup::Init(std::string_view, bool, Tessolt::Promise<>) {}
GenericActivitySpinnerPopup* GenericActivitySpinnerPopup::Init(std::string_view) { return this; }
void GenericActivitySpinnerPopup::OnClickBackButton() {}

void ActionSuccessPopup::OnClickBackButton() {}

void RegisterStandardPopupResources() {}
