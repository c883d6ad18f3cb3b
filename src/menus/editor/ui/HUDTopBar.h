#pragma once
// The bar across the editor's top: the home button (it leaves the editor), the soft and hard
// currency counters counting up to the wallet's amounts in 0.5 s, the shop button and the
// buttons the beta restriction refuses (help, chat, profile, team, buy currency), and the
// editing section (HUDTopbarEditor): the mode buttons, undo, redo and the view toggle, which
// Space also presses.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Curves.h"
#include "garage/BikePartTypes.h"
#include "userdata/sections/Equipment.h"
#include "menus/editor/ui/HUDEditor.h"

namespace engine {
class GameObject;
class Text;
class RectTransform;
}  // namespace engine

namespace LevelEditor {

class HUDTopbarEditor;
class HUDProfile;

class HUDTopBar : public engine::Component {
 public:
  enum class Mode : int32_t { Menu = 0, Editor = 1 };
  enum class View : int32_t { None = 0, Settings = 1, Chat = 2, Profile = 3 };

  // One counter: it counts from its start amount to the wallet's in countUpDuration seconds.
  struct Counter {
    float countUpDuration = 0.5f;
    engine::AnimationCurve countUpCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float progress = 0;
    bool isCounting = false;
    int64_t startAmount = 0;
    int64_t endAmount = 0;
    // One frame against the wallet's amount; the amount to show.
    int64_t Step(int64_t wallet, float dt);
    int64_t shown() const;
  };

  HUDTopbarEditor* topBarEditor = nullptr;
  // The panel below the bar for the Profile view, made on first use.
  HUDProfile* profileView = nullptr;
  engine::Text* softCurrencyLabel = nullptr;
  engine::Text* hardCurrencyLabel = nullptr;
  Counter soft, hard;
  bool isVisible = false;
  std::function<void()> onHomeButton;
  Mode mode = Mode::Menu;
  View view = View::None;

  void Show(Mode newMode, std::function<void()> onHome);
  void Hide();
  void OnClickHome();
  void OnClickSettings();
  // Refused by the beta restriction: the locked alert, nothing else.
  void OnClickHelp();
  void OnClickChat();
  void OnClickPlayerAvatar();
  void OnClickTeamAvatar();
  void OnClickBuyCurrency();
  void OnClickShop();
  // The profile panel for a user (none: the player's own); the tracks variant opens its tracks
  // page. Both refused by the beta restriction.
  void ShowProfile(const std::optional<std::string>& userId = std::nullopt);
  void ShowProfileTracks(const std::string& userId);
  // Also switches the profile panel on or off.
  void SetView(View newView);

  // The counters as shown (numbers, not labels).
  int64_t shownSoft() const { return soft.shown(); }
  int64_t shownHard() const { return hard.shown(); }

  // Builds the bar under the HUD's canvas.
  static HUDTopBar* Create(HUDEditor& hud);
  // Builds the bar under any parent (the track library's, without an editor HUD).
  static HUDTopBar* Create(engine::RectTransform& parent, HUDEditor* hud);

 protected:
  void Update() override;
};

class HUDTopbarEditor : public engine::Component {
 public:
  HUDTopBar* topbar = nullptr;
  HUDEditor* hud = nullptr;
  engine::RectTransform* buttons = nullptr;
  // Shown in the Editor mode only, with the buttons.
  engine::GameObject* viewToggle = nullptr;
  EditorViewMode viewMode() const { return viewMode_; }
  void SetViewMode(EditorViewMode mode);
  // Minimalistic, Tools, ToolsAndTooltips and round, on this bar and the HUD.
  void OnClickViewToogle();
  void OnClickSculptMode();
  void OnClickMaterialMode();
  // Refused by the beta restriction.
  void OnClickPropsMode();
  void OnClickUndo();
  void OnClickRedo();
  // The sled the author picked for recording runs: the saved rider on a sled of the chosen tier
  // with parts of the chosen rarity; the player's own sleds stay as they are. None until picked.
  std::optional<ZarnNet::Glimra::UserData::Equipment> chosenEquipment;
  BikePartRarity chosenRarity = BikePartRarity::Common;
  // Opens the sled choice at the picked (else the saved) sled's tier and the last rarity.
  void OnClickBikesMenu();
  // The sled choice's answer, tier × 10 + rarity.
  void SetEquipment(int tierAndRarity);
  // "sled none", or "sled tier T engine R track R power P" of the picked sled.
  std::string SledLine() const;

 protected:
  void Update() override;

 private:
  EditorViewMode viewMode_ = EditorViewMode::Tools;
};

}  // namespace LevelEditor
