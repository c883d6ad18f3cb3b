/*
 * Builds the profile's UI tree and an off-screen rider rig in code, then fills both with one
 * user's data. Build comes first and leaves the loading page up; InitPlayer swaps in the content,
 * writes the texts at once and raises three flags, which Update clears as it dresses the rider,
 * loads the picture and hides the sled view. The shown user's id, stored at the start of
 * InitPlayer, decides what counts as the player's own profile and so which buttons and totals
 * appear. Work that ends later, such as tweens, dressing and popup callbacks, reaches the widget
 * through handles, and a dressing counter drops results that have been overtaken.
 */
#include "menus/accounts/profile/ProfileWidget.h"

#include <map>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/tween/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderLayers.h"
#include "engine/ui/Animator.h"
#include "foundation/promise/PromiseFactory.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuSledGraphics.h"
#include "menuscene/RiderAnimators.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/RiderMeta.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/DotNetFormat.h"
#include "menus/accounts/profile/ChangeAvatarPopup.h"
#include "menus/accounts/profile/ChangeUsernamePopup.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "menus/accounts/profile/SelectNationPopup.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/topbar/TopBar.h"
#include "menuscene/MenuBackground.h"
#include "garage/ProfileFrameManager.h"
#include "engine/ui/Graphic.h"
#include "foundation/time/TimeUtil.h"
#include "ui/widgets/PlayerMiniProfile.h"
#include "ui/widgets/ProfilePicture.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/endpoints/TeamRecords.h"
#include "progression/career/CareerManager.h"
#include "menus/garage/GarageBikeStats.h"
#include "ui/teams/TeamUserNameAndLogoLabel.h"
#include "ui/framework/PopupLayout.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/nations/CountryFlag.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Achievements.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Stats.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;
namespace L = PopupLayout;

// The rider's rig waits far from every other off-screen rig.
constexpr engine::Vector3 kRigPosition{9000, -6000, 0};
constexpr float kRiderFadeSeconds = 1.0f;
// The delay before the animator is told to show the gloves, counted from the start of a dressing
// and not from its end.
constexpr float kShowGlovesSeconds = 1.0f;
constexpr float kZoomSeconds = 0.45f;
constexpr const char* kShowGloves = "Show Gloves";

// The term with its parameters "0", "1", ... filled in.
std::string Term(const std::string& key, const std::vector<std::string>& values = {}) {
  std::string text = LocalizationManager::GetTranslation(key);
  std::map<std::string, std::string> params;
  for (size_t i = 0; i < values.size(); ++i) params[std::to_string(i)] = values[i];
  LocalizationManager::ApplyLocalizationParams(text, params, false);
  return text;
}

// The line break is written even when the region is empty, so the text then ends in a bare break;
// Plain trims what that leaves.
std::string CountryLine(const std::string& nation, const std::string& region) {
  return "<size=110%>" + nation + "</size>\n" + region;
}

// A shown text without its rich-text tags, on one line.
std::string Plain(const std::string& text) {
  // "<size=110%>Norway</size>\nOslo" becomes "Norway Oslo". A "<" that is never closed drops the
  // rest of the text, because everything after it counts as part of a tag.
  std::string out;
  bool inTag = false;
  for (char c : text) {
    if (c == '<') inTag = true;
    if (!inTag) out += c == '\n' ? ' ' : c;
    // Tested after the append, so the closing ">" itself still counts as inside the tag and is
    // left out.
    if (c == '>') inTag = false;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

// Signed out, only an empty id is the player's own. Signed in, the id must equal the account's, so
// an empty id no longer matches by itself. InitPlayer relies on this after it has set userId_.
bool ProfileWidget::isPlayerProfile() const {
  const auto& credential = ZarnNet::Net().credential;
  if (!credential) return userId_.empty();
  return userId_ == credential->userId;
}

// Adds the component to the parent's own object and hangs the loading page and the content below
// it. The popup, the achievements toggle and the sled page's fields are not set here, so code that
// uses them has to test for null.
ProfileWidget* ProfileWidget::Build(engine::Transform& parent) {
  auto* widget = parent.gameObject().AddComponent<ProfileWidget>();
  engine::RectTransform* loading = widgets::Box(parent, {.name = "LoadingPage", .size = {900, 80}});
  widget->loadingPage = &loading->gameObject();
  widget->loadingText =
      widgets::Label(*loading, {.fontSize = 40, .text = LocalizationManager::GetTranslation("General/Loading")});
  engine::RectTransform* content = widgets::Box(parent, {.name = "Content", .size = {1040, 520}});
  widget->content = &content->gameObject();
  // Three columns: the avatar, rider display and gender on the left (up to 200), the name,
  // country, zone, track and experience in the middle (220-540), the statistics on the right.
  auto label = [&](const char* name, engine::Vector2 at, engine::Vector2 size, float font, bool bold = false) {
    // Anchored to the top left corner, so x counts to the right and y grows more negative further
    // down: the country sits at -115, the zone at -190.
    engine::Text* t =
        widgets::Label(*widgets::Box(*content, {.name = name, .anchor = {0, 1}, .position = at, .size = size}),
                       {.fontSize = font, .bold = bold});
    t->alignment = engine::TextAnchor::MiddleLeft;
    return t;
  };
  widget->playerTeamAndName = TeamUserNameAndLogoLabel::Make(
      *content, {.name = "NameLabel", .anchor = {0, 1}, .position = {335, -40}, .size = {230, 70}},
      {.fontSize = 46, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  widget->countryText = label("CountryText", {350, -115}, {120, 80}, 28);
  engine::RectTransform* flag =
      widgets::Box(*content, {.name = "Flag", .anchor = {0, 1}, .position = {250, -115}, .size = {60, 40}});
  widget->flagRoot = &flag->gameObject();
  {
    auto* image = flag->gameObject().AddComponent<engine::Image>();
    image->raycastTarget = false;
    widget->flag = flag->gameObject().AddComponent<ZarnNet::CountryFlag>();
    widget->flag->image = engine::Handle<engine::Image>(image);
    widget->flag->builtInFlags = ZarnNet::CountryFlag::ShippedFlags();
  }
  // The button listeners capture this plain pointer, as the buttons sit below the object that
  // carries the widget. Popup callbacks, which belong to another tree, use handles instead.
  ProfileWidget* w = widget;
  widget->changeCountryButton = L::Button(
      *content, {.name = "ChangeCountryButton", .anchor = {0, 1}, .position = {460, -115}, .size = {80, 60}}, "...");
  widget->changeCountryButton->onClick.AddListener([w] { w->OnClickChangeCountry(); });
  widget->nameButton =
      L::Button(*content, {.name = "NameButton", .anchor = {0, 1}, .position = {500, -40}, .size = {80, 60}}, "...");
  widget->nameButton->onClick.AddListener([w] { w->OnClickChangeName(); });
  // Friend requests: no screen offers them, so both stay hidden (InitPlayer hides them).
  widget->requestFriendshipButton = L::Button(
      *content, {.name = "RequestFriendshipButton", .anchor = {1, 1}, .position = {-110, -40}, .size = {200, 60}},
      LocalizationManager::GetTranslation("Popup/ProfileWidget/AddFriend"));
  widget->requestFriendshipButton->onClick.AddListener([w] { w->OnClickFriendshipButton(); });
  widget->pendingRequestNode =
      &widgets::Label(
           *widgets::Box(*content,
                         {.name = "PendingRequest", .anchor = {1, 1}, .position = {-110, -40}, .size = {200, 60}}),
           {.fontSize = 28, .text = LocalizationManager::GetTranslation("Popup/ProfileWidget/RequestSent")})
           ->gameObject();
  widget->requestFriendshipButton->gameObject().SetActive(false);
  widget->pendingRequestNode->SetActive(false);
  {
    // The picture shows on every profile; only its change button goes where nothing may change.
    // The button lies under the pictures, which let presses through to it.
    engine::RectTransform& picture = *widgets::Box(
        *content, {.name = "ProfilePicture", .anchor = {0, 1}, .position = {110, -70}, .size = {150, 150}});
    widget->changeAvatarButton = L::Button(picture, {.name = "ChangeAvatarButton", .size = {150, 150}}, "");
    widget->changeAvatarButton->onClick.AddListener([w] { w->OnClickChangeProfilePicture(); });
    widget->profilePicture = picture.gameObject().AddComponent<ProfilePicture>();
    auto image = [&](const char* name, engine::Vector2 size) {
      auto* raw = widgets::Box(picture, {.name = name, .size = size})->gameObject().AddComponent<engine::RawImage>();
      // The images cover the change button completely; were they raycast targets, they would take
      // its presses.
      raw->raycastTarget = false;
      return raw;
    };
    widget->profilePicture->avatarImage = image("Avatar", {130, 130});
    widget->profilePicture->frameImage = image("Frame", {150, 150});
    // Alpha 0 keeps the frame invisible, so no blank square covers the avatar before a frame has
    // been loaded.
    widget->profilePicture->frameImage->color = {1, 1, 1, 0};
    engine::RectTransform* marker = widgets::Box(
        picture,
        {.name = "NewFramesMarker", .anchor = {1, 1}, .position = {-10, -10}, .size = {28, 28}, .active = false});
    widgets::Panel(*marker, {.color = {1, 0.25f, 0.2f, 1}, .plain = true});
    widget->profileFrameNotification = &marker->gameObject();
  }
  // Both gender buttons lie on the same spot and call the same handler. They start inactive, and
  // UpdateGenderButtons later turns on just one of them.
  widget->changeGenderMaleButton = L::Button(
      *content,
      {.name = "ChangeGenderMaleButton", .anchor = {0, 0}, .position = {110, 60}, .size = {150, 70}, .active = false},
      "Male");
  widget->changeGenderMaleButton->onClick.AddListener([w] { w->OnClickChangeGender(); });
  widget->changeGenderFemaleButton = L::Button(
      *content,
      {.name = "ChangeGenderFemaleButton", .anchor = {0, 0}, .position = {110, 60}, .size = {150, 70}, .active = false},
      "Female");
  widget->changeGenderFemaleButton->onClick.AddListener([w] { w->OnClickChangeGender(); });
  {
    engine::RectTransform* display =
        widgets::Box(*content, {.name = "RiderDisplay", .anchor = {0, 0}, .position = {110, 220}, .size = {180, 250}});
    widget->riderImage = previewrig::Picture(*display);
    // The shared preview is drawn 3:2 and the display is tall: its middle strip, sized to the display.
    engine::AsRect(widget->riderImage->transform())->SetSizeDelta({180, 250});
    // The display's ratio is 180 / 250 = 0.72 and the preview's 600 / 400 = 1.5, so the strip
    // takes 0.72 / 1.5 = 0.48 of the width. The rectangle below then starts at (1 - 0.48) / 2 =
    // 0.26 and uses the full height, which keeps the rider undistorted.
    constexpr float kStrip = (180.0f / 250.0f) / (600.0f / 400.0f);
    widget->riderImage->uvRect = {(1 - kStrip) / 2, 0, kStrip, 1};
    widget->riderImage->color = {0, 0, 0, 1};
    L::Button(*display, {.name = "ZoomButton", .anchor = {1, 0}, .position = {-25, 25}, .size = {50, 50}}, "+")
        ->onClick.AddListener([w] { w->OnClickChangeCameraZoom(); });
    // The rig is not created below the widget, so it does not go away with the widget's tree;
    // OnDestroy has to destroy it through rig_.
    engine::Handle<engine::GameObject> rig = engine::GameObject::Create("ProfileRiderRig");
    rig->layer = engine::kOffscreenRigLayer;
    rig->transform().SetPosition(kRigPosition);
    engine::Transform* model = previewrig::Node(rig->transform(), "RiderModel");
    model->SetLocalEulerAngles({0, -20, 0});
    engine::Transform* pose = previewrig::Node(*model, "Pose");
    widget->riderAnimator = pose->gameObject().AddComponent<engine::Animator>();
    widget->riderAnimator->SetController(RiderAnimatorController());
    // The looks may be absent; the rider is then built with a null meta pointer.
    const std::shared_ptr<PlayerLooks> looks = MenuSledGraphics::Looks();
    widget->riderModel_ = BuildMenuRider(pose, looks ? &looks->meta : nullptr);
    // Has to follow BuildMenuRider, so that the nodes made for the rider get the off-screen layer
    // too and not just the rig's root.
    MenuBackground::SetLayerRecursively(rig->transform(), engine::kOffscreenRigLayer);
    widget->riderRenderCamera =
        previewrig::RigCamera(rig->transform(), "RiderRenderCamera", {0, 0.95f, 0}, {-0.6f, 0.3f, -3.6f});
    // The close view is a copy of the camera's starting pose, so zooming in again returns exactly
    // to the first picture. This matches isCameraZoomedOut starting as false.
    widget->riderCameraZoomedInTransform = previewrig::Node(rig->transform(), "RiderCameraZoomedIn");
    widget->riderCameraZoomedInTransform->SetLocalPosition(widget->riderRenderCamera->transform().localPosition());
    widget->riderCameraZoomedInTransform->SetLocalRotation(widget->riderRenderCamera->transform().localRotation());
    widget->riderCameraZoomedOutTransform = previewrig::Target(rig->transform(), "RiderCameraZoomedOut",
                                                               GarageCloseUp{{0, 0.9f, 0}, {-0.9f, 0.4f, -5.2f}}, {});
    widget->rig_ = rig;
  }
  widget->zoneLabel = label("ZoneLabel", {300, -190}, {160, 50}, 30);
  widget->trackLabel = label("TrackLabel", {460, -190}, {160, 50}, 30);
  widget->xpLabel = label("XpLabel", {380, -245}, {320, 50}, 28);
  engine::RectTransform* bar =
      widgets::Box(*content, {.name = "XpSlider", .anchor = {0, 1}, .position = {380, -290}, .size = {320, 24}});
  widgets::Panel(*bar, {.color = {0.15f, 0.18f, 0.25f, 1}, .plain = true});
  widget->xpSlider = bar->gameObject().AddComponent<engine::Slider>();
  // The bar only displays progress; the user must not be able to drag it.
  widget->xpSlider->SetInteractable(false);
  engine::RectTransform* fill = engine::AsRect(*engine::CreateUIObject("Fill", bar));
  fill->Stretch();
  widgets::Panel(*fill, {.color = {1.0f, 0.82f, 0.18f, 1}, .plain = true});
  widget->xpSlider->fillRect = fill;
  widget->xpSlider->SetValueWithoutNotify(0);
  // The statistics page: the shown rows in order down the right half.
  float y = -20;
  // Only visible rows move y down. If row 1 were hidden, row 0 would sit at -20, row 1 would be
  // inactive at -39, and row 2 would take that same -39, leaving no gap.
  for (int i = 0; i < ProfileRules::kStatRows; ++i) {
    engine::RectTransform* row = widgets::Box(
        *content,
        {.name = "PlayerStats" + std::to_string(i), .anchor = {1, 1}, .position = {-250, y}, .size = {480, 19}});
    engine::Text* text = widgets::Label(*row, {.fontSize = 17});
    text->alignment = engine::TextAnchor::MiddleLeft;
    // Hidden rows are stored as well, because the index in statRows must stay equal to the index
    // in statValues_ and to the number in the row's translation key.
    widget->statRows.push_back(text);
    if (ProfileRules::IsHiddenStatRow(i))
      row->gameObject().SetActive(false);
    else
      y -= 19;
  }
  content->gameObject().SetActive(false);
  return widget;
}

// May run again for another user. The id is stored before anything else because isPlayerProfile,
// OnUpdateCountry and FillStatistics all read it. Pictures and the rider are not loaded here, only
// requested through the flags.
void ProfileWidget::InitPlayer(const std::string& userId, const std::string& name, const UD::Profile* profile,
                               const UD::Stats& stats, const UD::Career& career, const UD::Equipment& equipment,
                               const UD::PlayerProgression* progression, const UD::Achievements& achievements,
                               const std::shared_ptr<ZarnNet::API::Keltrin::Team>& team) {
  userId_ = userId;
  filled_ = true;
  askedForFriendship = false;
  if (requestFriendshipButton) requestFriendshipButton->gameObject().SetActive(false);
  if (pendingRequestNode) pendingRequestNode->SetActive(false);
  if (loadingPage) loadingPage->SetActive(false);
  if (content) content->SetActive(true);
  // A copy, since the dressing happens in a later Update, when the caller's equipment may no
  // longer exist.
  rider_ = equipment.rider;
  hasEquipment_ = true;
  if (isPlayerProfile())
    UpdateGenderButtons(equipment.rider.isMale);
  else {
    if (changeGenderMaleButton) changeGenderMaleButton->gameObject().SetActive(false);
    if (changeGenderFemaleButton) changeGenderFemaleButton->gameObject().SetActive(false);
  }
  // Writes the signed-in player's country first; a profile that carries a nation then replaces
  // both text and flag, so the order matters.
  OnUpdateCountry();
  if (profile && profile->nation) {
    if (countryText)
      countryText->SetText(CountryLine(profile->nation->name, profile->region ? profile->region->name : ""));
    ShowFlag(profile->nation);
    frameId_ = profile->profileFrameId;
  }
  if (playerTeamAndName) playerTeamAndName->SetUsername(name, team.get());
  if (progression) {
    const int zone = career.currentZone();
    if (zoneLabel) zoneLabel->SetText(std::to_string(zone));
    // Shows the track being played, counted from 1: with 4 completed tracks in the zone the label
    // reads 5.
    if (trackLabel) trackLabel->SetText(std::to_string(career.GetZoneProgress(zone).completedTracks() + 1));
    const auto line =
        ProfileRules::LevelLine(progression->level, progression->currentXp, progression->xpForNextLevel());
    if (xpLabel) {
      xpLabel->gameObject().SetActive(true);
      xpLabel->SetText(Term(line.term, line.params));
    }
    if (xpSlider) xpSlider->SetValueWithoutNotify(line.slider);
  }
  // Dark until the rider is dressed.
  if (riderImage) riderImage->color = {0, 0, 0, 1};
  shouldInitProfile_ = true;
  const bool own = isPlayerProfile();
  if (achievementsButton) achievementsButton->SetActive(own);
  FillStatistics(stats, achievements);
  shouldInitRider_ = true;
  shouldInitBikeTab_ = true;
  // Must come after the country calls above, since ShowFlag turns the flag on. The signed-out
  // player counts as own but has an empty id, hence the second test: the flag and the country and
  // avatar buttons go there too.
  if (!own || userId.empty()) {
    if (flagRoot) flagRoot->SetActive(false);
    if (changeCountryButton) changeCountryButton->gameObject().SetActive(false);
    if (changeAvatarButton) changeAvatarButton->gameObject().SetActive(false);
  }
  // A name belongs to an account: signed out there is none to change.
  if (nameButton) nameButton->gameObject().SetActive(own && !userId.empty());
  // The tests run from left to right, so new frames are looked up only on the player's own profile
  // and only with a credential.
  if (profileFrameNotification)
    profileFrameNotification->SetActive(own && ZarnNet::Net().credential && ProfileFrames().HasNewFrames());
}

// Each flag is cleared before its work starts, so one InitPlayer leads to one run, however many
// times InitPlayer was called since the last frame.
void ProfileWidget::Update() {
  // While the widget is inactive in the hierarchy the flag simply stays raised, and the rider is
  // dressed on the first Update that finds it active. The other two steps do not wait for this.
  if (shouldInitRider_ && gameObject().activeInHierarchy()) {
    shouldInitRider_ = false;
    DressRider();
  }
  if (shouldInitProfile_) {
    shouldInitProfile_ = false;
    LoadPicture();
  }
  if (shouldInitBikeTab_) {
    shouldInitBikeTab_ = false;
    if (bikeGraphics) bikeGraphics->SetActive(false);
  }
}

void ProfileWidget::OnClose() {
  if (profilePopup) profilePopup->Close();
}

// Raising the counter makes a dressing that is still under way fail its serial test. The fade is
// registered on the widget and the zoom on the camera, so each needs its own Kill. The image
// target is released before the rig that holds its camera is destroyed.
void ProfileWidget::OnDestroy() {
  ++dressing_;
  engine::Tweens::Kill(this);
  if (riderRenderCamera) engine::Tweens::Kill(riderRenderCamera);
  riderTarget_.Release();
  if (rig_) engine::Destroy(rig_.Get());
  rig_ = {};
}

// Blackens the picture, attaches the rig's camera to it and starts an asynchronous dressing; when
// that succeeds the picture fades in. If it fails, the picture stays black and only a warning is
// logged.
void ProfileWidget::DressRider() {
  if (!hasEquipment_ || !riderImage) return;
  riderImage->color = {0, 0, 0, 1};
  if (riderRenderCamera) {
    // Attached once; a later dressing keeps using the same target.
    if (!riderTarget_.attached()) riderTarget_.Attach(riderRenderCamera, riderImage, "riderProfileTexture (Temp)");
    riderRenderCamera->SetEnabled(true);
  }
  // Without a menu background the dressing still starts, with a null generator and environment.
  MenuBackground* background = MenuBackground::current();
  SkinGenerator* generator = background ? background->skinGenerator : nullptr;
  const engine::TextureRef environment = background ? background->environmentMap : nullptr;
  // If a second dressing starts before the first is done, the counter is 2 while the first
  // callback still holds 1, so the first returns without a fade.
  const uint64_t serial = ++dressing_;
  const engine::Handle<ProfileWidget> self(this);
  previewrig::DressRider(*this, riderModel_, rider_, generator, environment, riderSkins_, "profile")
      .Then([self, serial] {
        ProfileWidget* w = self.Get();
        if (!w || serial != w->dressing_) return;
        const engine::Handle<engine::RawImage> image(w->riderImage);
        // Colour runs from black to white while alpha stays 1, so the rider brightens out of the
        // dark instead of turning from transparent to solid. The widget is the tween's target,
        // which is how OnDestroy finds it.
        engine::Tween::Create(kRiderFadeSeconds,
                              [image](float t) {
                                if (engine::RawImage* i = image.Get()) i->color = {t, t, t, 1};
                              })
            .SetEase(engine::Ease::OutSine)
            .SetTarget(w)
            .OnComplete([self] {
              // Set at the end of the fade, not when the dressing is done, so until the first fade
              // has run through StatusLines reports the rider as waiting.
              if (ProfileWidget* done = self.Get()) done->riderShown_ = true;
            });
      })
      .Fail([](const Tessolt::Value&) { engine::Log::Warning("The profile's rider could not be dressed"); });
  // Runs on its own timer beside the dressing and does not test the serial; setting the same
  // animator flag twice changes nothing.
  Tessolt::PromiseFactory::StartNew(
      engine::Handle<engine::Component>(this),
      [self] {
        if (ProfileWidget* w = self.Get(); w && w->riderAnimator) w->riderAnimator->SetBool(kShowGloves, true);
      },
      kShowGlovesSeconds);
}

void ProfileWidget::OnClickChangeCameraZoom() {
  engine::Transform* target = isCameraZoomedOut ? riderCameraZoomedInTransform : riderCameraZoomedOutTransform;
  if (riderRenderCamera && target) {
    engine::Transform& eye = riderRenderCamera->transform();
    // Stops a zoom still in progress before the start values are read, so a quick second press
    // sets off from where the camera is now and two tweens never pull at it together.
    engine::Tweens::Kill(riderRenderCamera);
    const engine::Vector3 fromPosition = eye.position(), toPosition = target->position();
    const engine::Vector3 fromAngles = eye.localEulerAngles(), rawTo = target->localRotation().eulerAngles();
    // A plain blend from 350 to 10 degrees would swing back through 340 degrees. Nearest gets the
    // start angle as well, so that the end can be given as 370, a turn of only 20.
    const engine::Vector3 toAngles{previewrig::Nearest(fromAngles.x, rawTo.x),
                                   previewrig::Nearest(fromAngles.y, rawTo.y),
                                   previewrig::Nearest(fromAngles.z, rawTo.z)};
    const engine::Handle<engine::Camera> camera(riderRenderCamera);
    engine::Tween::Create(kZoomSeconds,
                          [camera, fromPosition, toPosition, fromAngles, toAngles](float t) {
                            if (engine::Camera* c = camera.Get()) {
                              c->transform().SetPosition(fromPosition + (toPosition - fromPosition) * t);
                              c->transform().SetLocalEulerAngles(fromAngles + (toAngles - fromAngles) * t);
                            }
                          })
        .SetEase(engine::Ease::InOutSine)
        .SetTarget(riderRenderCamera);
  }
  // Flips at the press and not when the tween ends, so pressing again halfway through sends the
  // camera back.
  isCameraZoomedOut = !isCameraZoomedOut;
}

void ProfileWidget::LoadPicture() {
  if (!profilePicture) return;
  const engine::Handle<engine::Component> host(this);
  // An empty id takes the overload without an id, the same one that reloads the picture after an
  // avatar change.
  if (userId_.empty())
    profilePicture->LoadAvatar(host);
  else
    profilePicture->LoadAvatar(userId_, host);
  // Without a frame of its own the loader shows the first frame.
  profilePicture->LoadFrame(frameId_, host);
}

// The visible button names the current body type, not the one a press leads to: pressing "Male"
// switches the rider to female.
void ProfileWidget::UpdateGenderButtons(bool isMale) {
  if (changeGenderMaleButton) changeGenderMaleButton->gameObject().SetActive(isMale);
  if (changeGenderFemaleButton) changeGenderFemaleButton->gameObject().SetActive(!isMale);
}

// Changes and saves the stored rider first, then brings everything that shows it in line: this
// widget's copy, the preview's meshes, the buttons and the rider in the menu background. Updating
// rider_ matters because a later dressing reads it.
void ProfileWidget::OnClickChangeGender() {
  auto& section = PlayerData().equipment;
  section.data.rider.isMale = !section.data.rider.isMale;
  section.Save();
  rider_.isMale = section.data.rider.isMale;
  if (riderModel_.genderChanger) UpdateMenuRiderMeshes(riderModel_.genderChanger, RiderGearLook::From(rider_));
  UpdateGenderButtons(section.data.rider.isMale);
  if (MenuBackground* background = MenuBackground::current()) background->UpdateGender();
}

void ProfileWidget::OnClickChangeProfilePicture() {
  const engine::Handle<ProfileWidget> self(this);
  // Looks the top bar up on each call instead of keeping a pointer, since it may be gone or
  // replaced by the time a popup callback runs.
  auto mini = [] { return TopBar::hasInstance() ? TopBar::instance()->playerProfile : nullptr; };
  auto avatarChanged = [self, mini] {
    if (ProfileWidget* w = self.Get(); w && w->profilePicture)
      w->profilePicture->LoadAvatar(engine::Handle<engine::Component>(w));
    if (PlayerMiniProfile* top = mini(); top && top->profilePicture)
      top->profilePicture->LoadAvatar(engine::Handle<engine::Component>(top));
  };
  auto frameChanged = [self, mini] {
    // Read when the callback runs, so it is the frame chosen in the popup and not the one in use
    // when the popup opened.
    const std::string frame = PlayerData().profile.data.profileFrameId;
    if (ProfileWidget* w = self.Get(); w && w->profilePicture) {
      w->frameId_ = frame;
      w->profilePicture->LoadFrame(frame, engine::Handle<engine::Component>(w));
    }
    if (PlayerMiniProfile* top = mini(); top && top->profilePicture)
      top->profilePicture->LoadFrame(frame, engine::Handle<engine::Component>(top));
  };
  if (ChangeAvatarPopup* popup = Popup<ChangeAvatarPopup>::Open()) popup->Init(avatarChanged, frameChanged);
  // The press counts as having looked at the frames, even if no popup came up. The marker is
  // turned off directly because otherwise only InitPlayer sets it.
  ProfileFrames().AddFramesToSeenItems();
  if (profileFrameNotification) profileFrameNotification->SetActive(false);
}

std::string ProfileWidget::GetLastLoginText(const UD::Stats& stats) {
  const auto login = UD::Stats::FromBinary(stats.lastLoginDate);
  std::optional<ZarnothUtils::DateTime> server;
  // Without a server time the optional stays empty, and LastLoginText has to word the line without
  // a current date.
  if (ZarnothUtils::TimeUtil::hasServerTime()) server = ZarnothUtils::TimeUtil::serverTime();
  return ProfileRules::LastLoginText(login, server);
}

void ProfileWidget::OnClickFriendshipButton() {
  // Nothing is sent: the request stays a mark on this widget.
  askedForFriendship = true;
  if (requestFriendshipButton) requestFriendshipButton->gameObject().SetActive(false);
  if (pendingRequestNode) pendingRequestNode->SetActive(true);
}

void ProfileWidget::InitComparePlayerToOpponentBikeStats(GarageBikeStatsProgressBar* bar, int32_t playerStat,
                                                         int32_t opponentStat, int32_t bestPossibleStat,
                                                         int32_t subFromConst) {
  if (bar) bar->UpdateOponentCompareGraphics(playerStat, opponentStat, bestPossibleStat, subFromConst);
}

// Rank number 3, for example, gives the key "General/Rank_3".
std::string ProfileWidget::GetLevelRankName(int level) {
  return LocalizationManager::GetTranslation("General/Rank_" + std::to_string(ProfileRules::LevelRankNumber(level)));
}

void ProfileWidget::OnClickChangeName() {
  if (ChangeUsernamePopup* popup = Popup<ChangeUsernamePopup>::Open()) popup->Init(playerTeamAndName);
}

void ProfileWidget::FillStatistics(const UD::Stats& stats, const UD::Achievements& achievements) {
  ProfileRules::StatSources sources;
  sources.achievementBackflips = achievements.backflips;
  sources.achievementFrontflips = achievements.frontflips;
  const auto& credential = ZarnNet::Net().credential;
  // An empty id counts as the own wallet even while signed in, which is wider than
  // isPlayerProfile. For other users the wallet totals are left at their defaults.
  sources.ownWallet = userId_.empty() || (credential && credential->userId == userId_);
  if (sources.ownWallet) {
    const Wallet& wallet = PlayerData().wallet();
    sources.totalHard = wallet.GetTotalHard();
    sources.totalSoft = wallet.GetTotalSoft();
  }
  const UD::Career& career = PlayerData().career.data;
  // Zones count from 1 but the list from 0, so zone 1 lands at index 0.
  for (int zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone)
    sources.zoneCompletions.push_back(career.GetZoneProgress(zone).GetNormalizedZoneCompletion());
  statValues_ = ProfileRules::StatValues(stats, sources);
  // Stops at the shorter of the two lists. Row i uses the key ending in i, and its values fill the
  // parameters in order: {"12", "40"} becomes "0" = 12 and "1" = 40. The colour tags go only into
  // the copy, so statValues_ stays plain.
  for (size_t i = 0; i < statRows.size() && i < statValues_.size(); ++i) {
    std::vector<std::string> shown;
    for (const std::string& v : statValues_[i]) shown.push_back(ProfileRules::Highlighted(v));
    if (statRows[i]) statRows[i]->SetText(Term("Popup/ProfileWidget/PlayerStats" + std::to_string(i), shown));
  }
}

// The reverse of InitPlayer's switch: the content disappears behind the loading page until
// InitPlayer runs again.
void ProfileWidget::SetLoadingText(const std::string& text) {
  loadingTexts_.push_back(text);
  if (loadingPage) loadingPage->SetActive(true);
  if (loadingText) loadingText->SetText(text);
  if (content) content->SetActive(false);
}

void ProfileWidget::OnUpdateCountry() {
  const UD::Profile& own = PlayerData().profile.data;
  // With no user id or no nation chosen, the old text and flag are cleared, so nothing from an
  // earlier fill remains.
  if (userId_.empty() || !own.nation) {
    if (countryText) countryText->SetText("");
    if (flagRoot) flagRoot->SetActive(false);
    return;
  }
  ShowFlag(own.nation);
  std::string text = "<size=110%>" + own.nation->name + "</size>";
  // The break is added only together with a region, so a nation alone stays on one line.
  if (own.region) text += "\n" + own.region->name;
  if (countryText) countryText->SetText(text);
}

void ProfileWidget::ShowFlag(const std::shared_ptr<UserNation>& nation) {
  // An earlier OnUpdateCountry may have switched the flag's object off, so it is turned on again
  // here.
  if (flagRoot) flagRoot->SetActive(true);
  if (flag) flag->SetNation(nation);
}

void ProfileWidget::OnClickChangeCountry() {
  engine::Handle<engine::Component> alive(this);
  if (SelectNationPopup* popup = SelectNationPopup::Open())
    popup->onContinue = [this, alive] {
      // The popup can outlast the widget; the captured this is used only after the handle confirms
      // that the widget still exists.
      if (alive) OnUpdateCountry();
    };
}

std::vector<std::string> ProfileWidget::StatusLines() {
  ProfilePopup* popup = nullptr;
  // The loop does not stop at the first match, so with several profile popups in the list the last
  // one not destroyed is reported.
  for (Popup<>* p : Popup<>::popupList())
    if (auto* found = dynamic_cast<ProfilePopup*>(p); found && !found->isDestroyed()) popup = found;
  if (!popup || !popup->profileWidget) return {};
  const ProfileWidget& w = *popup->profileWidget;
  // Missing and empty texts both give the placeholder, so a value never vanishes from the line and
  // shifts the words after it.
  auto text = [](const engine::Text* t, const char* none) {
    const std::string plain = t ? Plain(t->text()) : std::string();
    return plain.empty() ? std::string(none) : plain;
  };
  const char* page = popup->currentPage == ProfilePopup::kAchievementsPage ? "achievements"
                     : popup->currentPage == ProfilePopup::kSledPage       ? "sled"
                                                                           : "summary";
  const std::string name = w.playerTeamAndName ? Plain(w.playerTeamAndName->ShownText()) : std::string();
  std::vector<std::string> lines = {"profile " + (name.empty() ? std::string("-") : name) + " country " +
                                    text(w.countryText, "none") + " zone " + text(w.zoneLabel, "-") + " track " +
                                    text(w.trackLabel, "-") + " xp " + text(w.xpLabel, "-") + " slider " +
                                    ZarnothUtils::DotNetFormat::Invariant(w.xpSlider ? w.xpSlider->value() : 0.0f) +
                                    " page " + page + " frame " + (w.frameId_.empty() ? "none" : w.frameId_)};
  for (size_t i = 0; i < w.statValues_.size(); ++i) {
    // Skipped rows keep their number: if row 4 is hidden, "stat 3" is followed by "stat 5".
    if (ProfileRules::IsHiddenStatRow(static_cast<int>(i))) continue;
    std::string line = "stat " + std::to_string(i);
    for (const std::string& v : w.statValues_[i]) line += " " + Plain(v);
    lines.push_back(line);
  }
  // Reads the button's own switch, not the hierarchy, so the gender is reported even while the
  // content is hidden behind the loading page.
  const auto shown = [](const engine::Button* b) { return b && b->gameObject().activeSelf(); };
  const char* gender = shown(w.changeGenderMaleButton) ? "male" : shown(w.changeGenderFemaleButton) ? "female" : "none";
  const bool marker = w.profileFrameNotification && w.profileFrameNotification->activeSelf();
  const std::string picture = !w.profilePicture                    ? "none"
                              : w.profilePicture->userId().empty() ? "default"
                                                                   : w.profilePicture->userId();
  lines.push_back(std::string("profile gender ") + gender + " newframes " + (marker ? "on" : "off") + " picture " +
                  picture + " rider " + (w.riderShown_ ? "dressed" : "waiting") + " zoom " +
                  (w.isCameraZoomedOut ? "out" : "in"));
  // A nation alone is not enough: the flag's object must be switched on too, so a flag that
  // InitPlayer has hidden is reported as none.
  const bool flagShown = w.flagRoot && w.flagRoot->activeSelf() && w.flag && w.flag->nation();
  lines.push_back(flagShown ? "profile flag " + w.flag->nation()->id + (w.flag->isLoaded() ? " shown" : " loading")
                            : std::string("profile flag none"));
  return lines;
}
