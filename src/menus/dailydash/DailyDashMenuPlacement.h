#pragma once
// One rider of the day's standings on the daily dash screen: the place, the name, the time and
// the avatar with its frame; the player's own row highlighted.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Component.h"

class ProfilePicture;
namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

class DailyDashMenuPlacement : public engine::Component {
 public:
  engine::Text* placementLabel = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::Text* timeLabel = nullptr;
  ProfilePicture* profilePicture = nullptr;
  engine::GameObject* oddBackground = nullptr;
  engine::GameObject* evenBackground = nullptr;
  engine::GameObject* highlight = nullptr;

  static DailyDashMenuPlacement* Create(engine::RectTransform& parent);

  // The player's row: their name, own avatar and profile frame.
  void InitMe(int32_t placement, std::optional<float> time);
  // A ghost's row: the default avatar, no frame.
  void InitOpponent(int32_t placement, std::optional<float> time, const std::string& name);

 private:
  void Fill(int32_t placement, std::optional<float> time, const std::string& name, bool me);
};
