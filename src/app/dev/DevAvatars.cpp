/*
 * Builds a row of picture and id for each user id, then fills the pictures through a chain of
 * requests. SetUsers must run before the menu is built, since the builder creates as many rows as
 * there are ids at that moment. OnEnter starts the chain at row 0, and each answer, good or bad,
 * draws its picture and asks for the next row.
 */
#include "app/dev/DevAvatars.h"

#include "app/dev/DevMenuScreens.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/accounts/avatars/AvatarManager.h"
#include "ui/accounts/AvatarManager.h"
#include "ui/framework/UIResources.h"

namespace {

// The ids of this run's rows.
std::vector<std::string>& Users() {
  static std::vector<std::string> users;
  return users;
}

engine::Handle<engine::GameObject> BuildDevAvatars() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevAvatars>(root, "DevAvatars");
  DevMenuScreens::AddPanel(root->transform(), {.name = "Backdrop", .size = {1920, 1080}}, DevMenuScreens::kPanelColor)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  const auto& users = Users();
  for (size_t i = 0; i < users.size(); ++i) {
    // Rows are 120 high and 130 apart, leaving a gap of 10: the centres fall at 380, 250, 120, -10
    // and so on.
    const float y = 380.0f - 130.0f * static_cast<float>(i);
    engine::GameObject* row = DevMenuScreens::AddPanel(
        root->transform(), {.name = "Row_" + std::to_string(i), .position = {0, y}, .size = {1200, 120}},
        DevMenuScreens::kButtonColor);
    auto picture = engine::CreateUIObject("Picture", &row->transform());
    DevMenuScreens::Place(*picture, {0, 0.5f}, {100, 100}, {70, 0});
    // Added in id order, so pictures[i] belongs to Users()[i]; Ask relies on the shared index.
    menu->pictures.push_back(picture->AddComponent<engine::RawImage>());
    engine::GameObject* name = DevMenuScreens::AddPanel(
        row->transform(), {.name = "Id", .position = {80, 0}, .size = {900, 100}}, DevMenuScreens::kPanelColor);
    DevMenuScreens::AddLabel(name->transform(), users[i], 36);
  }
  return root;
}

}  // namespace

void DevAvatars::SetUsers(std::vector<std::string> ids) { Users() = std::move(ids); }

void DevAvatars::OnEnter() {
  Menu<DevAvatars>::OnEnter();
  // Entering the menu again must not start a second chain, which would count rows in `settled`
  // twice.
  if (asked_) return;
  asked_ = true;
  Ask(0);
}

void DevAvatars::Ask(size_t row) {
  // Ends the chain after the last row. Both sizes are checked because SetUsers can change the list
  // after the rows were built.
  if (row >= pictures.size() || row >= Users().size()) return;
  const engine::Handle<DevAvatars> self(this);
  // One after the other, so a repeated id is served from the service's memory.
  auto next = [self, row](const engine::TextureRef& texture) {
    DevAvatars* menu = self.Get();
    // The answer may come after the menu was destroyed; the chain then stops.
    if (!menu) return;
    ::AvatarManager::SetPicture(texture, menu->pictures[row]);
    ++menu->settled;
    menu->Ask(row + 1);
  };
  accounts::AvatarManager::GetAvatar(engine::Handle<engine::Component>(this), Users()[row], "", false)
      .Fail([next](const Tessolt::Value& reason) {
        engine::Log::Warning("Developer avatars: " + Tessolt::ValueText(reason));
        // A failed request shows the default picture and still moves on, so one bad id neither
        // blocks the rows below it nor keeps `settled` from reaching the row count.
        next(::AvatarManager::defaultAvatar());
      })
      .Done(next);
}

void DevAvatars::Register() { UIResources::RegisterMenu<DevAvatars>(&BuildDevAvatars); }
