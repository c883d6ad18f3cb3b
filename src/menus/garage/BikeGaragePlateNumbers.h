#pragma once
// The race plate's editor: three digits (or empty), a font and a colour, with one preview of the
// plate per colour. Changes go to the preview copy and the saved sled at most once a second
// while the player edits; hiding the editor applies the last one at once.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class PlateColorPreview : public engine::Component {
 public:
  engine::Text* text = nullptr;
  engine::GameObject* selectedNode = nullptr;
  engine::GameObject* backgroundSelected = nullptr;
  engine::Image* background = nullptr;

  void Init(const engine::Color& background, const engine::Color& fontColor);
  void SetFont(const std::string& font);
  // The plate's text without its dashes.
  void SetText(const std::string& plate);
  void SetSelected(bool on);
};

class BikeGaragePlateNumbers : public engine::Component {
 public:
  static constexpr float kCooldownSeconds = 1.0f;

  std::array<engine::Text*, 3> texts{};
  std::vector<PlateColorPreview*> plateColorPreviews;
  engine::Text* fontLabel = nullptr;
  engine::Text* fontPreview = nullptr;
  engine::Image* fontLogo = nullptr;
  std::array<int32_t, 3> numbers{-1, -1, -1};
  int32_t currentFontIndex = 0;
  int32_t currentColor = 0;
  bool needsUpdating = false;
  bool isPlateNumberActivated = false;
  float cooldown = 0;
  // The button that opens and closes the editor ("PlateButton").
  engine::GameObject* plateButton = nullptr;

  void SelectColor(int32_t index);
  void ResetCustomPlate();
  void IncrementFontSelection(int32_t step);
  void IncrementNumber(int32_t position);
  void DecrementNumber(int32_t position);
  // Reads the saved sled's plate into the editor (what showing it does).
  void ReadSavedPlate();
  void UpdateTab();
  // Writes a pending change to the preview and the saved sled (saved) and redraws the sled.
  void Apply();

  // "4-7" for 4, -1, 7.
  static std::string PlateText(const std::array<int32_t, 3>& numbers);
  std::string plateText() const { return PlateText(numbers); }
  // "plate TEXT font F color C on|off".
  std::string StatusLine() const;

  // "PlateButton" and the editor ("PlateEditor", hidden) under parent.
  static BikeGaragePlateNumbers* Make(engine::Transform& parent);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int32_t FontCount() const;
};
