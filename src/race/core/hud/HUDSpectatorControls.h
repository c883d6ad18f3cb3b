#pragma once
// The spectator HUD's avatar picker: one avatar per watched participant, fastest run first, and
// the camera buttons. Choosing an avatar makes the race camera follow that participant and shows
// the scrub elements of the spectator HUD for a while.
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"

class GameMode;
class HUDSpectator;
class Player;
class ProfilePicture;
class RaceCamera;

class HudSpectatorPlayerAvatar : public engine::Component {
 public:
  ProfilePicture* avatar = nullptr;
  engine::GameObject* selectedGraphicsObject = nullptr;
  engine::GameObject* isPlayerGraphicsObject = nullptr;
  engine::Animator* avatarAnimator = nullptr;  // bool "selected"
  // The skill-school teacher's picture, shown instead of an avatar for the teacher.
  engine::GameObject* teacherProfileImage = nullptr;
  std::string userName;
  std::function<void(const std::string&)> onClickCallback;

  void Initialize(const Player& participant, bool isPlayer, std::function<void(const std::string&)> onClick,
                  const GameMode* mode);
  void InitCareer(bool isPlayer, const Player& participant);
  // The skill school: the player as in the career, anyone else is the teacher.
  void InitDrillyard(bool isPlayer, const Player& participant);
  void Select();
  void DeSelect();
  void OnClick();
  const std::string& GetUsername() const { return userName; }

  void Awake() override;
};

class HUDSpectatorCameraControls : public engine::Component {
 public:
  engine::Animator* animatorMain = nullptr;  // bool "Show"
  std::vector<HudSpectatorPlayerAvatar*> playerAvatars;
  engine::Text* playerNameLabel = nullptr;
  // The follow-the-leader and follow-the-action buttons, shown with the controls.
  engine::GameObject* cameraButtons = nullptr;
  GameMode* gameMode = nullptr;
  HUDSpectator* spectator = nullptr;
  std::string currentlyFollowingUserName;
  std::vector<Player*> sortedPlayers;

  bool isShowing() const { return m_isShowing; }
  void isShowing(bool show);

  void Init(GameMode* mode, HUDSpectator* spectator);
  void FollowCurrentPlayerIfAvailable();
  void OnClickAvatar(const std::string& name);
  void OnClickCameraFollowPrevious() { FollowBy(-1); }
  void OnClickCameraFollowNext() { FollowBy(1); }
  void OnClickCameraLead();
  void OnClickCameraAction();

  // Fastest finished run first; ties, and participants without a run (last), keep their order.
  static std::vector<Player*> SortedByRun(const std::vector<Player*>& participants);
  bool IsPlayer(const Player& participant) const;

 private:
  void FollowBy(int step);
  RaceCamera* camera() const;
  bool m_isShowing = false;
};
