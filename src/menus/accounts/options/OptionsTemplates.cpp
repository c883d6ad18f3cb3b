// The options popups' layouts in code: the options popup with its pages, the sound popup, the
// redeem-code popup, the account deletion and the social options.
#include "menus/accounts/options/OptionsTemplates.h"

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/accounts/NeedHelpPopup.h"
#include "menus/accounts/options/AccountOptions.h"
#include "menus/accounts/options/ConfigureButtons.h"
#include "menus/accounts/options/DeleteAccountPopup.h"
#include "menus/accounts/options/OptionsPopup.h"
#include "menus/accounts/options/RedeemCodePopup.h"
#include "menus/accounts/options/SettingsOptions.h"
#include "menus/accounts/options/SocialOptionsPopup.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/framework/UISpinnerAnimation.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/MenuButton.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/DropdownBox.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace L = PopupLayout;
using engine::Vector2;

namespace {

// The label receives a finished string and not the term, so its wording is that of the moment the
// popup was built.
std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }

// Shared by the dropdowns and the normal state of both text fields, so a change here recolours
// them together.
constexpr engine::Color kRow{0.25f, 0.3f, 0.4f, 1};

// A null term leaves the label empty, for texts that are filled in later, such as the game version
// or the volume values. The text starts left-aligned; callers that want it centred set the
// alignment on the returned label.
engine::Text* RowLabel(engine::RectTransform& parent, const char* name, Vector2 at, Vector2 size, const char* term,
                       float fontSize = 34) {
  engine::Text* label = widgets::Label(*widgets::Box(parent, {.name = name, .position = at, .size = size}),
                                       {.fontSize = fontSize, .text = term ? T(term) : std::string()});
  label->alignment = engine::TextAnchor::MiddleLeft;
  return label;
}

// A toggle row: a box with its check, the row's label to its right; the whole row takes the press.
engine::Toggle* OptionToggle(engine::RectTransform& parent, const char* name, Vector2 at, const char* term,
                             engine::Text** labelOut = nullptr) {
  engine::RectTransform* row = widgets::Box(parent, {.name = name, .position = at, .size = {620, 80}});
  // A transparent image draws nothing but gives the row a graphic to be hit over its full 620 x
  // 80. Without it a press between the box and the end of the label would have nothing to land on.
  row->gameObject().AddComponent<engine::Image>()->color = engine::Color::clear();
  auto* toggle = row->gameObject().AddComponent<engine::Toggle>();
  engine::RectTransform* box =
      widgets::Box(*row, {.name = "Box", .anchor = {0, 0.5f}, .position = {40, 0}, .size = {64, 64}});
  widgets::Panel(*box, {.color = {0.85f, 0.88f, 0.95f, 1}, .plain = true});
  // The row's own image is invisible, so the toggle's state colours go to the box instead. The box
  // is dressed first because its image has to exist before it can be fetched here.
  toggle->targetGraphic = box->gameObject().GetComponent<engine::Image>();
  // SocialOptionsPopup::Build finds this object by the path "Box/Check", so renaming either box
  // here has to be repeated there.
  engine::RectTransform* check = widgets::Box(*box, {.name = "Check", .size = {42, 42}});
  toggle->graphic = widgets::Panel(*check, {.color = {0.2f, 0.68f, 0.3f, 1}, .plain = true});
  // The toggle and its check are brought to the same state by hand: off without raising
  // onValueChanged, and the check object inactive to match.
  toggle->SetIsOnWithoutNotify(false);
  check->gameObject().SetActive(false);
  // Measured from the row's left edge, the box covers 8 to 72 and the label 130 to 610 of 620, so
  // a longer text has about 480 units before it reaches the row's end.
  engine::Text* label = RowLabel(*row, "Label", {60, 0}, {480, 80}, term, 32);
  // Optional output: the performance mode toggle is the one caller that keeps its label, the
  // others pass nothing.
  if (labelOut) *labelOut = label;
  return toggle;
}

// A slider row: its label, the track, fill and handle.
engine::Slider* OptionSlider(engine::RectTransform& parent, const char* name, Vector2 at, const char* term) {
  // Relative to the given point, the label covers -580 to -260 and the track -200 to 320, so the
  // point is neither one's centre. The temporary string behind c_str() lives until the end of this
  // statement, which covers the call.
  RowLabel(parent, (std::string(name) + "Label").c_str(), {at.x - 420, at.y}, {320, 70}, term, 32);
  engine::RectTransform* track = widgets::Box(parent, {.name = name, .position = {at.x + 60, at.y}, .size = {520, 36}});
  // The track alone is marked as a raycast target. It also carries the Slider, so presses on the
  // fill or the handle's overlap reach the object that handles them.
  widgets::Panel(*track, {.color = {0.3f, 0.33f, 0.4f, 1}, .raycastTarget = true, .plain = true});
  engine::RectTransform* fill = widgets::Box(*track, {.name = "Fill", .anchor = {0, 0.5f}, .size = {0, 36}});
  // Anchor and pivot both sit on the left edge, so whatever width the fill gets extends to the
  // right. With a centred pivot it would spread to both sides of that edge.
  fill->SetPivot({0, 0.5f});
  widgets::Panel(*fill, {.color = {0.35f, 0.7f, 1.0f, 1}, .plain = true});
  engine::RectTransform* handle = widgets::Box(*track, {.name = "Handle", .anchor = {0, 0.5f}, .size = {48, 64}});
  widgets::Panel(*handle, {.color = engine::Color::white(), .plain = true});
  auto* slider = track->gameObject().AddComponent<engine::Slider>();
  // The slider moves nothing until it knows its two parts, so both are handed over before the row
  // is returned. Range and value are left at the component's defaults here.
  slider->fillRect = fill;
  slider->handleRect = handle;
  return slider;
}

// A dropdown row of the popup look: its label and the dropdown.
engine::Dropdown* OptionDropdown(engine::RectTransform& parent, const char* name, Vector2 at, const char* term,
                                 const std::vector<std::string>& options) {
  // Relative to the given point, the label covers -480 to -180 and the dropdown -80 to 280.
  RowLabel(parent, (std::string(name) + "Label").c_str(), {at.x - 330, at.y}, {300, 70}, term, 30);
  engine::Dropdown* d = widgets::Dropdown(
      *widgets::Box(parent, {.name = name, .position = {at.x + 100, at.y}, .size = {360, 70}}), {.color = kRow});
  // The order of the options is a contract: onValueChanged reports a position in this list, not a
  // text.
  d->AddOptions(options);
  return d;
}

// A page stretched over the panel below its header, with its title in the header.
template <class P>
P* Page(engine::RectTransform& panel, const char* name, const char* titleTerm) {
  // Children of a page are placed from the page's centre, which the 140 inset moves 70 below the
  // centre of the panel. The same y therefore means different heights on a page and on the panel.
  engine::RectTransform* rt = widgets::Box(panel, {.name = name, .stretch = widgets::Insets{.top = 140}});
  auto* page = rt->gameObject().template AddComponent<P>();
  if (titleTerm) {
    // The title is a child of the panel, since the header lies outside the page's own area: it
    // takes 20 to 120 of the 140 units at the top. Switching the page object off therefore doesn't
    // hide its title. The page gets the title in optionTitleText and has to switch it itself,
    // which is why it starts hidden.
    engine::Text* title = widgets::Label(
        *widgets::Box(
            panel,
            {.name = std::string(name) + "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {900, 100}}),
        {.fontSize = 52, .bold = true, .text = T(titleTerm)});
    page->optionTitleText = &title->gameObject();
    title->gameObject().SetActive(false);
  }
  return page;
}

engine::Button* PageButton(engine::RectTransform& parent, const char* name, Vector2 at, const char* term,
                           std::function<void()> onClick, Vector2 size = {440, 96}) {
  // The listeners passed in capture raw popup or page pointers, so a button has to stay inside the
  // tree of the object it calls. The text is translated here; callers pass the term.
  engine::Button* b = L::Button(parent, {.name = name, .position = at, .size = size}, T(term));
  b->onClick.AddListener(std::move(onClick));
  return b;
}

DraggableButton* Copy(engine::RectTransform& screen, const char* name, const char* print, const char* term,
                      Vector2 size, engine::Color colour) {
  // No position is given, so the copy sits at the bottom middle of the screen until something
  // places it. Its coordinates are those of the race screen, x from the centre and y from the
  // bottom.
  engine::RectTransform* rt = widgets::Box(screen, {.name = name, .anchor = {0.5f, 0}, .size = size});
  widgets::Panel(*rt, {.sprite = "round_button", .color = colour, .fallbackColor = colour});
  auto* b = rt->gameObject().AddComponent<DraggableButton>();
  // The term is stored untranslated here, unlike in the other builders. It can be shared, as the
  // two lean buttons do, while the print name differs for each copy.
  b->localizationKey = term;
  b->printName = print;
  return b;
}

void BuildMainPage(OptionsPopup* popup, engine::RectTransform& panel) {
  auto* page = Page<PageOptions>(panel, "MainPage", "Popup/OptionsPopup/Title");
  // The fields are filled as the widgets are made. Buttons the popup has to reach again are kept,
  // the rest are known only through their listeners.
  popup->mainPage = page;
  engine::RectTransform& rt = *engine::AsRect(page->transform());
  // The first nine buttons form a grid with columns at -480, 0 and 480 and rows at 250, 130 and
  // 10. At 440 x 96 each, that leaves gaps of 40 across and 24 down, so a larger button size needs
  // wider steps.
  popup->accountButton =
      PageButton(rt, "AccountButton", {-480, 250}, "Popup/OptionsPopup/Account", [popup] { popup->OnClickAccount(); });
  PageButton(rt, "ControlsButton", {0, 250}, "Popup/OptionsPopup/Controls", [popup] { popup->OnClickControls(); });
  PageButton(rt, "SettingsButton", {480, 250}, "Popup/OptionsPopup/Settings", [popup] { popup->OnClickSettings(); });
  PageButton(rt, "CreditsButton", {-480, 130}, "Popup/OptionsPopup/Credits", [popup] { popup->OnClickCredits(); });
  PageButton(rt, "SupportButton", {0, 130}, "Popup/OptionsPopup/Support", [popup] { popup->OnClickSupport(); });
  popup->restorePurchasesButton =
      PageButton(rt, "RestorePurchasesButton", {480, 130}, "Popup/OptionsPopup/RestorePurchases",
                 [popup] { popup->OnClickRestorePurchases(); });
  // The restore button ends at x 700 and the spinner starts at 708, so both can be visible side by
  // side. The popup keeps the spinner's object to switch it on and off without touching the
  // button.
  engine::RectTransform* spinner =
      widgets::Box(rt, {.name = "RestoreSpinner", .position = {740, 130}, .size = {64, 64}});
  widgets::Panel(*spinner,
                 {.sprite = "spinner", .color = engine::Color::white(), .fallbackColor = engine::Color::white()});
  spinner->gameObject().AddComponent<UISpinnerAnimation>();
  popup->restorePurchasesSpinningIcon = &spinner->gameObject();
  PageButton(rt, "TermsButton", {-480, 10}, "Popup/OptionsPopup/TermsOfService",
             [popup] { popup->OnClickTermsOfService(); });
  PageButton(rt, "PrivacyButton", {0, 10}, "Popup/OptionsPopup/PrivacyPolicy",
             [popup] { popup->OnClickPrivacyPolicy(); });
  engine::Button* codes = PageButton(rt, "RedeemCodeButton", {480, 10}, "Popup/OptionsPopup/RedeemCode",
                                     [popup] { popup->OnClickRedeemCode(); });
  popup->eventCodesButton = &codes->gameObject();
  // Both consent buttons are built, side by side below the grid. ConsentButtonStates never sets
  // give and withdraw together, and it can set neither, so this row may hold one button or be
  // empty.
  popup->giveConsentButton = PageButton(rt, "GiveConsentButton", {-240, -110}, "Popup/OptionsPopup/GiveConsent",
                                        [popup] { popup->OnClickGiveConsentButton(); });
  popup->withdrawConsentButton =
      PageButton(rt, "WithdrawConsentButton", {240, -110}, "Popup/OptionsPopup/WithdrawConsent",
                 [popup] { popup->OnClickWithdrawConsentButton(); });
  popup->doNotSellToggle = OptionToggle(rt, "DoNotSellToggle", {0, -220}, "Popup/OptionsPopup/DoNotSell");
  // Added after OptionToggle has set the starting state, so building the page can't be taken for a
  // choice by the player.
  popup->doNotSellToggle->onValueChanged.AddListener([popup](bool on) { popup->OnToggleDoNotSell(on); });
  popup->gameVersion = RowLabel(rt, "GameVersion", {0, -320}, {1200, 60}, nullptr, 28);
  popup->gameVersion->alignment = engine::TextAnchor::MiddleCenter;
}

void BuildSettingsPage(OptionsPopup* popup, engine::RectTransform& panel) {
  auto* page = Page<SettingsOptions>(panel, "SettingsPage", "Popup/OptionsPopup/Settings");
  popup->settingsPage = page;
  engine::RectTransform& rt = *engine::AsRect(page->transform());
  page->masterSlider = OptionSlider(rt, "MasterSlider", {-300, 270}, "Popup/OptionsPopup/MasterVolume");
  page->soundEffectsSlider = OptionSlider(rt, "SoundEffectsSlider", {-300, 180}, "Popup/OptionsPopup/SoundEffects");
  page->menuMusicSlider = OptionSlider(rt, "MenuMusicSlider", {-300, 90}, "Popup/OptionsPopup/MenuMusic");
  page->raceMusicSlider = OptionSlider(rt, "RaceMusicSlider", {-300, 0}, "Popup/OptionsPopup/RaceMusic");
  // The page's handlers receive the slider's new value directly. The sound popup has its own
  // handlers for the two music volumes, which take no argument and have to read the slider.
  page->masterSlider->onValueChanged.AddListener([page](float v) { page->OnChangeMasterVolume(v); });
  page->soundEffectsSlider->onValueChanged.AddListener([page](float v) { page->OnChangeSoundEffects(v); });
  page->menuMusicSlider->onValueChanged.AddListener([page](float v) { page->OnChangeMenuMusic(v); });
  page->raceMusicSlider->onValueChanged.AddListener([page](float v) { page->OnChangeRaceMusic(v); });
  page->batterySaverModeToggle =
      OptionToggle(rt, "BatterySaverToggle", {-420, -100}, "Popup/OptionsPopup/BatterySaver");
  // The label is kept along with the toggle, so the page can change its text or look later.
  page->performanceModeToggle = OptionToggle(rt, "PerformanceModeToggle", {-420, -190},
                                             "Popup/OptionsPopup/PerformanceMode", &page->performanceModeText);
  page->batterySaverModeToggle->onValueChanged.AddListener([page](bool on) { page->OnToggleBatterySaverMode(on); });
  page->performanceModeToggle->onValueChanged.AddListener([page](bool on) { page->OnTogglePerformanceMode(on); });
  // One list serves the four quality dropdowns, so an index means the same level in each: 0 low, 1
  // medium, 2 high, 3 ultra. Inserting a level in the middle would shift the meaning of the
  // indices after it.
  const std::vector<std::string> levels = {T("Popup/OptionsPopup/GraphicsLow"), T("Popup/OptionsPopup/GraphicsMedium"),
                                           T("Popup/OptionsPopup/GraphicsHigh"), T("Popup/OptionsPopup/GraphicsUltra")};
  page->qualityDropdown =
      OptionDropdown(rt, "QualityDropdown", {420, 270}, "Popup/OptionsPopup/GraphicsQuality", levels);
  page->sledDropdown = OptionDropdown(rt, "SledDropdown", {420, 180}, "Popup/OptionsPopup/GraphicsSled", levels);
  page->particlesDropdown =
      OptionDropdown(rt, "ParticlesDropdown", {420, 90}, "Popup/OptionsPopup/GraphicsParticles", levels);
  // Track details stop at high: the first three levels are offered, so index 3 can't be picked
  // here although it is valid in the other three dropdowns.
  page->trackDetailsDropdown = OptionDropdown(rt, "TrackDetailsDropdown", {420, 0}, "Popup/OptionsPopup/GraphicsTrack",
                                              {levels[0], levels[1], levels[2]});
  page->colorCorrectionToggle = OptionToggle(rt, "ColorToggle", {420, -100}, "Popup/OptionsPopup/GraphicsColour");
  page->fxaaToggle = OptionToggle(rt, "FXAAToggle", {420, -190}, "Popup/OptionsPopup/GraphicsFXAA");
  // All six graphics controls share one handler that isn't told which of them changed or to what.
  // It has to read the controls through the page's fields, and setting any of them with
  // notification calls it once per control.
  for (engine::Dropdown* d :
       {page->qualityDropdown, page->sledDropdown, page->particlesDropdown, page->trackDetailsDropdown})
    d->onValueChanged.AddListener([page](int) { page->OnChangeGraphics(); });
  for (engine::Toggle* t : {page->colorCorrectionToggle, page->fxaaToggle})
    t->onValueChanged.AddListener([page](bool) { page->OnChangeGraphics(); });
}

void BuildControlsPage(OptionsPopup* popup, engine::RectTransform& panel) {
  auto* page = Page<ConfigureButtons>(panel, "ControlsPage", "Popup/OptionsPopup/Controls");
  popup->controlsPage = page;
  engine::RectTransform& rt = *engine::AsRect(page->transform());
  // The page takes the presses over its area; the copies draw only.
  rt.gameObject().AddComponent<engine::Image>()->color = engine::Color::clear();
  // The race screen at 0.55 of its size: positions in its units, x from the centre, y from the bottom.
  engine::RectTransform* screen = widgets::Box(rt, {.name = "RaceScreen", .position = {0, 40}, .size = {1920, 1080}});
  // The pivot goes to the bottom edge so that the copies can be measured from there, and the
  // position is then restated for the new pivot. Scaled by 0.55, the screen is 1056 x 594; centred
  // at 40 its bottom lies at 40 - 297 = -257, and its top at 337. A change of the scale needs a
  // new position too.
  screen->SetPivot({0.5f, 0});
  screen->SetAnchoredPosition({0, -257});
  screen->SetLocalScale({0.55f, 0.55f, 1});
  widgets::Panel(*screen, {.color = {0.12f, 0.15f, 0.2f, 1}, .plain = true});
  page->rect = screen;
  // Anchored to the bottom middle with its centre 540 up, this area covers exactly the 1920 x 1080
  // of the screen. It is a child of the screen, so it shares the scale and the units of the
  // copies.
  engine::RectTransform* area =
      widgets::Box(*screen, {.name = "ButtonArea", .anchor = {0.5f, 0}, .position = {0, 540}, .size = {1920, 1080}});
  page->buttonArea = area;
  const engine::Color button{0.9f, 0.9f, 0.95f, 0.8f};
  // Sizes are in race screen units as well: 220 appears as 121 on the page and 140 as 77.
  const Vector2 big{220, 220}, small{140, 140};
  page->restart = Copy(*screen, "RestartCopy", "restart", "Popup/OptionsPopup/ButtonRestart", small, button);
  page->throttle = Copy(*screen, "ThrottleCopy", "throttle", "Popup/OptionsPopup/ButtonThrottle", big, button);
  page->brake = Copy(*screen, "BrakeCopy", "brake", "Popup/OptionsPopup/ButtonBrake", big, button);
  // Both lean copies show the same translated text; the print names "leanright" and "leanleft"
  // tell them apart.
  page->leanRight = Copy(*screen, "LeanRightCopy", "leanright", "Popup/OptionsPopup/ButtonLean", big, button);
  page->leanLeft = Copy(*screen, "LeanLeftCopy", "leanleft", "Popup/OptionsPopup/ButtonLean", big, button);
  page->leanVStick = Copy(*screen, "StickCopy", "stick", "Popup/OptionsPopup/ButtonStick", {360, 360}, button);
  page->leanVStickVisualAid = Copy(*screen, "AidCopy", "aid", "Popup/OptionsPopup/ButtonAid", {200, 200}, button);
  page->nitro = Copy(*screen, "NitroCopy", "nitro", "Popup/OptionsPopup/ButtonNitro", big, button);
  page->rewind = Copy(*screen, "RewindCopy", "rewind", "Popup/OptionsPopup/ButtonRewind", small, button);
  page->actionText =
      RowLabel(rt, "ActionText", {0, 330}, {1400, 60}, "Popup/OptionsPopup/ConfigureControlsDefaultText", 32);
  // Overrides the left alignment that RowLabel sets, since this line stands alone above the
  // controls.
  page->actionText->alignment = engine::TextAnchor::MiddleCenter;
  page->defaultButton =
      WidgetTemplates::BuildNormalizedButton(rt, "DefaultButton", T("Popup/OptionsPopup/DefaultLayout"),
                                             NormalizedButton::Status::Secondary, {300, 90})
          .button;
  // The button template takes a size but no position, so the placing follows as a separate step.
  // The same holds for the mirror button below and for the redeem popup's enter button.
  engine::AsRect(page->defaultButton->transform())->SetAnchoredPosition({-600, -340});
  page->defaultButton->onClick.AddListener([page] { page->OnClickDefault(); });
  page->mirrorButton =
      WidgetTemplates::BuildNormalizedButton(rt, "MirrorButton", T("Popup/OptionsPopup/MirroredLayout"),
                                             NormalizedButton::Status::Tertiary, {300, 90})
          .button;
  engine::AsRect(page->mirrorButton->transform())->SetAnchoredPosition({-280, -340});
  page->mirrorButton->onClick.AddListener([page] { page->OnClickMirror(); });
  page->autoThrottleToggle = OptionToggle(rt, "AutoThrottleToggle", {150, -340}, "Popup/OptionsPopup/AutoThrottle");
  // The new value is dropped because the handler takes none; it has to ask the toggle for its
  // state.
  page->autoThrottleToggle->onValueChanged.AddListener([page](bool) { page->OnClickAutoThrottle(); });
  page->floatingVStickToggle = OptionToggle(rt, "FloatingStickToggle", {560, -300}, "Popup/OptionsPopup/FloatingStick");
  page->vStickVisualAidToggle = OptionToggle(rt, "VisualAidToggle", {560, -380}, "Popup/OptionsPopup/StickVisualAid");
  // Here the handler does take the value, so it needn't look at the toggle.
  page->vStickVisualAidToggle->onValueChanged.AddListener([page](bool on) { page->OnVisualAidToggleChanged(on); });
}

// A spinner in the middle of a screen.
void Spinner(engine::RectTransform& screen) {
  // Nothing is returned because the spinner is never switched by itself: callers show or hide the
  // whole screen around it.
  engine::RectTransform* spin = widgets::Box(screen, {.name = "Spinner", .size = {120, 120}});
  widgets::Panel(*spin,
                 {.sprite = "spinner", .color = engine::Color::white(), .fallbackColor = engine::Color::white()});
  spin->gameObject().AddComponent<UISpinnerAnimation>();
}

// A row of the account page: its label and a dropdown.
engine::Dropdown* AccountRow(engine::RectTransform& screen, const char* name, float y, const char* term,
                             engine::GameObject** rootOut, const char* dropdownName) {
  // Two results: the row goes out through rootOut, so that label and dropdown can be hidden
  // together, and the dropdown is returned. Unlike OptionToggle's labelOut, rootOut is written
  // without a check and must not be null. The dropdown starts without options, and its owner has
  // to fill it.
  engine::RectTransform* row = widgets::Box(screen, {.name = name, .position = {-380, y}, .size = {760, 80}});
  *rootOut = &row->gameObject();
  RowLabel(*row, "Label", {-220, 0}, {300, 70}, term, 30);
  return widgets::Dropdown(*widgets::Box(*row, {.name = dropdownName, .position = {170, 0}, .size = {420, 70}}),
                           {.color = kRow});
}

void BuildAccountPage(OptionsPopup* popup, engine::RectTransform& panel) {
  auto* page = Page<AccountOptions>(panel, "AccountPage", "Popup/OptionsPopup/Account");
  popup->accountPage = page;
  engine::RectTransform& rt = *engine::AsRect(page->transform());
  // The account page holds three screens of the same size: this one, the loading screen and the
  // error screen. The other two start inactive, so this is the one seen until the page switches.
  engine::RectTransform* first = widgets::Box(rt, {.name = "FirstScreen", .stretch = widgets::Insets{}});
  page->firstScreen = &first->gameObject();

  // What the player is: a text per account state, the login button only for nobody signed in.
  auto stateRoot = [&](const char* name, const char* term) {
    // The three state texts are built on the same spot and would cover one another, so the page
    // has to keep just one of these roots active at a time. The lambda returns the root so that a
    // button can be added to it.
    engine::RectTransform* root = widgets::Box(*first, {.name = name, .position = {-380, 270}, .size = {760, 220}});
    RowLabel(*root, "Text", {0, 40}, {740, 130}, term, 32)->alignment = engine::TextAnchor::MiddleCenter;
    return root;
  };
  engine::RectTransform* nobody = stateRoot("NotLoggedInRoot", "Popup/OptionsPopup/AccountOptions/NotLoggedIn");
  PageButton(*nobody, "LoginButton", {0, -70}, "Popup/OptionsPopup/AccountOptions/Login",
             [page] { page->OnClickLogin(); }, {360, 90});
  page->notLoggedInRoot = &nobody->gameObject();
  page->guestAccountRoot =
      &stateRoot("GuestAccountRoot", "Popup/OptionsPopup/AccountOptions/GuestAccount")->gameObject();
  page->fullAccountRoot = &stateRoot("FullAccountRoot", "Popup/OptionsPopup/AccountOptions/FullAccount")->gameObject();

  // The providers, one button with its own label each.
  auto provider = [&](const char* name, float y, std::function<void()> onClick, engine::Text** label) {
    // The button starts without a text and its label is written straight into the page's field,
    // from where the page can word it. Steps of 100 between buttons 86 high leave a gap of 14.
    engine::Button* b = L::Button(*first, {.name = name, .position = {420, y}, .size = {620, 86}}, "", label);
    b->onClick.AddListener(std::move(onClick));
    return b;
  };
  page->googlePlayButton = provider(
      "GooglePlayButton", 300, [page] { page->OnClickGooglePlay(); }, &page->googlePlayButtonText);
  page->googleSignInButton = provider(
      "GoogleSignInButton", 200, [page] { page->OnClickGoogleSignIn(); }, &page->googleSignInButtonText);
  page->gameCenterButton = provider(
      "GameCenterButton", 100, [page] { page->OnClickGameCenter(); }, &page->gameCenterButtonText);
  page->appleButton = provider(
      "AppleButton", 0, [page] { page->OnClickAppleSignIn(); }, &page->appleButtonText);
  page->facebookButton = provider(
      "FacebookButton", -100, [page] { page->OnClickFacebook(); }, &page->facebookButtonText);

  page->languageDropdown = AccountRow(*first, "LanguageRow", 80, "Popup/OptionsPopup/AccountOptions/Language",
                                      &page->languageDropdownRoot, "LanguageDropdown");
  // The index refers to the options the page has put into the dropdown, so the handler and the
  // filling code must agree on their order.
  page->languageDropdown->onValueChanged.AddListener([page](int i) { page->OnChangeLanguage(i); });
  page->nationDropdown = AccountRow(*first, "NationRow", -20, "Popup/OptionsPopup/AccountOptions/Nation",
                                    &page->nationDropdownRoot, "NationDropdown");
  // The listener is attached although the dropdown is hidden, so a value set from code with
  // notification still reaches the page.
  page->nationDropdown->onValueChanged.AddListener([page](int i) { page->OnChangeNation(i); });
  // The nation dropdown itself stays hidden: the nation is chosen in the nation popup.
  page->nationDropdown->gameObject().SetActive(false);
  page->regionDropdown = AccountRow(*first, "RegionRow", -120, "Popup/OptionsPopup/AccountOptions/Region",
                                    &page->regionDropdownRoot, "RegionDropdown");
  page->regionDropdown->onValueChanged.AddListener([page](int i) { page->OnChangeRegion(i); });
  PageButton(*first, "DeleteAccountButton", {420, -300}, "Popup/OptionsPopup/AccountOptions/DeleteAccount",
             [page] { page->OnClickDeleteAccount(); }, {440, 90});

  engine::RectTransform* loading = widgets::Box(rt, {.name = "LoadingScreen", .stretch = widgets::Insets{}});
  // The spinner is a child of the loading screen and therefore appears and disappears with it.
  Spinner(*loading);
  page->loadingScreen = &loading->gameObject();
  loading->gameObject().SetActive(false);
  engine::RectTransform* error = widgets::Box(rt, {.name = "ErrorScreen", .stretch = widgets::Insets{}});
  // No term, because the message depends on what went wrong; the page writes it before showing the
  // screen.
  page->errorText = RowLabel(*error, "ErrorText", {0, 80}, {1300, 360}, nullptr, 34);
  page->errorText->alignment = engine::TextAnchor::MiddleCenter;
  PageButton(*error, "ErrorOkButton", {0, -220}, "General/OK", [page] { page->OnClickErrorOk(); }, {300, 96});
  page->errorScreen = &error->gameObject();
  error->gameObject().SetActive(false);
}

}  // namespace

engine::Handle<engine::GameObject> OptionsPopup::Build() {
  auto root = L::Root("OptionsPopup");
  // The popup component comes first because the page builders below write their widgets into its
  // fields and capture it in their listeners.
  auto* popup = root->AddComponent<OptionsPopup>();
  popup->blurBackground = true;
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  engine::RectTransform* panel = L::Panel(root->transform(), {1700, 980});
  BuildMainPage(popup, *panel);
  BuildAccountPage(popup, *panel);
  // Credits need no behaviour of their own, so the plain page type is enough, as for the main
  // page.
  popup->creditsPage = Page<PageOptions>(*panel, "CreditsPage", "Popup/OptionsPopup/Credits");
  RowLabel(*engine::AsRect(popup->creditsPage->transform()), "CreditsText", {0, 0}, {1400, 500},
           "Popup/OptionsPopup/CreditsText", 34)
      ->alignment = engine::TextAnchor::MiddleCenter;
  BuildSettingsPage(popup, *panel);
  BuildControlsPage(popup, *panel);
  // The main page is left out and stays active as the one shown first. The casts give the list a
  // single element type: account and credits are already held as PageOptions, settings and
  // controls under their own types.
  for (PageOptions* p : {popup->accountPage, popup->creditsPage, static_cast<PageOptions*>(popup->settingsPage),
                         static_cast<PageOptions*>(popup->controlsPage)})
    p->gameObject().SetActive(false);
  // One back button serves all pages, so it belongs to the panel and survives a page change. At y
  // 420 it is level with the page titles, whose centre is 70 below the panel's top at 490.
  engine::Button* back =
      PageButton(*panel, "BackButton", {-720, 420}, "General/Back", [popup] { popup->OnClickBack(); }, {200, 90});
  // The field holds the base type, and the cast is valid because BuildAccountPage put an
  // AccountOptions there. This line has to come after both that call and the creation of the back
  // button.
  static_cast<AccountOptions*>(popup->accountPage)->closeButton = back;
  return root;
}

engine::Handle<engine::GameObject> SoundOptionsPopup::Build() {
  auto parts = L::Animated<SoundOptionsPopup>("SoundOptionsPopup", {1000, 620});
  SoundOptionsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  L::Title(panel, -80, {900, 100}, {.fontSize = 52, .bold = true, .text = T("Popup/SoundOptionsPopup/Title")});
  popup->menuMusicSlider = OptionSlider(panel, "MenuMusicSlider", {60, 110}, "Popup/OptionsPopup/MenuMusic");
  popup->raceMusicSlider = OptionSlider(panel, "RaceMusicSlider", {60, 10}, "Popup/OptionsPopup/RaceMusic");
  // The value labels start empty. They are kept beside their sliders so that the popup can rewrite
  // the number whenever a slider moves.
  popup->menuMusicLabel = RowLabel(panel, "MenuMusicValue", {420, 110}, {120, 60}, nullptr, 30);
  popup->raceMusicLabel = RowLabel(panel, "RaceMusicValue", {420, 10}, {120, 60}, nullptr, 30);
  // The value isn't passed on: the handler reads the slider, so it can also be called from code
  // without an argument.
  popup->menuMusicSlider->onValueChanged.AddListener([popup](float) { popup->OnChangeMenuMusic(); });
  popup->raceMusicSlider->onValueChanged.AddListener([popup](float) { popup->OnChangeRaceMusic(); });
  engine::Button* play = PageButton(panel, "PlaySoundButton", {-200, -110}, "Popup/SoundOptionsPopup/PlaySound",
                                    [popup] { popup->OnClickPlaySound(); }, {360, 90});
  // The checkmark is a child of the button, 15 to 65 units in from its left edge, and moves with
  // it. Its object is kept separately so that the mark can be switched while the button stays.
  engine::RectTransform* mark =
      widgets::Box(*engine::AsRect(play->transform()),
                   {.name = "PlaySoundCheckmark", .anchor = {0, 0.5f}, .position = {40, 0}, .size = {50, 50}});
  widgets::Panel(*mark, {.color = {0.2f, 0.68f, 0.3f, 1}, .plain = true});
  popup->playSoundCheckmark = &mark->gameObject();
  popup->closeButton =
      PageButton(panel, "CloseButton", {200, -110}, "General/Close", [popup] { popup->Close(); }, {300, 90});
  return parts.root;
}

engine::Handle<engine::GameObject> RedeemCodePopup::Build() {
  auto parts = L::Animated<RedeemCodePopup>("RedeemCodePopup", {1100, 700});
  RedeemCodePopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  L::Title(panel, -80, {1000, 100}, {.fontSize = 52, .bold = true, .text = T("Popup/RedeemCodePopup/Title")});
  // The code screen and the loading screen further down are siblings filling the same area. That
  // lets the popup hide one and show the other, while the title above the 140 inset stays in
  // place.
  engine::RectTransform* code = widgets::Box(panel, {.name = "CodeScreen", .stretch = widgets::Insets{.top = 140}});
  popup->codeScreen = &code->gameObject();
  RowLabel(*code, "Description", {0, 180}, {980, 120}, "Popup/RedeemCodePopup/Description", 32)->alignment =
      engine::TextAnchor::MiddleCenter;
  engine::RectTransform* field = widgets::Box(*code, {.name = "ConfirmInput", .position = {0, 50}, .size = {700, 90}});
  // Two backgrounds of equal size lie on top of each other and the popup switches between them.
  // Both take raycasts, so a press reaches the field whichever one is active. They are made before
  // the text and the placeholder, which have to appear in front of them.
  engine::RectTransform* regular = widgets::Box(*field, {.name = "RegularBackground", .stretch = widgets::Insets{}});
  widgets::Panel(*regular, {.color = kRow, .raycastTarget = true, .plain = true});
  engine::RectTransform* invalid = widgets::Box(*field, {.name = "InvalidBackground", .stretch = widgets::Insets{}});
  widgets::Panel(*invalid, {.color = {0.45f, 0.18f, 0.2f, 1}, .raycastTarget = true, .plain = true});
  popup->inputRegularBackground = &regular->gameObject();
  popup->inputInvalidBackground = &invalid->gameObject();
  field->gameObject().AddComponent<engine::Image>()->color = engine::Color::clear();
  auto* input = field->gameObject().AddComponent<ZarnTextInputField>();
  // The 16 units left and right keep the text off the field's edges; the placeholder uses the same
  // inset so that typing doesn't shift the line.
  input->textComponent = widgets::Label(
      *widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{.left = 16, .right = 16}}), {.fontSize = 40});
  engine::Text* placeholder = widgets::Label(
      *widgets::Box(*field, {.name = "Placeholder", .stretch = widgets::Insets{.left = 16, .right = 16}}),
      {.fontSize = 40, .color = {1, 1, 1, 0.4f}, .text = T("Popup/RedeemCodePopup/InputPlaceholder")});
  input->placeholder = placeholder;
  popup->codeInput = input;
  // Two moments are told apart: every change of the text calls OnRedeemCode, the end of editing
  // calls OnEndEditRedeemCode. An explaining mark belongs to the second, so that it doesn't appear
  // while the player is still typing.
  input->onValueChanged.AddListener([popup](const std::string&) { popup->OnRedeemCode(); });
  input->onEndEdit.AddListener([popup](const std::string&) { popup->OnEndEditRedeemCode(); });
  // The four marks share one position and start hidden, matching CodeMark::none. They stand for
  // ok, failed, chars and redeemed, of which a CodeMark names one at a time. Their objects are
  // returned since showing and hiding is what is needed of them.
  auto mark = [&](const char* name, const char* term, engine::Color colour) {
    engine::Text* t = RowLabel(*code, name, {0, -40}, {980, 60}, term, 30);
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = colour;
    t->gameObject().SetActive(false);
    return &t->gameObject();
  };
  popup->codeInputSuccessful = mark("InputSuccessful", "Popup/RedeemCodePopup/InputSucessful", {0.4f, 0.9f, 0.4f, 1});
  popup->codeInputFailed = mark("InputFailed", "Popup/RedeemCodePopup/InputFailed", {1, 0.4f, 0.4f, 1});
  popup->codeInvalidCharacters =
      mark("InputInvalidCharacters", "Popup/RedeemCodePopup/InputInvalidCharacters", {1, 0.4f, 0.4f, 1});
  popup->codeReedemed = mark("InputRedeemed", "Popup/RedeemCodePopup/InputRedeemed", {1, 0.7f, 0.3f, 1});
  // Starts disabled because the field starts empty, and IsValidCode refuses an empty code.
  popup->enterCodeButton =
      WidgetTemplates::BuildNormalizedButton(*code, "EnterCodeButton", T("Popup/RedeemCodePopup/Enter"),
                                             NormalizedButton::Status::Disabled, {380, 110})
          .button;
  // At x 200 and 380 wide the button covers 10 to 390; the close button covers -350 to -50.
  engine::AsRect(popup->enterCodeButton->transform())->SetAnchoredPosition({200, -170});
  popup->enterCodeButton->onClick.AddListener([popup] { popup->OnClickRedeemCode(); });
  // No close handler of its own: the template closes it through the popup base.
  PageButton(*code, "CloseButton", {-200, -170}, "General/Close", [popup] { popup->Close(); }, {300, 110});
  // Made under the panel and not under the code screen, otherwise hiding the code screen would
  // take the spinner with it.
  engine::RectTransform* loading =
      widgets::Box(panel, {.name = "LoadingScreen", .stretch = widgets::Insets{.top = 140}});
  Spinner(*loading);
  popup->loadingScreen = &loading->gameObject();
  loading->gameObject().SetActive(false);
  return parts.root;
}

engine::Handle<engine::GameObject> DeleteAccountPopup::Build() {
  auto parts = L::Animated<DeleteAccountPopup>("DeleteAccountPopup", {1200, 760});
  DeleteAccountPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  L::Title(panel, -80, {1000, 100}, {.fontSize = 52, .bold = true, .text = T("Popup/DeleteAccount/Title")});
  auto page = [&](const char* name) {
    engine::RectTransform* p = widgets::Box(panel, {.name = name, .stretch = widgets::Insets{.top = 140}});
    // The order of the page() calls below fixes the indices the popup steps through: information
    // 0, confirmation 1, countdown 2, loading 3, success 4. Moving a block changes the order of
    // the deletion's steps.
    popup->pages.push_back(&p->gameObject());
    return p;
  };
  auto text = [](engine::RectTransform& p, const char* name, float y, const char* term, float height = 120) {
    engine::Text* t = RowLabel(p, name, {0, y}, {1060, height}, term, 34);
    t->alignment = engine::TextAnchor::MiddleCenter;
    return t;
  };
  // The continue and both delete buttons call the same handler, which has to tell from the current
  // page what the press means. The inner lambda copies the popup pointer, so it stays valid after
  // Build has returned and these helpers are gone.
  auto next = [popup](engine::RectTransform& p, const char* name, const char* term) {
    return PageButton(p, name, {0, -200}, term, [popup] { popup->OnClickDeleteAccount(); }, {400, 100});
  };

  engine::RectTransform* info = page("InformationPage");
  text(*info, "Information", 120, "Popup/DeleteAccount/Information", 200);
  text(*info, "CanNotBeUndone", -40, "Popup/DeleteAccount/CanNotBeUndone");
  next(*info, "ContinueButton", "Popup/DeleteAccount/Continue");

  engine::RectTransform* word = page("ConfirmationPage");
  // Left without a term because the sentence is put together elsewhere; the popup keeps the label
  // to fill it.
  popup->typeDeleteMessage = text(*word, "TypeDeleteMessage", 160, nullptr);
  engine::RectTransform* field = widgets::Box(*word, {.name = "ConfirmInput", .position = {0, 30}, .size = {600, 90}});
  widgets::Panel(*field, {.color = kRow, .raycastTarget = true, .plain = true});
  // No listeners are attached here, unlike for the redeem code. The popup reaches the text and the
  // editing state through confirmInput, the two things ShowsInvalidDeleteWord asks for.
  auto* input = field->gameObject().AddComponent<ZarnTextInputField>();
  input->textComponent = widgets::Label(
      *widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{.left = 16, .right = 16}}), {.fontSize = 40});
  input->placeholder = widgets::Label(
      *widgets::Box(*field, {.name = "Placeholder", .stretch = widgets::Insets{.left = 16, .right = 16}}),
      {.fontSize = 40, .color = {1, 1, 1, 0.4f}, .text = T("Popup/DeleteAccount/EnterText")});
  popup->confirmInput = input;
  // Created inactive, so an untouched field shows no mark. It covers 310 to 370, just right of the
  // field that ends at 300.
  engine::RectTransform* invalid =
      widgets::Box(*word, {.name = "InvalidInput", .position = {340, 30}, .size = {60, 60}, .active = false});
  widgets::Panel(*invalid, {.color = {0.85f, 0.25f, 0.25f, 1}, .plain = true});
  popup->invalidInput = &invalid->gameObject();
  // Kept so that the popup can hold the button back until the word is right; IsDeleteWord accepts
  // the exact capitals only.
  popup->confirmDeleteButton = next(*word, "ConfirmDeleteButton", "Popup/DeleteAccount/Button");

  engine::RectTransform* count = page("CountdownPage");
  // Countdown and loading are kept by pointer besides their place in the list, so the popup can
  // recognise these two pages without relying on an index.
  popup->countdownPage = &count->gameObject();
  text(*count, "ExtraConfirmation", 150, "Popup/DeleteAccount/ExtraConfirmation");
  text(*count, "Timer", 40, "Popup/DeleteAccount/Timer", 70);
  // Starts empty, and the first number can't come from DeleteCountdown::Tick: shown begins at 10
  // and Tick returns false as long as the ceiling is still 10. The popup has to write the first
  // text itself.
  popup->countdownLabel = text(*count, "CountdownLabel", -40, nullptr, 80);
  popup->extraConfirmDeleteButton = next(*count, "ExtraConfirmButton", "Popup/DeleteAccount/Button");

  engine::RectTransform* loading = page("LoadingPage");
  popup->loadingPage = &loading->gameObject();
  text(*loading, "Deleting", 150, "Popup/DeleteAccount/Deleting", 80);
  // This page has a spinner and no button of its own, so leaving it is up to the popup once the
  // deletion has an outcome.
  Spinner(*loading);

  engine::RectTransform* done = page("SuccessfulPage");
  text(*done, "Successful", 60, "Popup/DeleteAccount/Successful", 200);
  // The last page gets its own button and handler instead of next(), because there is no further
  // step to move to.
  PageButton(*done, "CloseAppButton", {0, -200}, "Popup/DeleteAccount/Quit", [popup] { popup->OnClickCloseApp(); },
             {400, 100});

  // The close button belongs to the panel and therefore isn't hidden by a page change. Its object
  // is kept so that the popup can remove it for steps that must not be interrupted.
  popup->closeButton =
      &PageButton(panel, "CloseButton", {-500, 300}, "General/Close", [popup] { popup->Close(); }, {180, 80})
           ->gameObject();
  // Only the first page shows until the popup moves on, however it was opened.
  popup->ShowPage(popup->currentPage);
  return parts.root;
}

engine::Handle<engine::GameObject> SocialOptionsPopup::Build() {
  auto parts = L::Animated<SocialOptionsPopup>("SocialOptionsPopup", {1000, 620});
  SocialOptionsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  L::Title(panel, -80, {900, 100}, {.fontSize = 52, .bold = true, .text = T("Popup/SocialOptionsPopup/Title")});
  // Read while the popup is being built, so the toggles start from the profile as it is at that
  // moment.
  const auto& profile = PlayerData().profile.data;
  auto row = [&](const char* name, float y, const char* term, bool on, void (SocialOptionsPopup::*handler)(bool)) {
    engine::Toggle* toggle = OptionToggle(panel, name, {0, y}, term);
    // The stored setting goes in without notification and before the listener is attached.
    // Otherwise opening the popup would run the handler as if the player had just changed the
    // setting.
    toggle->SetIsOnWithoutNotify(on);
    auto* menuToggle = toggle->gameObject().AddComponent<MenuToggle>();
    menuToggle->toggle = toggle;
    // The path repeats the names OptionToggle gives its boxes. If it isn't found, the row still
    // works but MenuToggle has no check to show.
    if (engine::Transform* check = toggle->transform().Find("Box/Check"))
      menuToggle->on.push_back(&check->gameObject());
    // Comes after the toggle and the list of objects are set, because the component works on these
    // two.
    menuToggle->Subscribe();
    toggle->onValueChanged.AddListener([popup, handler](bool value) { (popup->*handler)(value); });
    return menuToggle;
  };
  // This setting is stored as enabled and goes in as it is, whereas the two rows below store a
  // disabled flag and are inverted. With areNewFriendsRequestsDisabled true, the friend requests
  // toggle starts off. Their handlers take enabled too, so the value has to be turned round again
  // when it is stored.
  popup->allNotificationsToggle =
      row("NotificationsToggle", 120, "Popup/SocialOptionsPopup/Notifications", profile.enableSocialNotifications,
          &SocialOptionsPopup::OnChangeSocialNotificationsEnabled);
  popup->newRequestsToggle =
      row("FriendRequestsToggle", 20, "Popup/SocialOptionsPopup/FriendRequests", !profile.areNewFriendsRequestsDisabled,
          &SocialOptionsPopup::OnChangeNewFriendsRequestsEnabled);
  popup->friendsSuggestionsToggle =
      row("FriendSuggestionsToggle", -80, "Popup/SocialOptionsPopup/FriendSuggestions",
          !profile.disabledFriendsSuggestions, &SocialOptionsPopup::OnChangeFriendsSuggestionsEnabled);
  PageButton(panel, "BackButton", {0, -210}, "General/Back", [popup] { popup->OnClickBackButton(); }, {300, 90});
  return parts.root;
}

namespace options {

// Has to run before one of these popups is opened through UIResources. The Build functions are
// passed and not called here, so translations and the social profile values are read when a popup
// is built, not at registration.
void RegisterTemplates() {
  UIResources::RegisterPopup<OptionsPopup>(&OptionsPopup::Build);
  UIResources::RegisterPopup<SoundOptionsPopup>(&SoundOptionsPopup::Build);
  UIResources::RegisterPopup<RedeemCodePopup>(&RedeemCodePopup::Build);
  UIResources::RegisterPopup<NeedHelpPopup>(&NeedHelpPopup::Build);
  UIResources::RegisterPopup<DeleteAccountPopup>(&DeleteAccountPopup::Build);
  UIResources::RegisterPopup<SocialOptionsPopup>(&SocialOptionsPopup::Build);
}

}  // namespace options
