/*
 * Takes a typed code from the input field to a stored redemption. Ending an edit trims and checks
 * the text, and only a clean, non-empty code arms the enter button; a click then swaps to the
 * loading screen and sends the code. The answer sets the mark and, when accepted, adds the code to
 * the profile list that later checks read. Both the answer and the failure path lead back to the
 * code screen.
 */
#include "menus/accounts/options/RedeemCodePopup.h"

#include <fmt/format.h>

#include "core/Log.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/NormalizedButton.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Profile.h"

namespace {

// Hands out the live profile list by reference, so a code added after a good answer counts at the
// very next check.
const std::vector<std::string>& Redeemed() { return PlayerData().profile.data.redeemedCodes; }

void Shown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

RedeemCodePopup* RedeemCodePopup::Current() {
  for (Popup<>* p : Popup<>::popupList())
    if (auto* r = dynamic_cast<RedeemCodePopup*>(p); r && !r->isDestroyed()) return r;
  return nullptr;
}

// CheckCodeValid does not touch the button, so it is disabled separately here until an edit ends
// with a usable code.
void RedeemCodePopup::Init() {
  CheckCodeValid("");
  if (enterCodeButton) enterCodeButton->SetStatus(NormalizedButton::Status::Disabled);
  ShowScreen(codeScreen);
}

bool RedeemCodePopup::IsValid(const std::string& code) { return options::IsValidCode(code, Redeemed()); }

// At most one of the four mark objects is visible at a time, and the mark none hides them all. The
// value is also kept for StatusLine.
void RedeemCodePopup::ShowMark(options::CodeMark mark) {
  mark_ = mark;
  Shown(codeInputSuccessful, mark == options::CodeMark::ok);
  Shown(codeInputFailed, mark == options::CodeMark::failed);
  Shown(codeInvalidCharacters, mark == options::CodeMark::chars);
  Shown(codeReedemed, mark == options::CodeMark::redeemed);
}

// Any mark but none turns the input to its invalid look. Marks set straight through ShowMark after
// an answer leave the input colours as they were.
bool RedeemCodePopup::CheckCodeValid(const std::string& code) {
  const options::CodeMark mark = options::CheckCodeMark(code, Redeemed());
  SetInputColors(mark == options::CodeMark::none);
  ShowMark(mark);
  return mark == options::CodeMark::none;
}

void RedeemCodePopup::SetInputColors(bool isValid) {
  if (codeInput && codeInput->textComponent)
    codeInput->textComponent->color = isValid ? engine::Color::white() : invalidInputTextColor;
  Shown(inputInvalidBackground, !isValid);
  Shown(inputRegularBackground, isValid);
}

void RedeemCodePopup::ShowScreen(engine::GameObject* screen) {
  Shown(codeScreen, screen == codeScreen);
  Shown(loadingScreen, screen == loadingScreen);
}

void RedeemCodePopup::OnRedeemCode() { CheckCodeValid(""); }

void RedeemCodePopup::OnEndEditRedeemCode() {
  if (!codeInput) return;
  // The trimmed text goes back into the field, because OnClickRedeemCode reads the field again
  // when sending. The write skips the notification so that it does not count as another edit.
  const std::string trimmed = options::TrimCode(codeInput->text());
  codeInput->SetTextWithoutNotify(trimmed);
  const bool clean = CheckCodeValid(trimmed);
  // An empty text keeps the button disabled even when the check gives no mark.
  if (enterCodeButton)
    enterCodeButton->SetStatus(!trimmed.empty() && clean ? NormalizedButton::Status::Positive
                                                         : NormalizedButton::Status::Disabled);
}

void RedeemCodePopup::OnClickRedeemCode() {
  const std::string code = codeInput ? codeInput->text() : std::string();
  ShowScreen(loadingScreen);
  // The request can outlive the popup, so the callbacks hold a handle and look it up again instead
  // of using this. The code is captured by value, which keeps the one that was sent even if the
  // field changes meanwhile.
  engine::Handle<RedeemCodePopup> self(this);
  using ZarnNet::API::Keltrin::Events::ValidateRaceEventsPasswords;
  ValidateRaceEventsPasswords::SendRequest(engine::Handle<engine::Component>(this),
                                           [code](auto& request) { request.password = code; })
      .Then([self, code](const auto& answer) {
        RedeemCodePopup* p = self.Get();
        if (!p || p->isDestroyed()) return;
        // An empty answer is treated like a rejected code.
        if (answer && answer->validPassword) {
          p->ShowMark(options::CodeMark::ok);
          PlayerData().profile.data.redeemedCodes.push_back(code);
          PlayerData().profile.Save();
          if (p->enterCodeButton) p->enterCodeButton->SetStatus(NormalizedButton::Status::Disabled);
        } else {
          p->ShowMark(options::CodeMark::failed);
        }
        p->ShowScreen(p->codeScreen);
      })
      .Fail([self](const Tessolt::Value& failure) {
        // The error popup opens before the handle is checked, so the player learns of the failure
        // even if this popup has gone. The button keeps its status, which allows another try.
        if (auto* error = Popup<GenericErrorPopup>::Open()) error->Init(failure, {});
        if (RedeemCodePopup* p = self.Get(); p && !p->isDestroyed()) p->ShowScreen(p->codeScreen);
      });
}

void RedeemCodePopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

std::string RedeemCodePopup::StatusLine() const {
  const char* screen = loadingScreen && loadingScreen->activeSelf() ? "Loading" : "Code";
  std::string enter = "Proceed";
  if (enterCodeButton) {
    // The status is used as an index, so these names must stay in the order of
    // NormalizedButton::Status and cover each of its values.
    static constexpr const char* kNames[] = {"Proceed", "Positive", "Negative", "Secondary", "Tertiary", "Disabled"};
    enter = kNames[static_cast<int>(enterCodeButton->status)];
  }
  return fmt::format("redeem {} enter {} mark {}", screen, enter, options::CodeMarkName(mark_));
}
