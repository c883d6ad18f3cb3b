/*
 * Opens the debug settings popup and fills it with sample rows of each kind, whose callbacks print
 * the new value to standard output, so a run can be checked from its text. A second category calls
 * the real developer functions for the store. The menu's own root stays empty; it only serves to
 * open the popup, and it fills it once.
 */
#include "app/dev/DevDebugSettings.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "app/dev/DevMenuScreens.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "menus/devtools/DebugSettingsPopup.h"
#include "ui/framework/UIResources.h"

namespace {

// Gives one line per change, such as "debug Integer 3", flushed so that a reader on a pipe sees it
// at once.
void Say(const std::string& name, const std::string& value) {
  std::printf("debug %s %s\n", name.c_str(), value.c_str());
  std::fflush(stdout);
}

engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  DevMenuScreens::MenuRoot<DevDebugSettings>(root, "DevDebugSettings");
  return root;
}

}  // namespace

void DevDebugSettings::OnEnter() {
  Menu<DevDebugSettings>::OnEnter();
  if (filled_) return;
  DebugSettingsPopup* popup = DebugSettingsPopup::Open();
  if (!popup) return;
  // Set only once the popup has opened: a failed open is tried again on the next entry, while a
  // successful one is not filled twice with the same rows.
  filled_ = true;
  popup->Init();
  // The two spellings land in one category.
  popup->AddAction("Race", "Action", [] { Say("Action", "clicked"); });
  // The three callbacks print 0, 1 and -1, so the output shows which of them ran.
  popup->AddTeamGoalAction(
      "race", "TeamGoal", [] { Say("TeamGoal", "0"); }, [] { Say("TeamGoal", "1"); }, [] { Say("TeamGoal", "-1"); },
      "Goal");
  popup->AddAlternative("Race", "Alternative", {"A", "B", "C"}, 0,
                        [](int i) { Say("Alternative", std::to_string(i)); });
  popup->AddDropdown("race", "Dropdown", {"One", "Two", "Three"}, 0, [](int i) { Say("Dropdown", std::to_string(i)); });
  popup->AddToggleDeck("Race", "Deck", {"First", "Second", "Third"}, 0, [](int i) { Say("Deck", std::to_string(i)); });
  popup->AddBoolean("race", "Toggle", false, [](bool on) { Say("Toggle", on ? "true" : "false"); });
  popup->AddInteger("Race", "Integer", 0, 6, 1, [](int v) { Say("Integer", std::to_string(v)); });
  // Fixed to three decimals, so 0.25 prints as "debug Float 0.250".
  popup->AddFloat("race", "Float", 0, 1, 0.25f, [](float v) { Say("Float", fmt::format("{:.3f}", v)); });
  popup->AddText("Race", "Text", "", [](const std::string& t) { Say("Text", t); });
  popup->AddSubmitText("race", "Submit", "", [](const std::string& t) { Say("Submit", t); });
  // The developer functions, under a category of their own.
  popup->AddSubmitText("Store", "RewardKey", DebugFunctions().selectedStoreOfferRewardKey(),
                       [](const std::string& key) {
                         DebugFunctions().selectedStoreOfferRewardKey(key);
                         Say("RewardKey", key);
                       });
  popup->AddAction("Store", "ResetDailyDeals", [] {
    DebugFunctions().ResetDailyDeals();
    Say("ResetDailyDeals", "done");
  });
  popup->AddAction("Store", "RemoteSettings", [] {
    const std::string text = DebugSettingsPopup::GetRemoteSettingsText();
    // Prints the number of line breaks instead of the text itself, which keeps the output to one
    // line. A last line without a break is not counted: "a\nb" gives 1.
    Say("RemoteSettings", std::to_string(std::count(text.begin(), text.end(), '\n')));
  });
  popup->AddAction("Store", "AnalyticsId", [] {
    DebugSettingsPopup::ShareAnalyticsInstanceId();
    Say("AnalyticsId", "shared");
  });
  // These two rows print nothing of their own, unlike the others; their result is the popup they
  // ask for, the flag being the only difference between them.
  popup->AddAction("Store", "OpenOffer", [] { DebugFunctions().OpenSelectedStoreOfferPopup(false); });
  popup->AddAction("Store", "OpenOfferOnSale", [] { DebugFunctions().OpenSelectedStoreOfferPopup(true); });
  // Rows registered: the list shows instead of the loading view.
  popup->loadingRoot->SetActive(false);
  popup->buttonListRoot->gameObject().SetActive(true);
}

void DevDebugSettings::Register() { UIResources::RegisterMenu<DevDebugSettings>(&Build); }
