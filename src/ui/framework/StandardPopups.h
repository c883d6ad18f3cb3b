#pragma once
// The ready-made popups every screen uses: the alert and the question popup (a title, a message
// and Ok, Yes, No or Cancel buttons, the pressed button through a promise), the error popup
// built from a failure, the configurable two-button popup, the activity spinner and the plain
// success popup. Each opens with animation from "Menu/Popups/<type name>".
//
// Every answer of an alert or question popup is also reported as it settles through
// UIServices::popupSettled (type name, result), 0 when it was removed unanswered.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/Promise.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class ScrollRect;
}  // namespace engine
class NormalizedButton;
class MenuButton;

// A pressed button, and a dialog's kind as the union of the buttons it shows.
enum class DialogResult : int32_t { None = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8 };
enum class DialogType : int32_t { Ok = 1, OkCancel = 9, YesNo = 6, YesNoCancel = 14, Cancel = 8 };

constexpr bool HasButton(DialogType type, DialogResult button) {
  return (static_cast<int32_t>(type) & static_cast<int32_t>(button)) != 0;
}
// Back on a dialog: Cancel when it has the close button, else Ok when it has Ok, else No.
constexpr DialogResult BackResult(DialogType type) {
  return HasButton(type, DialogResult::Cancel) ? DialogResult::Cancel
         : HasButton(type, DialogResult::Ok)   ? DialogResult::Ok
                                               : DialogResult::No;
}

// A localised label: a term key (used while enabled) and the parameters filled into it.
struct LocalizedLabel {
  engine::Text* label = nullptr;
  std::string term;
  bool enabled = false;
  LocalizationParamsManager params;

  // Term on, and the label refreshed.
  void SetTerm(std::string_view key);
  // Term off; the label keeps what it shows.
  void Disable() { enabled = false; }
  void SetParameter(std::string_view name, std::string_view value);
  void Refresh();
};

class GenericPopup;

// A name and a value for the placeholder of that name in a localised text.
struct LocalizationParameter {
  std::string name;
  std::string value;
};

class AlertPopup : public Popup<AlertPopup> {
 public:
  LocalizedLabel message;
  LocalizedLabel title;
  NormalizedButton* okButton = nullptr;
  NormalizedButton* yesButton = nullptr;
  NormalizedButton* noButton = nullptr;
  engine::Text* okButtonLabel = nullptr;
  engine::Text* yesButtonLabel = nullptr;
  engine::Text* noButtonLabel = nullptr;
  engine::Button* closeButton = nullptr;
  DialogType type = DialogType::Ok;

  static AlertPopup* Show(DialogType type);
  static AlertPopup* Show(DialogType type, std::string_view titleTerm, std::string_view messageTerm,
                          const std::vector<LocalizationParameter>* messageParams,
                          const std::vector<LocalizationParameter>* titleParams, std::string_view yesTerm,
                          std::string_view noTerm);
  static AlertPopup* Show(DialogType type, std::string_view titleTerm, std::string_view messageTerm,
                          std::optional<LocalizationParameter> messageParam,
                          std::optional<LocalizationParameter> titleParam = std::nullopt);
  static AlertPopup* Show(DialogType type, std::string_view messageTerm,
                          std::optional<LocalizationParameter> messageParam = std::nullopt);
  static AlertPopup* ShowNonLocalized(std::string_view message);
  static AlertPopup* ShowNonLocalized(DialogType type, std::string_view title, std::string_view message,
                                      std::string_view yes, std::string_view no, int32_t largestFontSize);

  // Settles once: with the pressed button, or 0 when the alert goes unanswered.
  Tessolt::Promise<int32_t> promise() const { return deferred_.Promise(); }
  engine::TextAnchor textAlignment() const;
  void SetTextAlignment(engine::TextAnchor alignment);
  float textSize() const;
  void SetTextSize(float size);

  void OnClickOk() { Answer(DialogResult::Ok); }
  void OnClickYes() { Answer(DialogResult::Yes); }
  void OnClickNo() { Answer(DialogResult::No); }
  void OnClickCancel() { Answer(DialogResult::Cancel); }

  void OnClickBackButton() override { OnClickBack(); }
  void OnClickBack() override;

 protected:
  void OnDestroy() override;

 private:
  static AlertPopup* OpenKind(DialogType type);
  void Answer(DialogResult result);
  void Settle(int32_t value);
  Tessolt::Deferred<int32_t> deferred_;
  bool settled_ = false;
};

class GenericPopup : public Popup<GenericPopup> {
 public:
  engine::ScrollRect* scrollRect = nullptr;
  LocalizedLabel message;
  LocalizedLabel title;
  MenuButton* okButton = nullptr;
  MenuButton* yesButton = nullptr;
  MenuButton* noButton = nullptr;
  engine::Button* closeButton = nullptr;
  // Runs every frame while this popup is current.
  std::function<void()> onUpdate;
  DialogType type = DialogType::Ok;
  DialogResult chosenButton = DialogResult::None;

  static GenericPopup* Open(DialogType type, bool showCurrencies);
  static Tessolt::Promise<int32_t> Show(DialogType type, std::string_view titleTerm, std::string_view messageTerm,
                                        std::optional<std::string> yes, std::optional<std::string> no,
                                        const std::vector<LocalizationParameter>& messageParams);
  static Tessolt::Promise<int32_t> ShowNonLocalized(DialogType type, std::string_view title, std::string_view message,
                                                    std::optional<std::string> yes, std::optional<std::string> no);
  Tessolt::Promise<int32_t> Show(std::string_view titleTerm, std::string_view messageTerm,
                                 std::optional<std::string> yes, std::optional<std::string> no,
                                 const std::vector<LocalizationParameter>& messageParams);
  Tessolt::Promise<int32_t> ShowNonLocalized(std::string_view title, std::string_view message,
                                             std::optional<std::string> yes, std::optional<std::string> no);
  // Settles once the popup has left: the chosen button, or 0.
  Tessolt::Promise<int32_t> promise() const { return deferred_.Promise(); }

  void OnClickOk() { Choose(DialogResult::Ok); }
  void OnClickYes() { Choose(DialogResult::Yes); }
  void OnClickNo() { Choose(DialogResult::No); }
  void OnClickCancel() { Choose(DialogResult::Cancel); }

  void OnClickBackButton() override { OnClickBack(); }
  void OnClickBack() override;
  void OnLeave() override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Choose(DialogResult result);
  void SetButtonTexts(const std::optional<std::string>& yes, const std::optional<std::string>& no);
  void Settle(int32_t value);
  Tessolt::Deferred<int32_t> deferred_;
  bool settled_ = false;
};

class GenericErrorPopup : public Popup<GenericErrorPopup> {
 public:
  static constexpr const char* kNoConnectionTitle = "No connection";
  static constexpr const char* kNoConnectionDetails = "Oops! We couldn't connect. Please try again.";

  engine::Text* title = nullptr;
  engine::Text* details = nullptr;
  MenuButton* button = nullptr;
  engine::Text* buttonLabel = nullptr;

  // A RequestFailure of result 12: "No connection"; anything else: "Error" and its user message.
  void Init(const std::any& failure, std::function<void()> onClose);
  void Init(std::string_view titleText, std::string_view detailsText, std::function<void()> onClose);
  void Init(std::string_view titleText, std::string_view detailsText, std::string_view buttonText,
            std::function<void()> onClose);

  void OnClickBackButton() override;

 protected:
  void Start() override;
};

class BasePopup : public Popup<BasePopup> {
 public:
  // A NormalizedButton's look.
  enum class ButtonStatus : int32_t {
    Proceed = 0,
    Positive = 1,
    Negative = 2,
    Secondary = 3,
    Tertiary = 4,
    Disabled = 5
  };
  struct ButtonLayout {
    std::string buttonText;
    ButtonStatus buttonStatus = ButtonStatus::Proceed;
    std::function<void()> onClicked;
    bool removePopupImmediateOnClick = false;
    ButtonLayout() = default;
    ButtonLayout(std::string text, ButtonStatus status, bool removeImmediately, std::function<void()> clicked)
        : buttonText(std::move(text)),
          buttonStatus(status),
          onClicked(std::move(clicked)),
          removePopupImmediateOnClick(removeImmediately) {}
  };

  engine::Text* titleLabel = nullptr;
  engine::Text* messageLabel = nullptr;
  NormalizedButton* buttonOne = nullptr;
  NormalizedButton* buttonTwo = nullptr;
  engine::Text* buttonOneText = nullptr;
  engine::Text* buttonTwoText = nullptr;
  engine::Button* closeButton = nullptr;
  std::function<void()> onButtonOneClicked;
  std::function<void()> onButtonTwoClicked;
  std::function<void()> onCloseCrossClicked;
  bool removePopupImmediatelyOnButtoneOneClick = false;
  bool removePopupImmediatelyOnButtoneTwoClick = false;

  static void ShowWithOneButton(std::string_view title, std::string_view message, ButtonLayout button,
                                bool useCloseCross);
  static void ShowWithTwoButtons(std::string_view title, std::string_view message, ButtonLayout first,
                                 ButtonLayout second, bool useCloseCross, bool closeCrossUsesSameActionAsButtonOne);

  void OnClick(bool isButtonOne);
  void OnClickedClose();
  void OnClickBackButton() override;

 private:
  void SetButton(NormalizedButton* button, engine::Text* text, const ButtonLayout& layout);
};

class GenericActivitySpinnerPopup : public Popup<GenericActivitySpinnerPopup> {
 public:
  engine::Text* text = nullptr;
  engine::GameObject* background = nullptr;

  // Closes when the promise settles, either way; no promise: stays until its owner closes it.
  void Init(std::string_view title, Tessolt::Promise<> promise);
  void Init(std::string_view title, bool showBackground, Tessolt::Promise<> promise);
  GenericActivitySpinnerPopup* Init(std::string_view title);

  void OnClickBackButton() override;
};

class ActionSuccessPopup : public Popup<ActionSuccessPopup> {
 public:
  void OnClickBackButton() override;
};

// Registers the popup canvas and the standard popups' templates ("Menu/PopupCanvas",
// "Menu/Popups/<type name>").
void RegisterStandardPopupResources();
