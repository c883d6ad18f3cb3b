#pragma once
// The name tag over a rider: a world canvas with the player's name, optionally the sled power,
// and the icons of the three equipped mods. Shown when a race is set up or restarted, faded out
// (the animator's bool "show") shortly after the start. PlayerGraphics places it above the rider
// every fixed step.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/Graphic.h"
#include "garage/mods/ModTypes.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"

struct EquippedMods;
namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

// What the tag asks of the race mode.
class NameTagGameMode {
 public:
  // The race record's hidePlayerNames is the global switch: no tag shows at all.
  virtual ~NameTagGameMode() = default;
  virtual bool showPlayerNames() const = 0;
  virtual bool allowMods() const = 0;
  virtual bool showBikePower() const = 0;
};

// The tag's asset values (data/Player/NickCanvas.json).
struct NickCanvasSettings {
  engine::Color playerNameColor{1.0f, 0.84f, 0.2f, 1};
  engine::Color opponentNameColor{1, 1, 1, 1};
  engine::Vector3 positionOffset{0, 1.6f, 0};
  float showSeconds = 0.25f;
  float hideSeconds = 0.35f;
  float fontSize = 0.3f;
  // Throws ZarnothUtils::IOError for an unreadable file, ZarnothUtils::FormatError for a bad one.
  static NickCanvasSettings Load(const std::filesystem::path& file);
};

// One mod slot's icon: its root object and the image.
struct ModIcon {
  engine::GameObject* root = nullptr;
  engine::Image* icon = nullptr;
  // Shows the equipped mod's icon of the slot when the atlas has it; otherwise hides the slot.
  void Init(const EquippedMods* equipment, ModSlot slot, const engine::SpriteAtlasRef& atlas);
  void Disable();
};

class NickCanvas : public engine::Component {
 public:
  static constexpr const char* showProperty = "show";
  static constexpr const char* hideState = "Hide";
  static constexpr const char* powerTerm = "Teams/Teams_applications_bikePower";

  engine::Color playerNameColor, opponentNameColor;
  engine::Vector3 positionOffset;
  engine::Animator* animator = nullptr;
  TeamUserNameAndLogoLabel* teamName = nullptr;
  engine::Text* bikePowerText = nullptr;
  engine::SpriteAtlasRef iconAtlas;
  ModIcon trackModIcon, skiModIcon, frameModIcon;
  bool shouldHide = false;
  float hideDelayTime = 0, hideTimer = 0;

  // The tag object (a world canvas with its group, texts, icons and animator) under `parent`.
  static NickCanvas* Create(const NickCanvasSettings& settings, engine::Transform* parent,
                            engine::SpriteAtlasRef iconAtlas = nullptr);

  void Init(std::string_view name, bool isLocalPlayer, const NameTagGameMode& gameMode, int bikePower,
            std::string_view team, const EquippedMods* equipment);
  void Show();
  // With a delay: hides when it has run out (unless shown before). With 0: at once, unanimated.
  void Hide(float delay);
  void HideNow() { Hide(0); }
  void ShowBriefly(std::string_view name, bool isLocalPlayer, const NameTagGameMode& gameMode, int bikePower,
                   std::string_view team, bool remainVisible);
  void InitVersusOpponent(std::string_view name);
  // The delayed hide's clock (what every frame runs).
  void Tick(float deltaTime);

 protected:
  void Start() override;
  void Update() override;

 private:
  void SetName(std::string_view name, bool isLocalPlayer, std::string_view team);
};
