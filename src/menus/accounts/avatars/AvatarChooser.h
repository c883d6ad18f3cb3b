#pragma once
// The picker of the player's picture and profile frame: the default picture, the player's
// current one and the game-service account's, stepped through with wrapping arrows, and the
// frames the player owns; stores the choice on the account.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "foundation/promise/Promise.h"

namespace engine {
class GameObject;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine

class AvatarChooser : public engine::Component {
 public:
  using Listener = engine::Handle<engine::Component>;

  engine::RawImage* avatarImage = nullptr;
  engine::RawImage* frameImage = nullptr;
  engine::GameObject* leftButton = nullptr;
  engine::GameObject* rightButton = nullptr;
  engine::Text* frameText = nullptr;

  std::vector<engine::TextureRef> availableAvatars;
  std::vector<std::pair<std::string, engine::TextureRef>> frameSprites;
  int32_t selectedAvatarId = 0;
  int32_t defaultAvatarId = 0;
  int32_t inUseAvatarId = 0;
  int32_t selectedFrameId = 0;
  int32_t inUseFrameId = 0;

  bool isDefaultAvatarSelected() const { return selectedAvatarId == defaultAvatarId; }
  bool isInUseAvatarSelected() const { return selectedAvatarId == inUseAvatarId; }
  bool isInUseFrameSelected() const { return selectedFrameId == inUseFrameId; }
  // The object hosting the chooser's downloads, made when missing.
  engine::GameObject& downloadListener();

  void SetOwnedFrames(std::vector<std::pair<std::string, engine::TextureRef>> frames);
  Tessolt::Promise<> UploadAvatar(const Listener& listener, bool isAccountCreation);
  Tessolt::Promise<> UploadFrameId(const Listener& listener);
  void OnClickLeft() { SelectAvatarImage(selectedAvatarId - 1); }
  void OnClickRight() { SelectAvatarImage(selectedAvatarId + 1); }
  void OnClickFrameLeft() { SelectFrameImage(selectedFrameId - 1); }
  void OnClickFrameRight() { SelectFrameImage(selectedFrameId + 1); }
  // Wraps around the list.
  void SelectAvatarImage(int32_t index);
  void SelectFrameImage(int32_t index);
  int32_t AddAvailableAvatar(engine::TextureRef picture);
  void LoadSocialAvatars();
  void Clear();
  void UpdateFrameText();
  void StopListeningForDownloads();

  // The chooser under `parent`: picture, frame and arrows.
  static AvatarChooser* Build(engine::RectTransform& parent);

 protected:
  void OnEnable() override;
  void OnDisable() override { StopListeningForDownloads(); }
  void OnDestroy() override { StopListeningForDownloads(); }

 private:
  void ShowArrows();
  engine::Handle<engine::GameObject> downloads_;
};
