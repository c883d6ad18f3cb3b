#include "ui/widgets/PlayerMiniProfile.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/TeamRecords.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/standins/ProfilePopup.h"
#include "ui/standins/TeamLogo.h"
#include "ui/widgets/ProfilePicture.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Profile.h"

namespace {

bool TeamsEnabled() {
  const auto& on = UIServices::Get().areTeamsEnabled;
  return on && on();
}

}  // namespace

void PlayerMiniProfile::Init(const std::string& playerName, int, float, int64_t, int64_t,
                             engine::Component* avatarListener) {
  if (nameLabel) nameLabel->SetText(playerName);
  if (!profilePicture) return;
  profilePicture->LoadAvatar(avatarListener);
  const auto& profile = PlayerData().profile;
  if (profile.isLoaded) profilePicture->LoadFrame(profile.data.profileFrameId, avatarListener);
}

void PlayerMiniProfile::InitTeamData(const std::string& teamId, const std::string& teamName,
                                     const std::string& logoIcon, const std::string& logoBackground,
                                     const std::string& iconColor, const std::string& backgroundColor) {
  const bool hasTeam = TeamsEnabled() && !teamName.empty();
  if (teamNameLabel) teamNameLabel->gameObject().SetActive(hasTeam);
  if (teamLogo) teamLogo->gameObject().SetActive(hasTeam);
  if (!hasTeam) return;
  if (teamNameLabel) teamNameLabel->SetText(teamName);
  if (teamLogo) {
    using ZarnNet::API::Keltrin::Team;
    teamLogo->Init({}, teamId, teamName, logoIcon, logoBackground, Team::GetBackgroundColor(backgroundColor),
                   Team::GetIconColor(iconColor));
  }
}

void PlayerMiniProfile::Update() {
  if (!loginButton) return;
  const bool show = !ZarnNet::GlobalSettings::isLoggedIn() || ZarnNet::GlobalSettings::isGuestUser();
  if (loginButton->activeSelf() != show) loginButton->SetActive(show);
}

int PlayerMiniProfile::RankOfLevel(int level) { return std::clamp(level / 15 + 1, 1, 7); }

std::string PlayerMiniProfile::GetLevelRankName(int level) {
  return LocalizationManager::GetTranslation("General/Rank_" + std::to_string(RankOfLevel(level)));
}

void PlayerMiniProfile::OnClickOpenProfile() {
  Analytics::EventOnClick("top_bar ", "profile");
  if (ProfilePopup* popup = Popup<ProfilePopup>::Open()) popup->InitPlayer();
}

void PlayerMiniProfile::OnClickLogin() { Analytics::EventOnClick("main_menu", "log_in"); }

void PlayerMiniProfile::OnClickAvatar() {
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Avatar", "This feature is currently disabled in Glimra.", "", "", 30);
}
