/*
 * Decides when to ask the player for a rating, shows a popup of two pages and records the answer.
 * OpenIfNeeded asks ProfileRules first, ForceOpen does not; both count the showing and hand Init
 * the screen's name for the analytics. Yes records a review request and marks the profile as
 * rated, while No turns to the feedback page, whose text is sent if the rules accept it. The
 * lasting state is in the profile section, the session's wins in Menus().
 */
#include "menus/profile/RateUsPopup.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/files/GamePaths.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/MenuObjects.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "net/endpoints/AccountEndpoints.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Career.h"

namespace {

namespace L = PopupLayout;
namespace UD = ZarnNet::Glimra::UserData;

// The platform's review prompt: this build writes what it would ask for, one JSON line each.
void RequestStoreReview() {
  const nlohmann::json line = {
      {"enabled", true},
      {"manualOnly", true},
      {"title", LocalizationManager::GetTranslation("Popup/RateUsPrompt/Title")},
      {"message", LocalizationManager::GetTranslation("Popup/RateUsPrompt/Text")},
      {"reviewButton", LocalizationManager::GetTranslation("Popup/RateUsPrompt/ReviewButtonText")},
      {"cancelButton", LocalizationManager::GetTranslation("Popup/RateUsPrompt/CancelButtonText")},
      {"remindLaterButton", ""}};
  // Opened for appending, so earlier requests stay in the file. Failing to open or to write only
  // logs a warning, and the caller carries on as if it had been recorded.
  std::ofstream out(engine::Application::PersistentDataPath() + "/" + GamePaths::storeReviewFileName, std::ios::app);
  if (!out || !(out << line.dump() << '\n')) engine::Log::Warning("The store review prompt could not be recorded");
}

// Saves at once, so the showing counts even if the player leaves the popup without an answer.
void CountShowing() {
  auto& section = PlayerData().profile;
  ProfileRules::CountRatePromptShowing(section.data, ZarnothUtils::DateTime::UtcNow());
  section.Save();
}

// Both pages have the same size and lie on the same panel, so just one may be active at a time.
// The feedback page is therefore switched off at the end, and Init and OnClickNo swap them later.
engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<RateUsPopup>("RateUsPopup", {1000, 600});
  RateUsPopup* popup = parts.popup;
  L::Title(*parts.panel, -80, {920, 110}, {.fontSize = 56, .bold = true, .term = "Popup/RateUsPopup/Title"});
  engine::RectTransform* first = widgets::Box(*parts.panel, {.name = "FirstPage", .size = {1000, 600}});
  popup->firstPage = &first->gameObject();
  widgets::Label(*widgets::Box(*first, {.name = "Text", .position = {0, 40}, .size = {880, 200}}),
                 {.fontSize = 36, .term = "Popup/RateUsPopup/Text"});
  L::Button(*first, {.name = "NoButton", .anchor = {0.5f, 0}, .position = {-200, 90}, .size = {340, 110}},
            LocalizationManager::GetTranslation("General/No"))
      ->onClick.AddListener([popup] { popup->OnClickNo(); });
  L::Button(*first, {.name = "RateButton", .anchor = {0.5f, 0}, .position = {200, 90}, .size = {340, 110}},
            LocalizationManager::GetTranslation("General/Yes"))
      ->onClick.AddListener([popup] { popup->OnClickRateUs(); });
  engine::RectTransform* feedback = widgets::Box(*parts.panel, {.name = "FeedbackPage", .size = {1000, 600}});
  popup->feedbackPage = &feedback->gameObject();
  widgets::Label(*widgets::Box(*feedback, {.name = "Text", .position = {0, 130}, .size = {880, 90}}),
                 {.fontSize = 34, .term = "Popup/RateUsPopup/FeedbackText"});
  engine::RectTransform* field =
      widgets::Box(*feedback, {.name = "FeedbackInput", .position = {0, 0}, .size = {820, 160}});
  // This panel gives the field an area that takes taps; the text above it is no raycast target, so
  // it does not catch them first.
  widgets::Panel(*field, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  popup->feedbackInputField = field->gameObject().AddComponent<engine::InputField>();
  popup->feedbackInputField->characterLimit = static_cast<int>(ProfileRules::kMaxFeedbackBytes);
  engine::Text* typed = widgets::Label(
      *widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{20, 10, 20, 10}}), {.fontSize = 30});
  typed->raycastTarget = false;
  popup->feedbackInputField->textComponent = typed;
  L::Button(*feedback, {.name = "SendButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {400, 110}},
            LocalizationManager::GetTranslation("Popup/RateUsPopup/SendFeedback"))
      ->onClick.AddListener([popup] { popup->OnClickSendFeedback(); });
  popup->feedbackPage->SetActive(false);
  return parts.root;
}

}  // namespace

// The count lives in the menu state and is not written to the profile here.
void RateUsPopup::IncrementRacesWonThisSession() { ++Menus().racesWonThisSession; }

int RateUsPopup::racesWonThisSession() { return Menus().racesWonThisSession; }

// More than a query: the rules may change the profile's data while deciding, and report it through
// changed. Such a change is saved even when the answer is no. The progress they judge by is that
// of the last unlocked zone, together with the wins of this session.
bool RateUsPopup::isTimeToShow() {
  auto& data = PlayerData();
  const int zone = data.career.data.lastUnlockedZone();
  const int tracks = data.career.data.GetZoneProgress(zone).completedTracks();
  bool changed = false;
  const bool due = ProfileRules::IsRatePromptDue(data.profile.data, zone, tracks, racesWonThisSession(),
                                                 ZarnothUtils::DateTime::UtcNow(), changed);
  if (changed) data.profile.Save();
  return due;
}

// Counts the showing before opening, so a popup that fails to open has been counted too, and the
// trigger event is sent either way.
void RateUsPopup::OpenIfNeeded(const std::string& screen) {
  if (!isTimeToShow()) return;
  CountShowing();
  if (RateUsPopup* popup = Popup<RateUsPopup>::Open()) popup->Init(screen);
  Analytics::EventTrigger(screen, "rate-us-popup");
}

// Skips the due check and sends no trigger event, but still counts, which can affect when the next
// prompt is due.
void RateUsPopup::ForceOpen(const std::string& screen) {
  CountShowing();
  if (RateUsPopup* popup = Popup<RateUsPopup>::Open()) popup->Init(screen);
}

// The name is kept so that a later conversion is reported for the same screen as this impression.
// Setting the pages again makes the popup start on the question whatever state they were in.
void RateUsPopup::Init(const std::string& screenName) {
  screen = screenName;
  if (firstPage) firstPage->SetActive(true);
  if (feedbackPage) feedbackPage->SetActive(false);
  Analytics::EventOffer(screen, "rate_app", Analytics::OfferAction::Impression, "");
}

void RateUsPopup::OnClickRateUs() {
  Analytics::EventOffer(screen, "rate_app", Analytics::OfferAction::Conversion, "");
  RequestStoreReview();
  auto& section = PlayerData().profile;
  // Marked on the press itself; nothing here learns whether a review was written.
  section.data.hasRatedApp = true;
  section.Save();
  Close();
}

// Neither closes nor records anything: the popup stays up for the feedback.
void RateUsPopup::OnClickNo() {
  if (firstPage) firstPage->SetActive(false);
  if (feedbackPage) feedbackPage->SetActive(true);
}

// The text is read before Close, and the request takes its own copy. The request runs on the
// global host, not on this popup, because the popup closes right after sending.
void RateUsPopup::OnClickSendFeedback() {
  const std::string text = feedbackInputField ? feedbackInputField->text() : std::string();
  if (ProfileRules::ShouldSendFeedback(text)) {
    // Not awaited: a failure is not the player's concern.
    ZarnNet::API::SendFeedback::SendRequest(engine::Handle<engine::Component>(Tessolt::PromiseFactory::GlobalHost()),
                                            true, [text](ZarnNet::API::SendFeedbackRequest& r) { r.message = text; })
        .Fail([](const Tessolt::Value&) {});
  }
  // Closes first, then thanks the player, also when the rules held the text back.
  Close();
  AlertPopup::ShowNonLocalized(LocalizationManager::GetTranslation("Popup/RateUsPopup/FeedbackThankYou"));
}

void RateUsPopup::RegisterTemplate() { UIResources::RegisterPopup<RateUsPopup>(&Build); }
