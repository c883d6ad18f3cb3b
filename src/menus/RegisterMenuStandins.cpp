/*
 * Registers the code-built templates of a group of menus and popups with the UI framework, all
 * from one call. Nearly every entry hands over to the registration function that the screen's own
 * class or module provides, so the layouts live with their screens. BuyProPassPopup is the
 * exception: its layout comes from the generic popup builder here, which makes a titled panel with
 * a single OK button. That builder is passed to UIResources as a callable, not as a finished
 * object.
 */
#include "menus/RegisterMenuStandins.h"

#include "menus/accounts/profile/ChangeAvatarPopup.h"
#include "menus/accounts/profile/ChangeUsernamePopup.h"
#include "menus/accounts/profile/ProvideEmailPopup.h"
#include "menus/accounts/profile/SelectNationPopup.h"
#include "menus/accounts/prompts/RateUsPopup.h"
#include "menus/editor/ui/EditorTrackNamePopup.h"
#include "menus/editor/mytracks/MyTracksMenu.h"
#include "menus/editor/mytracks/TrackInfoPopup.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/dailydash/DailyDashLockedPopup.h"
#include "menus/dailydash/DailyDashMenu.h"
#include "menus/garage/BikeMenu.h"
#include "menus/garage/BikesMenu.h"
#include "menus/store/BuyProPassPopup.h"
#include "menus/garage/CustomizationMenu.h"
#include "menus/garage/GarageMenu.h"
#include "menus/offers/GarageWatchAdPopup.h"
#include "menus/offers/BattlepassPopup.h"
#include "menus/offers/LubrexPopup.h"
#include "menus/offers/CrossPromoPopup.h"
#include "menus/offers/NoAdsPopup.h"
#include "menus/offers/MainMenuRewardedAdPopup.h"
#include "menus/store/RewardedAdPopup.h"
#include "menus/accounts/prompts/ClaimUpdateRewardPopup.h"
#include "menus/accounts/prompts/PleaseUpdatePopup.h"
#include "menus/store/StoreMenu.h"
#include "menus/accounts/options/OptionsTemplates.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// A full-screen panel with its title, fading over the menus' fade time.
template <class T>
engine::Handle<engine::GameObject> MenuPanel(const char* titleTerm, engine::Color backdrop) {
  MenuShell<T> shell({.tint = backdrop});
  engine::Handle<engine::GameObject> go = shell.go;
  engine::RectTransform* rt = shell.rect;
  engine::RectTransform* title = engine::AsRect(*engine::CreateUIObject("Title", rt));
  title->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  title->SetSizeDelta({1400, 200});
  auto* text = title->gameObject().AddComponent<engine::Text>();
  text->fontSize = 80;
  text->bold = true;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color::white();
  text->raycastTarget = false;
  LocalizeLabel(*text, titleTerm);
  return go;
}

// Builds a plain popup of type T from nothing but a localisation term. T has to offer what a Popup
// offers here: blurBackground, title, closeButton and Close(int). The popup component goes on the
// root, next to the canvas group and the animator that runs the standard popup controller, while
// the visible parts hang below the panel.
template <class T>
engine::Handle<engine::GameObject> PopupPanel(const char* titleTerm) {
  namespace L = PopupLayout;
  auto root = L::Root(UIResources::ShortTypeName<T>());
  T* popup = root->template AddComponent<T>();
  popup->blurBackground = true;
  root->template AddComponent<engine::CanvasGroup>();
  root->template AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  engine::RectTransform* panel = L::Panel(root->transform(), {1000, 520});
  // The title hangs from the panel's top edge and the button from its bottom edge, each moved 90
  // inwards. With a panel 520 high that leaves 340 between the two positions, so a change of the
  // panel's height moves them apart or together without touching their offsets.
  popup->title = widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -90}, .size = {920, 130}}),
      {.fontSize = 56, .bold = true});
  LocalizeLabel(*popup->title, titleTerm);
  popup->closeButton =
      L::Button(*panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {320, 110}},
                LocalizationManager::GetTranslation("General/OK"));
  // The listener keeps a raw pointer to the popup. The button sits in the popup's own hierarchy,
  // so it has no life apart from the object it points to.
  T* self = popup;
  popup->closeButton->onClick.AddListener([self] { self->Close(1); });
  return root;
}

}  // namespace

// Nothing is returned or checked, so a screen dropped from this list goes unnoticed here.
void RegisterMenuStandins() {
  RegisterSelectNationPopup();
  RateUsPopup::RegisterTemplate();
  ChangeUsernamePopup::RegisterTemplate();
  LevelEditor::DuplicateTrackPopup::RegisterTemplate();
  LevelEditor::MyTracksMenu::Register();
  LevelEditor::TrackInfoPopup::RegisterTemplate();
  ChangeAvatarPopup::RegisterTemplate();
  ProvideEmailPopup::RegisterTemplate();
  options::RegisterTemplates();
  StoreMenu::RegisterTemplate();
  BikeMenu::RegisterTemplate();
  BikesMenu::RegisterTemplate();
  GarageMenu::RegisterTemplate();
  GarageWatchAdPopup::RegisterTemplate();
  RewardedAdPopup::RegisterTemplate();
  CustomizationMenu::RegisterTemplate();
  ClaimUpdateRewardPopup::RegisterTemplate();
  PleaseUpdatePopup::RegisterTemplate();
  LubrexPopup::RegisterTemplate();
  MainMenuRewardedAdPopup::RegisterTemplate();
  CrossPromoPopup::RegisterTemplate();
  NoAdsPopup::RegisterTemplate();
  DailyDashLockedPopup::RegisterTemplate();
  BattlepassPopup::RegisterTemplate();
  // The lambda captures nothing and fixes the title term, so it can be run at any later time.
  UIResources::RegisterPopup<BuyProPassPopup>(
      [] { return PopupPanel<BuyProPassPopup>("Popup/BuyProPassPopup/Title"); });
  RegisterDailyDashMenu();
}
