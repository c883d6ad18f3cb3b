// The standard popups' templates, built in code: a panel with the title, the message and the
// buttons each popup names, the popup's animator ("Open", "Close") and its fade group.
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using engine::Vector2;
using Status = NormalizedButton::Status;
namespace L = PopupLayout;

const Vector2 kPanel{1100, 620};
// Paired buttons are placed at x -200 and 200, so a width of 340 leaves a gap of 60 between them.
// A wider button has to move those positions too.
const Vector2 kButton{340, 110};

// The popup's root with its animator and fade group.
template <class T>
std::pair<engine::Handle<engine::GameObject>, T*> PopupRoot(const char* name) {
  // Leaves blurBackground alone and makes no panel, unlike PopupLayout::Animated, so each builder
  // chooses both for itself.
  auto root = L::Root(name);
  T* popup = root->template AddComponent<T>();
  root->template AddComponent<engine::CanvasGroup>();
  root->template AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  return {root, popup};
}

engine::Text* Title(engine::RectTransform& panel) {
  return widgets::Label(
      *widgets::Box(panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {kPanel.x - 180, 100}}),
      {.fontSize = 56, .bold = true});
}

// With centred pivots the box spans y -110 to 150 in the 620 high panel. The title's lower edge is
// at 190 and the buttons' upper edge at -160, so a taller message soon meets one of them.
engine::Text* Message(engine::RectTransform& panel) {
  return widgets::Label(*widgets::Box(panel, {.name = "Message", .position = {0, 20}, .size = {kPanel.x - 100, 260}}),
                        {.fontSize = 40});
}

// The close cross at the panel's top right.
engine::Button* CloseCross(engine::RectTransform& panel) {
  return L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X");
}

NormalizedButton* StatusButton(engine::RectTransform& panel, const char* name, std::string_view label, Status status,
                               float x, engine::Text** text, MenuButton** menuButton = nullptr) {
  // The slot carries the placement, 95 above the panel's bottom edge, and the button is built
  // inside it at the same size. To move a button, move its slot.
  engine::RectTransform* slot = widgets::Box(
      panel, {.name = std::string(name) + "Slot", .anchor = {0.5f, 0}, .position = {x, 95}, .size = kButton});
  WidgetTemplates::NormalizedButtonParts parts =
      WidgetTemplates::BuildNormalizedButton(*slot, name, label, status, kButton);
  if (text) *text = parts.label;
  if (menuButton) *menuButton = parts.menuButton;
  return parts.button;
}

// OK and the Yes/No pair are alternatives, not a row of three: OK covers x -170 to 170, while No
// ends at -30 and Yes starts at 30, so showing them all would overlap them.
engine::Handle<engine::GameObject> BuildAlert() {
  auto [root, popup] = PopupRoot<AlertPopup>("AlertPopup");
  popup->blurBackground = true;
  engine::RectTransform* panel = L::Panel(root->transform(), kPanel);
  popup->title.label = Title(*panel);
  popup->message.label = Message(*panel);
  // Translated while the tree is built: the button is given finished text in the language current
  // at that moment, not a key.
  const std::string ok = LocalizationManager::GetTranslation("General/OK");
  popup->okButton = StatusButton(*panel, "OkButton", ok, Status::Proceed, 0, &popup->okButtonLabel);
  popup->yesButton = StatusButton(*panel, "YesButton", LocalizationManager::GetTranslation("General/Yes"),
                                  Status::Positive, 200, &popup->yesButtonLabel);
  popup->noButton = StatusButton(*panel, "NoButton", LocalizationManager::GetTranslation("General/No"),
                                 Status::Negative, -200, &popup->noButtonLabel);
  popup->closeButton = CloseCross(*panel);
  // The listeners outlive this function, so they capture a copy of the pointer by value. It is a
  // raw pointer to a component on the root above the buttons; a button moved to another tree could
  // outlive it.
  AlertPopup* p = popup;
  popup->okButton->onClick.AddListener([p] { p->OnClickOk(); });
  popup->yesButton->onClick.AddListener([p] { p->OnClickYes(); });
  popup->noButton->onClick.AddListener([p] { p->OnClickNo(); });
  popup->closeButton->onClick.AddListener([p] { p->OnClickCancel(); });
  return root;
}

// Differs from the alert in two ways: the message sits in a scroll rectangle of the same size, and
// the popup is given no pointers to the button labels, so their text is what is set here.
engine::Handle<engine::GameObject> BuildGeneric() {
  auto [root, popup] = PopupRoot<GenericPopup>("GenericPopup");
  popup->blurBackground = true;
  engine::RectTransform* panel = L::Panel(root->transform(), kPanel);
  popup->title.label = Title(*panel);
  engine::RectTransform* scroll =
      widgets::Box(*panel, {.name = "Scroll", .position = {0, 20}, .size = {kPanel.x - 100, 260}});
  popup->scrollRect = scroll->gameObject().AddComponent<engine::ScrollRect>();
  popup->message.label =
      widgets::Label(*widgets::Box(*scroll, {.name = "Message", .size = {kPanel.x - 100, 260}}), {.fontSize = 40});
  // The popup's own okButton field is the MenuButton part. The NormalizedButton is kept in a local
  // just long enough to attach the click listener below.
  NormalizedButton* ok = StatusButton(*panel, "OkButton", LocalizationManager::GetTranslation("General/OK"),
                                      Status::Proceed, 0, nullptr, &popup->okButton);
  NormalizedButton* yes = StatusButton(*panel, "YesButton", LocalizationManager::GetTranslation("General/Yes"),
                                       Status::Positive, 200, nullptr, &popup->yesButton);
  NormalizedButton* no = StatusButton(*panel, "NoButton", LocalizationManager::GetTranslation("General/No"),
                                      Status::Negative, -200, nullptr, &popup->noButton);
  popup->closeButton = CloseCross(*panel);
  GenericPopup* p = popup;
  ok->onClick.AddListener([p] { p->OnClickOk(); });
  yes->onClick.AddListener([p] { p->OnClickYes(); });
  no->onClick.AddListener([p] { p->OnClickNo(); });
  popup->closeButton->onClick.AddListener([p] { p->OnClickCancel(); });
  return root;
}

engine::Handle<engine::GameObject> BuildError() {
  auto [root, popup] = PopupRoot<GenericErrorPopup>("GenericErrorPopup");
  popup->blurBackground = true;
  engine::RectTransform* panel = L::Panel(root->transform(), kPanel);
  popup->title = Title(*panel);
  popup->details = Message(*panel);
  NormalizedButton* button = StatusButton(*panel, "OkButton", LocalizationManager::GetTranslation("General/OK"),
                                          Status::Proceed, 0, &popup->buttonLabel, &popup->button);
  GenericErrorPopup* p = popup;
  // Dismissing goes straight to Close, with no handler of the popup's own in between; this
  // template has no close cross.
  button->onClick.AddListener([p] { p->Close(); });
  return root;
}

engine::Handle<engine::GameObject> BuildBase() {
  auto [root, popup] = PopupRoot<BasePopup>("BasePopup");
  popup->blurBackground = true;
  engine::RectTransform* panel = L::Panel(root->transform(), kPanel);
  popup->titleLabel = Title(*panel);
  popup->messageLabel = Message(*panel);
  // Both labels start empty, and their text pointers go to the popup so that the wording can be
  // filled in for each use.
  popup->buttonOne = StatusButton(*panel, "ButtonOne", "", Status::Proceed, -200, &popup->buttonOneText);
  popup->buttonTwo = StatusButton(*panel, "ButtonTwo", "", Status::Secondary, 200, &popup->buttonTwoText);
  popup->closeButton = CloseCross(*panel);
  BasePopup* p = popup;
  // The flag tells the handler which button was pressed: true for the left one, false for the
  // right. The cross has a handler of its own.
  popup->buttonOne->onClick.AddListener([p] { p->OnClick(true); });
  popup->buttonTwo->onClick.AddListener([p] { p->OnClick(false); });
  popup->closeButton->onClick.AddListener([p] { p->OnClickedClose(); });
  return root;
}

// Has no button, so nothing in this tree closes the popup; the code that opened it has to. It also
// leaves blurBackground at false and draws its own box instead of using the shared panel.
engine::Handle<engine::GameObject> BuildSpinner() {
  auto [root, popup] = PopupRoot<GenericActivitySpinnerPopup>("GenericActivitySpinnerPopup");
  engine::RectTransform* background = widgets::Box(root->transform(), {.name = "Background", .size = {700, 260}});
  background->gameObject().AddComponent<engine::Image>()->color = {0.08f, 0.12f, 0.22f, 0.97f};
  background->gameObject().AddComponent<engine::PlainColour>();
  // The text is a sibling of the background, not its child, so deactivating this object leaves the
  // text showing.
  popup->background = &background->gameObject();
  popup->text = widgets::Label(*widgets::Box(root->transform(), {.name = "Text", .size = {660, 200}}),
                               {.fontSize = 44, .bold = true});
  return root;
}

// The wording is fixed, so the popup is handed no labels to fill. Title() is not used because its
// box is kPanel.x - 180 = 920 wide, more than this 800 wide panel.
engine::Handle<engine::GameObject> BuildSuccess() {
  auto [root, popup] = PopupRoot<ActionSuccessPopup>("ActionSuccessPopup");
  popup->blurBackground = true;
  engine::RectTransform* panel = L::Panel(root->transform(), {800, 420});
  widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .position = {0, 60}, .size = {700, 120}}),
      {.fontSize = 56, .bold = true, .text = LocalizationManager::GetTranslation("Popup/ActionSuccessPopup/Title")});
  ActionSuccessPopup* p = popup;
  L::Button(*panel, {.name = "OkButton", .anchor = {0.5f, 0}, .position = {0, 95}, .size = kButton},
            LocalizationManager::GetTranslation("General/OK"))
      ->onClick.AddListener([p] { p->Close(); });
  return root;
}

}  // namespace

// Has to run before the first popup is opened by name. It registers builder functions, so no tree
// is made until a popup asks for one.
void RegisterStandardPopupResources() {
  // Creating a popup needs this canvas as well as its own template, and gives null if either is
  // missing.
  engine::Resources::Register(PopupCanvas::kResourcePath, &PopupCanvas::Build);
  const std::string popups(UIResources::kPopups);
  // The part after the prefix must equal the popup's type name, because Popup<T>::Create looks its
  // template up by that name. Renaming the class means changing this string too.
  engine::Resources::Register(popups + "AlertPopup", &BuildAlert);
  engine::Resources::Register(popups + "GenericPopup", &BuildGeneric);
  engine::Resources::Register(popups + "GenericErrorPopup", &BuildError);
  engine::Resources::Register(popups + "BasePopup", &BuildBase);
  engine::Resources::Register(popups + "GenericActivitySpinnerPopup", &BuildSpinner);
  engine::Resources::Register(popups + "ActionSuccessPopup", &BuildSuccess);
  RegisterDownloadAssetsPopup();
}
