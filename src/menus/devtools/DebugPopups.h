#pragma once
// Two developer popups: the store's segmentation facts with editable fake ones, and the tracks of
// a server level pack. Each stays open on the back key.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "foundation/promise/Promise.h"
#include "progression/store/StoreCatalogue.h"
#include "ui/framework/Popup.h"

class LevelMeta;

namespace engine {
class InputField;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine

// What the developer popups keep between openings (held in the menus' state).
struct DebugPopupsState {
  bool useFakeData = false;
  StoreCatalogue::SegmentationData fakeSegmentationData;
  // A failed copy of the fake facts is logged once until one succeeds.
  bool fakeCopyFailureLogged = false;
  std::optional<std::string> packId;
  std::vector<std::string> debugTrackIds;
  std::map<std::string, std::shared_ptr<LevelMeta>> levelMetas;
};

DebugPopupsState& DebugPopups();

class DebugStoreSegmentationDataPopup : public Popup<DebugStoreSegmentationDataPopup> {
 public:
  engine::Text* segmentationDataText = nullptr;
  engine::Text* usingFakeDataLabel = nullptr;
  engine::InputField* levelInput = nullptr;
  engine::InputField* versusTrophiesInput = nullptr;
  engine::InputField* highestZoneInput = nullptr;
  engine::InputField* tracksCompletedInput = nullptr;
  engine::InputField* versusRankInput = nullptr;
  engine::InputField* bestOwnedBikeTier = nullptr;
  engine::InputField* bestOwnedPartRarityForBestBike = nullptr;
  engine::InputField* versusWinningStreakInput = nullptr;
  engine::InputField* versusLosingStreakInput = nullptr;
  engine::InputField* daysSinceLastLoginInput = nullptr;
  engine::InputField* loginStreakInput = nullptr;
  engine::Toggle* isSpenderToggle = nullptr;
  engine::Toggle* isIdleToggle = nullptr;
  engine::Toggle* isActiveToggle = nullptr;
  engine::Toggle* isInactiveToggle = nullptr;
  engine::Toggle* isStuckToggle = nullptr;

  static void RegisterTemplate();
  static DebugStoreSegmentationDataPopup* Open();
  void OnClickUseFakeData();
  // The fake facts stamped with the store's server times.
  static StoreCatalogue::SegmentationData GetFakeSegmentationData();
  // Fills the inputs and toggles from the facts, the rarity as its name or its number.
  void Fill(const StoreCatalogue::SegmentationData& facts, bool rarityAsName);
  // The inputs in order into the fake facts; false at the first that is no whole number (the
  // ones before it are copied).
  bool CopyIntoFakeData();
  void Update() override;
  void OnClickBackButton() override;
  void OnClickBack() override {}

 protected:
  void BeforeEnter() override;
};

class DebugTracksPopup : public Popup<DebugTracksPopup> {
 public:
  engine::RectTransform* trackGrid = nullptr;

  static void RegisterTemplate();
  static DebugTracksPopup* Open();
  void Init();
  void InitDangerZone();
  void InitBearsDen();
  // The pack's level ids by the level-pack request; rejects with the failure's message.
  static Tessolt::Promise<std::vector<std::string>> DownloadDebugLevelPack(
      const engine::Handle<engine::Component>& host);
  void OnClickBackButton() override;
  void OnClickBack() override {}
};
