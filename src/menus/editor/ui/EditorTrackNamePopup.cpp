/*
 * Builds and runs the two popups that ask for a track's name, and opens the editor's popups for
 * the loader. GetTrackName opens a popup, fills in the default and returns the promise of its
 * deferred; Save resolves that promise with the trimmed name and Cancel rejects it. Both popups
 * share one layout from Build and the button rule of TrackNamePopupBase, but just
 * EditorTrackNamePopup checks for a duplicate name before it answers.
 */
#include "menus/editor/ui/EditorTrackNamePopup.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/editor/ui/LevelEditorMenuLoader.h"
#include "menus/popups/OutsidePopups.h"
#include "menus/editor/ui/TrackNameValidator.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"

namespace LevelEditor {

namespace {

namespace L = PopupLayout;

// The panel, its title, the name field (focused for typing) and the two buttons.
template <class T>
engine::Handle<engine::GameObject> Build(const char* name, const char* titleTerm) {
  // T is the popup type, which lets one layout call either popup's own OnClickCancel and
  // OnClickSave. The listeners hold a handle and ask it for the popup at each event, so an event
  // that comes after the popup is gone does nothing.
  auto parts = L::Animated<T>(name, {1000, 560});
  T* popup = parts.popup;
  L::Title(*parts.panel, -80, {920, 110}, {.fontSize = 52, .bold = true, .term = titleTerm});
  const engine::Handle<T> self(popup);
  engine::RectTransform* field =
      widgets::Box(*parts.panel, {.name = "TrackName", .position = {0, 20}, .size = {760, 100}});
  widgets::Panel(*field, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  popup->trackName = field->gameObject().template AddComponent<ZarnTextInputField>();
  engine::Text* typed = widgets::Label(
      *widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{20, 10, 20, 10}}), {.fontSize = 38});
  popup->trackName->textComponent = typed;
  popup->trackName->onValidateInput = &TrackNameValidator::Validate;
  popup->trackName->onValueChanged.AddListener([self](const std::string& value) {
    if (T* p = self.Get()) p->OnValueChanged(value);
  });
  engine::Button* cancel = L::Button(
      *parts.panel, {.name = "CancelButton", .anchor = {0.5f, 0}, .position = {-230, 100}, .size = {400, 120}},
      LocalizationManager::GetTranslation("General/Cancel"));
  cancel->onClick.AddListener([self] {
    if (T* p = self.Get()) p->OnClickCancel();
  });
  popup->submitButton =
      L::Button(*parts.panel, {.name = "SaveButton", .anchor = {0.5f, 0}, .position = {230, 100}, .size = {400, 120}},
                LocalizationManager::GetTranslation("General/Save"));
  popup->submitButton->onClick.AddListener([self] {
    // The button's state is asked again here, so a click event raised while Save is disabled
    // cannot submit a name that is too short.
    if (T* p = self.Get(); p && p->submitButton->interactable()) p->OnClickSave();
  });
  return parts.root;
}

// Callers get a promise in either case: without a popup it is already rejected. No default leaves
// the field as it was built, while an empty default is still written to it.
template <class T>
Tessolt::Promise<std::string> Ask(T* popup, const std::optional<std::string>& defaultValue) {
  if (!popup) return Tessolt::Promise<>::Reject<std::string>(std::string("no name popup"));
  if (defaultValue && popup->trackName) popup->trackName->SetText(*defaultValue);
  return popup->deferred.Promise();
}

}  // namespace

// The trimmed text is measured because the trimmed text is what Save hands on. With a minimum of
// 4, two letters padded with spaces count as 2 and keep Save disabled.
void TrackNamePopupBase::OnValueChanged(const std::string& value) {
  if (submitButton)
    submitButton->SetInteractable(TrackNameValidator::Length(TrackNameValidator::Trim(value)) >=
                                  TrackNameValidator::minLength);
}

void TrackNamePopupBase::FocusField() {
  if (trackName) trackName->ActivateInputField();
}

// ---------------------------------------------------------------- EditorTrackNamePopup

EditorTrackNamePopup* EditorTrackNamePopup::Make(const PopupTemplate& templ, bool animateTransition) {
  // The cast gives null when the created object is not of this type, so callers have to test the
  // result.
  return dynamic_cast<EditorTrackNamePopup*>(
      CreateNamed(UIResources::ShortTypeName<EditorTrackNamePopup>(), templ, animateTransition));
}

void EditorTrackNamePopup::BeforeEnter() {
  Popup<EditorTrackNamePopup>::BeforeEnter();
  FocusField();
}

Tessolt::Promise<std::string> EditorTrackNamePopup::GetTrackName(const std::optional<std::string>& defaultValue) {
  return Ask(LevelEditorMenuLoader::OpenEditorTrackNamePopup(false), defaultValue);
}

engine::Handle<engine::GameObject> EditorTrackNamePopup::BuildTemplate() {
  return Build<EditorTrackNamePopup>("EditorTrackNamePopup", "Editor/TrackNameTitle");
}

// Sets Save's state from the text the field holds at the start, so an empty field does not leave
// the button enabled until the first key is typed.
void EditorTrackNamePopup::Start() { OnValueChanged(trackName ? trackName->text() : std::string()); }

// Closes before rejecting, so that code reacting to the promise finds the popup already told to
// close. DuplicateTrackPopup keeps the same order.
void EditorTrackNamePopup::OnClickCancel() {
  Close();
  deferred.Reject(std::string("cancelled"));
}

// The popup stays open while the name is checked. If the check fails, the reason is logged and the
// promise stays unsettled, so the player can change the name and save again, or cancel. The name
// is copied at the click; later typing does not alter what is resolved.
void EditorTrackNamePopup::OnClickSave() {
  const std::string name = TrackNameValidator::Trim(trackName ? trackName->text() : std::string());
  const engine::Handle<EditorTrackNamePopup> self(this);
  TrackNameValidator::WarnIfDuplicateName(*this, name)
      .Then([self, name] {
        // The popup may have gone before the check ends, in which case nothing is resolved.
        if (EditorTrackNamePopup* p = self.Get()) {
          p->Close();
          p->deferred.Resolve(name);
        }
      })
      .Fail([](const Tessolt::Value& reason) { engine::Log::Warning(Tessolt::ValueText(reason)); });
}

void EditorTrackNamePopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// ---------------------------------------------------------------- DuplicateTrackPopup

Tessolt::Promise<std::string> DuplicateTrackPopup::GetTrackName(const std::optional<std::string>& defaultValue) {
  // Made directly with an empty template rather than through the editor's loader; its builder is
  // handed to UIResources by RegisterTemplate.
  return Ask(Make({}, true), defaultValue);
}

engine::Handle<engine::GameObject> DuplicateTrackPopup::BuildTemplate() {
  return Build<DuplicateTrackPopup>("DuplicateTrackPopup", "Editor/DuplicateTrackTitle");
}

DuplicateTrackPopup* DuplicateTrackPopup::Make(const PopupTemplate& templ, bool animateTransition) {
  return dynamic_cast<DuplicateTrackPopup*>(
      CreateNamed(UIResources::ShortTypeName<DuplicateTrackPopup>(), templ, animateTransition));
}

void DuplicateTrackPopup::BeforeEnter() {
  Popup<DuplicateTrackPopup>::BeforeEnter();
  FocusField();
}

void DuplicateTrackPopup::RegisterTemplate() { UIResources::RegisterPopup<DuplicateTrackPopup>(&BuildTemplate); }

void DuplicateTrackPopup::Start() { OnValueChanged(trackName ? trackName->text() : std::string()); }

void DuplicateTrackPopup::OnClickCancel() {
  Close();
  deferred.Reject(std::string("cancelled"));
}

// Answers at once with no check against other names, unlike the editor's popup.
void DuplicateTrackPopup::OnClickSave() {
  Close();
  deferred.Resolve(TrackNameValidator::Trim(trackName ? trackName->text() : std::string()));
}

void DuplicateTrackPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// ---------------------------------------------------------------- the loader

PopupTemplate LevelEditorMenuLoader::editorTrackNamePopupTemplate() { return &EditorTrackNamePopup::BuildTemplate; }

EditorTrackNamePopup* LevelEditorMenuLoader::OpenEditorTrackNamePopup(bool immediate) {
  return OpenPopup<EditorTrackNamePopup>(editorTrackNamePopupTemplate(), immediate);
}

// Both ways use the same template; the flag chooses between OpenImmediate and Open.
YouTubePopup* LevelEditorMenuLoader::OpenVideoPopup(bool immediate) {
  return immediate ? Popup<YouTubePopup>::OpenImmediate(videoPopupTemplate())
                   : Popup<YouTubePopup>::Open(videoPopupTemplate());
}

}  // namespace LevelEditor
