#include "app/dev/DevGarageInventory.h"

#include "app/dev/DevMenuScreens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/garage/InventoryBikeTab.h"
#include "menus/garage/TrailLists.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/TrailPreview.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace DevGarageInventory {

namespace {

engine::RectTransform* Page(engine::Transform& root, const char* name) {
  engine::RectTransform* page = widgets::Box(root, {.name = name, .stretch = widgets::Insets{}});
  widgets::Panel(*page, {.color = {0.05f, 0.06f, 0.09f, 0.96f}, .raycastTarget = true, .plain = true});
  page->gameObject().SetActive(false);
  return page;
}

}  // namespace

void AddHosts(engine::Transform& root) {
  // The editor's popup: enter before showing; before going, hide the background and leave.
  engine::RectTransform* inventory = Page(root, "SledInventoryPopup");
  InventoryBikeTab* tab = InventoryBikeTab::Build(*inventory);
  DevMenuScreens::AddButton(root, {.name = "SledInventory", .position = {-300, -380}, .size = {500, 110}},
                            [inventory, tab] {
                              inventory->gameObject().SetActive(true);
                              tab->OnEnter();
                            });
  DevMenuScreens::AddButton(*inventory,
                            {.name = "SledInventoryBack", .anchor = {1, 1}, .position = {-160, -60}, .size = {260, 90}},
                            [inventory, tab] {
                              if (MenuBackground* background = MenuBackground::current()) background->ShowBike(false);
                              tab->OnLeave();
                              inventory->gameObject().SetActive(false);
                            });

  // The trail lists over the trail preview, started from the saved sled's trail.
  engine::RectTransform* trailsPage = Page(root, "TrailsPage");
  TrailScroller* trails = TrailScroller::Build(*trailsPage);
  engine::AsRect(trails->transform())->SetAnchoredPosition({-650, 0});
  TrailColorScroller* colors = TrailColorScroller::Build(*trailsPage);
  engine::AsRect(colors->transform())->SetAnchoredPosition({600, 0});
  engine::RectTransform* previewBox = widgets::Box(*trailsPage, {.name = "TrailPreview", .size = {600, 600}});
  trails->trailPreview = TrailPreview::Build(*previewBox);
  trails->gameObject().SetActive(false);
  DevMenuScreens::AddButton(
      root, {.name = "Trails", .position = {300, -380}, .size = {500, 110}}, [trailsPage, trails, colors] {
        trailsPage->gameObject().SetActive(true);
        trails->gameObject().SetActive(true);
        auto& saved = PlayerData().equipment.data;
        MenuBackground* background = MenuBackground::current();
        auto& bike = background && background->visualEquipment ? background->visualEquipment->currentBike()
                                                               : saved.currentBike();
        trails->Init(saved.currentBike().equippedTrailId, bike);
        colors->Init(bike);
        trails->InitTrailPreview();
      });
  DevMenuScreens::AddButton(*trailsPage,
                            {.name = "TrailsBack", .anchor = {1, 1}, .position = {-160, -60}, .size = {260, 90}},
                            [trailsPage, trails] {
                              trails->gameObject().SetActive(false);
                              trailsPage->gameObject().SetActive(false);
                            });
  // Over the menu's own buttons while open.
  inventory->SetAsLastSibling();
  trailsPage->SetAsLastSibling();
}

}  // namespace DevGarageInventory
