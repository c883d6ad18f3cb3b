/*
 * Builds the rename popup's widgets in code and carries a name change from typing through the
 * request to the stored result. Init picks the free or the paid button, edits drive the marks and
 * the buttons, and a click lets ProfileRules::NameChange choose between the store, nothing and a
 * request. A refusal leads back to the name screen, an acceptance to the done screen. The
 * settings' list of previous names decides whether a change is paid, and it grows only once the
 * backend has accepted the name.
 */
#include "menus/accounts/profile/ChangeUsernamePopup.h"

#include <any>

#include "core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/files/GamePaths.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "menus/store/ShowStoreOffersPopup.h"
#include "menus/topbar/TopBar.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/Records.h"
#include "net/endpoints/AccountEndpoints.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/PlayerMiniProfile.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

namespace L = PopupLayout;

engine::GameObject* Screen(engine::RectTransform& panel, const char* name) {
  return &widgets::Box(panel, {.name = name, .size = {1000, 640}})->gameObject();
}

// The four marks share one spot. They can overlap because CheckName raises at most one flag for a
// name and the backend's refusal raises just the taken one.
engine::GameObject* Mark(engine::RectTransform& screen, const char* name, const char* term) {
  engine::RectTransform* box =
      widgets::Box(screen, {.name = name, .position = {0, -60}, .size = {820, 50}, .active = false});
  widgets::Label(*box, {.fontSize = 28, .term = term});
  return &box->gameObject();
}

engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<ChangeUsernamePopup>("ChangeUsernamePopup", {1000, 640});
  ChangeUsernamePopup* popup = parts.popup;
  L::Title(*parts.panel, -80, {920, 110}, {.fontSize = 56, .bold = true, .term = "Popup/ChangeNamePopup/Title"});
  // Listeners hold this handle instead of the raw pointer, so an event that arrives after the
  // popup is gone finds it empty and does nothing.
  const engine::Handle<ChangeUsernamePopup> self(popup);

  popup->nameScreen = Screen(*parts.panel, "NameScreen");
  auto& name = *popup->nameScreen->GetComponent<engine::RectTransform>();
  widgets::Label(*widgets::Box(name, {.name = "Description", .position = {0, 150}, .size = {880, 90}}),
                 {.fontSize = 32, .term = "Popup/ChangeNamePopup/Description"});
  popup->costLabel = widgets::Label(*widgets::Box(name, {.name = "CostLabel", .position = {0, 90}, .size = {880, 50}}),
                                    {.fontSize = 30});
  engine::RectTransform* field = widgets::Box(name, {.name = "UsernameInput", .position = {0, 10}, .size = {640, 90}});
  widgets::Panel(*field, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  popup->usernameInput = field->gameObject().AddComponent<engine::InputField>();
  engine::Text* typed = widgets::Label(
      *widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{20, 10, 20, 10}}), {.fontSize = 36});
  typed->raycastTarget = false;
  popup->usernameInput->textComponent = typed;
  popup->usernameInput->onValueChanged.AddListener([self](const std::string&) {
    if (self) self.Get()->OnChangeUsername();
  });
  // Typing merely clears the marks; trimming, checking and switching the buttons wait for this
  // event.
  popup->usernameInput->onEndEdit.AddListener([self](const std::string&) {
    if (self) self.Get()->OnEndEditUsername();
  });
  popup->usernameTooShort = Mark(name, "UsernameTooShort", "Popup/ChangeNamePopup/TooShort");
  popup->usernameTooLong = Mark(name, "UsernameTooLong", "Popup/ChangeNamePopup/TooLong");
  popup->usernameInvalidCharacters = Mark(name, "UsernameInvalidCharacters", "Popup/ChangeNamePopup/InvalidCharacters");
  popup->usernameUnavilable = Mark(name, "UsernameUnavailable", "Popup/ChangeNamePopup/Unavailable");
  // Only one of the two is shown, so both answer to the same name.
  const widgets::BoxDef button{
      .name = "ChangeNameButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {440, 130}};
  popup->freeChangeNameButton =
      L::Button(name, button, LocalizationManager::GetTranslation("Popup/ChangeNamePopup/ChangeNameButton"));
  popup->buyChangeNameButton = L::Button(name, button, "");
  popup->buyChangeNameButtonLabel = popup->buyChangeNameButton->gameObject().GetComponentInChildren<engine::Text>();
  for (engine::Button* b : {popup->freeChangeNameButton, popup->buyChangeNameButton})
    b->onClick.AddListener([self] {
      if (self) self.Get()->OnClickChangeName();
    });

  popup->loadingScreen = Screen(*parts.panel, "LoadingScreen");
  widgets::Label(*widgets::Box(*popup->loadingScreen->GetComponent<engine::RectTransform>(),
                               {.name = "Loading", .size = {880, 90}}),
                 {.fontSize = 36, .term = "General/Loading"});
  popup->doneScreen = Screen(*parts.panel, "DoneScreen");
  popup->newNameLabel = widgets::Label(
      *widgets::Box(*popup->doneScreen->GetComponent<engine::RectTransform>(), {.name = "NewName", .size = {880, 90}}),
      {.fontSize = 36});
  return parts.root;
}

// The term's translation with its parameter "0" filled in.
std::string WithParameter(std::string_view term, const std::string& value) {
  // Replaces the first {0} alone: "Cost {0}" with "50" becomes "Cost 50". A translation without
  // the placeholder comes back as it is.
  std::string text = LocalizationManager::GetTranslation(term);
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // For " Bob " first is 1 and the last kept index is 3, so the length is 3 - 1 + 1 = 3.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Without a credential the name is empty, which NameChange turns into Nothing or, for a paid
// change short of currency, into OpenStore; either way no request goes out.
std::string CredentialName() {
  const auto& credential = ZarnNet::Net().credential;
  return credential ? credential->username : std::string();
}

}  // namespace

int32_t ChangeUsernamePopup::NameChangeCost() { return GameABTests::economy().nameChangeCost.Get(); }

// An accepted change puts the old name into this list, so a non-empty list means the free change
// is used up.
bool ChangeUsernamePopup::isPaid() const { return !PlayerData().settings.data.previousUsernames.empty(); }

void ChangeUsernamePopup::Init(TeamUserNameAndLogoLabel* openerNameLabel) {
  playerTeamAndName = openerNameLabel;
  const bool paid = isPaid();
  paidShown_ = paid;
  if (freeChangeNameButton) freeChangeNameButton->gameObject().SetActive(!paid);
  if (buyChangeNameButton) buyChangeNameButton->gameObject().SetActive(paid);
  const std::string cost = std::to_string(NameChangeCost());
  if (costLabel) costLabel->SetText(WithParameter("Popup/ChangeNamePopup/Cost", cost));
  if (buyChangeNameButtonLabel)
    buyChangeNameButtonLabel->SetText(LocalizationManager::GetTranslation("Popup/ChangeNamePopup/ChangeNameButton") +
                                      "\n<sprite name=currency hard>" + cost);
  // An empty name counts as clean, so this call clears the marks and turns the typed text white.
  CheckUsernameValid("");
  ShowScreen(nameScreen);
}

// The three screens lie over one another at the panel's size, so just one of them may be active.
void ChangeUsernamePopup::ShowScreen(engine::GameObject* screen) {
  for (engine::GameObject* s : {nameScreen, loadingScreen, doneScreen})
    if (s) s->SetActive(s == screen);
}

void ChangeUsernamePopup::SetMarks(bool shortName, bool longName, bool characters, bool taken) {
  if (usernameTooShort) usernameTooShort->SetActive(shortName);
  if (usernameTooLong) usernameTooLong->SetActive(longName);
  if (usernameInvalidCharacters) usernameInvalidCharacters->SetActive(characters);
  if (usernameUnavilable) usernameUnavilable->SetActive(taken);
}

// A name that passes here can still be refused by the backend; the Fail handler then sets the
// taken mark without going through this check, so the text keeps its colour.
bool ChangeUsernamePopup::CheckUsernameValid(const std::string& name) {
  const ProfileRules::NameMarks marks = ProfileRules::CheckName(name);
  SetMarks(marks.tooShort, marks.tooLong, marks.invalidCharacters, marks.unavailable);
  if (usernameInput && usernameInput->textComponent)
    usernameInput->textComponent->color = marks.clean() ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0.35f, 0.3f, 1};
  return marks.clean();
}

void ChangeUsernamePopup::OnChangeUsername() { CheckUsernameValid(""); }

void ChangeUsernamePopup::OnEndEditUsername() {
  if (!usernameInput) return;
  const std::string trimmed = Trim(usernameInput->text());
  // Writing back without notifying keeps the trimmed text from counting as typing, which would
  // call OnChangeUsername.
  usernameInput->SetTextWithoutNotify(trimmed);
  // CheckUsernameValid accepts an empty name, so emptiness is tested separately: three blanks trim
  // to nothing, and both buttons go dead without a new mark.
  const bool ok = !trimmed.empty() && CheckUsernameValid(trimmed);
  if (freeChangeNameButton) freeChangeNameButton->SetInteractable(ok);
  if (buyChangeNameButton) buyChangeNameButton->SetInteractable(ok);
}

void ChangeUsernamePopup::OnClickChangeName() {
  if (isDestroyed() || !usernameInput) return;
  // Taken once, before the request, and captured by the Done handler, so the answer is booked as
  // the free or paid change decided here.
  const bool paid = isPaid();
  // The price the player agreed to is the one charged, whatever the setting says by the answer.
  const Price price(0, NameChangeCost());
  // Read before the request because Done overwrites the credential's name and still needs the old
  // one for the history.
  const std::string previous = CredentialName();
  const std::string wanted = usernameInput->text();
  switch (ProfileRules::NameChange(!paid, PlayerData().wallet().hardAmount(), price.hard, previous, wanted)) {
    case ProfileRules::NameChangeStep::OpenStore:
      // The popup stays open on its name screen, so the player can press again after buying
      // currency.
      if (auto* offers = ShowStoreOffersPopup::Open()) offers->InitGetCurrencyOffer(price);
      return;
    case ProfileRules::NameChangeStep::Nothing:
      return;
    case ProfileRules::NameChangeStep::Send:
      break;
  }
  // Both buttons are children of the name screen, so hiding it keeps a second request from
  // starting while this one runs.
  ShowScreen(loadingScreen);
  const engine::Handle<ChangeUsernamePopup> self(this);
  ZarnNet::API::UpdateUser::SendRequest(engine::Handle<engine::Component>(this), true,
                                        [wanted](ZarnNet::API::UpdateUserRequest& r) { r.username = wanted; })
      .Fail([self](const Tessolt::Value& reason) {
        if (!self) return;
        ChangeUsernamePopup* popup = self.Get();
        // The pointer form of any_cast yields null for a reason of another type instead of
        // throwing, and such a reason goes to the generic error popup.
        const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason);
        if (failure && failure->result == ZarnNet::ResponseStatus::BELONGS_TO_OTHER_USER)
          popup->SetMarks(false, false, false, true);
        else if (auto* error = GenericErrorPopup::Open())
          error->Init(reason, nullptr);
        // Both kinds of failure end here; the field still holds the typed name, so the player can
        // edit it and try again.
        popup->ShowScreen(popup->nameScreen);
      })
      .Done([self, previous, wanted, paid, price] {
        if (!self) return;
        ChangeUsernamePopup* popup = self.Get();
        if (popup->newNameLabel) popup->newNameLabel->SetText(WithParameter("Popup/ChangeNamePopup/NewName", wanted));
        popup->ShowScreen(popup->doneScreen);
        // The opener's label keeps its team part.
        if (popup->playerTeamAndName) popup->playerTeamAndName->SetUsernameKeepTeam(wanted);
        if (const auto& credential = ZarnNet::Net().credential) {
          credential->username = wanted;
          credential->Save(GamePaths::credential());
        }
        if (TopBar::hasInstance())
          if (PlayerMiniProfile* mini = TopBar::instance()->playerProfile; mini && mini->nameLabel)
            mini->nameLabel->SetText(wanted);
        // The charge waits for the backend's acceptance, so a refused name costs nothing.
        if (paid) {
          Wallet& wallet = PlayerData().wallet();
          wallet.BuyItems("name_change", price, 1, std::string("profile"));
          wallet.Save();
        }
        auto& settings = PlayerData().settings;
        // Once the old name is in the list, isPaid returns true and the next change costs
        // currency.
        ProfileRules::RememberPreviousName(settings.data.previousUsernames, previous);
        settings.Save();
      });
}

std::string ChangeUsernamePopup::StatusLine() {
  ChangeUsernamePopup* popup = nullptr;
  for (Popup<>* p : Popup<>::popupList())
    if (auto* found = dynamic_cast<ChangeUsernamePopup*>(p); found && !found->isDestroyed()) popup = found;
  if (!popup) return {};
  const auto on = [](engine::GameObject* o) { return o && o->activeSelf(); };
  ProfileRules::NameMarks marks;
  // The marks are read back from the widgets, so the line tells what is on screen instead of
  // repeating the rule's verdict.
  marks.tooShort = on(popup->usernameTooShort);
  marks.tooLong = on(popup->usernameTooLong);
  marks.invalidCharacters = on(popup->usernameInvalidCharacters);
  marks.unavailable = on(popup->usernameUnavilable);
  const char* screen = on(popup->doneScreen) ? "done" : on(popup->loadingScreen) ? "loading" : "name";
  return std::string("name ") + (popup->paidShown_ ? "paid" : "free") + " cost " + std::to_string(NameChangeCost()) +
         " marks " + ProfileRules::MarksText(marks) + " screen " + screen;
}

void ChangeUsernamePopup::RegisterTemplate() { UIResources::RegisterPopup<ChangeUsernamePopup>(&Build); }
