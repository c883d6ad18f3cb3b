#pragma once
// The developer settings popup: rows of developer settings under collapsible categories, one
// builder per row kind. Categories are keyed by the lower-cased name (kept in key order), titled
// with the name first given, and end collapsed once shown; clicking a title toggles it. `Init`
// registers no row, so the popup shows its loading view. The compiled-in settings that other
// layers read live in MenuState::debugSettings (menus/MenuObjects.h).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class Image;
class InputField;
class LayoutElement;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace engine

// What every row has: its description.
class DebugSettingRow : public engine::Component {
 public:
  engine::Text* description = nullptr;
  void SetDescriptionText(const std::string& text);
};

class ActionDebugSetting : public DebugSettingRow {
 public:
  engine::Button* button = nullptr;
  std::function<void()> action;
  void Init(const std::string& text, std::function<void()> onClick);
  void OnClicked();
};

class TeamGoalActionDebugSetting : public DebugSettingRow {
 public:
  engine::Button* button = nullptr;
  engine::Text* buttonLabel = nullptr;
  std::function<void()> action, plusOne, minusOne;
  void Init(const std::string& text, std::function<void()> main, std::function<void()> plus,
            std::function<void()> minus, const std::string& buttonText);
  // -1 the minus-one action, 1 the plus-one action, else the main one.
  void OnClicked(int change);
};

class AlternativeDebugSettingButton : public engine::Component {
 public:
  int index = 0;
  engine::Image* image = nullptr;
  engine::Text* label = nullptr;
  std::function<void(int)> onClicked;
};

class AlternativeDebugSetting : public DebugSettingRow {
 public:
  static constexpr engine::Color kSelected{1, 1, 1, 1};
  static constexpr engine::Color kUnselected{0.5f, 0.5f, 0.5f, 1};
  engine::RectTransform* panel = nullptr;
  std::vector<AlternativeDebugSettingButton*> buttons;
  int selected = 0;
  std::function<void(int)> onChange;
  void Init(const std::string& text, const std::vector<std::string>& texts, int selectedIndex,
            std::function<void(int)> change);
  void OnClicked(int index);
  void UpdateGraphics();
};

class DropdownDebugSetting : public DebugSettingRow {
 public:
  engine::Dropdown* dropdown = nullptr;
  std::function<void(int)> onChange;
  void Init(const std::string& text, const std::vector<std::string>& texts, int selectedIndex,
            std::function<void(int)> change);
};

class DebugToggleDeckButton : public DebugSettingRow {
 public:
  engine::Button* button = nullptr;
  engine::Text* buttonLabel = nullptr;
  std::vector<std::string> texts;
  int selected = 0;
  std::function<void(int)> onChange;
  void Init(const std::string& text, const std::vector<std::string>& options, int selectedIndex,
            std::function<void(int)> change);
  // The next text, wrapping to the first.
  void OnClicked();

 protected:
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

class BooleanDebugSetting : public DebugSettingRow {
 public:
  engine::Toggle* toggle = nullptr;
  std::function<void(bool)> onChange;
  void Init(const std::string& text, bool state, std::function<void(bool)> change);
  bool isSelected() const;
  void isSelected(bool on);
  void OnToggleChanged(bool on);

 private:
  bool skipNextChange_ = false;
};

class IntegerDebugSetting : public DebugSettingRow {
 public:
  engine::Slider* slider = nullptr;
  engine::Text* valueText = nullptr;
  std::function<void(int)> onChange;
  void Init(const std::string& text, int minimum, int maximum, int value, std::function<void(int)> change);
  int value() const;
  void OnSliderChanged(float v);
};

class FloatDebugSetting : public DebugSettingRow {
 public:
  engine::Slider* slider = nullptr;
  engine::Text* valueText = nullptr;
  std::function<void(float)> onChange;
  void Init(const std::string& text, float minimum, float maximum, float value, std::function<void(float)> change);
  float value() const;
  void OnSliderChanged(float v);
};

class TextDebugSetting : public DebugSettingRow {
 public:
  engine::InputField* input = nullptr;
  std::function<void(const std::string&)> onEndEdit;
  void Init(const std::string& text, const std::string& current, std::function<void(const std::string&)> endEdit);
};

class TextSubmitDebugSetting : public DebugSettingRow {
 public:
  engine::InputField* input = nullptr;
  engine::Button* submitButton = nullptr;
  std::string kept;
  std::function<void(const std::string&)> onSubmit;
  void Init(const std::string& text, const std::string& current, std::function<void(const std::string&)> submit);
};

class DebugSettingsCategory : public engine::Component {
 public:
  static constexpr float kTitleHeight = 100;
  engine::RectTransform* content = nullptr;
  engine::LayoutElement* layoutElement = nullptr;
  engine::Text* titleLabel = nullptr;
  void Init(const std::string& title);
  // Shows or hides the rows; the category's height follows.
  void Toggle();
  bool isExpanded() const;

 protected:
  void OnEnable() override;

 private:
  engine::Routine ToggleAtFrameEnd();
};

// Developer operations; no state of their own.
class DebugFunctions {
 public:
  static constexpr const char* kSelectedRewardKeyPref = "debug_selectedStoreOfferRewardKey";
  bool transparentRaceHUD() const;
  void transparentRaceHUD(bool on);
  // The store section's current daily deals emptied and saved; the store screen, when current,
  // refreshes its offers.
  void ResetDailyDeals();
  std::string selectedStoreOfferRewardKey() const;
  void selectedStoreOfferRewardKey(const std::string& key);
  // The catalogue's first offer whose reward key is the selected one (its sale switched on when
  // asked) in the single-offer popup from the main menu; nothing without one.
  void OpenSelectedStoreOfferPopup(bool forceSale);
  void DailyDashNextDay() {}
  void DailyDashGoToToday() {}
  void RemoveCurrentDaysLocalEntry() {}
};

class DebugSettingsPopup : public Popup<DebugSettingsPopup> {
 public:
  static constexpr const char* kLoadingText = "Loading...";
  static constexpr float kRowHeight = 110;

  engine::RectTransform* buttonListRoot = nullptr;
  engine::RectTransform* templatesRoot = nullptr;
  engine::GameObject* loadingRoot = nullptr;
  std::map<std::string, DebugSettingsCategory*> categories;
  DebugFunctions debugFunctions;

  static void RegisterTemplate();
  static DebugSettingsPopup* Open();

  // The loading view; the rows' list and the templates hidden; the categories in key order.
  void Init();
  // The rows' area of the category (made on first use), or the list itself for "".
  engine::RectTransform& GetRoot(const std::string& category);

  ActionDebugSetting* AddAction(const std::string& category, const std::string& text, std::function<void()> action,
                                bool enabled = true);
  void AddTeamGoalAction(const std::string& category, const std::string& text, std::function<void()> action,
                         std::function<void()> plusOne, std::function<void()> minusOne, const std::string& buttonText);
  void AddAlternative(const std::string& category, const std::string& text, const std::vector<std::string>& texts,
                      int selected, std::function<void(int)> change, bool enabled = true);
  void AddDropdown(const std::string& category, const std::string& text, const std::vector<std::string>& texts,
                   int selected, std::function<void(int)> change, bool enabled = true);
  void AddToggleDeck(const std::string& category, const std::string& text, const std::vector<std::string>& texts,
                     int selected, std::function<void(int)> change, bool enabled = true);
  void AddBoolean(const std::string& category, const std::string& text, bool state, std::function<void(bool)> change,
                  bool enabled = true);
  IntegerDebugSetting* AddInteger(const std::string& category, const std::string& text, int minimum, int maximum,
                                  int value, std::function<void(int)> change, bool enabled = true);
  FloatDebugSetting* AddFloat(const std::string& category, const std::string& text, float minimum, float maximum,
                              float value, std::function<void(float)> change, bool enabled = true);
  void AddText(const std::string& category, const std::string& text, const std::string& current,
               std::function<void(const std::string&)> endEdit, bool enabled = true);
  void AddSubmitText(const std::string& category, const std::string& text, const std::string& current,
                     std::function<void(const std::string&)> submit);

  // Stays open.
  void OnClickBackButton() override;
  void OnClickBack() override {}

  // The fixed rich text of currency symbols by region.
  static std::string GetCurrencySymbols();
  // A line break, the key, " : " and its text for each remote setting in the registry's order;
  // logged.
  static std::string GetRemoteSettingsText();
  // The analytics instance id handed to the share sheet (logged "Installations token ID"); a
  // failed request does nothing.
  static void ShareAnalyticsInstanceId();
};
