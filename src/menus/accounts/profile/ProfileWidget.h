#pragma once
// The body of the profile popup: the user's country, name, picture and frame, zone and track,
// level progress and the statistics page; on the player's own profile the buttons that change
// the country, the name, the picture and frame, and the rider's body type. A loading page shows
// until the popup fills it in; the picture and frame load in the frames after.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "menus/store/PreviewRig.h"
#include "menuscene/CameraImageTarget.h"
#include "menuscene/MenuRiderGraphics.h"

namespace engine {
class Animator;
class Camera;
class RawImage;
class RectTransform;
class Button;
class GameObject;
class Slider;
class Text;
class Transform;
}  // namespace engine
namespace ZarnNet::API::Keltrin {
struct Team;
}
namespace ZarnNet::Glimra::UserData {
struct Profile;
struct Stats;
struct Career;
struct Equipment;
struct PlayerProgression;
struct Achievements;
}  // namespace ZarnNet::Glimra::UserData
namespace ZarnNet {
class CountryFlag;
}
class ProfilePopup;
class ProfilePicture;
class UserNation;

class ProfileWidget : public engine::Component {
 public:
  ProfilePopup* profilePopup = nullptr;
  engine::GameObject* loadingPage = nullptr;
  engine::Text* loadingText = nullptr;
  // Hidden while loading.
  engine::GameObject* content = nullptr;
  engine::Text* countryText = nullptr;
  engine::GameObject* flagRoot = nullptr;
  ZarnNet::CountryFlag* flag = nullptr;
  engine::Button* changeCountryButton = nullptr;
  engine::Button* changeAvatarButton = nullptr;
  ProfilePicture* profilePicture = nullptr;
  // Marks owned frames not looked at yet.
  engine::GameObject* profileFrameNotification = nullptr;
  // One of the two shows the rider's body type, on the player's own profile only.
  engine::Button* changeGenderMaleButton = nullptr;
  engine::Button* changeGenderFemaleButton = nullptr;
  // The rider in the shown user's gear, drawn off screen into riderImage once the widget shows.
  engine::RawImage* riderImage = nullptr;
  engine::Camera* riderRenderCamera = nullptr;
  engine::Animator* riderAnimator = nullptr;
  engine::Transform* riderCameraZoomedOutTransform = nullptr;
  engine::Transform* riderCameraZoomedInTransform = nullptr;
  bool isCameraZoomedOut = false;
  // Opens the name change; shown on the signed-in player's own profile.
  engine::Button* nameButton = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::Text* zoneLabel = nullptr;
  engine::Text* trackLabel = nullptr;
  engine::Text* xpLabel = nullptr;
  engine::Slider* xpSlider = nullptr;
  // The popup's achievements toggle: shown on the player's own profile only.
  engine::GameObject* achievementsButton = nullptr;
  // The sled page (the popup's page 1): its label and the sled view, hidden once filled.
  engine::RectTransform* bikeTab = nullptr;
  engine::Text* bikeLabel = nullptr;
  engine::GameObject* bikeGraphics = nullptr;
  // One text a statistics row, row 0 first.
  std::vector<engine::Text*> statRows;

  // Fills the widget and hides the loading page; profile and progression may be absent.
  void InitPlayer(const std::string& userId, const std::string& name, const ZarnNet::Glimra::UserData::Profile* profile,
                  const ZarnNet::Glimra::UserData::Stats& stats, const ZarnNet::Glimra::UserData::Career& career,
                  const ZarnNet::Glimra::UserData::Equipment& equipment,
                  const ZarnNet::Glimra::UserData::PlayerProgression* progression,
                  const ZarnNet::Glimra::UserData::Achievements& achievements,
                  const std::shared_ptr<ZarnNet::API::Keltrin::Team>& team);
  // Shows the loading page with this text.
  void SetLoadingText(const std::string& text);
  // The popup OnClose closes.
  void SetProfileMenu(ProfilePopup* popup) { profilePopup = popup; }
  void OnClose();
  // The country line from the signed-in player's nation and region.
  void OnUpdateCountry();
  void OnClickChangeCountry();
  void OnClickChangeName();
  // The picture popup; its uploads reload this picture and the top bar's.
  void OnClickChangeProfilePicture();
  // Flips the saved rider's body type.
  void OnClickChangeGender();
  // The rider camera between its close and its far view.
  void OnClickChangeCameraZoom();
  // Whether the rider was dressed and faded in.
  bool isRiderShown() const { return riderShown_; }

  // Not shown by any screen: the last login as a line, and a level's rank name.
  static std::string GetLastLoginText(const ZarnNet::Glimra::UserData::Stats& stats);
  static std::string GetLevelRankName(int level);

  // The signed-out player, or the signed-in account's own id.
  bool isPlayerProfile() const;
  // The user the widget shows (empty before InitPlayer or for the signed-out player).
  const std::string& shownUserId() const { return userId_; }
  bool isFilled() const { return filled_; }
  const std::string& frameId() const { return frameId_; }
  // Every loading text shown, oldest first (rounds can fail within one frame).
  const std::vector<std::string>& loadingTexts() const { return loadingTexts_; }
  // Each row's values as written, without the colour tags.
  const std::vector<std::vector<std::string>>& statValues() const { return statValues_; }

  // The widget's tree under parent.
  static ProfileWidget* Build(engine::Transform& parent);
  // "profile NAME country TEXT zone Z track T xp TEXT slider V page P frame ID", then "stat I
  // VALUES" for every shown row, then "profile gender male|female|none newframes on|off picture
  // USER|default rider dressed|waiting zoom in|out", "profile flag ID|none shown|loading"; nothing
  // without an open profile popup.
  static std::vector<std::string> StatusLines();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void DressRider();
  void UpdateGenderButtons(bool isMale);
  void ShowFlag(const std::shared_ptr<UserNation>& nation);
  void LoadPicture();
  void FillStatistics(const ZarnNet::Glimra::UserData::Stats& stats,
                      const ZarnNet::Glimra::UserData::Achievements& achievements);

  std::string userId_;
  std::string frameId_;
  bool filled_ = false;
  bool shouldInitProfile_ = false;
  bool shouldInitRider_ = false;
  bool shouldInitBikeTab_ = false;
  bool riderShown_ = false;
  bool hasEquipment_ = false;
  MenuRiderGraphics::Rider rider_;
  MenuRiderModel riderModel_;
  engine::Handle<engine::GameObject> rig_;
  CameraImageTarget riderTarget_;
  previewrig::RiderSkins riderSkins_;
  // Counts dressings, so a late one of an earlier InitPlayer does not fade in.
  uint64_t dressing_ = 0;
  std::vector<std::string> loadingTexts_;
  std::vector<std::vector<std::string>> statValues_;
};
