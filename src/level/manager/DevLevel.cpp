/*
 * Drives one developer start through the level manager and records how it ended. Start runs a
 * promise chain: the built-in level list, then the level's data, its environment and the
 * frame-sliced build. Each failing step ends in Fail, which logs the error and sets the shared
 * state and text that state(), IsReady() and failure() read. One start is tracked at a time,
 * because that state is file-wide. Callers poll it, since Start returns before the level stands.
 */
#include "level/manager/DevLevel.h"

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"

namespace {
DevLevel::State gState = DevLevel::State::Idle;
std::string gFailure;

// The any_cast matches the exact stored type, so only a reason rejected as std::string comes back
// word for word. Other types get the general text of ValueText.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

void Fail(const std::string& text) {
  gState = DevLevel::State::Failed;
  gFailure = text;
  engine::Log::Error(text);
}

// Joins the ids with ", ", so two ids read "a, b". With no manager or an empty table the text is
// "none", which keeps the message in LoadFailureText readable.
std::string BuiltInIds() {
  std::string ids;
  if (LevelManager* manager = LevelManager::instance()) {
    for (const auto& [id, meta] : manager->bundledLevelMetas) ids += (ids.empty() ? "" : ", ") + id;
  }
  return ids.empty() ? "none" : ids;
}

// Why a level could not be loaded, said for the place it was looked for.
void FailLoad(const std::string& levelId, const Tessolt::Value& reason) {
  Fail(DevLevel::LoadFailureText("Developer level '" + levelId + "'", levelId, ReasonText(reason)));
}
}  // namespace

// A missing manager counts as "not built in". The reason is used only when a backend is set:
// without one the failure comes from having nowhere to ask, and the text says that instead.
std::string DevLevel::LoadFailureText(const std::string& head, const std::string& levelId, const std::string& reason) {
  LevelManager* manager = LevelManager::instance();
  const bool builtIn = manager && manager->bundledLevelMetas.count(levelId) != 0;
  const std::string backend = engine::Application::BackendUrl();
  if (builtIn) {
    // The shipped file failed (its reader logged why); the fallback is a copy from the backend.
    return head + ": the built-in level's file is damaged, and " +
           (backend.empty() ? std::string("without --backend no repaired copy can be fetched")
                            : "the backend " + backend + " did not give a repaired copy: " + reason);
  }
  if (backend.empty()) {
    return head + ": no built-in level has this id (built-in: " + BuiltInIds() +
           "), and without --backend no other level can be fetched";
  }
  return head + ": not a built-in level, and the backend " + backend + " did not give it: " + reason;
}

bool DevLevel::Start(const std::string& levelId) {
  // Reset before the chain is set up, so a failure reported by a step is not overwritten and the
  // text of an earlier start does not linger.
  gState = State::Loading;
  gFailure.clear();
  LevelEnvironments::RegisterAll();
  LevelManager* manager = LevelManager::instance();
  if (!manager) {
    Fail("Developer level '" + levelId + "': the level manager could not be made");
    return false;
  }
  engine::DontDestroyOnLoad(manager->gameObject());
  engine::Handle<engine::Component> host(manager);
  // The list has to be complete first: LoadLevelData picks the shipped or the cached folder by it,
  // and LoadFailureText tells a damaged built-in level from an unknown id by it.
  manager->LoadBundledLevelMetas(host)
      .Then([host, levelId] {
        LevelManager::LoadLevelData(host, levelId)
            .Then([levelId](const LevelDataRef& data) {
              LevelManager::LoadLevel(*data, nullptr)
                  .Then([data, levelId](Level* level) {
                    // LoadLevel resolves with null, rather than rejecting, when it finds no
                    // environment or the environment has no Level component.
                    if (!level) {
                      Fail("Developer level '" + levelId + "': no environment to build it in");
                      return;
                    }
                    level->Build(*data, true, true)
                        .Then([level] {
                          if (level->raceCamera) level->raceCamera->FrameStartGate();
                          level->Batch();
                          // Set after framing and batching, so whoever polls IsReady sees the
                          // finished level.
                          gState = State::Ready;
                          engine::Log::Info("Developer level built: " + *level->levelData->meta->id);
                        })
                        .Fail([levelId](const Tessolt::Value& r) {
                          Fail("Developer level '" + levelId + "': the build failed: " + ReasonText(r));
                        });
                  })
                  .Fail([levelId](const Tessolt::Value& r) {
                    Fail("Developer level '" + levelId + "': its environment could not be made: " + ReasonText(r));
                  });
            })
            .Fail([levelId](const Tessolt::Value& r) { FailLoad(levelId, r); });
      })
      .Fail([levelId](const Tessolt::Value& r) {
        Fail("Developer level '" + levelId + "': the built-in level list could not be read: " + ReasonText(r));
      });
  // True means only that the chain was started; later failures show up through state() and
  // failure().
  return true;
}

DevLevel::State DevLevel::state() { return gState; }

bool DevLevel::IsReady() { return gState == State::Ready; }

// A reference to the shared string, which the next Start clears; copy it to keep the text.
const std::string& DevLevel::failure() { return gFailure; }
