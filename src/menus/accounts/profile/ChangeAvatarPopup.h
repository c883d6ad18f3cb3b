#pragma once
// Picks the player's profile picture and, when at least two are owned, a profile frame, and
// uploads both together. A failed upload keeps the popup open and says why.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "garage/ProfileFrameManager.h"
#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
}  // namespace engine
class AvatarChooser;

class ChangeAvatarPopup : public Popup<ChangeAvatarPopup> {
 public:
  static constexpr const char* kSpinnerText = "Loading Avatar";

  // Shown while the chosen picture is not the one in use.
  engine::GameObject* changedIcon = nullptr;
  AvatarChooser* avatarChooser = nullptr;
  // The frame arrows and label.
  engine::GameObject* frameControlsObject = nullptr;
  std::function<void()> onAvatarChanged;
  std::function<void()> onFrameChanged;
  std::vector<engine::TextureRef> frames;
  std::vector<ProfileFrameHandler::ProfileFrameData> frameData;

  // Right after Open: the handlers run after a successful upload of a changed picture or frame.
  void Init(std::function<void()> avatarChanged, std::function<void()> frameChanged);
  void OnClickConfirm();
  void OnClickBackButton() override { Close(); }

  // "avatar frames on|off owned N changed yes|no frame ID" of the open popup; empty without one.
  static std::string StatusLine();
  static void RegisterTemplate();

 protected:
  void Update() override;

 private:
  bool uploading_ = false;
};
