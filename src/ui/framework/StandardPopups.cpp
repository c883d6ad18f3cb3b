/*
 * Opens the ready-made dialogs, fills them and carries the user's answer back. Opening switches
 * buttons on by dialog kind and gives the popup a new deferred; a click or back press becomes a
 * DialogResult that resolves it once. An alert settles straight after it is told to close, whereas
 * a question popup stores the choice and settles when it leaves. Both fall back to 0 on
 * destruction, so settled_ decides which path wins. The error and two-button popups work with
 * callbacks instead, and the spinner follows a promise it is given.
 */
#include "ui/framework/StandardPopups.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "foundation/util/ErrorUtil.h"
#include "net/Records.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/MenuButton.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/FormWidgets.h"

namespace {

// Accepts null, so a popup whose template lacks a part can still be filled without a check at each
// call.
void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}

void SetText(engine::Text* label, std::string_view text) {
  if (label) label->SetText(text);
}

std::string Translate(std::string_view term) { return LocalizationManager::GetTranslation(term); }

// Runs before the deferred resolves, so the popupSettled listener is told of an answer ahead of
// the code waiting on the promise.
void Report(const std::string& type, int32_t result) {
  engine::Log::Debug("Popup result: " + type + " " + std::to_string(result));
  if (const auto& settled = UIServices::Get().popupSettled) settled(type, result);
}

// Shared by the popups that give the back button no meaning: they stay open and the press is just
// logged.
void WarnNoBack() { engine::Log::Warning("No behaviour associated with back button"); }

}  // namespace

// ---------------------------------------------------------------- labels

void LocalizedLabel::SetTerm(std::string_view key) {
  term.assign(key);
  // Must come before Refresh, which returns early for a label that is off.
  enabled = true;
  Refresh();
}

void LocalizedLabel::SetParameter(std::string_view name, std::string_view value) {
  // Set even while the term is off; nothing is drawn then, and the value is there for a later
  // SetTerm.
  params.SetParameterValue(name, value);
  Refresh();
}

// Builds the whole text again from term and params, so parameters can arrive one at a time after
// the term. A disabled label is left alone, which is what keeps literal text written straight to
// it.
void LocalizedLabel::Refresh() {
  if (!enabled || !label) return;
  UseOverrideFont(*label);
  label->SetText(params.Apply(term));
}

// ---------------------------------------------------------------- AlertPopup

AlertPopup* AlertPopup::OpenKind(DialogType kind) {
  AlertPopup* alert = Popup<AlertPopup>::Open();
  if (!alert) return nullptr;
  alert->type = kind;
  // Take promise() after this point: Settle resolves the deferred held now, not one from before
  // the reopening.
  alert->deferred_ = Tessolt::Deferred<int32_t>();
  alert->settled_ = false;
  // The kind is a sum of DialogResult bits: OkCancel is 9 = 1 + 8, so Ok and the close button
  // show; YesNoCancel is 14 = 2 + 4 + 8, so Yes, No and close show.
  SetShown(alert->okButton, kind == DialogType::Ok || kind == DialogType::OkCancel);
  const bool yesNo = kind == DialogType::YesNo || kind == DialogType::YesNoCancel;
  SetShown(alert->yesButton, yesNo);
  SetShown(alert->noButton, yesNo);
  SetShown(alert->closeButton, kind == DialogType::OkCancel || kind == DialogType::YesNoCancel);
  // Every opening puts the alignment back, so a caller who wants another one sets it after Show
  // returns.
  alert->SetTextAlignment(engine::TextAnchor::LowerCenter);
  return alert;
}

AlertPopup* AlertPopup::Show(DialogType kind) { return OpenKind(kind); }

AlertPopup* AlertPopup::Show(DialogType kind, std::string_view titleTerm, std::string_view messageTerm,
                             const std::vector<LocalizationParameter>* messageParams,
                             const std::vector<LocalizationParameter>* titleParams, std::string_view yesTerm,
                             std::string_view noTerm) {
  // The shorter overloads that take terms end up here. Null is passed on when the popup could not
  // be opened, so callers must check the result.
  AlertPopup* alert = OpenKind(kind);
  if (!alert) return nullptr;
  if (titleTerm.empty()) {
    // Disable leaves the old text standing, hence the explicit clearing on the next line.
    alert->title.Disable();
    SetText(alert->title.label, "");
  } else {
    alert->title.SetTerm(titleTerm);
  }
  alert->message.SetTerm(messageTerm);
  // Parameters follow the term; each one redraws the label, and the last redraw has them all.
  if (messageParams)
    for (const auto& p : *messageParams) alert->message.SetParameter(p.name, p.value);
  if (titleParams)
    for (const auto& p : *titleParams) alert->title.SetParameter(p.name, p.value);
  // One text serves Ok and Yes because no dialog kind shows both. An empty term keeps the caption
  // the button already has.
  if (!yesTerm.empty()) {
    const std::string yes = Translate(yesTerm);
    SetText(alert->okButtonLabel, yes);
    SetText(alert->yesButtonLabel, yes);
  }
  if (!noTerm.empty()) SetText(alert->noButtonLabel, Translate(noTerm));
  return alert;
}

AlertPopup* AlertPopup::Show(DialogType kind, std::string_view titleTerm, std::string_view messageTerm,
                             std::optional<LocalizationParameter> messageParam,
                             std::optional<LocalizationParameter> titleParam) {
  // These locals live until the nested Show returns, and it reads them before that, so passing
  // their addresses is enough.
  std::vector<LocalizationParameter> messageParams, titleParams;
  if (messageParam) messageParams.push_back(*messageParam);
  if (titleParam) titleParams.push_back(*titleParam);
  return Show(kind, titleTerm, messageTerm, messageParam ? &messageParams : nullptr,
              titleParam ? &titleParams : nullptr, "", "");
}

AlertPopup* AlertPopup::Show(DialogType kind, std::string_view messageTerm,
                             std::optional<LocalizationParameter> messageParam) {
  return Show(kind, "", messageTerm, std::move(messageParam), std::nullopt);
}

AlertPopup* AlertPopup::ShowNonLocalized(std::string_view messageText) {
  return ShowNonLocalized(DialogType::Ok, "", messageText, "", "", 30);
}

AlertPopup* AlertPopup::ShowNonLocalized(DialogType kind, std::string_view titleText, std::string_view messageText,
                                         std::string_view yes, std::string_view no, int32_t largestFontSize) {
  // largestFontSize is a ceiling, not a target: with 30, a label at 44 drops to 30 and one at 24
  // stays at 24. Zero or less leaves the size alone.
  AlertPopup* alert = OpenKind(kind);
  if (!alert) return nullptr;
  // Terms go off first, so that a later Refresh or SetParameter cannot replace the literal texts
  // with a translation.
  alert->title.Disable();
  alert->message.Disable();
  SetText(alert->title.label, titleText);
  SetText(alert->message.label, messageText);
  // The label fits its text at most at this size.
  if (alert->message.label && largestFontSize > 0)
    alert->message.label->fontSize = std::min(alert->message.label->fontSize, static_cast<float>(largestFontSize));
  if (!yes.empty()) {
    SetText(alert->okButtonLabel, yes);
    SetText(alert->yesButtonLabel, yes);
  }
  if (!no.empty()) SetText(alert->noButtonLabel, no);
  return alert;
}

engine::TextAnchor AlertPopup::textAlignment() const {
  // Without a label this reports the alignment that OpenKind would have applied.
  return message.label ? message.label->alignment : engine::TextAnchor::LowerCenter;
}
void AlertPopup::SetTextAlignment(engine::TextAnchor alignment) {
  if (message.label) message.label->alignment = alignment;
}
float AlertPopup::textSize() const { return message.label ? message.label->fontSize : 0; }
void AlertPopup::SetTextSize(float size) {
  if (message.label) message.label->fontSize = size;
}

// Back counts as a real answer: OkCancel gives Cancel (8), YesNo gives No (4) and a plain Ok
// dialog gives Ok (1).
void AlertPopup::OnClickBack() { Answer(BackResult(type)); }

// The first answer wins; a second press before the popup is gone is dropped. Close comes before
// Settle so that whoever reacts to the answer, perhaps by opening another popup, finds this one
// already told to close.
void AlertPopup::Answer(DialogResult result) {
  if (settled_) return;
  Close();
  Settle(static_cast<int32_t>(result));
}

void AlertPopup::Settle(int32_t value) {
  if (settled_) return;
  // Set before the listener and the promise run, so that a call back into this alert from either
  // cannot settle it again.
  settled_ = true;
  Report(typeName().empty() ? "AlertPopup" : typeName(), value);
  deferred_.Resolve(value);
}

void AlertPopup::OnDestroy() {
  // Answered alerts pass through here too; settled_ then turns the call below into a no-op.
  Popup<void>::OnDestroy();
  // Removed without an answer (closed by its owner, or every popup destroyed at a race start):
  // the caller still hears, with 0.
  Settle(0);
}

// ---------------------------------------------------------------- GenericPopup

GenericPopup* GenericPopup::Open(DialogType kind, bool showCurrencies) {
  // Besides the static Show functions, a caller may use this directly to get the currency widget
  // or set onUpdate, and then call the member Show for the texts.
  GenericPopup* popup = Popup<GenericPopup>::Open();
  if (!popup) return nullptr;
  popup->type = kind;
  popup->deferred_ = Tessolt::Deferred<int32_t>();
  popup->settled_ = false;
  // OnLeave settles with whatever this holds, so a choice left from earlier would be reported as
  // the new answer.
  popup->chosenButton = DialogResult::None;
  SetShown(popup->okButton, kind == DialogType::Ok || kind == DialogType::OkCancel);
  const bool yes = kind == DialogType::YesNo || kind == DialogType::YesNoCancel;
  SetShown(popup->yesButton, yes);
  SetShown(popup->noButton, yes);
  // A dialog of kind Cancel (8) has the close button as its sole button.
  SetShown(popup->closeButton,
           kind == DialogType::Cancel || kind == DialogType::OkCancel || kind == DialogType::YesNoCancel);
  if (showCurrencies) {
    const std::string path = std::string(UIResources::kWidgets) + "PopupCurrency";
    // The widget is optional: when the resource is not registered, the popup opens without it.
    if (engine::Resources::Has(path)) engine::Resources::Instantiate(path, &popup->transform());
  }
  return popup;
}

Tessolt::Promise<int32_t> GenericPopup::Show(DialogType kind, std::string_view titleTerm, std::string_view messageTerm,
                                             std::optional<std::string> yes, std::optional<std::string> no,
                                             const std::vector<LocalizationParameter>& messageParams) {
  GenericPopup* popup = Open(kind, false);
  if (!popup) return Tessolt::Deferred<int32_t>().Promise();
  return popup->Show(titleTerm, messageTerm, std::move(yes), std::move(no), messageParams);
}

Tessolt::Promise<int32_t> GenericPopup::ShowNonLocalized(DialogType kind, std::string_view titleText,
                                                         std::string_view messageText, std::optional<std::string> yes,
                                                         std::optional<std::string> no) {
  GenericPopup* popup = Open(kind, false);
  if (!popup) return Tessolt::Deferred<int32_t>().Promise();
  return popup->ShowNonLocalized(titleText, messageText, std::move(yes), std::move(no));
}

Tessolt::Promise<int32_t> GenericPopup::Show(std::string_view titleTerm, std::string_view messageTerm,
                                             std::optional<std::string> yes, std::optional<std::string> no,
                                             const std::vector<LocalizationParameter>& messageParams) {
  title.SetTerm(titleTerm);
  message.SetTerm(messageTerm);
  SetButtonTexts(yes, no);
  // Applied after SetTerm has turned the label on, so each value is drawn at once.
  for (const auto& p : messageParams) message.SetParameter(p.name, p.value);
  // Belongs to the deferred made in Open. Changing the texts of an open popup therefore keeps the
  // same pending answer.
  return promise();
}

Tessolt::Promise<int32_t> GenericPopup::ShowNonLocalized(std::string_view titleText, std::string_view messageText,
                                                         std::optional<std::string> yes,
                                                         std::optional<std::string> no) {
  // As in the alert, switching the terms off protects the literal texts from a later refresh.
  title.Disable();
  message.Disable();
  SetText(title.label, titleText);
  SetText(message.label, messageText);
  SetButtonTexts(yes, no);
  return promise();
}

// A missing text and an empty one mean the same: keep the button's caption. The yes text goes to
// Ok as well, since those two are never shown together.
void GenericPopup::SetButtonTexts(const std::optional<std::string>& yes, const std::optional<std::string>& no) {
  if (yes && !yes->empty()) {
    if (okButton) okButton->SetText(*yes);
    if (yesButton) yesButton->SetText(*yes);
  }
  if (no && !no->empty() && noButton) noButton->SetText(*no);
}

void GenericPopup::OnClickBack() { Choose(BackResult(type)); }

// Records the first choice and starts closing, but does not resolve yet. Pressing Yes stores 2,
// and the caller receives 2 once OnLeave runs. The settled_ test covers a popup that already left
// without a choice.
void GenericPopup::Choose(DialogResult result) {
  if (chosenButton != DialogResult::None || settled_) return;
  chosenButton = result;
  Close();
}

// When the owner closes the popup without a press, chosenButton is still None and the caller gets
// 0.
void GenericPopup::OnLeave() { Settle(static_cast<int32_t>(chosenButton)); }

void GenericPopup::Settle(int32_t value) {
  if (settled_) return;
  // Raised first, for the case that the listener or the promise's continuation destroys this popup
  // and so re-enters through OnDestroy.
  settled_ = true;
  Report(typeName().empty() ? "GenericPopup" : typeName(), value);
  deferred_.Resolve(value);
}

void GenericPopup::Awake() {
  // Inactive until the first Update, by which time a Show called right after Open has set the
  // texts.
  if (scrollRect) scrollRect->gameObject().SetActive(false);
}

void GenericPopup::Update() {
  // Checked every frame, so hiding the scroll area from elsewhere does not last while this popup
  // updates.
  if (scrollRect && !scrollRect->gameObject().activeSelf()) scrollRect->gameObject().SetActive(true);
  // onUpdate pauses while another popup is on top and resumes when this one is current again.
  if (Popup<>::current() == this && onUpdate) onUpdate();
}

void GenericPopup::OnDestroy() {
  // After a normal exit OnLeave has already settled, and the call below changes nothing.
  Popup<void>::OnDestroy();
  // Destroyed before it left (every popup destroyed at a race start): the caller hears 0.
  Settle(0);
}

// ---------------------------------------------------------------- GenericErrorPopup

void GenericErrorPopup::Init(const std::any& failure, std::function<void()> onCloseAction) {
  // The pointer form of any_cast yields null for an empty or different content instead of
  // throwing, so any kind of failure may be passed in.
  const auto* request = std::any_cast<ZarnNet::RequestFailure>(&failure);
  if (request && static_cast<int32_t>(request->result) == ZarnothUtils::ErrorUtil::kWebRequestError)
    Init(kNoConnectionTitle, kNoConnectionDetails, std::move(onCloseAction));
  else
    Init("Error", ZarnothUtils::ErrorUtil::GetUserMessage(failure), std::move(onCloseAction));
}

void GenericErrorPopup::Init(std::string_view titleText, std::string_view detailsText,
                             std::function<void()> onCloseAction) {
  Init(titleText, detailsText, Translate("General/OK"), std::move(onCloseAction));
}

void GenericErrorPopup::Init(std::string_view titleText, std::string_view detailsText, std::string_view buttonText,
                             std::function<void()> onCloseAction) {
  // All Init overloads end here, so each error shown is also logged below.
  onClose = std::move(onCloseAction);
  SetText(title, titleText);
  SetText(details, detailsText);
  if (button) button->SetText(buttonText);
  SetText(buttonLabel, buttonText);
  engine::Log::Error("Error popup: " + std::string(titleText) + ": " + std::string(detailsText));
}

void GenericErrorPopup::OnClickBackButton() { WarnNoBack(); }

// Fits the height of the details box to its text and keeps the width: a box 600 wide whose text
// needs 240 becomes 600 by 240. The text has to be set before Start, as nothing here measures it
// again.
void GenericErrorPopup::Start() {
  if (!details) return;
  engine::RectTransform* rect = details->rectTransform();
  rect->SetSizeDelta({rect->sizeDelta().x, details->preferredHeight()});
}

// ---------------------------------------------------------------- BasePopup

void BasePopup::SetButton(NormalizedButton* target, engine::Text* text, const ButtonLayout& layout) {
  // Written before the null check, so the label is filled even when there is no button object.
  SetText(text, layout.buttonText);
  if (!target) return;
  target->gameObject().SetActive(true);
  // The cast relies on both Status enums using the same numbers; change them together.
  target->SetStatus(static_cast<NormalizedButton::Status>(layout.buttonStatus));
  if (text)
    text->color = layout.buttonStatus == ButtonStatus::Proceed ? engine::Color::black() : engine::Color::white();
}

void BasePopup::ShowWithOneButton(std::string_view titleText, std::string_view messageText, ButtonLayout button,
                                  bool useCloseCross) {
  BasePopup* popup = Popup<BasePopup>::Open();
  if (!popup) return;
  SetShown(popup->closeButton, useCloseCross);
  SetText(popup->titleLabel, titleText);
  SetText(popup->messageLabel, messageText);
  popup->SetButton(popup->buttonOne, popup->buttonOneText, button);
  popup->onButtonOneClicked = button.onClicked;
  // The cross acts as a second way to press the single button, with the same callback.
  popup->onCloseCrossClicked = button.onClicked;
  popup->removePopupImmediatelyOnButtoneOneClick = button.removePopupImmediateOnClick;
  // A single-button popup has no use for the second one, which the template may show.
  SetShown(popup->buttonTwo, false);
}

void BasePopup::ShowWithTwoButtons(std::string_view titleText, std::string_view messageText, ButtonLayout first,
                                   ButtonLayout second, bool useCloseCross, bool closeCrossUsesSameActionAsButtonOne) {
  BasePopup* popup = Popup<BasePopup>::Open();
  if (!popup) return;
  SetShown(popup->closeButton, useCloseCross);
  SetText(popup->titleLabel, titleText);
  SetText(popup->messageLabel, messageText);
  popup->SetButton(popup->buttonOne, popup->buttonOneText, first);
  popup->SetButton(popup->buttonTwo, popup->buttonTwoText, second);
  popup->onButtonOneClicked = first.onClicked;
  popup->onButtonTwoClicked = second.onClicked;
  // With no cross visible this choice has no effect; otherwise false makes the cross run the
  // second button's action.
  popup->onCloseCrossClicked = closeCrossUsesSameActionAsButtonOne ? first.onClicked : second.onClicked;
  popup->removePopupImmediatelyOnButtoneOneClick = first.removePopupImmediateOnClick;
  popup->removePopupImmediatelyOnButtoneTwoClick = second.removePopupImmediateOnClick;
}

void BasePopup::OnClick(bool isButtonOne) {
  const bool immediately =
      isButtonOne ? removePopupImmediatelyOnButtoneOneClick : removePopupImmediatelyOnButtoneTwoClick;
  // Copied to a local because closing may destroy this popup along with its members. The action
  // runs last, so it can open the next popup after this one was told to close.
  auto action = isButtonOne ? onButtonOneClicked : onButtonTwoClicked;
  if (immediately)
    CloseImmediate();
  else
    Close();
  if (action) action();
}

void BasePopup::OnClickedClose() {
  // Copied for the same reason as in OnClick.
  auto action = onCloseCrossClicked;
  if (removePopupImmediatelyOnButtoneOneClick)
    CloseImmediate();
  else
    Close();
  if (action) action();
}

void BasePopup::OnClickBackButton() { WarnNoBack(); }

// ---------------------------------------------------------------- spinner, success

void GenericActivitySpinnerPopup::Init(std::string_view title, Tessolt::Promise<> promise) {
  Init(title, true, std::move(promise));
}

void GenericActivitySpinnerPopup::Init(std::string_view title, bool showBackground, Tessolt::Promise<> promise) {
  Init(title);
  if (background) background->SetActive(showBackground);
  // The promise may outlive the spinner. The handle gives null once the spinner is gone, where a
  // captured this would dangle.
  engine::Handle<GenericActivitySpinnerPopup> self(this);
  promise.Finally([self] {
    if (GenericActivitySpinnerPopup* spinner = self.Get()) spinner->Close();
  });
}

// Sets the title without tying the spinner to a promise, and returns this so that the caller can
// keep the pointer for closing it.
GenericActivitySpinnerPopup* GenericActivitySpinnerPopup::Init(std::string_view title) {
  SetText(text, title);
  return this;
}

void GenericActivitySpinnerPopup::OnClickBackButton() { WarnNoBack(); }

void ActionSuccessPopup::OnClickBackButton() { WarnNoBack(); }
