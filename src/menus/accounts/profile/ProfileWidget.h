#pragma once
// The body of the profile popup: the user's country, name, zone and track, level progress and
// the statistics page; on the player's own profile the buttons that change the country. A
// loading page shows until the popup fills it in.
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"

namespace engine {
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
class ProfilePopup;

class ProfileWidget : public engine::Component {
 public:
  ProfilePopup* profilePopup = nullptr;
  engine::GameObject* loadingPage = nullptr;
  engine::Text* loadingText = nullptr;
  // Hidden while loading.
  engine::GameObject* content = nullptr;
  engine::Text* countryText = nullptr;
  engine::GameObject* flagRoot = nullptr;
  engine::Button* changeCountryButton = nullptr;
  engine::Button* changeAvatarButton = nullptr;
  // Opens the name change; shown on the signed-in player's own profile.
  engine::Button* nameButton = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::Text* zoneLabel = nullptr;
  engine::Text* trackLabel = nullptr;
  engine::Text* xpLabel = nullptr;
  engine::Slider* xpSlider = nullptr;
  // The popup's achievements toggle: shown on the player's own profile only.
  engine::GameObject* achievementsButton = nullptr;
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
  // The country line from the signed-in player's nation and region.
  void OnUpdateCountry();
  void OnClickChangeCountry();
  void OnClickChangeName();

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
  // VALUES" for every shown row; nothing without an open profile popup.
  static std::vector<std::string> StatusLines();

 private:
  void FillStatistics(const ZarnNet::Glimra::UserData::Stats& stats,
                      const ZarnNet::Glimra::UserData::Achievements& achievements);

  std::string userId_;
  std::string frameId_;
  bool filled_ = false;
  std::vector<std::string> loadingTexts_;
  std::vector<std::vector<std::string>> statValues_;
};
