#pragma once
// A fake wallet and equipment record behind GarageServices, catalogues emptied before and after
// each test, and tables built from text.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shared/FreshGarage.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"

namespace garagetest {

struct FakePlayer {
  std::set<std::string> owned, lookedAt, overrides;
  std::vector<std::pair<std::string, std::string>> earned;  // (item, source)
  int saves = 0, syncs = 0;
  bool alternative = false, ready = false;
  int settingsSaves = 0;
};

class GarageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GarageServices::Get();
    glimra::testkit::FreshGarage();
    GarageServices record;
    FakePlayer* p = &player;
    record.ownsItem = [p](const std::string& id) { return p->owned.count(id) > 0; };
    record.earnItems = [p](const std::string& id, int, const std::string& source) {
      p->owned.insert(id);
      p->earned.emplace_back(id, source);
    };
    record.earnReward = [p](const std::string& id, const std::string& source) {
      p->owned.insert(id);
      p->earned.emplace_back(id, source);
    };
    record.saveWallet = [p] { ++p->saves; };
    record.synchronizeWallet = [p] { ++p->syncs; };
    record.currentBikeHasDecalOverride = [p](const std::string& id) { return p->overrides.count(id) > 0; };
    record.isLookedAt = [p](const std::string& id) { return p->lookedAt.count(id) > 0; };
    record.addLookedAt = [p](const std::string& id) { p->lookedAt.insert(id); };
    record.alternativeBikeUpgradeCosts = [p] { return p->alternative; };
    record.costSwitchReady = [p] { return p->ready; };
    record.saveSettings = [p] { ++p->settingsSaves; };
    GarageServices::Install(record);
  }
  void TearDown() override {
    glimra::testkit::FreshGarage();
    GarageServices::Install(saved_);
  }

  FakePlayer player;

 private:
  GarageServices saved_;
};

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The first lines of a shipped table (its column names and hints), to head tables built from text.
inline std::string ShippedHeader(const std::string& file, int lines = 2) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + file, std::ios::binary);
  std::string text, line;
  for (int i = 0; i < lines && std::getline(in, line); ++i) text += line + "\n";
  return text;
}

// The shipped content, read once per call into the catalogues.
inline std::vector<std::string> LoadShipped() {
  return GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR));
}

}  // namespace garagetest
