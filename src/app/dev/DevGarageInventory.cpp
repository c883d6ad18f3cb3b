/*
 * Adds two hidden full-size pages to a menu, one for the sled inventory and one for the trail
 * lists, each with a button that opens it and a button on the page that closes it. The trail page
 * also has a preview: a separate rig is drawn by its own camera into a texture that an image on
 * the page shows. TrailPreviewHost ties the two together, switching the camera on and off with the
 * page and removing the rig when the page is destroyed. All pieces are built once, in AddHosts,
 * and opening a page only activates and refills them.
 */
#include "app/dev/DevGarageInventory.h"

#include "app/dev/DevMenuScreens.h"
#include "core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderLayers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/garage/InventoryBikeTab.h"
#include "menus/garage/TrailLists.h"
#include "menuscene/CameraImageTarget.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/TrailPreview.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataBlob.h"
#include "userdata/UserDataManager.h"

namespace DevGarageInventory {

namespace {

// The trail preview's rig, away from the scenes, and the picture its camera draws into.
class TrailPreviewHost : public engine::Component {
 public:
  // Not a child of the page, so it would outlive the page without the Destroy in OnDestroy.
  engine::Handle<engine::GameObject> rig;
  CameraImageTarget target;
  engine::RawImage* image = nullptr;
  TrailPreview* preview = nullptr;
  // Does nothing until both the preview and its camera exist. The texture is attached at the first
  // showing only; hiding just stops the camera, so the next showing uses the same target again.
  void Show(bool shown) {
    if (!preview || !preview->trailRenderCamera) return;
    if (shown && !target.attached()) target.Attach(preview->trailRenderCamera, image, "trailPreviewTexture (Temp)");
    preview->trailRenderCamera->SetEnabled(shown);
  }

 protected:
  // The target is released while its camera still exists, and only then does the rig go. The
  // handle is tested because the rig may have been destroyed first.
  void OnDestroy() override {
    target.Release();
    if (rig) engine::Destroy(rig.Get());
  }
};

// Makes a page that fills the root and starts hidden. Its opaque panel takes raycasts, so that
// clicks do not reach the menu underneath.
engine::RectTransform* Page(engine::Transform& root, const char* name) {
  engine::RectTransform* page = widgets::Box(root, {.name = name, .stretch = widgets::Insets{}});
  widgets::Panel(*page, {.color = {0.05f, 0.06f, 0.09f, 1}, .raycastTarget = true, .plain = true});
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
                              // The page is made active before the tab is entered, so the tab
                              // enters as a visible object.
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
  // The lists stand to the left and right of the preview box, which keeps the middle of the page.
  TrailScroller* trails = TrailScroller::Build(*trailsPage);
  engine::AsRect(trails->transform())->SetAnchoredPosition({-650, 0});
  TrailColorScroller* colors = TrailColorScroller::Build(*trailsPage);
  engine::AsRect(colors->transform())->SetAnchoredPosition({600, 0});
  engine::RectTransform* previewBox = widgets::Box(*trailsPage, {.name = "TrailPreview", .size = {600, 600}});
  auto* host = previewBox->gameObject().AddComponent<TrailPreviewHost>();
  host->image = previewBox->gameObject().AddComponent<engine::RawImage>();
  // The picture is for looking at only and must not catch clicks.
  host->image->raycastTarget = false;
  host->rig = engine::GameObject::Create("DevTrailPreviewRig");
  host->rig->layer = engine::kOffscreenRigLayer;
  // Far from the origin, so that neither the rig nor the menu's own scene gets into the other's
  // view.
  host->rig->transform().SetPosition({-9000, -6000, 0});
  host->preview = TrailPreview::Build(host->rig->transform());
  // The list drives the same preview that the host shows, so both must point to one object.
  trails->trailPreview = host->preview;
  // Kept off separately from its page until it is opened; the opening and closing buttons below
  // switch both.
  trails->gameObject().SetActive(false);
  DevMenuScreens::AddButton(
      root, {.name = "Trails", .position = {300, -380}, .size = {500, 110}}, [trailsPage, trails, colors, host] {
        trailsPage->gameObject().SetActive(true);
        // The picture stays the image's bare white until the preview camera draws into it.
        host->Show(true);
        trails->gameObject().SetActive(true);
        auto& saved = PlayerData().equipment.data;
        MenuBackground* background = MenuBackground::current();
        // The bike shown in the background is preferred, so the lists work on the sled the player
        // sees; without a background or its equipment the saved sled stands in. It is bound by
        // reference, so no copy is made here.
        auto& bike = background && background->visualEquipment ? background->visualEquipment->currentBike()
                                                               : saved.currentBike();
        // The starting trail is read from the saved sled even when the bike comes from the
        // background.
        trails->Init(saved.currentBike().equippedTrailId, bike);
        colors->Init(bike);
        // Comes last, once both lists have been given the bike.
        trails->InitTrailPreview();
      });
  DevMenuScreens::AddButton(*trailsPage,
                            {.name = "TrailsBack", .anchor = {1, 1}, .position = {-160, -60}, .size = {260, 90}},
                            [trailsPage, trails, host] {
                              // The camera is stopped along with the page, so that it does not go
                              // on drawing a picture nobody sees.
                              host->Show(false);
                              trails->gameObject().SetActive(false);
                              trailsPage->gameObject().SetActive(false);
                            });
  // Over the menu's own buttons while open.
  inventory->SetAsLastSibling();
  // Moved after the inventory page, so it ends up as the root's last child. Buttons added to the
  // root after this call would lie above both pages.
  trailsPage->SetAsLastSibling();
}

}  // namespace DevGarageInventory
