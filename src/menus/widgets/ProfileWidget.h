#pragma once
// The profile view, until the account screens bring the full one: the name, level and nation,
// the team, a list of statistics, the sled and the rider's colour, and a loading line shown
// until a profile is filled in. The profile popup holds one.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"

namespace engine {
class GameObject;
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
  engine::Text* loadingLabel = nullptr;
  // Hidden while loading.
  engine::GameObject* content = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::Text* levelLabel = nullptr;
  engine::Text* nationLabel = nullptr;
  engine::Text* teamLabel = nullptr;
  engine::Text* sledLabel = nullptr;
  engine::Text* riderLabel = nullptr;
  // One row a statistic, by the statistic's name ("backflips").
  std::vector<std::pair<std::string, engine::Text*>> statLabels;

  // The statistics the view lists, in order.
  static const std::vector<std::string>& StatNames();
  // A statistic's shown text ("12", distances and times rounded).
  static std::string StatText(const ZarnNet::Glimra::UserData::Stats& stats, const std::string& name);

  // Fills the view and hides the loading line.
  void InitPlayer(const std::string& userId, const std::string& name, const ZarnNet::Glimra::UserData::Profile& profile,
                  const ZarnNet::Glimra::UserData::Stats& stats, const ZarnNet::Glimra::UserData::Career& career,
                  const ZarnNet::Glimra::UserData::Equipment& equipment,
                  const ZarnNet::Glimra::UserData::PlayerProgression& progression,
                  const ZarnNet::Glimra::UserData::Achievements& achievements,
                  const std::shared_ptr<ZarnNet::API::Keltrin::Team>& team);
  // Shows the loading line with this text and hides the profile.
  void SetLoadingText(const std::string& text);

  // The user the view shows (empty before InitPlayer).
  const std::string& shownUserId() const { return userId_; }
  bool isFilled() const { return filled_; }
  // Every loading line shown, oldest first (rounds can fail within one frame).
  const std::vector<std::string>& loadingTexts() const { return loadingTexts_; }

  // The view's tree under parent.
  static ProfileWidget* Build(engine::Transform& parent);

 private:
  std::string userId_;
  bool filled_ = false;
  std::vector<std::string> loadingTexts_;
};
