/*
 * Builds the profile popup's template in code and fills it with the signed-in player's data. Build
 * lays out the widgets and stores them in the popup's fields, which InitPlayer then writes to;
 * RegisterTemplate has to run before the popup can be opened by type.
 */
#include "ui/standins/ProfilePopup.h"

#include "core/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/localization/LocalizationManager.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/UserRecords.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ProfilePicture.h"

namespace {

namespace L = PopupLayout;

engine::Handle<engine::GameObject> Build() {
  auto root = L::Root("ProfilePopup");
  auto* popup = root->AddComponent<ProfilePopup>();
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<engine::Animator>()->SetController(Popup<>::StandardAnimatorController());
  popup->blurBackground = true;
  engine::RectTransform* panel = L::Panel(root->transform(), {900, 560});
  L::Label(*L::Box(*panel, "Title", {0.5f, 1}, {0, -70}, {700, 100}), 56, true,
           LocalizationManager::GetTranslation("Popup/ProfilePopup/Title"));
  engine::RectTransform* avatar = L::Box(*panel, "Avatar", {0.5f, 0.5f}, {-260, 10}, {200, 200});
  popup->profilePicture = avatar->gameObject().AddComponent<ProfilePicture>();
  // The avatar's image sits on the same object as the ProfilePicture and is handed to it here, so
  // LoadAvatar has somewhere to draw.
  popup->profilePicture->avatarImage = avatar->gameObject().AddComponent<engine::RawImage>();
  popup->profilePicture->avatarImage->raycastTarget = false;
  popup->nameLabel = L::Label(*L::Box(*panel, "Name", {0.5f, 0.5f}, {120, 50}, {520, 80}), 48, true);
  popup->userIdLabel = L::Label(*L::Box(*panel, "UserId", {0.5f, 0.5f}, {120, -30}, {520, 60}), 30, false);
  ProfilePopup* p = popup;
  L::Button(*panel, "CloseButton", {1, 1}, {-60, -60}, {90, 90}, "X")->onClick.AddListener([p] { p->Close(); });
  return root;
}

}  // namespace

// Without a credential, shownUserId() reports the local player's id while the id label is left
// blank. The widgets are checked for null, so the id is set even on a popup without them.
void ProfilePopup::InitPlayer() {
  const auto& credential = ZarnNet::GlobalSettings::credential;
  userId_ = credential ? credential->userId : std::string(ZarnNet::API::LocalUserId);
  if (nameLabel) nameLabel->SetText(ZarnNet::GlobalSettings::playerUsername());
  if (userIdLabel) userIdLabel->SetText(credential ? credential->userId : std::string());
  if (profilePicture) profilePicture->LoadAvatar(this);
}

void ProfilePopup::RegisterTemplate() { UIResources::RegisterPopup<ProfilePopup>(&Build); }
