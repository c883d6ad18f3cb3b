/*
 * Builds the popup's object tree in code, shows it with a message and two callbacks, and runs the
 * callback of the button pressed. Register gives UIResources the function that builds the tree.
 * One static handle remembers the popup on show: Open sets it, while Answer and Reset clear it
 * before closing.
 */
#include "app/startup/StartupErrorPopup.h"

#include <utility>

#include "core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/NormalizedButton.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;
using engine::Vector2;

const Vector2 kPanel{1100, 620};
const Vector2 kButton{340, 110};

engine::Handle<StartupErrorPopup>& Open_() {
  static engine::Handle<StartupErrorPopup> open;
  return open;
}

NormalizedButton* AnswerButton(engine::RectTransform& panel, const char* name, const char* label,
                               NormalizedButton::Status status, float x) {
  // Anchored to the middle of the panel's bottom edge. The two slots are placed at x -200 and 200,
  // 400 apart, and each is 340 wide, which leaves a gap of 60.
  engine::RectTransform* slot = widgets::Box(
      panel, {.name = std::string(name) + "Slot", .anchor = {0.5f, 0}, .position = {x, 95}, .size = kButton});
  return WidgetTemplates::BuildNormalizedButton(*slot, name, label, status, kButton).button;
}

}  // namespace

void StartupErrorPopup::Register() { UIResources::RegisterPopup<StartupErrorPopup>(&StartupErrorPopup::Build); }

engine::Handle<engine::GameObject> StartupErrorPopup::Build() {
  auto root = L::Root("StartupErrorPopup");
  auto* popup = root->AddComponent<StartupErrorPopup>();
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  engine::RectTransform* panel = L::Panel(root->transform(), kPanel);
  popup->titleLabel = widgets::Label(
      *widgets::Box(*panel,
                    {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {kPanel.x - 180, 100}}),
      {.fontSize = 56, .bold = true, .text = kTitle});
  popup->detailsLabel = widgets::Label(
      *widgets::Box(*panel, {.name = "Details", .position = {0, 20}, .size = {kPanel.x - 100, 260}}), {.fontSize = 36});
  popup->retryButton = AnswerButton(*panel, "RetryButton", kRetry, NormalizedButton::Status::Proceed, -200);
  popup->quitButton = AnswerButton(*panel, "QuitButton", kQuit, NormalizedButton::Status::Secondary, 200);
  // Each listener holds a plain pointer to the popup component built here, whose buttons sit under
  // the same root.
  StartupErrorPopup* p = popup;
  popup->retryButton->onClick.AddListener([p] { p->Retry(); });
  popup->quitButton->onClick.AddListener([p] { p->Quit(); });
  return root;
}

StartupErrorPopup* StartupErrorPopup::Open(std::string details, std::function<void()> onRetry,
                                           std::function<void()> onQuit) {
  Reset();
  StartupErrorPopup* popup = Popup<StartupErrorPopup>::Open();
  // Neither callback is kept or run in this case, so the caller has to handle null.
  if (!popup) {
    engine::Log::Error("The start-up error popup could not be opened: " + details);
    return nullptr;
  }
  popup->details_ = std::move(details);
  popup->onRetry_ = std::move(onRetry);
  popup->onQuit_ = std::move(onQuit);
  if (popup->detailsLabel) popup->detailsLabel->SetText(popup->details_);
  Open_() = engine::Handle<StartupErrorPopup>(popup);
  return popup;
}

// A popup already marked as destroyed counts as closed, even if the handle still finds it.
StartupErrorPopup* StartupErrorPopup::current() {
  StartupErrorPopup* popup = Open_().Get();
  return popup && !popup->isDestroyed() ? popup : nullptr;
}

// The order matters: the handle is cleared and the popup closed before the action runs, so an
// action that opens a new popup doesn't have it closed or forgotten here. The action is a
// parameter moved out of the member, so it doesn't depend on the popup outliving CloseImmediate.
// An empty action only closes.
void StartupErrorPopup::Answer(std::function<void()> action) {
  Open_() = {};
  CloseImmediate();
  if (action) action();
}

void StartupErrorPopup::Retry() { Answer(std::move(onRetry_)); }

void StartupErrorPopup::Quit() { Answer(std::move(onQuit_)); }

void StartupErrorPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// The callbacks are dropped unrun, also when Open replaces a popup still on show.
void StartupErrorPopup::Reset() {
  if (StartupErrorPopup* popup = current()) {
    Open_() = {};
    popup->CloseImmediate();
  }
}
