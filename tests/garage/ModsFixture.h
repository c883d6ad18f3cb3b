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
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"

namespace modstest {

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

inline std::string ReadShipped(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR "/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs one table's rows over a text; false (and the reader's text in `error`) when a row raised.
inline engine::Result<void> ReadDescription(const std::string& text) {
  auto t = std::make_shared<ZarnothUtils::CSVReaderStreamingAssets>(ModItemManager::modsDescFilename,
                                                                    ModItemManager::modsDescCells);
  return t->RunRows(Bytes(text), [](ZarnothUtils::CSVReaderStreamingAssets& c) { ModItems().ReadModsDescription(c); });
}

inline engine::Result<void> ReadUpgradeCost(const std::string& text) {
  auto t = std::make_shared<ZarnothUtils::CSVReaderStreamingAssets>(ModItemManager::modsUpgradeCostFilename,
                                                                    ModItemManager::modsUpgradeCostCells);
  return t->RunRows(Bytes(text), [](ZarnothUtils::CSVReaderStreamingAssets& c) { ModItems().ReadModsUpgradeCost(c); });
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
