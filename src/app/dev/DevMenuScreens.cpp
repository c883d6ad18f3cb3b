/*
 * Builds the developer menu in code, registers the interface's templates, and opens a menu or
 * popup by its type name. Registration comes first: the lookups in IsKnownType and
 * OpenOverMainMenu ask UIResources for paths, and Register fills in the templates behind them.
 * DevMenu's buttons hand their own name to OnClickAction, which opens a standard popup or starts a
 * race; Update later ends the spinner that one of them began. OpenOverMainMenu puts a main menu
 * underneath when no menu is open, then gives the named screen the setup its usual opener would.
 * The remaining functions are small widget builders and read-only queries on the open menus,
 * popups and margins.
 */
#include "app/dev/DevMenuScreens.h"

#include "app/dev/DevMyTracks.h"

#include <algorithm>
#include <any>
#include <memory>
#include <utility>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "app/dev/DevEndRaceMenu.h"
#include "app/dev/DevFrontEndMenu.h"
#include "app/dev/DevRace.h"
#include "ads/consent/ConsentPopup.h"
#include "app/dev/DevScene.h"
#include "app/dev/DevBattlePass.h"
#include "app/dev/DevAvatars.h"
#include "app/dev/DevPrompts.h"
#include "app/dev/DevDuels.h"
#include "app/dev/DevTeams.h"
#include "app/dev/DevReferralList.h"
#include "app/dev/DevDebugSettings.h"
#include "app/dev/DevScreenshots.h"
#include "app/dev/DevDebugDisplays.h"
#include "ads/DebugAdsPopup.h"
#include "menus/devtools/DebugPopups.h"
#include "menus/devtools/DebugSettingsPopup.h"
#include "menus/devtools/LevelPackPopup.h"
#include "app/dev/DevPromotions.h"
#include "app/dev/DevMainMenuOffers.h"
#include "menus/accounts/options/SettingsOptions.h"
#include "menus/topbar/TopBarScreens.h"
#include "app/dev/DevGarageMenu.h"
#include "app/dev/DevSkillSchool.h"
#include "app/dev/DevStore.h"
#include "app/dev/DevStorePopups.h"
#include "menus/accounts/profile/ChangeAvatarPopup.h"
#include "menus/accounts/profile/ChangeUsernamePopup.h"
#include "menus/accounts/profile/ProvideEmailPopup.h"
#include "menus/popups/ProfilePopup.h"
#include "app/MenusWiring.h"
#include "core/Time.h"
#include "net/Records.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/UIServices.h"
#include "ui/framework/BlurBackground.h"
#include "ui/framework/DownloadAssets.h"
#include "foundation/promise/PromiseFactory.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "ui/framework/SafeArea.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "net/NetObjects.h"
#include "menus/garage/GarageMenu.h"
#include "menus/mainmenu/MainMenu.h"

namespace {

// The snowfall tile, repeated over the menu: fine detail that shows a blurred backdrop.
engine::TextureRef FlakesTile() {
  // The initialiser runs once, on the first call, and its result is kept. A failed load is kept
  // too, as an empty texture, so the warning is logged once and the file is not tried again.
  static engine::TextureRef tile = [] {
    auto loaded = engine::LoadImageFile(engine::Application::ContentPath() + "/UI/Tiles/flakes.png");
    if (!loaded) {
      engine::Log::Warning("Developer menu: " + loaded.error());
      return engine::TextureRef{};
    }
    engine::TextureRef t = std::move(loaded).value();
    // The backdrop's uvRect runs past 1, so the texture has to repeat to fill the screen.
    t->SetWrapMode(engine::TextureWrapMode::Repeat);
    return t;
  }();
  return tile;
}

// The developer menu's template: a card with its title and a button per action, top to bottom.
engine::Handle<engine::GameObject> BuildDevMenu() {
  // MenuRoot fills in this handle as well as returning the menu, so the children below can be
  // attached to it.
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevMenu>(root, "DevMenu");

  // Behind the card, the whole screen: the tile at its own size on a 1920x1080 canvas.
  auto backdrop = engine::CreateUIObject("Backdrop", &root->transform());
  engine::AsRect(*backdrop)->Stretch();
  auto* flakes = backdrop->AddComponent<engine::RawImage>();
  flakes->texture = FlakesTile();
  // 1920 / 64 = 30 tiles across and 1080 / 64 = 16.875 down, so one row is cut off at the edge.
  flakes->uvRect = {0, 0, 1920.0f / 64, 1080.0f / 64};
  flakes->raycastTarget = false;

  engine::RectTransform* card =
      widgets::Box(root->transform(), {.name = "Card", .position = {0, -40}, .size = {760, 860}});
  widgets::Panel(*card, {.raycastTarget = true});
  auto title = engine::CreateUIObject("Title", card);
  auto* titleRect = engine::AsRect(*title);
  // Anchored along the card's whole top edge, so a width delta of 0 means the card's own width.
  // The title is 120 high and starts 10 below the edge.
  titleRect->SetAnchors({0, 1}, {1, 1});
  titleRect->SetPivot({0.5f, 1});
  titleRect->SetSizeDelta({0, 120});
  titleRect->SetAnchoredPosition({0, -10});
  DevMenuScreens::AddLabel(title->transform(), "Developer menu", 56)->color = {0.1f, 0.14f, 0.2f, 1};

  // One string serves as object name, caption and action, so each name must be one of the
  // constants that OnClickAction compares with.
  const std::pair<const char*, const char*> buttons[] = {
      {DevMenu::kAlert, "button_secondary"}, {DevMenu::kQuestion, "button_secondary"},
      {DevMenu::kError, "button_warning"},   {DevMenu::kSpinner, "button_secondary"},
      {DevMenu::kRace, "button_primary"},
  };
  // Offset of a button's top edge from the card's top edge. The five buttons start at -150, -286,
  // -422, -558 and -694; the last ends at -814, inside the card's 860. A sixth would end at -950,
  // so the card would have to grow.
  float y = -150;
  for (const auto& [name, sprite] : buttons) {
    engine::Button* button = widgets::Button(
        *card, {.box = {.name = name, .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, y}, .size = {560, 120}},
                .panel = {.sprite = sprite, .raycastTarget = true},
                .label = {.fontSize = 48, .bold = true, .text = name},
                .labelInsets = widgets::Insets{}});
    // The button's height of 120 plus a gap of 16.
    y -= 136;
    // The listener outlives this loop, so it gets a string of its own.
    const std::string action = name;
    button->onClick.AddListener([menu, action] { menu->OnClickAction(action); });
  }
  return root;
}

// Opens a popup type by its name through the popups' own creation.
class PopupOpener : public Popup<void> {
 public:
  // The call is made from inside a derived class, so it also reaches a creation function that is
  // not public. No PopupOpener object is made here.
  static Popup<>* OpenNamed(const std::string& typeName) { return CreateNamed(typeName, {}, true); }
};

// The race as a player starts one: the menus stashed behind the loading screen, the mode made
// once it has faded in.
void StartRace() {
  // The callback is set in the same call that opens the loading screen, and the race is made only
  // from it, when the screen already covers the swap.
  Menu<>::Stash();
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitStandard(true);
  screen.onFadeInComplete = [] { DevRace::StartFromMenu(DevMenu::kRaceLevel); };
}

}  // namespace

// Picks the action by comparing text. A name that matches none of the constants is logged and
// otherwise ignored.
void DevMenu::OnClickAction(const std::string& action) {
  engine::Log::Debug("Developer menu: " + action);
  if (action == kAlert) {
    AlertPopup::ShowNonLocalized(DialogType::OkCancel, "Alert", "An alert: Ok or Cancel.", "Ok", "Cancel", 0);
  } else if (action == kQuestion) {
    AlertPopup::ShowNonLocalized(DialogType::YesNo, "Question", "A question: Yes or No?", "Yes", "No", 0);
  } else if (action == kError) {
    // The popup takes its failure as a std::any, so a request failure is built here with
    // kErrorCode as its status. If no popup opens, nothing more happens.
    if (auto* popup = Popup<GenericErrorPopup>::Open())
      popup->Init(std::any(ZarnNet::RequestFailure(static_cast<ZarnNet::ResponseStatus>(kErrorCode), "no connection")),
                  {});
  } else if (action == kSpinner) {
    // A second press during the wait is ignored. Starting over would replace the deferred that the
    // first popup is still waiting on.
    if (spinnerWait_) return;
    // The wait must exist before the popup opens, because the popup is given its promise. Update
    // ends the wait even if no popup came up.
    spinnerWait_.emplace();
    spinnerUntil_ = engine::Time::unscaledTimeAsDouble() + kSpinnerSeconds;
    if (auto* popup = Popup<GenericActivitySpinnerPopup>::Open()) popup->Init("Spinner", spinnerWait_->Promise());
  } else if (action == kRace) {
    StartRace();
  }
}

// Settles the spinner's wait on the first frame at or after its end: pressed at 10.0 s, it
// resolves on the first frame from 12.0 s on.
void DevMenu::Update() {
  // This override replaces the base menu's Update, so the base's own work has to be called for.
  Menu<DevMenu>::Update();
  if (spinnerWait_ && engine::Time::unscaledTimeAsDouble() >= spinnerUntil_) {
    // The member is cleared before resolving, and the copy keeps the deferred usable. A handler
    // that runs inside Resolve and starts a new spinner then finds spinnerWait_ empty, and its new
    // wait is not wiped by the reset.
    Tessolt::Deferred<> done = *spinnerWait_;
    spinnerWait_.reset();
    done.Resolve();
  }
}

namespace DevMenuScreens {

// The text sits in a child box stretched over the parent, so it follows the parent's size. The
// returned Text lets a caller change the look, as the developer menu does with its title's colour.
engine::Text* AddLabel(engine::Transform& parent, const std::string& text, float size) {
  return widgets::Label(*widgets::Box(parent, {.name = "Label", .stretch = widgets::Insets{}}),
                        {.fontSize = size, .bold = true, .text = text});
}

// With both anchors on one point the size delta is the size itself, and with a central pivot `at`
// is where the centre goes. Anchor {0, 1}, size {200, 100} and offset {110, -60} leave 10 free at
// the left and at the top.
engine::RectTransform* Place(engine::GameObject& go, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 at) {
  auto* rt = engine::AsRect(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

// The panel has no sprite and takes touches. The object is returned rather than its rect, so that
// callers can add or fetch components on it.
engine::GameObject* AddPanel(engine::Transform& parent, const widgets::BoxDef& box, engine::Color color) {
  engine::RectTransform* rt = widgets::Box(parent, box);
  widgets::Panel(*rt, {.sprite = nullptr, .color = color, .raycastTarget = true, .plain = true});
  return &rt->gameObject();
}

// The input component sits on the panel's object and shows its content through a Text on a child
// object.
engine::InputField* AddField(engine::Transform& parent, const widgets::BoxDef& box, engine::Color color) {
  engine::GameObject* go = AddPanel(parent, box, color);
  auto* field = go->AddComponent<engine::InputField>();
  auto label = engine::CreateUIObject("Text", &go->transform());
  engine::AsRect(*label)->Stretch(10, 0, 10, 0);
  field->textComponent = label->AddComponent<engine::Text>();
  field->textComponent->fontSize = 32;
  // Touches must land on the panel, which carries the InputField, and not on the text above it.
  field->textComponent->raycastTarget = false;
  return field;
}

engine::InputField* AddBackdropAndField(engine::Transform& root) {
  // AddPanel makes panels that take touches, so that is switched off here; it relies on the
  // panel's object having an Image. The backdrop is added before the field because later siblings
  // are drawn on top.
  AddPanel(root, {.name = "Backdrop", .size = {1920, 1080}}, kPanelColor)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  return AddField(root, {.name = "Field", .position = {0, 380}, .size = {900, 80}}, kButtonColor);
}

// The box's name doubles as the caption, so an unnamed box gives a button without text.
engine::Button* AddButton(engine::Transform& parent, const widgets::BoxDef& box, std::function<void()> onClick) {
  engine::Button* button = widgets::Button(
      parent, {.box = box,
               .panel = {.sprite = nullptr, .color = kButtonColor, .raycastTarget = true, .plain = true},
               .label = {.fontSize = 40, .bold = true, .text = box.name},
               .labelInsets = widgets::Insets{}});
  button->onClick.AddListener(std::move(onClick));
  return button;
}

// Only looks the name up under both paths and makes nothing. Templates added by Register count
// once it has run.
bool IsKnownType(const std::string& name) {
  return UIResources::Has(UIResources::MenuPath(name)) || UIResources::Has(UIResources::PopupPath(name));
}

void Register(std::function<void(const std::string&, int)> settled) {
  // The interface's templates (registering again is harmless), then the harness's own menu.
  UIResources::RegisterFramework();
  glimra::app::RegisterMenus();
  RegisterStandardPopupResources();
  // The function is passed, not called: the menu is built when the template is wanted.
  UIResources::RegisterMenu<DevMenu>(BuildDevMenu);
  DevFrontEndMenu::Register();
  DevEndRaceMenu::Register();
  DevScene::Register();
  DevStore::Register();
  DevStorePopups::Register();
  DevBattlePass::Register();
  DevReferralList::Register();
  DevAvatars::Register();
  DevPromotions::Register();
  DevMainMenuOffers::Register();
  DevPrompts::Register();
  DevGarageMenu::Register();
  DevSkillSchool::Register();
  DevDuels::Register();
  DevTeams::Register();
  DevDebugSettings::Register();
  DevScreenshots::Register();
  DevDebugDisplays::Register();
  DebugSettingsPopup::RegisterTemplate();
  LevelPackPopup::RegisterTemplate();
  DebugAdsPopup::RegisterTemplate();
  DebugStoreSegmentationDataPopup::RegisterTemplate();
  DebugTracksPopup::RegisterTemplate();
  // The inner function copies `settled` because the outer one's captures are constant. The type
  // arrives as a view and is turned into a string for the callback. Assigning popupSettled
  // replaces whatever handler was there.
  UIServices::Edit([settled = std::move(settled)](UIServices& ui) {
    ui.popupSettled = [settled](std::string_view type, int32_t result) { settled(std::string(type), result); };
  });
}

// Returns nothing on success and the problem's text otherwise. Names that need an opener of their
// own are tested before the general popup path, which would create them without that setup. With a
// menu already open, the main menu and the top bar are left as they are and NAME goes on top.
std::optional<std::string> OpenOverMainMenu(const std::string& name, const std::string& profileUser) {
  // Asked in one frame, the two openings merge into one hand-over onto NAME.
  if (!Menu<>::current()) {
    // The main menu and the sled garage (which finishes loading only under a top bar) have the
    // top bar on, as the ordinary start switches it on before its main menu; the other screens
    // keep it off, as their scripts expect.
    if (name == "MainMenu" || name == "BikeMenu") TopBarView::Activate(true);
    Menu<MainMenu>::Open();
  }
  // As the ordinary start once its main menu is up: adverts load for the menus' advert buttons.
  ZarnNet::Net().isAdDownloadingEnabled = true;
  // The track library opens only through the editor's loader.
  if (name == "MyTracksMenu") return DevMyTracks::Open();
  // The order matters here: the menu is created, the garage is prepared, the menu is opened, and
  // the skill's tracks are shown last.
  if (UIResources::Has(UIResources::MenuPath(name))) {
    Menu<>* menu = Menu<>::CreateMenu(name);
    if (!menu) return "the menu \"" + name + "\" could not be made";
    // The rider's garage is prepared as its opener would, entered by the rider button.
    if (auto* garage = dynamic_cast<GarageMenu*>(menu)) garage->Init(std::nullopt, false)->EnterGarageToRider();
    // The garage must have been told where to enter by now.
    Menu<>::OpenMenu(menu, {});
    // The skill school's tracks menu shows a skill, as a skill card opens it.
    if (auto* tracks = dynamic_cast<DrillyardTracksMenu*>(menu)) DevSkillSchool::ShowFirstSkill(*tracks);
    return std::nullopt;
  }
  // The download popup opens as the screens open it: over the main group's download.
  if (name == "DownloadAssets") {
    engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
    if (!host) return "no host for the download popup";
    // Success here means that the download was asked for, not that it has finished. The empty
    // handler takes a rejection, which is not reported to the caller.
    DownloadAssets::EnsureDownloadCompleted(engine::Handle<engine::Component>(host), AssetBundleGroup::main, true)
        .Fail([] {});
    return std::nullopt;
  }
  if (name == "ProfilePopup") {
    // Without a user the interface's own-profile service does the opening, and its absence is
    // returned as a problem. With one, the popup is opened directly and loaded by that id.
    if (profileUser.empty()) {
      const auto& open = UIServices::Get().openOwnProfile;
      if (!open) return std::string("no own profile opener");
      open();
    } else if (ProfilePopup* popup = Popup<ProfilePopup>::Open()) {
      popup->InitOtherUserWithID(profileUser, "", 1, nullptr);
    }
    return std::nullopt;
  }
  if (UIResources::Has(UIResources::PopupPath(name))) {
    // The popup is created by name alone, so its real type is found by the casts below. Each cast
    // is tried separately, and a popup that matches none stays as created. A new popup type that
    // needs an Init after opening needs a line here.
    Popup<>* popup = PopupOpener::OpenNamed(name);
    if (!popup) return "the popup \"" + name + "\" could not be made";
    // The consent popup opens on its terms screen, as the consent flow shows it.
    if (auto* consent = dynamic_cast<ConsentPopup*>(popup)) consent->ShowTermsOfServiceScreen();
    // The options popups are filled right after opening, as their openers do.
    if (auto* screen = dynamic_cast<TopBarInitScreen*>(popup)) screen->Init();
    if (auto* sound = dynamic_cast<SoundOptionsPopup*>(popup)) sound->Init();
    // The name change is set up by its opener.
    if (auto* rename = dynamic_cast<ChangeUsernamePopup*>(popup)) rename->Init(nullptr);
    if (auto* email = dynamic_cast<ProvideEmailPopup*>(popup)) email->Init("");
    if (auto* avatar = dynamic_cast<ChangeAvatarPopup*>(popup)) avatar->Init({}, {});
    if (auto* debug = dynamic_cast<DebugSettingsPopup*>(popup)) debug->Init();
    return std::nullopt;
  }
  // Reached when neither path knows the name and no special case took it.
  return "no menu or popup type \"" + name + "\"";
}

// The walk goes from the top menu down through its parents, so the list is turned round at the
// end: DevMenu, MainMenu becomes MainMenu, DevMenu. It is empty when no menu is open.
std::vector<std::string> MenuNames() {
  std::vector<std::string> names;
  for (Menu<>* m = Menu<>::current(); m; m = m->parent()) names.push_back(m->menuName());
  std::reverse(names.begin(), names.end());
  return names;
}

// Keeps the popup list's order, leaving out empty entries and popups that are already destroyed.
std::vector<std::string> PopupNames() {
  std::vector<std::string> names;
  for (Popup<>* p : Popup<>::popupList())
    if (p && !p->isDestroyed()) names.push_back(p->typeName());
  return names;
}

// True only when the canvas has finished capturing, its blur is above 0, and the blur background
// has reached its Done step with a material to show. While the backdrop is still being made the
// answer is false, so a caller can ask again each frame.
bool TopPopupShowsBlur() {
  Popup<>* popup = Popup<>::current();
  PopupCanvas* canvas = popup ? popup->canvas() : nullptr;
  if (!canvas || canvas->isCapturing() || canvas->blur() <= 0) return false;
  auto* blur = canvas->gameObject().GetComponentInChildren<BlurBackground>(true);
  return blur && blur->step() == BlurBackground::Step::Done && blur->backdropMaterial();
}

Margins MenuCanvasMargins() {
  // The values below fill Margins by position, so their order must stay left, right, bottom, top.
  const ui::SafeAreaMargins m = ui::CurrentSafeAreaMargins();
  return {static_cast<float>(m.left), static_cast<float>(m.right), static_cast<float>(m.bottom),
          static_cast<float>(m.top)};
}

}  // namespace DevMenuScreens
