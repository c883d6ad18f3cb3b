/*
 * Puts three buttons on a plain backdrop that drive the battle pass by hand: load the season, open
 * its screen, run its popup check. Entering the menu requests the server time if none is known,
 * since a load without it is reported as failed. Load logs its outcome, and Open refuses with a
 * printed line until a season is loaded.
 */
#include "app/dev/DevBattlePass.h"

#include <cstdio>

#include "app/dev/DevMenuScreens.h"
#include "core/Log.h"
#include "engine/ui/Graphic.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/store/BattlePassMenu.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardManager.h"
#include "ui/framework/UIResources.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Output to a pipe or file is normally buffered, so without the flush a program reading it would
  // see the line late.
  std::fflush(stdout);
}

engine::Handle<engine::GameObject> BuildDevBattlePass() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevBattlePass>(root, "DevBattlePass");
  // The backdrop takes no raycasts, so it cannot catch pointer input meant for something else.
  DevMenuScreens::AddPanel(root->transform(), "Backdrop", {0.5f, 0.5f}, {1920, 1080}, {0, 0},
                           DevMenuScreens::kPanelColor)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  DevMenuScreens::AddButton(root->transform(), DevBattlePass::kLoad, {0.5f, 0.5f}, {500, 110}, {0, 200},
                            [menu] { menu->Load(); });
  DevMenuScreens::AddButton(root->transform(), DevBattlePass::kOpen, {0.5f, 0.5f}, {500, 110}, {0, 40},
                            [menu] { menu->Open(); });
  DevMenuScreens::AddButton(root->transform(), DevBattlePass::kPopup, {0.5f, 0.5f}, {500, 110}, {0, -120},
                            [menu] { menu->CheckPopup(); });
  return root;
}

}  // namespace

void DevBattlePass::BeforeEnter() {
  Menu<DevBattlePass>::BeforeEnter();
  // A failed request is ignored here; it shows up later as "no server time" when Load is pressed.
  if (!ZarnothUtils::TimeUtil::hasServerTime())
    ZarnothUtils::GetServerTimeSpamProtected::SendRequest(engine::Handle<engine::Component>(this)).Fail([] {});
}

void DevBattlePass::Load() {
  BattlePassCSVLoader::LoadBattlePassIfNecessary(*this);
  // Looks at the state right after the call, so a season that was loaded earlier is reported as
  // loaded too.
  if (BattlePassCSVLoader::IsLoaded()) {
    engine::Log::Info("Developer battle pass: season " + BattlePassCSVLoader::loadedVersionName() + " loaded");
    return;
  }
  // Why not, as the load's own conditions say.
  const std::string why = !ZarnothUtils::TimeUtil::hasServerTime()               ? "no server time"
                          : BattlePassInfo::versionName().empty()                ? "no season named"
                          : !DownloadableAssetManager::hasDownloadedMainAssets() ? "main assets not downloaded"
                          : BattlePassCSVLoader::MissingPrizes()                 ? "the season is not in the asset"
                                                                                 : "the asset did not load";
  engine::Log::Info("Developer battle pass: no season loaded (" + why + ")");
}

void DevBattlePass::Open() {
  if (!BattlePassCSVLoader::IsLoaded()) {
    engine::Log::Warning("The battle pass screen opens only with a loaded season");
    // Printed as well as logged, so a script reading standard output can detect the refusal.
    Say("battle pass not loaded");
    return;
  }
  BattlePassMenu::OpenIfLoaded();
}

void DevBattlePass::CheckPopup() {
  // There may be no reward manager, in which case the button does nothing.
  if (auto& manager = BattlePassCSVLoader::battlePassRewardManager()) manager->CheckForBattlePassPopup(*this);
}

void DevBattlePass::Register() { UIResources::RegisterMenu<DevBattlePass>(BuildDevBattlePass); }
