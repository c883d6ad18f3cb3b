/*
 * Registers by name what races and the interface later ask for: ragdolls, game modes, popups,
 * billboards, rival pictures, widgets and menus. Content paths are built from contentDir, and the
 * game modes go in as types under their template names. The two functions share no variables here;
 * each hands its entries to the registries of the systems it calls.
 */
#include "app/RaceResources.h"

#include "app/SkillSchoolWiring.h"

#include "app/MenusWiring.h"
#include "ads/BillboardTemplates.h"

#include "ui/framework/UIResources.h"

#include <string>

#include "core/Log.h"
#include "core/Resources.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Text.h"

#include "progression/battlepass/BattlePassRewardManager.h"
#include "race/core/BackgroundMode.h"
#include "race/core/NitroTrackPlacementList.h"
#include "race/core/PausePopup.h"
#include "race/modes/CareerMode.h"
#include "race/modes/EventMode.h"
#include "race/modes/GeneticMode.h"
#include "race/modes/GlimraDevMode.h"
#include "race/modes/TestTrackMode.h"
#include "race/modes/TestMode.h"
#include "race/modes/DailyDashMode.h"
#include "race/modes/LeagueQualifyEventMode.h"
#include "race/modes/PlayLeaderboardMode.h"
#include "race/modes/versus/VersusMode.h"
#include "menus/events/LeagueQualifyEventEndRaceMenu.h"
#include "race/participant/RagdollTemplate.h"
#include "race/presentation/compose/ComposeResources.h"
#include "race/presentation/audio/PlayerAudio.h"
#include "ui/widgets/WidgetArt.h"
#include "ui/widgets/WidgetTemplates.h"

namespace glimra::app {

void RegisterRaceResources(const std::filesystem::path& contentDir) {
  RegisterRagdollTemplates(contentDir / "Player");
  compose::RegisterComposeResources(contentDir);
  NitroTrackPlacementList::RegisterResources(contentDir);
  BattlePassRewardManager::RegisterResource(contentDir);
  PlayerAudio::RegisterTemplate(contentDir / "Player");
  // The key is the name a mode is later asked for by, so it must match the asker's spelling. This
  // one is written out, the modes below use their own templateName constant, and four others
  // register themselves.
  GameModeTemplates::Register<BackgroundMode>("BackgroundMode");
  GameModeTemplates::Register<CareerMode>(CareerMode::templateName);
  GameModeTemplates::Register<EventMode>(EventMode::templateName);
  GameModeTemplates::Register<DailyDashMode>(DailyDashMode::templateName);
  GameModeTemplates::Register<LeagueQualifyEventMode>(LeagueQualifyEventMode::templateName);
  GameModeTemplates::Register<PlayLeaderboardMode>(PlayLeaderboardMode::templateName);
  GameModeTemplates::Register<VersusMode>(VersusMode::templateName);
  GeneticMode::RegisterTemplate();
  GlimraDevMode::RegisterTemplate();
  TestMode::RegisterTemplate();
  LevelEditor::TestTrackMode::RegisterTemplate();
  RegisterSkillSchoolMode(contentDir);
  RegisterRacePopups();
  billboards::RegisterBillboardTemplates(contentDir);
  // The rivals' pictures (glimra-profilepics), read on first use; a missing one is no picture.
  for (int n = 1; n <= 99; ++n) {
    // For n = 7 the resource is "ProfilePictures/male7" and its file
    // Bundles/ProfilePictures/male7.png under contentDir. The loop ends at 99, so a picture
    // numbered 100 would need the bound raised.
    const std::string name = "male" + std::to_string(n);
    engine::Resources::RegisterData<engine::Texture2D>(
        "ProfilePictures/" + name, [path = (contentDir / "Bundles" / "ProfilePictures" / (name + ".png")).string()] {
          // The lambda holds its own copy of the path, because contentDir is a reference that need
          // not outlive this call. A failed load is logged and gives a null texture instead of an
          // error.
          auto t = engine::LoadImageFile(path);
          if (!t) engine::Log::Warning("No profile picture " + path + ": " + t.error());
          return t.value_or(nullptr);
        });
  }
}

void RegisterInterfaceResources() {
  UIResources::RegisterFramework();
  // Rich texts' <sprite name=…> icons (currencies, experience, nitro) come from the icon atlas.
  engine::Text::SetDefaultSpriteAtlas([] { return widgets::Icons(); });
  RegisterWidgetTemplates();
  RegisterMenus();
}

}  // namespace glimra::app
