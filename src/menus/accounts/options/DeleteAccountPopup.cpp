/*
 * Walks the player through deleting the account, one page at a time, and wipes the local data at
 * the end. OnClickDeleteAccount is the single step forward, used by the buttons and by the code
 * itself once the deletion is through. Update unlocks the confirm buttons from the typed word and
 * the countdown. Reaching the loading page stops the periodic timers and sends the request:
 * success moves on and wipes, failure restarts the timers and closes the popup. The asynchronous
 * steps hold a handle and check it again, since the popup may be gone by then.
 */
#include "menus/accounts/options/DeleteAccountPopup.h"

#include <fmt/format.h>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/AccountEndpoints.h"
#include "platform/telephony/Telephony.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"

namespace {

// The device's advertising id, read on the next frame; empty when the device gives none.
Tessolt::Promise<std::string> AdvertisingId(engine::Handle<engine::Component> listener) {
  return Tessolt::PromiseFactory::StartNew<std::string>(listener, []() -> std::string {
    try {
      return platform::Telephony::Current().advertisingId();
    } catch (const std::exception& e) {
      // A failed read becomes an empty id, so the deletion goes ahead without one.
      engine::Log::Warning(std::string("Account deletion: no advertising id: ") + e.what());
      return {};
    }
  });
}

void SetTimersActive(bool active) {
  if (const auto& f = UIServices::Get().setPeriodicTimersActive) f(active);
}

}  // namespace

// Destroyed popups can still be in the list and are skipped.
DeleteAccountPopup* DeleteAccountPopup::Current() {
  for (Popup<>* p : Popup<>::popupList())
    if (auto* d = dynamic_cast<DeleteAccountPopup*>(p); d && !d->isDestroyed()) return d;
  return nullptr;
}

void DeleteAccountPopup::Init() {
  if (typeDeleteMessage) {
    std::string text = LocalizationManager::GetTranslation("Popup/DeleteAccount/Confirmation");
    // Replaces the first placeholder, three characters long; a translation without one is shown as
    // it is.
    if (const auto at = text.find("{0}"); at != std::string::npos)
      text.replace(at, 3, std::string(options::kDeleteWord));
    typeDeleteMessage->SetText(text);
  }
  // Update rewrites this label only when Tick returns true, so the starting number has to be set
  // here.
  if (countdownLabel) countdownLabel->SetText(std::to_string(countdown.shown));
  ShowPage(currentPage);
}

// An index outside the list hides every page; null entries are passed over.
void DeleteAccountPopup::ShowPage(int page) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == page);
  currentPage = page;
}

void DeleteAccountPopup::Update() {
  const std::string typed = confirmInput ? confirmInput->text() : std::string();
  if (confirmDeleteButton) confirmDeleteButton->SetInteractable(options::IsDeleteWord(typed));
  if (invalidInput)
    invalidInput->SetActive(options::ShowsInvalidDeleteWord(typed, confirmInput && confirmInput->isFocused()));
  // The countdown runs only while its page is showing, so time spent on earlier pages doesn't
  // count. The last test keeps a null page entry from matching an unset countdown page.
  const bool onCountdown = currentPage >= 0 && currentPage < static_cast<int>(pages.size()) &&
                           pages[currentPage] == countdownPage && countdownPage;
  // Unscaled time keeps the countdown independent of the game's time scale.
  if (onCountdown && countdown.Tick(engine::Time::unscaledDeltaTime()) && countdownLabel)
    countdownLabel->SetText(std::to_string(countdown.shown));
  if (extraConfirmDeleteButton) extraConfirmDeleteButton->SetInteractable(countdown.done());
}

void DeleteAccountPopup::OnClickDeleteAccount() {
  // On the last page there is nothing to move to. With five pages, index 4 stops here.
  if (currentPage + 1 >= static_cast<int>(pages.size())) return;
  ShowPage(currentPage + 1);
  if (pages[currentPage] != loadingPage) return;
  // From here the popup can't be closed with its button while the deletion runs.
  if (closeButton) closeButton->SetActive(false);
  SetTimersActive(false);
  if (!ZarnNet::GlobalSettings::isLoggedIn()) {
    // Without a login there is no request to wait for. This inner call moves from the loading page
    // to the next one and returns at the page test above, so the wipe below runs once.
    OnClickDeleteAccount();
    DeleteLocalAccount();
    return;
  }
  // A fresh Sign in with Apple comes first only on an iPhone with an Apple id attached; this
  // build runs on no such device.
  SendDeletion();
}

void DeleteAccountPopup::SendDeletion() {
  const engine::Handle<DeleteAccountPopup> self(this);
  AdvertisingId(engine::Handle<engine::Component>(this)).Then([self](const std::string& advertisingId) {
    DeleteAccountPopup* popup = self.Get();
    // A popup destroyed while the id was being read ends the chain before any request is sent.
    if (!popup || popup->isDestroyed()) return;
    using ZarnNet::API::DeleteAccount;
    DeleteAccount::SendRequest(engine::Handle<engine::Component>(popup),
                               [advertisingId](auto& request) { request.advertisingId = advertisingId; })
        .Then([self](const auto&) {
          DeleteAccountPopup* p = self.Get();
          if (!p || p->isDestroyed()) return;
          // Leaves the loading page first, then wipes the local data.
          p->OnClickDeleteAccount();
          p->DeleteLocalAccount();
        })
        .Fail([self](const Tessolt::Value& failure) {
          // The error is shown even when this popup is already gone. If it is still there, it
          // closes before the error opens.
          if (DeleteAccountPopup* p = self.Get(); p && !p->isDestroyed()) p->Abandon();
          if (auto* error = Popup<GenericErrorPopup>::Open()) error->Init(failure, {});
        });
  });
}

// The success path has no such step and leaves the timers stopped.
void DeleteAccountPopup::Abandon() {
  SetTimersActive(true);
  Close();
}

void DeleteAccountPopup::DeleteLocalAccount() { ZarnNet::GlobalSettings::DeleteAllLocalGameData(false); }

void DeleteAccountPopup::OnClickCloseApp() { engine::Application::Quit(); }

// Replaces the back behaviour with a log line, so going back doesn't close the popup.
void DeleteAccountPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// A missing button reads as "off" and a missing countdown label as "-".
std::string DeleteAccountPopup::StatusLine() const {
  const auto on = [](const engine::Button* b) { return b && b->interactable() ? "on" : "off"; };
  return fmt::format("delete page {} confirm {} extra {} count {}", currentPage, on(confirmDeleteButton),
                     on(extraConfirmDeleteButton), countdownLabel ? countdownLabel->text() : std::string("-"));
}
