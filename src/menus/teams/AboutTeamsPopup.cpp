/*
 * Builds the popup that explains teams in a fixed text and can open the help page through
 * platform::OpenUrl. RegisterTemplate hands Build to UIResources, so it has to run before the
 * popup can be opened. Build lays out the title, the text and two buttons, and each button leads
 * back to a method of the popup.
 */
#include "menus/teams/AboutTeamsPopup.h"

#include "engine/ui/RectTransform.h"
#include "foundation/localization/LocalizationManager.h"
#include "platform/browser/OpenUrl.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<AboutTeamsPopup>("AboutTeamsPopup", {1100, 760});
  AboutTeamsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  // The click listeners capture this handle instead of the raw pointer and ask it on each click,
  // so a click that comes after the popup is gone does nothing.
  engine::Handle<AboutTeamsPopup> self(popup);
  L::Title(panel, -60, {900, 70}, {.fontSize = 44, .bold = true, .term = "Teams/Teams_about_title"});
  widgets::Label(*widgets::Box(panel, {.name = "Explanation", .position = {0, 40}, .size = {940, 440}}),
                 {.fontSize = 28, .alignment = engine::TextAnchor::UpperLeft, .term = "Teams/Teams_about_text"});
  L::Button(panel, {.name = "HelpButton", .anchor = {0.5f, 0}, .position = {-230, 80}, .size = {400, 100}},
            LocalizationManager::GetTranslation("Teams/Teams_about_help"))
      ->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->OnClickOpenHelp();
      });
  L::Button(panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {230, 80}, .size = {400, 100}},
            LocalizationManager::GetTranslation("General/Close"))
      ->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->OnClickedClose();
      });
  return parts.root;
}

}  // namespace

void AboutTeamsPopup::OnClickOpenHelp() { platform::OpenUrl(helpUrl); }

void AboutTeamsPopup::RegisterTemplate() { UIResources::RegisterPopup<AboutTeamsPopup>(&Build); }
