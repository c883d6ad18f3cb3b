/*
 * Builds the top bar's profile strip, fills it with player and team data, and turns its clicks
 * into analytics events, popups and a menu reload. Build creates the objects and wires the
 * buttons; Init and InitTeamData then fill them and can be called again with new data. The login
 * button is not part of that data: Update polls the sign-in state for it. Screens are opened
 * through callbacks in UIServices, and each is tested before it is called because it may be unset.
 */
#include "ui/widgets/PlayerMiniProfile.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/TeamRecords.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/teams/TeamLogo.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Profile.h"
#include "ui/widgets/FormWidgets.h"

namespace {

// An unset callback counts as teams being off.
bool TeamsEnabled() {
  const auto& on = UIServices::Get().areTeamsEnabled;
  return on && on();
}

}  // namespace

// The name is set first, so it shows even on a widget without a picture. The listener is passed on
// to both the picture and the frame request.
void PlayerMiniProfile::Init(const std::string& playerName, int, float, int64_t, int64_t,
                             engine::Component* avatarListener) {
  if (nameLabel) nameLabel->SetText(playerName);
  if (!profilePicture) return;
  profilePicture->LoadAvatar(avatarListener);
  const auto& profile = PlayerData().profile;
  // Until the profile section is loaded its frame id is not used, and the frame stays as it was; a
  // later Init call is needed to request it.
  if (profile.isLoaded) profilePicture->LoadFrame(profile.data.profileFrameId, avatarListener);
}

// Both objects are switched on or off before anything is filled in, so a reused widget does not go
// on showing the previous team. When hidden, they keep their old content.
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
    // Init takes the background colour before the icon colour, the reverse of this method's own
    // parameters. Both are strings of the same type, so a swap would compile unnoticed.
    teamLogo->Init({}, teamId, teamName, logoIcon, logoBackground, Team::GetBackgroundColor(backgroundColor),
                   Team::GetIconColor(iconColor));
  }
}

// Polled each frame, so the button follows a login or logout without being told. SetActive is
// called only when the state differs.
void PlayerMiniProfile::Update() {
  if (!loginButton) return;
  const bool show = !ZarnNet::GlobalSettings::isLoggedIn() || ZarnNet::GlobalSettings::isGuestUser();
  if (loginButton->activeSelf() != show) loginButton->SetActive(show);
}

// Integer division makes steps of 15 levels: 44 / 15 + 1 is 3 and 45 / 15 + 1 is 4. The clamp
// holds the ends: level 150 would give 11 and becomes 7, level -20 would give 0 and becomes 1.
int PlayerMiniProfile::RankOfLevel(int level) { return std::clamp(level / 15 + 1, 1, 7); }

std::string PlayerMiniProfile::GetLevelRankName(int level) {
  return LocalizationManager::GetTranslation("General/Rank_" + std::to_string(RankOfLevel(level)));
}

void PlayerMiniProfile::OnClickOpenProfile() {
  Analytics::EventOnClick("top_bar ", "profile");
  if (const auto& open = UIServices::Get().openOwnProfile) open();
}

// The click is logged before the popup callback is tested, so it counts even when no popup can
// open.
void PlayerMiniProfile::OnClickLogin() {
  Analytics::EventOnClick("main_menu", "log_in");
  const auto& open = UIServices::Get().openLoginPopup;
  if (!open) return;
  // An existing account replaced the progress the menus show: they are built again.
  open(true, [](bool isNewAccount, const std::string&) {
    // A new account leaves the menus as they are.
    if (isNewAccount) return;
    if (const auto& reload = UIServices::Get().reloadMainMenu) reload();
  });
}

void PlayerMiniProfile::OnClickAvatar() {
  AlertPopup::ShowNonLocalized(DialogType::Ok, "Avatar", "This feature is currently disabled in Glimra.", "", "", 30);
}

// Children are placed from the strip's left edge: the avatar takes 0 to 96, the name and the team
// logo start at 112, the team name runs from 160 to 300 and the login button from 306 to 416,
// inside the width of 420. Widening one means moving those to its right.
PlayerMiniProfile* PlayerMiniProfile::Build(engine::RectTransform& parent, float x) {
  engine::RectTransform* root = widgets::Box(
      parent,
      {.name = "PlayerMiniProfile", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {x, 0}, .size = {420, 120}});
  auto* profile = root->gameObject().AddComponent<PlayerMiniProfile>();
  PlayerMiniProfile* p = profile;
  // The profile area: the whole strip.
  root->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0};
  // The listeners hold a plain pointer to the component. The buttons sit on the same object or its
  // children, so they belong to the same widget.
  root->gameObject().AddComponent<engine::Button>()->onClick.AddListener([p] { p->OnClickOpenProfile(); });

  engine::RectTransform* avatar =
      widgets::Box(*root, {.name = "Avatar", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {96, 96}});
  profile->profilePicture = avatar->gameObject().AddComponent<ProfilePicture>();
  profile->profilePicture->avatarImage = avatar->gameObject().AddComponent<engine::RawImage>();
  avatar->gameObject().AddComponent<engine::Button>()->onClick.AddListener([p] { p->OnClickAvatar(); });
  engine::RectTransform* frame = widgets::Box(*avatar, {.name = "Frame", .size = {112, 112}});
  profile->profilePicture->frameImage = frame->gameObject().AddComponent<engine::RawImage>();
  // The frame is 112 px over a 96 px avatar, so it sticks out 8 px on each side. Left as a raycast
  // target, it would catch the pointer there and over the picture.
  profile->profilePicture->frameImage->raycastTarget = false;
  // Fully transparent until LoadFrame has a texture and sets the colour to white; before that an
  // empty image would draw as a white box.
  profile->profilePicture->frameImage->color = {1, 1, 1, 0};

  profile->nameLabel = widgets::Label(
      *widgets::Box(
          *root, {.name = "Name", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {112, 22}, .size = {300, 50}}),
      {.alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  profile->teamLogo = TeamLogo::Make(
      *root, {.name = "TeamLogo", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {112, -26}, .size = {40, 40}});
  profile->teamNameLabel = widgets::Label(
      *widgets::Box(
          *root,
          {.name = "TeamName", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {160, -26}, .size = {140, 40}}),
      {.fontSize = 28, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});

  engine::RectTransform* login = widgets::Box(
      *root,
      {.name = "LoginButton", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {306, -26}, .size = {110, 44}});
  auto* loginFace = login->gameObject().AddComponent<engine::Image>();
  loginFace->sprite = widgets::FrameworkSprite("button_secondary");
  // Without the sprite the button falls back to a plain blue rectangle, since there is nothing to
  // slice.
  loginFace->type = loginFace->sprite ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
  loginFace->color = loginFace->sprite ? engine::Color::white() : engine::Color{0.25f, 0.6f, 1.0f, 1.0f};
  login->gameObject().AddComponent<engine::Button>()->onClick.AddListener([p] { p->OnClickLogin(); });
  engine::RectTransform* loginLabel = widgets::Box(*login, {.name = "Label", .size = {110, 44}});
  widgets::Label(*loginLabel, {.fontSize = 28, .wrap = false, .term = "Menu/TopBar/LogIn"});
  // Update switches this whole object, so the face, the label and the click area come and go
  // together.
  profile->loginButton = &login->gameObject();
  return profile;
}
