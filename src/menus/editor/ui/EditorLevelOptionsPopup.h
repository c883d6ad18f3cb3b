#pragma once
// The draft's options: its name, laps (1-99), environment and variation, and the sled tier it is
// meant for (1-12) with the test sled's engine and track rarities (0-3). Laps and environment go
// into the level data at once; the tier and rarities change the editor's own copy of the
// player's equipment for this session (the sled the test drives use), never the saved one. The
// name is taken as the popup closes. A second page rebinds the race's seven driving actions,
// stored under "InputBindings"; its button is hidden in this configuration.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/Popup.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class InputField;
class RectTransform;
class Text;
class Button;
}  // namespace engine

class LevelData;
class PlayerAction;

namespace LevelEditor {

struct DraftMeta;

class EditorLevelOptionsPopup : public Popup<EditorLevelOptionsPopup> {
 public:
  static constexpr int minLaps = 1, maxLaps = 99, minTier = 1, maxTier = 12, maxRarity = 3;

  engine::InputField* levelNameInputField = nullptr;
  engine::Text *lapsText = nullptr, *tierText = nullptr, *engineRarityText = nullptr, *tracksRarityText = nullptr,
               *sledPowerText = nullptr;
  engine::RectTransform* environmentList = nullptr;
  engine::RectTransform* effectsList = nullptr;
  std::vector<engine::Button*> environmentButtons;
  engine::Button* bindKeysListButton = nullptr;
  engine::RectTransform *optionsContent = nullptr, *rebindContent = nullptr;
  engine::Button *throttleButton = nullptr, *brakeButton = nullptr, *leanLeftButton = nullptr,
                 *leanRightButton = nullptr, *leanUpButton = nullptr, *leanDownButton = nullptr,
                 *restartButton = nullptr;
  std::shared_ptr<DraftMeta> draftMeta;
  std::shared_ptr<LevelData> levelData;
  bool hasNameChanged = false;

  static EditorLevelOptionsPopup* Make(const PopupTemplate& templ, bool animateTransition);
  static engine::Handle<engine::GameObject> BuildTemplate();
  // The variations each environment ships.
  static std::vector<std::string> VariationNames(const std::string& environment);
  // The next value of a stepper, held to its limits.
  static int Step(int value, int by, int low, int high) { return std::clamp(value + by, low, high); }

  void Init(std::shared_ptr<DraftMeta> meta, std::shared_ptr<LevelData> level);
  void OnLevelNameChanged(const std::string& text);
  void OnClickLapsIncrease() { StepLaps(1); }
  void OnClickLapsDecrease() { StepLaps(-1); }
  void OnClickTierIncrease() { StepTier(1); }
  void OnClickTierDecrease() { StepTier(-1); }
  void OnClickEngineIncrease() { StepRarity(6, 1); }
  void OnClickEngineDecrease() { StepRarity(6, -1); }
  void OnClickTracksIncrease() { StepRarity(4, 1); }
  void OnClickTracksDecrease() { StepRarity(4, -1); }
  void OnClickEnvironment(const std::string& environment);
  void OnClickVariation(const std::string& name);
  void RefreshEffectList();
  void OnClickBikeInventory();
  void OnClickBindKeys();
  void OnClickRebindThrottle();
  void OnClickRebindBrake();
  void OnClickRebindLeanLeft();
  void OnClickRebindLeanRight();
  void OnClickRebindLeanUp();
  void OnClickRebindLeanDown();
  void OnClickRebindRestart();
  // The stored bindings deleted: the defaults drive again.
  void OnClickClearBinds();
  // Every rebind button takes presses again and no action listens.
  void ClearRebindButtonState();
  void OnClickClose();
  void SaveAndClose();
  void OnClickBackButton() override;
  // The button whose action listens for a new binding; null when none.
  engine::Button* listeningButton() const { return listeningButton_; }

 protected:
  // Offers this frame's keys and pad controls to the listening action.
  void Update() override;

 private:
  std::array<engine::Button*, 7> RebindButtons() const {
    return {throttleButton, brakeButton, leanLeftButton, leanRightButton, leanUpButton, leanDownButton, restartButton};
  }
  void BindingHelper(PlayerAction& action, engine::Button* button);
  engine::Button* listeningButton_ = nullptr;
  // The frame the listening began: the press that clicked the button is not the new binding.
  int64_t listenFrame_ = 0;
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  // The session's copy of the equipment, made on the first change.
  Equipment& TestEquipment();
  void StepLaps(int by);
  void StepTier(int by);
  void StepRarity(int partType, int by);
  void RefreshSled();
  void TrackChanged();
};

}  // namespace LevelEditor
