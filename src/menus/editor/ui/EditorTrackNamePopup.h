#pragma once
// The two track-name popups: EditorTrackNamePopup asks for a draft's name (on saving, leaving,
// publishing and before an export), DuplicateTrackPopup for a copy's. Each answers through a
// promise of the trimmed name, rejected when the player cancels. Save is enabled only for a
// trimmed name of at least 4 characters; typed characters outside the valid set enter "?".
#include <optional>
#include <string>

#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"
#include "ui/framework/UIResources.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace LevelEditor {

class TrackNamePopupBase {
 public:
  engine::InputField* trackName = nullptr;
  engine::Button* submitButton = nullptr;
  Tessolt::Deferred<std::string> deferred;
  // The submit button's state for the field's text.
  void OnValueChanged(const std::string& value);
  // The field takes the keys as the popup shows.
  void FocusField();
};

class EditorTrackNamePopup : public Popup<EditorTrackNamePopup>, public TrackNamePopupBase {
 public:
  // Opens the popup through the editor's loader, animated, the field filled with defaultValue.
  static Tessolt::Promise<std::string> GetTrackName(const std::optional<std::string>& defaultValue);
  // Made from the template and named after the type without its namespace.
  static EditorTrackNamePopup* Make(const PopupTemplate& templ, bool animateTransition);
  void OnClickCancel();
  // Completes a frame later, once the name has been checked against the player's others.
  void OnClickSave();
  void OnClickBackButton() override;
  void BeforeEnter() override;
  static engine::Handle<engine::GameObject> BuildTemplate();

 protected:
  void Start() override;
};

class DuplicateTrackPopup : public Popup<DuplicateTrackPopup>, public TrackNamePopupBase {
 public:
  static Tessolt::Promise<std::string> GetTrackName(const std::optional<std::string>& defaultValue);
  static DuplicateTrackPopup* Make(const PopupTemplate& templ, bool animateTransition);
  void OnClickCancel();
  void OnClickSave();
  void OnClickBackButton() override;
  void BeforeEnter() override;
  static engine::Handle<engine::GameObject> BuildTemplate();
  static void RegisterTemplate();

 protected:
  void Start() override;
};

}  // namespace LevelEditor
