/*
 * Builds the three-step popup for founding a team (name, logo, then message and settings) and runs
 * it until the team exists or the player leaves. Build makes the widgets once as a template and
 * stores pointers to them in the popup; Setup then fills them with logos, swatches, texts and
 * validator listeners, so it has to come after Build. Clicks change a few selected values (step,
 * colour tab, logo indices, two colours), and RefreshLogoColors redraws the logo step from these.
 * Update carries out the fades that a change of step or tab has requested. Creating checks name
 * and wallet first, sends the request through TeamManagement, and pays in the callback once a team
 * has come back.
 */
#include "menus/teams/CreateTeamPopup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/teams/TeamManagement.h"
#include "menus/teams/TeamMenu.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/teams/TeamLogosList.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/InputValidator.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Teams.h"

namespace {

namespace L = PopupLayout;
// Sets the number of step circles, and through them the total in the "1/3" text. It has to equal
// the number of groups Build pushes into stepTabs, as the two are not derived from each other.
constexpr int kSteps = 3;
constexpr const char* kPaletteFile = "Teams/TeamColors.json";
// StatusLine indexes this by the numeric value of the button's status, so the order has to follow
// NormalizedButton::Status.
constexpr const char* kStatusNames[] = {"Proceed", "Positive", "Negative", "Secondary", "Tertiary", "Disabled"};

// Turns RRGGBB or RRGGBBAA, with or without a leading '#', into a colour with channels from 0 to
// 1. "#FF8000" gives 255/255 = 1, 128/255 = 0.502 and 0, and alpha stays at its preset 1. A wrong
// length or a non-hex character gives nullopt.
std::optional<engine::Color> ParseHex(const std::string& text) {
  std::string hex = text;
  if (!hex.empty() && hex.front() == '#') hex.erase(0, 1);
  // Allowing just these two lengths also keeps the loop below within the four entries of c, at two
  // digits per channel.
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int v = 0;
    for (char ch : hex.substr(i * 2, 2)) {
      // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can be.
      const int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                    : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                                 : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    c[i] = static_cast<float>(v) / 255.0f;
  }
  return engine::Color{c[0], c[1], c[2], c[3]};
}

// Cuts blanks, tabs and line ends from both ends and leaves inner ones alone. " Red Fox " has its
// first kept character at 1 and its last at 7, so 7 - 1 + 1 = 7 characters remain. Text of nothing
// but whitespace gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The steps are stacked at the same place and size, each under its own CanvasGroup. Visibility and
// input are therefore switched per group, and at rest just the selected one may accept clicks.
engine::CanvasGroup* Step(engine::RectTransform& panel, const char* name) {
  engine::RectTransform* box = widgets::Box(panel, {.name = name, .position = {0, -30}, .size = {1300, 700}});
  return box->gameObject().AddComponent<engine::CanvasGroup>();
}

// Hides by alpha and not by deactivating: the object is switched on in either case so that a later
// fade can bring it up. A group at alpha 0 must also be given live = false, or it would still
// catch clicks meant for the step it overlaps.
void SetGroup(engine::CanvasGroup* g, float alpha, bool live) {
  if (!g) return;
  g->gameObject().SetActive(true);
  g->alpha = alpha;
  g->interactable = live;
  g->blocksRaycasts = live;
}

// Makes a text field with its validator on the same object. The validator goes out through the
// pointer argument, which is written unconditionally and so must not be null. limit belongs to the
// field itself, while minLength, maxLength and characters are the rules the validator holds.
engine::InputField* Field(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                          int limit, InputValidator** validator, int minLength, int maxLength,
                          const std::string& characters) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = at, .size = size});
  widgets::Panel(*box, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  auto* field = box->gameObject().AddComponent<engine::InputField>();
  field->characterLimit = limit;
  field->textComponent = widgets::Label(*widgets::Box(*box, {.name = "Text", .stretch = widgets::Insets{14, 8, 14, 8}}),
                                        {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
  *validator = box->gameObject().AddComponent<InputValidator>();
  (*validator)->inputField = field;
  (*validator)->minLength = minLength;
  (*validator)->maxLength = maxLength;
  (*validator)->validCharacters = characters;
  (*validator)->stripText = true;
  return field;
}

engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<CreateTeamPopup>("CreateTeamPopup", {1400, 900});
  CreateTeamPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  // The listeners hold this handle and not the raw popup pointer, and test Get() on each call, so
  // one that fires after the popup has gone does nothing.
  engine::Handle<CreateTeamPopup> self(popup);
  popup->teamManagement = parts.root->AddComponent<TeamManagement>();
  L::Title(panel, -60, {1000, 80}, {.fontSize = 44, .bold = true, .term = "Teams/Teams_create_title"});
  // Makes a click listener that goes to a fixed step. The Back buttons use it as well, with a
  // lower step number.
  const auto next = [self](int step) {
    return [self, step] {
      if (auto* p = self.Get()) p->OnClickNextStep(step);
    };
  };

  // The step circles.
  engine::RectTransform* circlesBox =
      widgets::Box(panel, {.name = "StepCircles", .anchor = {0.5f, 1}, .position = {0, -130}, .size = {400, 40}});
  popup->circles = circlesBox->gameObject().AddComponent<CreateTeamSectionCircles>();
  for (int i = 0; i < kSteps; ++i) {
    // The circles land at x = -140, -90 and -40, which leaves the right half of the box to the
    // step text.
    engine::RectTransform* c = widgets::Box(
        *circlesBox, {.name = "Circle", .position = {-140.0f + 50.0f * static_cast<float>(i), 0}, .size = {30, 30}});
    popup->circles->sectionCircles.push_back(
        widgets::Panel(*c, {.sprite = "dot", .color = popup->circles->unselectedColor}));
  }
  popup->circles->sectionText = widgets::Label(
      *widgets::Box(*circlesBox, {.name = "StepText", .position = {120, 0}, .size = {120, 40}}), {.fontSize = 28});

  // Step 0: the name.
  engine::CanvasGroup* nameStep = Step(panel, "NameStep");
  auto& name = *engine::AsRect(nameStep->transform());
  // The position in stepTabs is the step number that ShowStepTab and Update compare with, so the
  // three groups must be pushed in step order.
  popup->stepTabs.push_back(nameStep);
  popup->youCanCreateYourOwnTeamText = widgets::Label(
      *widgets::Box(name, {.name = "YouCanCreate", .position = {0, 220}, .size = {1100, 60}}), {.fontSize = 32});
  popup->teamCreationFeeText =
      widgets::Label(*widgets::Box(name, {.name = "Fee", .position = {0, 160}, .size = {1100, 50}}), {.fontSize = 30});
  popup->nameInput = Field(name, "NameInput", {0, 40}, {700, 90}, 20, &popup->nameValidator, 3, 20,
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_- ");
  // Starts disabled. The listener that Setup adds to nameValidator is what turns it on, as soon as
  // the name is valid.
  auto nameNext = WidgetTemplates::BuildNormalizedButton(name, "NameNextButton",
                                                         LocalizationManager::GetTranslation("Teams/Teams_create_next"),
                                                         NormalizedButton::Status::Disabled, {320, 100});
  engine::AsRect(nameNext.button->transform())->SetAnchoredPosition({0, -200});
  nameNext.button->onClick.AddListener(next(1));
  popup->nameNextButton = nameNext.button;

  // Step 1: the logo.
  engine::CanvasGroup* logoStep = Step(panel, "LogoStep");
  auto& logo = *engine::AsRect(logoStep->transform());
  popup->stepTabs.push_back(logoStep);
  engine::RectTransform* preview =
      widgets::Box(logo, {.name = "LogoPreview", .position = {-420, 120}, .size = {220, 220}});
  popup->previewBackground = widgets::Panel(*preview, {.sprite = nullptr, .plain = true});
  engine::RectTransform* iconBox = widgets::Box(*preview, {.name = "Icon", .size = {160, 160}});
  popup->previewIcon = widgets::Panel(*iconBox, {.sprite = nullptr, .plain = true});
  popup->logoNameText = widgets::Label(
      *widgets::Box(logo, {.name = "LogoName", .position = {-420, -20}, .size = {400, 50}}), {.fontSize = 30});
  // One loop makes both arrows. Each listener takes its own copy of left, so it keeps its
  // direction after the loop has moved on.
  for (auto [nameOf, left] : {std::pair{"LogoLeft", true}, std::pair{"LogoRight", false}})
    widgets::Button(logo, {.box = {.name = nameOf, .position = {left ? -580.0f : -260.0f, 120}, .size = {80, 100}},
                           .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                           .label = {.fontSize = 40, .bold = true, .text = left ? "<" : ">"}})
        ->onClick.AddListener([self, left = left] {
          if (auto* p = self.Get()) p->OnClickToggleLogo(left);
        });
  // These two tabs carry state as well as looks: IsSelected() on them decides what the arrows
  // change, which logo name is shown, and which palette the square and the padlock refer to.
  popup->iconTabButton = TeamMenuTabButton::Make(logo, {.name = "IconTab", .position = {100, 280}, .size = {280, 70}},
                                                 "Teams/Teams_create_icon");
  popup->backgroundTabButton = TeamMenuTabButton::Make(
      logo, {.name = "BackgroundTab", .position = {400, 280}, .size = {280, 70}}, "Teams/Teams_create_background");
  popup->iconTabButton->button->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickShowSelectLogoIconTab();
  });
  popup->backgroundTabButton->button->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickShowSelectBGIconTab();
  });
  popup->colorHeader = widgets::Label(
      *widgets::Box(logo, {.name = "ColorHeader", .position = {250, 210}, .size = {600, 50}}), {.fontSize = 28});
  const char* tabNames[] = {"IconColors", "BackgroundColors"};
  // Index 0 holds the icon colours and 1 the background colours. currentlySelectedColorTab uses
  // the same numbers, as does Setup when it adds the swatches, so the order cannot be changed in
  // one place alone.
  for (size_t i = 0; i < 2; ++i) {
    engine::RectTransform* tab = widgets::Box(logo, {.name = tabNames[i], .position = {250, 40}, .size = {600, 260}});
    popup->colorTabs[i] = tab->gameObject().AddComponent<engine::CanvasGroup>();
  }
  // The square and the padlock are siblings of the colour tabs, not children. One of each can
  // therefore mark swatches of either tab, but RefreshLogoColors has to convert the swatch's
  // position first.
  popup->selectionSquare = widgets::Box(logo, {.name = "SelectionSquare", .size = {110, 110}});
  widgets::Panel(*popup->selectionSquare, {.color = {1, 0.8f, 0.2f, 0.6f}, .plain = true});
  popup->padlock = widgets::Box(logo, {.name = "Padlock", .size = {40, 40}, .active = false});
  widgets::Label(*popup->padlock, {.fontSize = 30, .bold = true, .text = "X"});
  for (auto [nameOf, step, x] : {std::tuple{"LogoBack", 0, -200.0f}, std::tuple{"LogoNext", 2, 200.0f}})
    L::Button(logo, {.name = nameOf, .position = {x, -280}, .size = {300, 90}},
              LocalizationManager::GetTranslation(step == 0 ? "Teams/Teams_create_back" : "Teams/Teams_create_next"))
        ->onClick.AddListener(next(step));

  // Step 2: message, type and creating.
  engine::CanvasGroup* detailsStep = Step(panel, "DetailsStep");
  auto& details = *engine::AsRect(detailsStep->transform());
  popup->stepTabs.push_back(detailsStep);
  // The minimum length of 1 makes a message compulsory: the section with the create button stays
  // hidden until the validator reports the text as valid.
  popup->messageInput = Field(details, "MessageInput", {0, 200}, {1000, 150}, 200, &popup->messageValidator, 1, 200,
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_- .,!?'");
  popup->messageInput->onValueChanged.AddListener([self](const std::string& t) {
    if (auto* p = self.Get()) p->OnTeamMessageChanged(t);
  });
  popup->charsLeft = widgets::Label(
      *widgets::Box(details, {.name = "CharsLeft", .position = {350, 100}, .size = {300, 40}}), {.fontSize = 24});
  popup->teamTypeSelector =
      TeamTypeSelector::Make(details, {.name = "TeamTypeSelector", .position = {0, -10}, .size = {400, 120}}, true);
  popup->nationSelector =
      TeamRows::MakeNationSelector(details, {.name = "NationSelector", .position = {-450, 20}, .size = {340, 60}});
  popup->languageSelector =
      TeamRows::MakeLanguageSelector(details, {.name = "LanguageSelector", .position = {-450, -60}, .size = {340, 60}});
  popup->bikePowerSelector =
      TeamRows::MakeBikePowerSelector(details, {.name = "BikePowerSelector", .position = {450, 20}, .size = {340, 60}});
  // The create button sits inside this section, so showing or hiding the section takes the button
  // with it.
  engine::RectTransform* ready =
      widgets::Box(details, {.name = "ReadySection", .position = {0, -200}, .size = {800, 140}});
  popup->readySection = &ready->gameObject();
  auto create = WidgetTemplates::BuildNormalizedButton(*ready, "CreateButton",
                                                       LocalizationManager::GetTranslation("Teams/Teams_create_create"),
                                                       NormalizedButton::Status::Disabled, {340, 100});
  popup->createButton = create.button;
  create.button->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickCreateTeam();
  });
  L::Button(details, {.name = "DetailsBack", .position = {-450, -280}, .size = {250, 90}},
            LocalizationManager::GetTranslation("Teams/Teams_create_back"))
      ->onClick.AddListener(next(1));

  L::Button(panel, {.name = "AbortButton", .anchor = {1, 1}, .position = {-70, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->OnClickAbortCreationProcess();
      });
  engine::RectTransform* loading = widgets::Box(
      panel, {.name = "Loading", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {400, 50}, .active = false});
  widgets::Label(*loading, {.fontSize = 28, .term = "General/Loading"});
  popup->loading = &loading->gameObject();
  return parts.root;
}

// Gives the sprite's name without its folder prefix: "LargeTeamIcons_wolf" becomes "wolf". A name
// that does not begin with the prefix comes back unchanged, and an unset sprite gives an empty
// string. The result is what the create request sends and what the logo's name term is built from.
std::string SpriteName(const engine::SpriteRef& s, std::string_view folder) {
  if (!s) return {};
  std::string n = s->name;
  const std::string prefix = std::string(folder) + "_";
  if (n.rfind(prefix, 0) == 0) n.erase(0, prefix.size());
  return n;
}

}  // namespace

// ---------------------------------------------------------------- palette

TeamColorsDataAsset TeamColorsDataAsset::Parse(const std::string& json) {
  TeamColorsDataAsset asset;
  // With exceptions turned off, malformed JSON yields a discarded value. That is no object either,
  // so the check below covers both cases and returns an empty palette.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    engine::Log::Error("Team colours: not a JSON object");
    return asset;
  }
  // A missing key or one that is not an array leaves the list empty without a log entry. A bad
  // entry within an array is logged and skipped, which moves the later colours up by one index.
  const auto read = [&doc](const char* key, std::vector<engine::Color>& out) {
    const auto found = doc.find(key);
    if (found == doc.end() || !found->is_array()) return;
    for (const auto& v : *found) {
      const auto c = v.is_string() ? ParseHex(v.get<std::string>()) : std::nullopt;
      if (c)
        out.push_back(*c);
      else
        engine::Log::Error(std::string("Team colours: an entry of ") + key + " is no RRGGBB or RRGGBBAA colour");
    }
  };
  read("teamBackgroundColors", asset.teamBackgroundColors);
  read("teamIconColors", asset.teamIconColors);
  return asset;
}

const TeamColorsDataAsset& TeamColorsDataAsset::Shipped() {
  // Read once, on the first call, and kept for the rest of the run. That goes for a failure too:
  // the empty palette is then what later callers get, without another attempt.
  static const TeamColorsDataAsset shipped = [] {
    const auto path = std::filesystem::path(engine::Application::ContentPath()) / kPaletteFile;
    // The error_code overloads report failure without throwing. A failed file_size returns the
    // largest possible value, so it falls under the size limit of 64 * 1024 = 65536 bytes and is
    // rejected as well.
    std::error_code ec;
    // A hand-written palette; anything larger is not one.
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > (64u << 10)) {
      engine::Log::Error("Team colours: cannot read " + path.string());
      return TeamColorsDataAsset{};
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str());
  }();
  return shipped;
}

// ---------------------------------------------------------------- swatch and circles

void TeamCreationColorButton::Init(engine::Color color, bool background, CreateTeamPopup* popup,
                                   engine::Transform& parent) {
  transform().SetParent(&parent, false);
  // The image is where the swatch's colour is stored, with no second copy. colorSquare must
  // therefore be set before Init, and tinting the image later would change the colour that gets
  // selected.
  if (colorSquare) colorSquare->color = color;
  teamPopup = popup;
  isBackgroundColor = background;
}

engine::Color TeamCreationColorButton::GetColor() const {
  return colorSquare ? colorSquare->color : engine::Color::white();
}

// Ignores a colour the other layer already has, so that a click cannot make the icon vanish
// against its background. With a red background chosen, the red icon swatch does nothing;
// RefreshLogoColors marks that same swatch with the padlock.
void TeamCreationColorButton::OnClickedButton() {
  if (!teamPopup) return;
  const engine::Color color = GetColor();
  if (isBackgroundColor) {
    if (CreateTeamPopup::SameColor(color, teamPopup->currentlySelectedIconColor)) return;
    teamPopup->OnColorBGButtonClicked(this, color);
  } else {
    if (CreateTeamPopup::SameColor(color, teamPopup->currentlySelectedBGColor)) return;
    teamPopup->OnColorIconButtonClicked(this, color);
  }
}

// n counts from 0 and the text from 1, so n = 1 of three circles lights the second and shows
// "2/3".
void CreateTeamSectionCircles::SetActiveSection(int n) {
  for (size_t i = 0; i < sectionCircles.size(); ++i)
    if (sectionCircles[i]) sectionCircles[i]->color = static_cast<int>(i) == n ? selectedColor : unselectedColor;
  if (sectionText) sectionText->SetText(std::to_string(n + 1) + "/" + std::to_string(sectionCircles.size()));
}

// ---------------------------------------------------------------- rules

bool CreateTeamPopup::SameColor(engine::Color a, engine::Color b) {
  // Compares the squared distance, so colours count as equal when they are less than 0.00001
  // apart. A single step in an 8-bit channel is 1/255, or about 0.0039, so two different palette
  // entries are not taken for one another while rounding noise is ignored.
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Splits at the first underscore: an icon uses the part before it, a background all that follows.
// "Wolf_Blue" as an icon gives "Teams/Teams_icon_wolf", and "Round_Shield_2" as a background gives
// "Teams/Teams_iconBackground_shield_2". Without an underscore the whole name is used, and an
// empty name leaves the bare prefix.
std::string CreateTeamPopup::LogoNameTerm(const std::string& imageName, bool icon) {
  const auto underscore = imageName.find('_');
  std::string part = underscore == std::string::npos ? imageName
                     : icon                          ? imageName.substr(0, underscore)
                                                     : imageName.substr(underscore + 1);
  for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (icon ? "Teams/Teams_icon_" : "Teams/Teams_iconBackground_") + part;
}

// ---------------------------------------------------------------- the popup

CreateTeamPopup* CreateTeamPopup::current() {
  // The loop serves to take the first popup found; it returns in its first pass, and an empty
  // result falls through to nullptr.
  for (CreateTeamPopup* p : engine::FindObjectsOfType<CreateTeamPopup>(false)) return p;
  return nullptr;
}

void CreateTeamPopup::RegisterTemplate() { UIResources::RegisterPopup<CreateTeamPopup>(&Build); }

// The range check covers an empty logo list as well as an index that has not been set to an entry
// yet; both give an empty name.
std::string CreateTeamPopup::iconName() const {
  return currentLogoIconIndex >= 0 && currentLogoIconIndex < static_cast<int>(logoIconList.size())
             ? SpriteName(logoIconList[static_cast<size_t>(currentLogoIconIndex)], "LargeTeamIcons")
             : std::string();
}

std::string CreateTeamPopup::backgroundName() const {
  return currentLogoBackgroundIndex >= 0 && currentLogoBackgroundIndex < static_cast<int>(logoBackgroundList.size())
             ? SpriteName(logoBackgroundList[static_cast<size_t>(currentLogoBackgroundIndex)], "LargeTeamBackgrounds")
             : std::string();
}

void CreateTeamPopup::Start() {
  Popup<CreateTeamPopup>::Start();
  Setup();
}

void CreateTeamPopup::Setup() {
  // A second run would append the logos and swatches again and register the validator listeners
  // twice.
  if (setUp_) return;
  setUp_ = true;
  if (padlock) padlock->gameObject().SetActive(false);
  // The large logos in name order, as the resources list them.
  const auto& logos = *TeamLogosList::Shipped();
  // Names are collected and sorted first and the large sprites loaded afterwards, so the index
  // order follows the names. The sort goes by character, which puts "Icon_10" before "Icon_2".
  // Entries that are unset or fail to load are left out, so the lists hold usable sprites.
  std::vector<std::string> icons, backgrounds;
  for (const auto& s : logos.logoIcons)
    if (s) icons.push_back(s->name);
  for (const auto& s : logos.logoBackgrounds)
    if (s) backgrounds.push_back(s->name);
  std::sort(icons.begin(), icons.end());
  std::sort(backgrounds.begin(), backgrounds.end());
  for (const auto& n : icons)
    if (auto s = TeamLogosList::LoadLarge("LargeTeamIcons", n)) logoIconList.push_back(s);
  for (const auto& n : backgrounds)
    if (auto s = TeamLogosList::LoadLarge("LargeTeamBackgrounds", n)) logoBackgroundList.push_back(s);
  // Besides moving each index one place to the left, with wraparound, these calls put the first
  // sprites into the preview. They need the lists filled above.
  ToggleLogoBackground(true);
  ToggleLogoIcon(true);

  const auto& palette = TeamColorsDataAsset::Shipped();
  const auto swatches = [this](const std::vector<engine::Color>& colors, bool background,
                               std::vector<TeamCreationColorButton*>& out) {
    engine::CanvasGroup* tab = colorTabs[background ? 1 : 0];
    if (!tab) return;
    auto& parent = *engine::AsRect(tab->transform());
    for (size_t i = 0; i < colors.size(); ++i) {
      const std::string n = (background ? "BackgroundColor_" : "IconColor_") + std::to_string(i);
      // Five to a row, 120 apart. Swatch 7 is in column 7 % 5 = 2 and row 7 / 5 = 1, so it sits at
      // x = -240 + 240 = 0 and y = 60 - 120 = -60.
      engine::Button* b = widgets::Button(parent, {.box = {.name = n,
                                                           .position = {-240.0f + 120.0f * static_cast<float>(i % 5),
                                                                        60.0f - 120.0f * static_cast<float>(i / 5)},
                                                           .size = {100, 100}},
                                                   .panel = {.color = colors[i], .raycastTarget = true, .plain = true},
                                                   .label = {.text = ""}});
      auto* swatch = b->gameObject().AddComponent<TeamCreationColorButton>();
      // Has to precede Init, which writes the colour through this pointer and skips it when null.
      swatch->colorSquare = b->gameObject().GetComponent<engine::Image>();
      swatch->Init(colors[i], background, this, parent);
      engine::Handle<TeamCreationColorButton> handle(swatch);
      b->onClick.AddListener([handle] {
        if (auto* s = handle.Get()) s->OnClickedButton();
      });
      out.push_back(swatch);
    }
  };
  swatches(palette.GetListOfTeamBackgroundColors(), true, iconBackgroundColorList);
  // The starting colours are chosen by simulated clicks, which run the same clash check as real
  // ones and also record the swatch for the selection square.
  if (!iconBackgroundColorList.empty()) iconBackgroundColorList.front()->OnClickedButton();
  swatches(palette.GetListOfTeamIconColors(), false, iconColorList);
  // The second icon colour, since the first would be refused if both palettes opened with the same
  // colour: the background has already taken its first entry by now.
  if (iconColorList.size() > 1) iconColorList[1]->OnClickedButton();

  if (charsLeft) {
    std::string text = LocalizationManager::GetTranslation("Teams/Teams_create_charactersLeft");
    LocalizationManager::ApplyLocalizationParams(
        text, {{"0", "0"}, {"1", std::to_string(messageInput ? messageInput->characterLimit : 0)}});
    charsLeft->SetText(text);
  }
  if (nameNextButton) nameNextButton->SetStatus(NormalizedButton::Status::Disabled);
  if (loading) loading->SetActive(false);
  for (auto* g : colorTabs) SetGroup(g, 0, false);
  // The first step appears at full alpha at once, without a fade, and is the one group that
  // accepts input.
  for (size_t i = 0; i < stepTabs.size(); ++i) SetGroup(stepTabs[i], i == 0 ? 1.0f : 0.0f, i == 0);
  // Fills a translated text's single parameter, "0", and does nothing for a label that was not
  // built.
  const auto param = [](engine::Text* label, const char* term, const std::string& value) {
    if (!label) return;
    std::string text = LocalizationManager::GetTranslation(term);
    LocalizationManager::ApplyLocalizationParams(text, {{"0", value}});
    label->SetText(text);
  };
  param(youCanCreateYourOwnTeamText, "Teams/Teams_create_youCanCreate", std::to_string(levelNeeded));
  param(teamCreationFeeText, "Teams/Teams_create_fee", std::to_string(costToCreateNewTeam.soft));
  ShowStepTab(0);
  if (nameNextButton) nameNextButton->SetInteractable(false);
  engine::Handle<CreateTeamPopup> self(this);
  if (nameValidator)
    nameValidator->onValidityChanged.AddListener([self](bool valid) {
      auto* p = self.Get();
      if (!p || !p->nameNextButton) return;
      p->nameNextButton->SetStatus(valid ? NormalizedButton::Status::Proceed : NormalizedButton::Status::Disabled);
      p->nameNextButton->SetInteractable(valid);
    });
  if (readySection) readySection->SetActive(false);
  if (createButton) createButton->SetInteractable(false);
  if (messageValidator)
    messageValidator->onValidityChanged.AddListener([self](bool valid) {
      auto* p = self.Get();
      if (!p) return;
      // Remembered so that ShowLoading can restore the right button status after a request,
      // without asking the validator again.
      p->messageValid_ = valid;
      if (p->readySection) p->readySection->SetActive(valid);
      if (p->createButton)
        p->createButton->SetStatus(valid ? NormalizedButton::Status::Positive : NormalizedButton::Status::Disabled);
    });
}

// Takes the number of the step to show, not a direction, and so serves the Back buttons too.
void CreateTeamPopup::OnClickNextStep(int step) { ShowStepTab(step); }

// Selects a step and leaves the visible change to Update. Choosing the step already shown starts
// no fade.
void CreateTeamPopup::ShowStepTab(int step) {
  if (step != currentlySelectedStep) {
    stepFading_ = true;
    // While fading, all groups block raycasts but none is interactable, so clicks are swallowed
    // and a quick second click cannot hit a button on the step that is leaving. Update hands input
    // to the selected step when the fade is over.
    for (auto* g : stepTabs)
      if (g) {
        g->blocksRaycasts = true;
        g->interactable = false;
      }
  }
  // Must follow the comparison above, which would otherwise find no change and start no fade.
  currentlySelectedStep = step;
  if (circles) circles->SetActiveSection(step);
  // Entering the logo step resets it to the icon tab, also when the player comes back from the
  // last step.
  if (step == 1) OnClickShowSelectLogoIconTab();
}

void CreateTeamPopup::OnClickShowSelectLogoIconTab() {
  if (iconTabButton) iconTabButton->SetSelected(true);
  if (backgroundTabButton) backgroundTabButton->SetSelected(false);
  if (currentlySelectedColorTab != 0) {
    colorFading_ = true;
    // Passes each group its present alpha, so that input switches over at once while the fade goes
    // on from where it stands, even if the tabs are switched again halfway through.
    SetGroup(colorTabs[0], colorTabs[0] ? colorTabs[0]->alpha : 0, true);
    SetGroup(colorTabs[1], colorTabs[1] ? colorTabs[1]->alpha : 0, false);
  }
  currentlySelectedColorTab = 0;
  if (colorHeader) colorHeader->SetText(LocalizationManager::GetTranslation("Teams/Teams_create_chooseIconColor"));
  // The redraw waits for the next Update, which clears the flag. Several requests before then cost
  // one redraw.
  refreshAtFrameEnd_ = true;
}

// The mirror image of OnClickShowSelectLogoIconTab; a change to one of them normally belongs in
// the other too.
void CreateTeamPopup::OnClickShowSelectBGIconTab() {
  if (backgroundTabButton) backgroundTabButton->SetSelected(true);
  if (iconTabButton) iconTabButton->SetSelected(false);
  if (currentlySelectedColorTab != 1) {
    colorFading_ = true;
    SetGroup(colorTabs[1], colorTabs[1] ? colorTabs[1]->alpha : 0, true);
    SetGroup(colorTabs[0], colorTabs[0] ? colorTabs[0]->alpha : 0, false);
  }
  currentlySelectedColorTab = 1;
  if (colorHeader)
    colorHeader->SetText(LocalizationManager::GetTranslation("Teams/Teams_create_chooseBackgroundColor"));
  refreshAtFrameEnd_ = true;
}

// The arrows act on the layer whose tab is selected. If the icon tab is not selected, the
// background is stepped.
void CreateTeamPopup::OnClickToggleLogo(bool left) {
  if (iconTabButton && iconTabButton->IsSelected())
    ToggleLogoIcon(left);
  else
    ToggleLogoBackground(left);
}

void CreateTeamPopup::ToggleLogoIcon(bool left) {
  const int n = static_cast<int>(logoIconList.size());
  if (n == 0) return;
  // Adding n between the two remainders is needed because % keeps the sign in C++. With 5 icons,
  // left from 0 gives -1 % 5 = -1, then -1 + 5 = 4, the last one. Right from 4 gives 5 % 5 = 0.
  currentLogoIconIndex = ((currentLogoIconIndex + (left ? -1 : 1)) % n + n) % n;
  if (previewIcon) previewIcon->sprite = logoIconList[static_cast<size_t>(currentLogoIconIndex)];
  RefreshLogoColors();
}

void CreateTeamPopup::ToggleLogoBackground(bool left) {
  const int n = static_cast<int>(logoBackgroundList.size());
  // An empty list must return here, as the remainder by zero below is undefined.
  if (n == 0) return;
  currentLogoBackgroundIndex = ((currentLogoBackgroundIndex + (left ? -1 : 1)) % n + n) % n;
  if (previewBackground)
    previewBackground->sprite = logoBackgroundList[static_cast<size_t>(currentLogoBackgroundIndex)];
  RefreshLogoColors();
}

void CreateTeamPopup::OnColorBGButtonClicked(TeamCreationColorButton* swatch, engine::Color color) {
  currentlySelectedBGColor = color;
  // The swatch is kept along with the colour because the selection square needs its position,
  // which cannot be told from the colour.
  currentlySelectedTeamLogoBackgroundButton = swatch;
  RefreshLogoColors();
}

void CreateTeamPopup::OnColorIconButtonClicked(TeamCreationColorButton* swatch, engine::Color color) {
  currentlySelectedIconColor = color;
  currentlySelectedTeamLogoIconButton = swatch;
  RefreshLogoColors();
}

// Redraws the logo step from the stored selections and changes none of them, so it can be called
// at any time and repeatedly. Each method that changes a logo, a colour or a tab either calls it
// or sets refreshAtFrameEnd_.
void CreateTeamPopup::RefreshLogoColors() {
  if (previewBackground) previewBackground->color = currentlySelectedBGColor;
  if (previewIcon) previewIcon->color = currentlySelectedIconColor;
  const bool iconSelected = iconTabButton && iconTabButton->IsSelected();
  if (logoNameText) {
    const std::string image = iconSelected ? iconName() : backgroundName();
    logoNameText->SetText(LocalizationManager::GetTranslation(LogoNameTerm(image, iconSelected)));
  }
  // Adds the tab's position to the swatch's, since the marker lives one level higher. Swatch 7 at
  // (0, -60) in a tab at (250, 40) gives (250, -20), and the fixed shift then makes it (250, -50).
  const auto place = [](engine::RectTransform* marker, TeamCreationColorButton* on) {
    if (!marker || !on) return;
    auto* rect = engine::AsRect(on->transform());
    auto* parent = engine::AsRect(on->transform().parent() ? *on->transform().parent() : on->transform());
    if (rect && parent)
      marker->SetAnchoredPosition(parent->anchoredPosition() + rect->anchoredPosition() + engine::Vector2{0, -30});
  };
  // If neither tab is selected, the square stays where it is.
  if (iconSelected && currentlySelectedTeamLogoIconButton)
    place(selectionSquare, currentlySelectedTeamLogoIconButton);
  else if (!iconSelected && backgroundTabButton && backgroundTabButton->IsSelected() &&
           currentlySelectedTeamLogoBackgroundButton)
    place(selectionSquare, currentlySelectedTeamLogoBackgroundButton);
  // Hidden first and shown again on a match, so it does not linger on an old swatch when the other
  // layer's colour is missing from this palette.
  if (padlock) padlock->gameObject().SetActive(false);
  const auto& layer = iconSelected ? iconColorList : iconBackgroundColorList;
  const engine::Color other = iconSelected ? currentlySelectedBGColor : currentlySelectedIconColor;
  // The locked swatch is the one in the visible palette whose colour the other layer is using. The
  // loop does not stop at a match, so with duplicate colours the last one gets the padlock.
  for (TeamCreationColorButton* swatch : layer)
    if (swatch && SameColor(swatch->GetColor(), other) && padlock) {
      place(padlock, swatch);
      padlock->gameObject().SetActive(true);
    }
}

// Gives the index of the padlocked swatch within the visible palette, or -1 while the padlock is
// hidden. It repeats the search of RefreshLogoColors and likewise keeps the last match; the two
// must stay in step for StatusLine to report what is on screen.
int CreateTeamPopup::padlockIndex() const {
  if (!padlock || !padlock->gameObject().activeSelf()) return -1;
  const bool iconSelected = iconTabButton && iconTabButton->IsSelected();
  const auto& layer = iconSelected ? iconColorList : iconBackgroundColorList;
  const engine::Color other = iconSelected ? currentlySelectedBGColor : currentlySelectedIconColor;
  int found = -1;
  for (size_t i = 0; i < layer.size(); ++i)
    if (layer[i] && SameColor(layer[i]->GetColor(), other)) found = static_cast<int>(i);
  return found;
}

// Parameter 0 is the number typed so far, not the number remaining: "abc" gives 3, next to the
// limit of 200. size() counts bytes, which equals characters for the plain ASCII set the message
// validator lists.
void CreateTeamPopup::OnTeamMessageChanged(const std::string& text) {
  if (!charsLeft) return;
  std::string t = LocalizationManager::GetTranslation("Teams/Teams_create_charactersLeft");
  LocalizationManager::ApplyLocalizationParams(
      t, {{"0", std::to_string(text.size())}, {"1", std::to_string(messageInput ? messageInput->characterLimit : 0)}});
  charsLeft->SetText(t);
}

// While loading, the button takes the Negative status. Afterwards it returns to what the message's
// validity calls for, not simply to the status it had before.
void CreateTeamPopup::ShowLoading(bool show) {
  if (loading) loading->SetActive(show);
  if (!createButton) return;
  createButton->SetStatus(show            ? NormalizedButton::Status::Negative
                          : messageValid_ ? NormalizedButton::Status::Positive
                                          : NormalizedButton::Status::Disabled);
}

void CreateTeamPopup::OnClickCreateTeam() {
  if (!nameInput || nameInput->text().empty()) {
    engine::Log::Warning("No team name given");
    return;
  }
  // A player who is short of the fee is sent to the store offers and nothing is requested. This
  // popup is not closed, so the entries made so far remain.
  if (!PlayerData().wallet().CanAfford(costToCreateNewTeam)) {
    if (ShowStoreOffersPopup* store = ShowStoreOffersPopup::Open()) store->InitBuyMoreSoftCurrency();
    return;
  }
  // A selector that is absent or has nothing chosen falls back to an empty string or 0, and the
  // request still goes out.
  const auto nation = nationSelector ? nationSelector->selectedNation() : nullptr;
  const std::string country = nation ? nation->id : std::string();
  const std::string language =
      languageSelector ? languageSelector->selectedLanguage().value_or(std::string()) : std::string();
  const int type = teamTypeSelector ? teamTypeSelector->selectedTeamType() : 0;
  const int minimumPower = bikePowerSelector ? bikePowerSelector->selectedBikePower() : 0;
  const std::string name = Trim(nameInput->text());
  // The trimmed name is the one sent, so it is checked again: " ab" has three characters as typed
  // but is below the minimum of 3 once trimmed.
  if (nameValidator && !nameValidator->IsTextValid(name)) return;
  if (!teamManagement) return;
  // Comes before the request, since a callback that ran straight away would otherwise be followed
  // by a loading state that nothing ends.
  ShowLoading(true);
  engine::Handle<CreateTeamPopup> self(this);
  // Copied so that the callback charges the price that was checked above and does not need the
  // popup to find it.
  const Price price = costToCreateNewTeam;
  teamManagement->CreateTeam(name, iconName(), backgroundName(), country, language, type,
                             messageInput ? messageInput->text() : std::string(), currentlySelectedBGColor,
                             currentlySelectedIconColor, minimumPower,
                             [self, price](std::optional<ZarnNet::API::Keltrin::Team> team) {
                               if (auto* p = self.Get()) p->ShowLoading(false);
                               // No team means the creation failed: the popup stays open with its
                               // loading state ended, and nothing is paid.
                               if (!team) return;
                               // May close the popup, so the lines after it use just the copied
                               // price and the player's data. They stand outside the handle check
                               // on purpose of order: the fee is due for a created team even if
                               // the popup went away while the request was running.
                               if (auto* p = self.Get()) p->OnClickOKOnSuccessfulCreation();
                               Wallet& wallet = PlayerData().wallet();
                               wallet.Pay(price);
                               wallet.Save();
                             });
}

void CreateTeamPopup::OnClickCheckIfTeamExists() {
  const std::string name = nameInput ? nameInput->text() : std::string();
  if (name.empty()) {
    engine::Log::Error("No team name given");
    return;
  }
  if (teamManagement) teamManagement->CheckIfTeamExists(name);
}

void CreateTeamPopup::OnClickOKOnSuccessfulCreation() {
  Close();
  // The id comes from the player's data and not from the callback's team, so the player's data has
  // to hold the new team before this is called.
  const std::string id = PlayerData().teams.data.teamId.str();
  if (TeamMenu* menu = TeamMenu::Open()) menu->Init(id);
}

void CreateTeamPopup::ShowCancelTab() {
  const std::string message =
      LocalizationManager::GetTranslation("Teams/Teams_create_informationWontBeSaved") + "\n\n<b>" +
      LocalizationManager::GetTranslation("Teams/Teams_create_wouldYouLikeToExitCreation") + "</b>";
  engine::Handle<CreateTeamPopup> self(this);
  // The button texts are "stay" for Yes and "exit" for No, so it is the answer No that closes the
  // popup below. Swapping the texts without the check would reverse the meaning.
  GenericPopup::ShowNonLocalized(DialogType::YesNo,
                                 LocalizationManager::GetTranslation("Teams/Teams_create_exitTeamCreation"), message,
                                 LocalizationManager::GetTranslation("Teams/Teams_create_stay"),
                                 LocalizationManager::GetTranslation("Teams/Teams_create_exit"))
      .Done([self](int32_t answer) {
        if (answer == static_cast<int32_t>(DialogResult::No))
          if (auto* p = self.Get()) p->Close();
      });
}

void CreateTeamPopup::Update() {
  Popup<CreateTeamPopup>::Update();
  const float dt = engine::Time::deltaTime();
  // Moves each step's alpha towards its target in a straight line. At a speed of 4 and a frame of
  // 0.05 seconds that is 0.2 per frame, or about five frames from hidden to shown.
  if (stepFading_) {
    bool done = true;
    for (size_t i = 0; i < stepTabs.size(); ++i) {
      engine::CanvasGroup* g = stepTabs[i];
      if (!g) continue;
      const float target = static_cast<int>(i) == currentlySelectedStep ? 1.0f : 0.0f;
      const float step = stepFadeSpeed * dt;
      // The clamp does more than limit the range: it makes alpha land on exactly 0 or 1, which the
      // plain comparison with target relies on to detect the end.
      g->alpha = std::clamp(g->alpha < target ? g->alpha + step : g->alpha - step, 0.0f, 1.0f);
      if (g->alpha != target) done = false;
    }
    if (done) {
      stepFading_ = false;
      // Ends the lock set by ShowStepTab. Just the selected step gets input back; the others must
      // stop blocking raycasts, since they still cover the same area at alpha 0.
      for (size_t i = 0; i < stepTabs.size(); ++i)
        if (stepTabs[i]) {
          const bool live = static_cast<int>(i) == currentlySelectedStep;
          stepTabs[i]->blocksRaycasts = live;
          stepTabs[i]->interactable = live;
        }
    }
  }
  // The same fade for the two colour tabs. No input is handed over at the end, as SetGroup already
  // did that when the tab was switched.
  if (colorFading_) {
    bool done = true;
    for (int i = 0; i < 2; ++i) {
      engine::CanvasGroup* g = colorTabs[static_cast<size_t>(i)];
      if (!g) continue;
      const float target = i == currentlySelectedColorTab ? 1.0f : 0.0f;
      const float step = colorFadeSpeed * dt;
      g->alpha = std::clamp(g->alpha < target ? g->alpha + step : g->alpha - step, 0.0f, 1.0f);
      if (g->alpha != target) done = false;
    }
    colorFading_ = !done;
  }
  // Runs after the tab's selected state has been set by the click, so the name, square and padlock
  // are drawn for the new tab.
  if (refreshAtFrameEnd_) {
    refreshAtFrameEnd_ = false;
    RefreshLogoColors();
  }
}

// Sums up the popup's state in one line of text. The step counts from 0, the padlock field is -1
// when no swatch is locked, and the last word is "none" if there is no create button.
std::string CreateTeamPopup::StatusLine() const {
  const auto status = createButton ? kStatusNames[static_cast<int>(createButton->status)] : "none";
  return "createteam step " + std::to_string(currentlySelectedStep) + " logo " + iconName() + " " + backgroundName() +
         " bg " + TeamManagement::ColorToHex(currentlySelectedBGColor) + " icon " +
         TeamManagement::ColorToHex(currentlySelectedIconColor) + " padlock " + std::to_string(padlockIndex()) +
         " create " + status;
}
