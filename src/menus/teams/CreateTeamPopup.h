#pragma once
// Founding a team: the name, the logo (an icon over a background, stepped through the large logo
// images and tinted from the palette's swatches, the colour of the other layer locked), then the
// message, country, language, type and minimum power. Creating costs 1,000 soft currency, paid only once the backend
// has created the team; the team menu then opens on it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "menus/teams/TeamLists.h"
#include "ui/framework/Popup.h"
#include "userdata/Reward.h"

class CreateTeamPopup;
class TeamManagement;
class TeamMenuTabButton;
class InputValidator;
namespace engine {
class CanvasGroup;
class InputField;
}  // namespace engine

// The palette of team colours (data/Teams/TeamColors.json).
class TeamColorsDataAsset {
 public:
  std::vector<engine::Color> teamBackgroundColors;
  std::vector<engine::Color> teamIconColors;

  const std::vector<engine::Color>& GetListOfTeamBackgroundColors() const { return teamBackgroundColors; }
  const std::vector<engine::Color>& GetListOfTeamIconColors() const { return teamIconColors; }
  // {"teamBackgroundColors": ["RRGGBB"|"RRGGBBAA", ...], "teamIconColors": [...]}; a colour that
  // does not parse is left out (logged).
  static TeamColorsDataAsset Parse(const std::string& json);
  // The shipped palette, read once from the content.
  static const TeamColorsDataAsset& Shipped();
};

// One colour swatch of the creation popup.
class TeamCreationColorButton : public engine::Component {
 public:
  CreateTeamPopup* teamPopup = nullptr;
  engine::Image* colorSquare = nullptr;
  bool isBackgroundColor = true;

  void Init(engine::Color color, bool background, CreateTeamPopup* popup, engine::Transform& parent);
  void OnClickedButton();
  engine::Color GetColor() const;
};

// The steps' indicator: one circle per step and "n/N".
class CreateTeamSectionCircles : public engine::Component {
 public:
  std::vector<engine::Image*> sectionCircles;
  engine::Color selectedColor{1, 0.8f, 0.2f, 1};
  engine::Color unselectedColor{0.4f, 0.4f, 0.45f, 1};
  engine::Text* sectionText = nullptr;

  void SetActiveSection(int n);
};

class CreateTeamPopup : public Popup<CreateTeamPopup> {
 public:
  static constexpr float stepFadeSpeed = 5;
  static constexpr float colorFadeSpeed = 3.5f;
  static constexpr int levelNeeded = 10;

  // Two colours are one when their squared distance is below 1e-10.
  static bool SameColor(engine::Color a, engine::Color b);
  // The logo name's term: an icon's name before its first "_", a background's after it, lower case.
  static std::string LogoNameTerm(const std::string& imageName, bool icon);

  int currentLogoIconIndex = 1;
  int currentLogoBackgroundIndex = 1;
  engine::Color currentlySelectedBGColor{1, 1, 1, 1};
  engine::Color currentlySelectedIconColor{1, 1, 1, 1};
  TeamCreationColorButton* currentlySelectedTeamLogoBackgroundButton = nullptr;
  TeamCreationColorButton* currentlySelectedTeamLogoIconButton = nullptr;
  std::vector<TeamCreationColorButton*> iconBackgroundColorList;
  std::vector<TeamCreationColorButton*> iconColorList;
  std::vector<engine::SpriteRef> logoIconList, logoBackgroundList;
  int currentlySelectedColorTab = -1;  // 0 icon, 1 background
  int currentlySelectedStep = 0;
  Price costToCreateNewTeam{1000, 0};

  std::vector<engine::CanvasGroup*> stepTabs;
  CreateTeamSectionCircles* circles = nullptr;
  engine::InputField* nameInput = nullptr;
  InputValidator* nameValidator = nullptr;
  NormalizedButton* nameNextButton = nullptr;
  engine::Text* youCanCreateYourOwnTeamText = nullptr;
  engine::Text* teamCreationFeeText = nullptr;
  engine::Image* previewBackground = nullptr;
  engine::Image* previewIcon = nullptr;
  engine::Text* logoNameText = nullptr;
  engine::Text* colorHeader = nullptr;
  TeamMenuTabButton* iconTabButton = nullptr;
  TeamMenuTabButton* backgroundTabButton = nullptr;
  std::array<engine::CanvasGroup*, 2> colorTabs{};  // icon, background
  engine::RectTransform* selectionSquare = nullptr;
  engine::RectTransform* padlock = nullptr;
  engine::InputField* messageInput = nullptr;
  InputValidator* messageValidator = nullptr;
  engine::Text* charsLeft = nullptr;
  TeamTypeSelector* teamTypeSelector = nullptr;
  NationSelector* nationSelector = nullptr;
  LanguageSelector* languageSelector = nullptr;
  BikePowerSelector* bikePowerSelector = nullptr;
  engine::GameObject* readySection = nullptr;
  NormalizedButton* createButton = nullptr;
  engine::GameObject* loading = nullptr;
  TeamManagement* teamManagement = nullptr;

  void Setup();
  void OnClickNextStep(int step);
  void OnClickToggleLogo(bool left);
  void OnClickShowSelectLogoIconTab();
  void OnClickShowSelectBGIconTab();
  void OnColorBGButtonClicked(TeamCreationColorButton* swatch, engine::Color color);
  void OnColorIconButtonClicked(TeamCreationColorButton* swatch, engine::Color color);
  void OnTeamMessageChanged(const std::string& text);
  void OnClickCreateTeam();
  void OnClickCheckIfTeamExists();
  void OnClickClose() { Close(); }
  void OnClickAbortCreationProcess() { ShowCancelTab(); }
  void OnClickBackButton() override { ShowCancelTab(); }
  void OnClickOKOnSuccessfulCreation();
  engine::Color GetCurrentlySelectedIconColor() const { return currentlySelectedIconColor; }
  engine::Color GetCurrentlySelectedBackgroundColor() const { return currentlySelectedBGColor; }
  void RefreshLogoColors();
  void ShowLoading(bool show);
  // The index of the swatch the padlock sits on in the selected layer's list, -1 when hidden.
  int padlockIndex() const;
  std::string iconName() const;
  std::string backgroundName() const;

  // "createteam step S logo ICON BG bg RRGGBBAA icon RRGGBBAA padlock I create STATUS".
  std::string StatusLine() const;
  static CreateTeamPopup* current();
  static void RegisterTemplate();

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowStepTab(int step);
  void ToggleLogoIcon(bool left);
  void ToggleLogoBackground(bool left);
  void ShowCancelTab();
  bool stepFading_ = false, colorFading_ = false, refreshAtFrameEnd_ = false, setUp_ = false;
  bool messageValid_ = false;
};
