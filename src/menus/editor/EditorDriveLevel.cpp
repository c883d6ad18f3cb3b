/*
 * Turns the draft being edited into a level that a race mode can drive, and handles the outcome.
 * BuildCopy supplies the data and DropLevel clears the way for a new level. LoadAndBuild chains
 * the environment load and the track build into one promise, which AwaitBuild can watch to carry
 * on or lead back to editing. Both stages finish later, so their callbacks hold handles and check
 * that the mode still exists before touching it.
 */
#include "menus/editor/EditorDriveLevel.h"

#include <algorithm>
#include <any>

#include "core/Log.h"
#include "foundation/localization/LocalizationUtil.h"
#include "level/LevelData.h"
#include "level/builder/Level.h"
#include "level/manager/LevelManager.h"
#include "race/core/hud/HUD.h"
#include "race/participant/RaceTrack.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"

namespace LevelEditor::EditorDriveLevel {

// A string reason comes back unchanged, which covers the rejections made below; other values go
// through ValueText.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

std::shared_ptr<LevelData> BuildCopy(const LevelData& levelData, const Editor& editor) {
  std::shared_ptr<LevelData> copy = LevelData::CloneForDraft(levelData);
  // A fresh meta object, so the tier written below cannot reach the source's meta.
  copy->meta = std::make_shared<LevelMeta>(levelData.meta ? *levelData.meta : LevelMeta());
  const int tier = editor.draftMeta ? editor.draftMeta->targetSnowmobileTier : 1;
  // A tier of 0 becomes 1, while 3 stays 3; without draft meta it is 1.
  copy->meta->targetSnowmobileTier = std::max(1, tier);
  return copy;
}

void DropLevel(GameMode& mode) {
  // Either pointer is enough to need the teardown, since LoadAndBuild sets both.
  if (!mode.gameCore->level && !mode.level) return;
  mode.gameCore->Destroy();
  mode.level = nullptr;
}

Tessolt::Promise<> LoadAndBuild(GameMode& mode, Editor& editor, const std::shared_ptr<LevelData>& data,
                                std::function<void()> loaded, std::function<void()> built) {
  Tessolt::Deferred<> done;
  // Without the level manager the load would never answer. (A promise rejected before its
  // handlers are added would not run them: next frame.)
  if (!LevelManager::instance()) {
    Tessolt::detail::RejectNextFrame(done, Tessolt::Value(std::string("No level manager to build the track")));
    return done.Promise();
  }
  const engine::Handle<GameMode> alive(&mode);
  // Under the editor's object, so the level goes with the editor.
  LevelManager::LoadLevel(*data, &editor.transform())
      .Then([alive, data, done, loaded, built](Level* made) {
        GameMode* m = alive.Get();
        // With the mode gone, the promise stays unsettled and none of its handlers run.
        if (!m) return;
        if (!made) {
          done.Reject(Tessolt::Value(std::string("No environment to build the track in")));
          return;
        }
        // Set before the build starts, so DropLevel finds this level even if its build fails.
        m->level = made;
        m->gameCore->level = made;
        made->gameObject().SetActive(true);
        GameCore::InstallRaceCamera(*made);
        if (loaded) loaded();
        made->Build(*data, true, true)
            .Then([alive, made, done, built] {
              GameMode* t = alive.Get();
              if (!t) return;
              t->gameCore->track = std::make_unique<LevelRaceTrack>(*made);
              if (HUDGame* racing = HUD::instance()->game()) racing->OnLoadLevel(0, t);
              if (built) built();
              LevelManager::ReleaseUnusedLevelAssets();
              // Resolved last: the track, the HUD and `built` are done before handlers of the
              // promise run.
              done.Resolve();
            })
            .Fail([done](const Tessolt::Value& r) {
              done.Reject(Tessolt::Value(std::string("The track could not be built: ") + ReasonText(r)));
            });
      })
      .Fail([done](const Tessolt::Value& r) {
        done.Reject(Tessolt::Value(std::string("The track's environment could not be loaded: ") + ReasonText(r)));
      });
  return done.Promise();
}

void AwaitBuild(GameMode& mode, IEditMode& asEditMode, Editor& editor, Tessolt::Promise<> build,
                const std::string& what, const bool& entered, bool& loadFailed, std::function<void()> onBuilt) {
  if (auto* spinner = Popup<GenericActivitySpinnerPopup>::Open()) spinner->Init("Loading track...", build);
  const engine::Handle<GameMode> alive(&mode);
  const engine::Handle<Editor> owner(&editor);
  IEditMode* self = &asEditMode;
  const bool* isEntered = &entered;
  bool* failed = &loadFailed;
  build
      .Then([alive, isEntered, onBuilt] {
        // The handle must be tested first, because the flag lives inside the mode.
        if (alive.Get() && *isEntered && onBuilt) onBuilt();
      })
      .Fail([alive, owner, self, what, isEntered, failed](const Tessolt::Value& reason) {
        // A failure after the mode was left stays silent: no flag, log or popup.
        if (!alive.Get() || !owner.Get() || !*isEntered) return;
        *failed = true;
        engine::Log::Warning(what + " could not be built: " + ReasonText(reason));
        owner.Get()->CloseLoadingScreen();
        // Nothing else leads out of a mode without a level: the popup's close goes back to editing.
        auto back = [alive, owner, self] {
          Editor* e = owner.Get();
          // Checked again because the popup may close much later, when another mode may be
          // current.
          if (alive.Get() && e && e->mode() == self) e->ToEditingMode(e->previousModeUsed);
        };
        // If no popup opens, going back happens at once.
        if (auto* error = GenericErrorPopup::Open())
          error->Init(LocalizationUtil::Translate("Popup/GenericErrorPopup/Error"), ReasonText(reason), back);
        else
          back();
      });
}

}  // namespace LevelEditor::EditorDriveLevel
