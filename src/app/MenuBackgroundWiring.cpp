/*
 * Fills entries of four service records with lambdas that reach the menu background scene, so that
 * callers need only the record. Each lambda that acts on a loaded scene asks for the current one
 * when it is called, because the scene can be unloaded and loaded again after the wiring.
 */
#include "app/MenuBackgroundWiring.h"

#include <nlohmann/json.hpp>

#include "engine/EngineServices.h"
#include "engine/render/Camera.h"
#include "garage/GarageServices.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace glimra::app {

void WireMenuBackground(RaceServices& race) {
  race.loadMenuBackground = [] { return MenuBackground::Load(); };
  race.unloadMenuBackground = [] { return MenuBackground::Unload(); };
  race.menuBackgroundLoaded = [] { return MenuBackground::current() != nullptr; };
  race.returnToCurrentBike = [] {
    if (MenuBackground* background = MenuBackground::current()) background->ReturnToCurrentBike();
  };
}

void WireMenuBackground(UIServices& ui) {
  ui.switchSceneRenderVisibility = [](const std::string& menuName, bool remove) {
    if (MenuBackground* background = MenuBackground::current())
      background->SwitchSceneRenderVisibility(remove, menuName);
  };
}

void WireMenuBackground(GarageServices& garage) {
  // The sleds wear the saved equipment, whose mods the call has just changed.
  garage.updateAllSledModVisuals = [](const EquippedMods&) {
    // The EquippedMods argument stays unused: the update takes the whole equipment data, read from
    // PlayerData() at this moment.
    if (MenuBackground* background = MenuBackground::current())
      background->UpdateAllSledModVisuals(PlayerData().equipment.data);
  };
}

void WireMenuBackground(engine::EngineServices& engine) {
  engine.menuBackgroundCamera = []() -> engine::Camera* {
    MenuBackground* background = MenuBackground::current();
    // The scene and its camera manager may each be missing; the result is then null, so callers
    // must test it.
    ShopCameraManager* cameras = background ? background->shopCameraManager.Get() : nullptr;
    return cameras ? cameras->mainCamera.Get() : nullptr;
  };
}

}  // namespace glimra::app
