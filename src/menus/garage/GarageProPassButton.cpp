/*
 * Leads from the button to the pro-pass offer through two chained waits, first the main asset
 * group and then the store's Init. Scrolling comes last because it follows the store's setup.
 */
#include "menus/garage/GarageProPassButton.h"

#include "core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/RectTransform.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "menus/store/StoreMenu.h"
#include "menus/topbar/TopBar.h"
#include "race/presentation/audio/Audio.h"
#include "ui/framework/DownloadAssets.h"
#include "ui/widgets/WidgetArt.h"

void GarageProPassButton::OnClickProPassButton() {
  if (Audio::hasInstance()) Audio::PlaySound("UI_interaction_general");
  // The callback captures nothing, so it does not depend on this button still existing when the
  // download ends.
  DownloadAssets::EnsureDownloadCompleted(engine::Handle<engine::Component>(this), AssetBundleGroup::main, true)
      .Done([] {
        // The top bar's store when it has one, else a new one.
        StoreMenu* store = dynamic_cast<StoreMenu*>(TopBar::storeMenu());
        if (!store) store = Menu<StoreMenu>::Create();
        // If the store does not open, the chain ends here, before Init.
        if (!Menu<StoreMenu>::Open(store)) return;
        // The handle is looked up again after Init, so a store destroyed in the meantime is
        // skipped instead of being used through a stale pointer.
        engine::Handle<StoreMenu> opened(store);
        store->Init().Done([opened] {
          if (StoreMenu* s = opened.Get()) s->ScrollToProPass();
        });
      });
}

GarageProPassButton* GarageProPassButton::Make(engine::RectTransform& parent) {
  engine::Button* button = widgets::Button(
      parent, {.box = {.name = "ProPassButton", .anchor = {0, 1}, .position = {170, -200}, .size = {280, 90}},
               .panel = {.sprite = "button_secondary", .raycastTarget = true},
               .label = {.fontSize = 32, .bold = true, .term = "Menus/Garage/ProPass"}});
  auto* pass = button->gameObject().AddComponent<GarageProPassButton>();
  pass->button = button;
  button->onClick.AddListener([pass] { pass->OnClickProPassButton(); });
  return pass;
}
