#include "level/manager/DevLevel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"

namespace {
bool gReady = false;

void Fail(const std::string& what, const Tessolt::Value& reason) {
    std::string text = Tessolt::ValueText(reason);
    if (const auto* s = std::any_cast<std::string>(&reason)) text = *s;
    engine::Log::Error("Developer level: " + what + ": " + text);
}
}  // namespace

bool DevLevel::Start(const std::string& levelId) {
    gReady = false;
    LevelEnvironments::RegisterAll();
    LevelManager* manager = LevelManager::instance();
    if (!manager) return false;
    engine::DontDestroyOnLoad(manager->gameObject());
    engine::Handle<engine::Component> host(manager);
    manager->LoadBundledLevelMetas(host)
        .Then([host, levelId] {
            LevelManager::LoadLevelData(host, levelId)
                .Then([](const LevelDataRef& data) {
                    LevelManager::LoadLevel(*data, nullptr)
                        .Then([data](Level* level) {
                            if (!level) {
                                engine::Log::Error("Developer level: no environment for the level");
                                return;
                            }
                            level->Build(*data, true, true)
                                .Then([level] {
                                    if (level->raceCamera) level->raceCamera->FrameStartGate();
                                    level->Batch();
                                    gReady = true;
                                    engine::Log::Info("Developer level built: " + *level->levelData->meta->id);
                                })
                                .Fail([](const Tessolt::Value& r) { Fail("build", r); });
                        });
                })
                .Fail([](const Tessolt::Value& r) { Fail("load", r); });
        })
        .Fail([](const Tessolt::Value& r) { Fail("built-in list", r); });
    return true;
}

bool DevLevel::IsReady() { return gReady; }
