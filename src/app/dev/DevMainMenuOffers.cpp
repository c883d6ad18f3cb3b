/*
 * Builds a developer menu with the offer carousel and the offer folder side by side on a backdrop,
 * and registers that builder for the menu type. The builder only lays out the parts and stores
 * their pointers in the menu; entering the menu then shows the folder's debug field and asks for
 * the server time when none is known.
 */
#include "app/dev/DevMainMenuOffers.h"

#include "app/dev/DevMenuScreens.h"
#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/time/TimeUtil.h"
#include "menus/offers/StoreOfferMainMenuFolder.h"
#include "menus/offers/StoreOfferScrollerController.h"
#include "ui/framework/UIResources.h"

namespace {

engine::Handle<engine::GameObject> BuildDevMainMenuOffers() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevMainMenuOffers>(root, "DevMainMenuOffers");
  // The backdrop takes no raycasts, so touches are not caught by it.
  DevMenuScreens::AddPanel(root->transform(), {.name = "Backdrop", .size = {1920, 1080}}, DevMenuScreens::kPanelColor)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  menu->carousel = StoreOfferScrollerController::Make(root->transform(), {-420, -40}, {640, 420});
  menu->folder = StoreOfferMainMenuFolder::Make(root->transform(), {420, -40}, {640, 400});
  menu->folder->showDebugNode = true;
  return root;
}

}  // namespace

void DevMainMenuOffers::BeforeEnter() {
  Menu<DevMainMenuOffers>::BeforeEnter();
  // After the folder's own start, which may have run while the layout was made.
  if (folder && folder->debugNode) folder->debugNode->SetActive(true);
  // The empty failure handler lets the menu stay open without a server time.
  if (!ZarnothUtils::TimeUtil::hasServerTime())
    ZarnothUtils::GetServerTimeSpamProtected::SendRequest(engine::Handle<engine::Component>(this)).Fail([] {});
}

void DevMainMenuOffers::Register() { UIResources::RegisterMenu<DevMainMenuOffers>(BuildDevMainMenuOffers); }
