#pragma once
// Shared set-up of the mods tests: tables read from texts or from the shipped data, and the
// garage services put back as they were after each test.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shared/FreshGarage.h"
#include "core/Log.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"

namespace modstest {

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

inline std::string ReadShipped(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR "/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads one table from a text as start-up does; refused with the reader's text.
inline engine::Result<void> ReadDescription(const std::string& text) {
  return ModItems().ParseTable(ModItemManager::modsDescFilename, Bytes(text));
}

inline engine::Result<void> ReadUpgradeCost(const std::string& text) {
  return ModItems().ParseTable(ModItemManager::modsUpgradeCostFilename, Bytes(text));
}

inline void LoadShipped() {
  ModItems().Clear();
  ASSERT_TRUE(ReadDescription(ReadShipped(ModItemManager::modsDescFilename)));
  ASSERT_TRUE(ReadUpgradeCost(ReadShipped(ModItemManager::modsUpgradeCostFilename)));
}

class ModsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GarageServices::Get();
    glimra::testkit::FreshGarage();
  }
  void TearDown() override {
    GarageServices::Install(saved_);
    glimra::testkit::FreshGarage();
  }

 private:
  GarageServices saved_;
};

}  // namespace modstest
