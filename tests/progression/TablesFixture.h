#pragma once
// A content folder of small tables in a fresh temporary folder (the data and the persistent
// folder both point there), the reward tables, referral table and remote settings emptied before
// and after each test, and a host for the loads.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/promise/PromiseFactory.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/ReferralRewards.h"
#include "shared/FreshGarage.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/TempDir.h"
#include "shared/FreshProgression.h"

namespace economytest {

// The career challenge table's two header lines: a group per zone, then its two columns.
inline const char* const kChallengesHeader =
    "Zone 1,,Zone 2,,Zone 3,,Zone 4,,Zone 5,,Zone 6,\n"
    "Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft,Challenge,Soft\n";

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedContent_ = engine::Application::ContentPath();
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetContentPath(dir_.string());
    engine::Application::SetPersistentDataPath(dir_.string());
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshGarage();
    glimra::testkit::FreshProgression();
    ReferralRewards::Reset();
    host_ = engine::GameObject::Create("economy-host");
    listener_ = engine::Handle<engine::Component>(host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  }
  void TearDown() override {
    engine::Engine::Reset();
    glimra::testkit::FreshProgression();
    ReferralRewards::Reset();
    glimra::testkit::FreshGarage();
    glimra::testkit::FreshRemoteSettings();
    engine::Application::SetContentPath(savedContent_);
    engine::Application::SetPersistentDataPath(savedData_);
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << text;
  }
  // Writes the six reward tables: the given texts, header lines for the others.
  void WriteRewardTables(const std::string& resourcePacks = "Reward Key,Item,Amount\n",
                         const std::string& bundled = "Reward Key,Item,Amount\n",
                         const std::string& dailyGoals = "Zone,Regular,Difficult,Complete all\n",
                         const std::string& challenges = kChallengesHeader) const {
    Write("Resource Packs Rewards.csv", resourcePacks);
    Write("Bundled Offers.csv", bundled);
    Write("Achievements Rewards.csv", "Reward Key,Item,Amount\n");
    Write("Color Rewards.csv", "Reward Key,Item,Amount\n");
    Write("Daily goals Rewards.csv", dailyGoals);
    Write("Career challenges Rewards.csv", challenges);
  }

  // Runs the promise's frames; "resolved", "rejected" or "pending".
  static std::string Settle(const Tessolt::Promise<>& promise) {
    auto state = std::make_shared<std::string>("pending");
    promise.Done([state] { *state = "resolved"; });
    promise.Fail([state] { *state = "rejected"; });
    engine::Engine::StepUntil([state] { return *state != "pending"; }, 60);
    return *state;
  }
  std::string LoadRewards() const { return Settle(CSVRewardManager::Load(listener_)); }

  testkit::TempDir dir_{"economy"};
  engine::Handle<engine::GameObject> host_;
  engine::Handle<engine::Component> listener_;

 private:
  std::string savedContent_, savedData_;
};

}  // namespace economytest
