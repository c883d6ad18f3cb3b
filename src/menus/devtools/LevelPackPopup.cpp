/*
 * Sends one track id to the server as an add to, or a removal from, the pack chosen in a
 * drop-down. Open registers the popup's template if none is known yet, and BeforeEnter refills the
 * drop-down from the fixed pack list and the stored choice. Both buttons end in Update, which
 * stores the choice, sends the request and shows the outcome in another popup. The track id is
 * read at the click, so Init has to run before then.
 */
#include "menus/devtools/LevelPackPopup.h"

#include <algorithm>
#include <any>

#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "net/Records.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/DropdownBox.h"
#include "ui/widgets/WidgetArt.h"

namespace {

constexpr const char* kPopupName = "LevelPackPopup";

// Tries the request's own failure message, then a plain string, then a general text form. The
// pointer form of any_cast gives null on another type instead of throwing, so each test falls
// through to the next.
std::string FailureMessage(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->errorMessage;
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  return Tessolt::ValueText(reason);
}

}  // namespace

// The preference stores a position in this list, not an id: 2 means "career1". Inserting or
// reordering entries changes what a stored choice selects; append new ones.
const std::vector<std::string>& LevelPackPopup::packs() {
  static const std::vector<std::string> ids = {"extra1",  "extra2",  "career1", "career2", "career3",
                                               "career4", "career5", "career6", "career7", "career8"};
  return ids;
}

void LevelPackPopup::RegisterTemplate() {
  UIResources::RegisterPopup<LevelPackPopup>([] {
    auto parts = PopupLayout::Unanimated<LevelPackPopup>(kPopupName, {1000, 600});
    LevelPackPopup* popup = parts.popup;
    PopupLayout::Title(*parts.panel, -60, {900, 80}, {.fontSize = 44, .bold = true, .text = "Level pack"});
    popup->packDropdown = widgets::Dropdown(
        *widgets::Box(*parts.panel, {.name = "PackDropdown", .position = {0, 60}, .size = {600, 90}}), {});
    popup->addButton = PopupLayout::Button(
        *parts.panel, {.name = "AddButton", .anchor = {0.5f, 0}, .position = {-200, 100}, .size = {320, 110}}, "Add");
    popup->removeButton = PopupLayout::Button(
        *parts.panel, {.name = "RemoveButton", .anchor = {0.5f, 0}, .position = {200, 100}, .size = {320, 110}},
        "Remove");
    popup->addButton->onClick.AddListener([popup] { popup->OnClickAdd(); });
    popup->removeButton->onClick.AddListener([popup] { popup->OnClickRemove(); });
    return parts.root;
  });
}

LevelPackPopup* LevelPackPopup::Open() {
  if (!UIResources::Has(UIResources::PopupPath(kPopupName))) RegisterTemplate();
  return Popup<LevelPackPopup>::Open();
}

int LevelPackPopup::StoredPackIndex() {
  const int last = static_cast<int>(packs().size()) - 1;
  // With ten packs the range is 0 to 9, so a stored 12 gives 9, a stored -1 gives 0, and a missing
  // value gives the first pack.
  return std::clamp(engine::Preferences::GetInt(kPackIndexPref, 0), 0, last);
}

void LevelPackPopup::BeforeEnter() {
  Popup<LevelPackPopup>::BeforeEnter();
  packDropdown->ClearOptions();
  packDropdown->AddOptions(packs());
  packDropdown->SetValueWithoutNotify(StoredPackIndex());
  packDropdown->RefreshShownValue();
}

void LevelPackPopup::OnClickAdd() { Update(true); }

void LevelPackPopup::OnClickRemove() { Update(false); }

void LevelPackPopup::Update(bool add) {
  // The value indexes the pack list below, so it is clamped first.
  const int index = std::clamp(packDropdown->value(), 0, static_cast<int>(packs().size()) - 1);
  // Saved before sending, so the choice is remembered even when the request fails.
  engine::Preferences::SetInt(kPackIndexPref, index);
  engine::Preferences::Save();
  // The callbacks capture copies of these strings and not the popup, so an answer does not depend
  // on its members.
  const std::string pack = packs()[static_cast<size_t>(index)];
  const std::string id = levelId;
  const std::string title = add ? "Add Track" : "Remove Track";
  auto answer = ZarnNet::API::Keltrin::UpdateLevelPack::SendRequest(
      engine::Handle<engine::Component>(this), [pack, id, add](ZarnNet::API::Keltrin::UpdateLevelPackRequest& r) {
        r.packId = pack;
        (add ? r.addLevelIds : r.removeLevelIds).push_back(id);
      });
  answer.Fail([](const Tessolt::Value& reason) {
    if (auto* popup = Popup<GenericErrorPopup>::Open())
      popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/Error"), FailureMessage(reason), {});
  });
  // A null response still shows the alert, with an empty message.
  answer.Done([title](const std::shared_ptr<ZarnNet::API::Keltrin::UpdateLevelPackResponse>& response) {
    AlertPopup::ShowNonLocalized(DialogType::Ok, title, response ? response->message : "", "", "", 30);
  });
}

void LevelPackPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }
