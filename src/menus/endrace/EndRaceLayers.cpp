/*
 * Builds and runs the full-screen layers shown one after another when a race ends: scoreboard,
 * podium, rewards and level-up. A layer is built inactive, given its data and a continuation by
 * Initialize, and reports through that continuation once its timer, a press or its closing
 * animation is done. The rewards layer is the most involved: challenge rewards fly from toast to
 * toast, then into the totals, and only then does the claim button appear, with an optional
 * doubling by a rewarded ad. Delayed steps check the layer's flags or a handle first, because a
 * skip, a close or a destroyed object can overtake them.
 */
#include "menus/widgets/BattlePassProgressInfo.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/battlepass/BattlePassRewardTiers.h"
#include "ui/widgets/ProgressBars.h"
#include "ui/widgets/WidgetArt.h"
#include "menus/endrace/EndRaceLayers.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/RenderLayers.h"
#include "engine/ui/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "enginekit/scene/SceneObjectExt.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/scene/SceneBehaviourExt.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/time/TimeUtil.h"
#include "menus/endrace/EndRaceChallengeWidgets.h"
#include "menus/endrace/EndRaceRewardWidgets.h"
#include "menus/endrace/EndRaceView.h"
#include "menus/endrace/PreloadedEndracePodium.h"
#include "menus/store/RewardedAdPopup.h"
#include "menus/widgets/DisplayItemWidget.h"
#include "menus/widgets/LevelUpWidget.h"
#include "menus/widgets/RewardsWidget.h"
#include "net/GlobalSettings.h"
#include "race/core/PlayerInput.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "ui/UIServices.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/MenuBackgroundScenes.h"
#include "menuscene/MenuSledGraphics.h"
#include "menuscene/RiderAnimators.h"
#include "ui/framework/Popup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Missions.h"
#include "userdata/sections/Profile.h"

using ZarnothUtils::RaceTimeUtil;
using ZarnothUtils::TimeUtil;

namespace {

const char* kDefaultOpponentName = "Rex Valdane";

// A row without a user name gets a fallback by type: a replay opponent takes the default name, any
// other row the local player's own name.
std::string RowName(const UserTrackResult::Player& row) {
  if (!row.username.empty()) return row.username;
  return row.type == UserTrackResult::PlayerType::Replay ? kDefaultOpponentName
                                                         : ZarnNet::GlobalSettings::playerUsername();
}

// The callback may be unset, which counts as no ad being available.
bool RewardedAvailable() {
  const auto& available = UIServices::Get().isRewardedAvailable;
  return available && available();
}

void PlaySound(const std::string& sound) {
  if (Audio::hasInstance()) Audio::PlaySound(sound);
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// ---------------------------------------------------------------- input

namespace EndRaceInput {

namespace {
constexpr engine::KeyCode kKeys[] = {
    engine::KeyCode::Return,    engine::KeyCode::Space,      engine::KeyCode::UpArrow, engine::KeyCode::DownArrow,
    engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow, engine::KeyCode::W,       engine::KeyCode::A,
    engine::KeyCode::S,         engine::KeyCode::D};
}  // namespace

// True just in the frame where a press begins, so one press gives one reaction. The rewards layer
// uses it to skip and the podium layer to continue early.
bool AnyDown() {
  for (engine::KeyCode key : kKeys)
    if (engine::Input::GetKeyDown(key)) return true;
  for (const engine::Touch& touch : engine::Input::touches())
    if (touch.phase == engine::TouchPhase::Began) return true;
  return engine::Input::GetPadButtonDown(engine::Input::kAnyPad, engine::PadButton::A);
}

// True for as long as something is held, including a key or finger that was already down before
// the layer appeared.
bool AnyHeld() {
  for (engine::KeyCode key : kKeys)
    if (engine::Input::GetKey(key)) return true;
  return engine::Input::touchCount() > 0 || engine::Input::GetPadButton(engine::Input::kAnyPad, engine::PadButton::A);
}

// Touches are left out here. Without a PlayerInput the up arrow stands in for the throttle; with
// one, its key bindings decide, and the up arrow counts only if it is bound.
bool ArcadeThrottleDown() {
  if (engine::Input::GetPadButtonDown(engine::Input::kAnyPad, engine::PadButton::A)) return true;
  const PlayerInput* input = PlayerInput::existing();
  if (!input) return engine::Input::GetKeyDown(engine::KeyCode::UpArrow);
  for (const InputBinding& binding : input->throttle.bindings)
    if (binding.kind == InputBinding::Kind::Key &&
        engine::Input::GetKeyDown(static_cast<engine::KeyCode>(binding.code)))
      return true;
  return false;
}

}  // namespace EndRaceInput

// ---------------------------------------------------------------- challenge toast

EndRaceTrackChallenge* EndRaceTrackChallenge::Build(engine::Transform& parent, int index) {
  // The position by index is a default; both layers that build toasts overwrite it with their own
  // spacing. The toast starts inactive until Show or ShowDelayed.
  engine::RectTransform* root = widgets::Box(
      parent, {.name = fmt::format("TrackChallenge{}", index), .position = {0, -120.0f * index}, .size = {900, 100}});
  auto* toast = root->gameObject().AddComponent<EndRaceTrackChallenge>();
  // The slide moves this inner node while the root keeps its place in the column, so the layer's
  // layout and the animation do not fight over one position.
  toast->animationNode = widgets::Box(*root, {.name = "Node", .size = {900, 100}});
  widgets::Panel(*toast->animationNode, EndRaceView::Tint({0.1f, 0.16f, 0.3f, 0.95f}));
  // The texts lie between the status mark and icon (up to x 170) and the flying reward (from 680).
  toast->title =
      widgets::Label(*widgets::Box(*toast->animationNode,
                                   {.name = "Title", .anchor = {0, 0.5f}, .position = {430, 15}, .size = {500, 60}}),
                     {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
  toast->progressText = widgets::Label(
      *widgets::Box(*toast->animationNode,
                    {.name = "ProgressText", .anchor = {0, 0.5f}, .position = {430, -25}, .size = {500, 40}}),
      {.fontSize = 26, .alignment = engine::TextAnchor::MiddleLeft});
  engine::RectTransform* bar = widgets::Box(
      *toast->animationNode, {.name = "StoredBar", .anchor = {0, 0}, .position = {430, 8}, .size = {500, 8}});
  toast->storedBar = bar->gameObject().AddComponent<engine::Image>();
  toast->storedBar->type = engine::Image::Type::Filled;
  // The order here must match the numeric order of Status, since SetStatus compares a node's index
  // with the status value.
  const char* statusNames[] = {"Neutral", "InTheGreen", "NotCompleted"};
  const engine::Color statusColors[] = {{0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.9f, 0.3f, 0.2f, 1}};
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* node = widgets::Box(
        *toast->animationNode, {.name = statusNames[i], .anchor = {0, 0.5f}, .position = {40, 0}, .size = {50, 50}});
    node->gameObject().AddComponent<engine::Image>()->color = statusColors[i];
    toast->statusNodes[static_cast<size_t>(i)] = &node->gameObject();
  }
  toast->challengeIcon = TrackChallengeIconDisplay::Build(*toast->animationNode, "ChallengeIcon", 80);
  engine::AsRect(toast->challengeIcon->transform())->SetAnchors({0, 0.5f}, {0, 0.5f});
  engine::AsRect(toast->challengeIcon->transform())->SetAnchoredPosition({130, 0});
  // The counter sits on the toast but leaves it during a flight, carrying the challenge's reward
  // to the next toast or to the totals.
  toast->flyingReward = EndRaceFlyingReward::Make(*toast->animationNode, "FlyingReward");
  engine::AsRect(toast->flyingReward->transform())->SetAnchoredPosition({360, 0});
  root->gameObject().SetActive(false);
  return toast;
}

// An empty challenge leaves the toast as it was. Otherwise it is filled and left hidden, so a Show
// must follow. A locked challenge gets the general locked text in place of its description.
void EndRaceTrackChallenge::Init(const std::optional<EndRaceChallenge>& challenge, bool unlocked, bool loadReward) {
  if (!challenge) return;
  trackChallenge = challenge;
  title->SetText(unlocked ? challenge->description
                          : LocalizationManager::GetTranslation("Popup/TrackChallengeInfoPopup/Locked"));
  if (challengeIcon) challengeIcon->Initialize(*challenge);
  SetStatus(challenge->isCompleted ? Status::InTheGreen : Status::Neutral);
  progressText->SetText(challenge->progressText);
  // A reward is kept only for a completed challenge and only when asked for. An empty one tells
  // Show not to fill or reveal the flying counter.
  challengeReward = loadReward && challenge->isCompleted ? challenge->reward : Reward();
  if (!challenge->isCompleted) storedBar->color = {0.9f, 0.3f, 0.2f, 1};
  storedBar->fillAmount = std::clamp(challenge->storedProgress, 0.0f, 1.0f);
  gameObject().SetActive(false);
}

// Switches on the one node whose index equals the status and turns the others off; a missing node
// is passed over.
void EndRaceTrackChallenge::SetStatus(Status s) {
  status = s;
  for (size_t i = 0; i < statusNodes.size(); ++i)
    if (statusNodes[i]) statusNodes[i]->SetActive(static_cast<int32_t>(i) == static_cast<int32_t>(s));
}

void EndRaceTrackChallenge::Show() {
  gameObject().SetActive(true);
  const bool hasReward = !challengeReward.isEmpty();
  if (hasReward) {
    const int32_t bp = challengeReward.ItemCount(EndRaceView::BattlePassXpName());
    flyingReward->Init(challengeReward.soft, challengeReward.xp, bp, 0, 0, 0, 0, 0, true);
  }
  // The node starts 1400 units to the left and slides to 0. At an eased progress of 0.5 it stands
  // at -700.
  animationNode->SetAnchoredPosition({-1400, 0});
  engine::Handle<EndRaceTrackChallenge> self(this);
  engine::Tween::Create(slideSeconds,
                        [self](float t) {
                          if (self) self->animationNode->SetAnchoredPosition({-1400 * (1 - t), 0});
                        })
      .SetEase(engine::Ease::InOutExpo)
      .SetTarget(this)
      .OnComplete([self, hasReward] {
        // The counter appears only once the slide has ended. The flag is read at that moment, so a
        // skip during the slide can still keep the counter hidden.
        if (self && hasReward) self->flyingReward->gameObject().SetActive(self->animateReward);
      });
}

void EndRaceTrackChallenge::ShowDelayed(float delaySeconds) {
  gameObject().SetActive(true);
  SceneBehaviourExt::InvokeAfterTime(
      *this, [this] { Show(); }, delaySeconds);
}

// ---------------------------------------------------------------- result layer

std::string EndRaceResultLayer::PlacementTerm(int32_t placement) {
  // Places count from zero, so 0 is the winner. Any place after the third gives an empty term,
  // which Initialize turns into an empty label.
  switch (placement) {
    case 0:
      return "Menus/EndRaceMenu/FirstPlace";
    case 1:
      return "Menus/EndRaceMenu/SecondPlace";
    case 2:
      return "Menus/EndRaceMenu/ThirdPlace";
    default:
      return "";
  }
}

EndRaceResultLayer* EndRaceResultLayer::Build(engine::Transform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "ResultLayer", .stretch = widgets::Insets{}, .active = false});
  auto* layer = root->gameObject().AddComponent<EndRaceResultLayer>();
  BuildScoreboard(*layer);
  for (int i = 0; i < kToasts; ++i) {
    layer->trackChallengeToasts[static_cast<size_t>(i)] = EndRaceTrackChallenge::Build(*root, i);
    // Replaces the default position from the toast's Build: the toasts hang at -250, -360, -470
    // and so on.
    engine::AsRect(layer->trackChallengeToasts[static_cast<size_t>(i)]->transform())
        ->SetAnchoredPosition({0, -250.0f - 110.0f * i});
  }
  engine::RectTransform* tip = widgets::Box(
      *root, {.name = "TrackChallengePlacementTip", .anchor = {0.5f, 0}, .position = {0, 120}, .size = {1200, 50}});
  widgets::Label(
      *tip, {.fontSize = 28, .text = LocalizationManager::GetTranslation("Menus/EndRaceMenu/ChallengePlacementTip")});
  layer->trackChallengePlacementTip = &tip->gameObject();
  return layer;
}

void EndRaceResultLayer::BuildScoreboard(EndRaceResultLayer& layer) {
  engine::RectTransform* root = engine::AsRect(layer.transform());
  layer.placementLabel = widgets::Label(
      *widgets::Box(*root, {.name = "PlacementLabel", .anchor = {0.5f, 1}, .position = {0, -200}, .size = {1200, 100}}),
      {.fontSize = 72, .bold = true});
  layer.rowsParent = widgets::Box(*root, {.name = "Scoreboard", .position = {0, 60}, .size = {1200, 420}});
}

// Can be called again for another race: the continue latch, toasts, tip and earlier rows are
// cleared before the new results are written.
void EndRaceResultLayer::Initialize(const UserTrackResult& results, int32_t placement,
                                    std::function<void()> continuation) {
  onContinue = std::move(continuation);
  continued_ = false;
  for (EndRaceTrackChallenge* toast : trackChallengeToasts)
    if (toast) toast->gameObject().SetActive(false);
  if (trackChallengePlacementTip) trackChallengePlacementTip->SetActive(false);
  const std::string term = PlacementTerm(placement);
  placementLabel->SetText(term.empty() ? "" : LocalizationManager::GetTranslation(term));
  // Rows made by an earlier set-up go.
  TransformExt::DestroyChildren(*rowsParent, true);
  rows.clear();
  // The player's time is looked up in a pass of its own, since rows placed above the player also
  // need it for their difference.
  std::optional<float> playerTime;
  for (const auto& row : results.players)
    if (row.type == UserTrackResult::PlayerType::Player) playerTime = row.time;
  for (size_t i = 0; i < results.players.size(); ++i) {
    const auto& row = results.players[i];
    const bool isPlayer = row.type == UserTrackResult::PlayerType::Player;
    const std::string time = RaceTimeUtil::FormatTime(std::optional<float>(row.time), "N/A");
    // Empty for the player's own row, and for all rows when the results hold no player to compare
    // with.
    const std::string diff =
        !isPlayer && playerTime ? RaceTimeUtil::FormatTimeDiff(row.time, *playerTime) : std::string();
    const std::string name = RowName(row);
    // Rows hang from the top edge of the scoreboard 90 units apart: the first at -50, the third at
    // -230.
    engine::RectTransform* entry = widgets::Box(*rowsParent, {.name = "PlayerEntry",
                                                              .anchor = {0.5f, 1},
                                                              .position = {0, -50.0f - 90.0f * static_cast<float>(i)},
                                                              .size = {1200, 80}});
    // The player's own background; others alternate dark and light by place.
    widgets::Panel(*entry, EndRaceView::Tint(isPlayer ? engine::Color{0.2f, 0.45f, 0.9f, 0.95f}
                                                      : ((i + 1) % 2 == 0 ? engine::Color{0.05f, 0.07f, 0.14f, 0.9f}
                                                                          : engine::Color{0.14f, 0.18f, 0.3f, 0.9f})));
    const engine::Color text = isPlayer ? engine::Color::white() : engine::Color{0.8f, 0.85f, 0.95f, 1};
    struct Column {
      const char* name;
      float anchorX, x, width, fontSize;
      engine::TextAnchor alignment;
      std::string shown;
    };
    // Columns with anchor 0 are measured from the row's left edge and those with anchor 1 from its
    // right edge, hence the negative x for the time and the difference.
    const Column columns[] = {{"Placement", 0, 60, 100, 40, engine::TextAnchor::MiddleCenter, std::to_string(i + 1)},
                              {"Name", 0, 420, 560, 36, engine::TextAnchor::MiddleLeft, name},
                              {"Time", 1, -380, 260, 36, engine::TextAnchor::MiddleRight, time},
                              {"Diff", 1, -120, 200, 30, engine::TextAnchor::MiddleRight, diff}};
    for (const Column& c : columns)
      widgets::Label(
          *widgets::Box(*entry,
                        {.name = c.name, .anchor = {c.anchorX, 0.5f}, .position = {c.x, 0}, .size = {c.width, 80}}),
          {.fontSize = c.fontSize, .alignment = c.alignment, .color = text, .text = c.shown});
    // A plain text copy of the row; the separating space before the difference is added only if
    // there is one.
    rows.push_back(fmt::format("{} {} {}{}", i + 1, name, time, diff.empty() ? "" : " " + diff));
  }
  // Update waits for this flag, so the layer cannot time out before its results are in.
  hasLoaded = true;
}

// Lists the challenges the saved data does not count as completed, as far as there are toasts for
// them. Nothing appears while track challenges are locked.
void EndRaceResultLayer::ShowIncompleteChallenges(const CareerEndRace& race) {
  if (!race.areTrackChallengesUnlocked || !trackChallengePlacementTip) return;
  const std::vector<std::string>& saved = PlayerData().missions.data.completedTrackChallenges;
  size_t shown = 0;
  bool anyReached = false;
  for (const EndRaceChallenge& challenge : race.trackChallenges) {
    // The limit is tested against the toasts used, not the challenges seen, so skipped challenges
    // take no slot.
    if (shown >= trackChallengeToasts.size()) break;
    if (Contains(saved, challenge.id)) continue;
    EndRaceTrackChallenge* toast = trackChallengeToasts[shown];
    toast->Init(challenge, true, false);
    // Reached in this race but not granted.
    toast->SetStatus(challenge.isCompleted ? EndRaceTrackChallenge::Status::NotCompleted
                                           : EndRaceTrackChallenge::Status::Neutral);
    anyReached = anyReached || challenge.isCompleted;
    toast->flyingReward->gameObject().SetActive(false);
    // Staggers the toasts: the first slides in after 0.2 seconds, the second after 0.4, the third
    // after 0.6.
    toast->ShowDelayed(static_cast<float>(shown + 1) * 0.2f);
    ++shown;
  }
  // The placement tip appears only if at least one listed challenge was reached in this race
  // without being granted.
  trackChallengePlacementTip->SetActive(anyReached);
}

// The wait starts afresh whenever the layer is shown.
void EndRaceResultLayer::OnEnable() { shownSeconds_ = 0; }

void EndRaceResultLayer::Update() {
  if (continued_ || !hasLoaded) return;
  shownSeconds_ += engine::Time::deltaTime();
  // Either the time limit or a held input moves on. Since holding is enough, a player still on the
  // throttle leaves this screen at once.
  if (shownSeconds_ >= continueAfterSeconds || EndRaceInput::AnyHeld()) Continue();
}

void EndRaceResultLayer::Continue() {
  // Set before the callback, so Update cannot call it a second time even if the layer stays active
  // afterwards.
  continued_ = true;
  if (onContinue) onContinue();
}

// ---------------------------------------------------------------- podium layer

EndRacePodiumLayer* EndRacePodiumLayer::Build(engine::Transform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "PodiumLayer", .stretch = widgets::Insets{}, .active = false});
  auto* layer = root->gameObject().AddComponent<EndRacePodiumLayer>();
  // The sun glows behind the riders: the podium's picture is drawn over them, clear where empty.
  engine::RectTransform* big = widgets::Box(*root, {.name = "SunGlowBig", .position = {0, 120}, .size = {900, 900}});
  layer->sunGlowBig = big->gameObject().AddComponent<engine::Image>();
  layer->sunGlowBig->sprite = widgets::FrameworkSprite("goal_flare");
  layer->sunGlowBig->color = {1, 0.85f, 0.4f, 0.35f};
  layer->sunGlowBig->raycastTarget = false;
  engine::RectTransform* small =
      widgets::Box(*root, {.name = "SunGlowSmall", .position = {0, 120}, .size = {520, 520}});
  layer->sunGlowSmall = small->gameObject().AddComponent<engine::Image>();
  layer->sunGlowSmall->sprite = widgets::FrameworkSprite("glow");
  layer->sunGlowSmall->color = {1, 0.95f, 0.7f, 0.5f};
  layer->sunGlowSmall->raycastTarget = false;
  engine::RectTransform* image = widgets::Box(*root, {.name = "PodiumImage", .size = {1920, 1080}});
  layer->podiumImage = image->gameObject().AddComponent<engine::RawImage>();
  layer->podiumImage->raycastTarget = false;

  // The podium scene, far from every other rig; shown while the layer is.
  static int scenes = 0;
  engine::Handle<engine::GameObject> scene = engine::GameObject::Create("PodiumScene");
  scene->layer = engine::kOffscreenRigLayer;
  // Each scene built gets a spot of its own, 200 units further along: -9000, then -9200. The
  // counter never goes back, so a new layer does not land on the scene of an earlier one.
  scene->transform().SetPosition({-9000 - 200 * static_cast<float>(scenes++), -6000, 0});
  scene->SetActive(false);
  // The raw pointer is for use, while the handle podiumScene_ tells whether the scene still
  // exists. Code that touches the rig tests the handle first.
  layer->podiumMeshesRoot = scene.Get();
  layer->podiumScene_ = scene;
  auto node = [&scene](const std::string& name, engine::Vector3 at) {
    engine::Handle<engine::GameObject> go = engine::GameObject::Create(name);
    go->layer = engine::kOffscreenRigLayer;
    go->transform().SetParent(&scene->transform(), false);
    go->transform().SetLocalPosition(at);
    return go;
  };
  // First place in the middle and highest, second left, third right: the stage's drum, narrowed.
  struct Step {
    float x, height;
  };
  // The index is the finishing place, and podiumRiders and results.players are matched to it by
  // the same index.
  const Step steps[] = {{0, 0.9f}, {-1.7f, 0.6f}, {1.7f, 0.36f}};
  const std::shared_ptr<PlayerLooks> looks = MenuSledGraphics::Looks();
  for (size_t i = 0; i < 3; ++i) {
    auto block = node(fmt::format("PodiumStep{}", i + 1), {steps[i].x, 0, 0});
    // The height is divided by 0.3 to get the vertical scale: 0.9 gives 3, 0.6 gives 2 and 0.36
    // gives 1.2. The rider below is placed at the same height, so a change to a step moves both.
    block->transform().SetLocalScale({0.32f, steps[i].height / 0.3f, 0.32f});
    menuscene::AddSceneMesh(*block, "MenuBackground/podium_lod0", {0.30f, 0.34f, 0.42f, 1});
    auto rider = node(fmt::format("PodiumRider{}", i + 1), {steps[i].x, steps[i].height, 0});
    rider->transform().SetLocalEulerAngles({0, -90, 0});  // facing the camera
    auto* animator = rider->AddComponent<engine::Animator>();
    animator->SetController(RiderAnimatorController());
    auto* victory = rider->AddComponent<VictoryRider>();
    victory->animator = animator;
    PodiumRider& slot = layer->podiumRiders[i];
    slot.riderRoot = rider.Get();
    slot.victory = victory;
    // Without looks the rider is built with no metadata; Initialize may later dress it in
    // preloaded equipment.
    slot.riderGraphics = BuildMenuRider(&rider->transform(), looks ? &looks->meta : nullptr).graphics;
    engine::Handle<engine::GameObject> fx = engine::GameObject::Create("FxHolder");
    fx->transform().SetParent(&rider->transform(), false);
    fx->transform().SetLocalPosition({0, 1.75f, 0});
    slot.fxHolder = &fx->transform();
    // Has to come after the rider's parts and the effect holder are attached: the podium camera
    // draws this one layer only, and FxHolder was created without it.
    MenuBackground::SetLayerRecursively(rider->transform(), engine::kOffscreenRigLayer);
    // The labels follow the steps: x is -476, 0 or 476, and y is -210 for the first place, -240
    // for the second and -264 for the third.
    engine::RectTransform* name = widgets::Box(*root, {.name = fmt::format("PodiumName{}", i + 1),
                                                       .position = {steps[i].x * 280, -300 + steps[i].height * 100},
                                                       .size = {420, 60}});
    slot.nameLabel = widgets::Label(*name, {.fontSize = 36});
  }
  auto eye = node("PodiumRenderCamera", {0, 1.7f, 6.8f});
  // Looks along -z and slightly down, 0.35 units over a distance of 6.8, from the side the riders
  // face.
  eye->transform().SetLocalRotation(engine::LookRotation({0, -0.35f, -6.8f}, engine::Vector3::up()));
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->fieldOfView = 38;
  camera->farClipPlane = 30;
  camera->cullingMask = engine::kOffscreenRigMask;
  camera->backgroundColor = engine::Color::clear();
  // Stays off until OnEnable, so a hidden podium costs no rendering.
  camera->SetEnabled(false);
  layer->podiumRenderCamera = camera;
  return layer;
}

void EndRacePodiumLayer::Initialize(const UserTrackResult& results, PodiumPreloader* preloadedPodium,
                                    std::function<void()> continuation) {
  onContinue = std::move(continuation);
  // All three slots are emptied first, so a race with fewer than three results leaves the
  // remaining steps without rider or name. A preloadedIndex of -2 means no result was assigned.
  for (PodiumRider& slot : podiumRiders) {
    if (podiumScene_) slot.riderRoot->SetActive(false);
    slot.nameLabel->gameObject().SetActive(false);
    slot.isInitialized = false;
    slot.preloadedIndex = -2;
  }
  // Without preloaded riders there is nothing to stand on the podium.
  if (!preloadedPodium) return;
  // A preloader of another type gives null here. Riders and names still appear then, but without
  // the preloaded equipment and effect.
  auto* preloaded = dynamic_cast<PreloadedEndracePodium*>(preloadedPodium);
  int replay = 0;
  for (size_t i = 0; i < 3 && i < results.players.size(); ++i) {
    const auto& row = results.players[i];
    PodiumRider& slot = podiumRiders[i];
    if (slot.isInitialized) continue;
    if (!podiumScene_) return;
    slot.riderRoot->SetActive(true);
    // Replay rows count through the preloaded opponents, while the player gets -1 and reads the
    // player's record. The order replay, player, replay gives 0, -1, 1.
    slot.preloadedIndex = row.type == UserTrackResult::PlayerType::Replay ? replay++ : -1;
    if (preloaded) {
      // An opponent slot without a preloaded record stays empty.
      const PreloadedEndracePodium::PreloadedPodiumRider* record =
          slot.preloadedIndex < 0 ? &preloaded->preloadedPlayer
          : static_cast<size_t>(slot.preloadedIndex) < preloaded->preloadedOpponents.size()
              ? &preloaded->preloadedOpponents[static_cast<size_t>(slot.preloadedIndex)]
              : nullptr;
      if (record && record->model.root) slot.riderGraphics.SetEquipment(&record->model.graphics);
      if (record && record->effect) {
        // The preloaded effect object itself is moved under the holder, not cloned. Its local
        // position, rotation and scale are reset so it sits exactly on the holder.
        slot.effect = record->effect;
        engine::Transform& fx = slot.effect->transform();
        fx.SetParent(slot.fxHolder, false);
        fx.SetLocalPosition({});
        fx.SetLocalRotation(engine::Quaternion::identity());
        fx.SetLocalScale({1, 1, 1});
        slot.effect->SetActive(true);
      }
    }
    slot.nameLabel->gameObject().SetActive(true);
    slot.nameLabel->SetText(RowName(row));
    if (row.type == UserTrackResult::PlayerType::Player) slot.nameLabel->color = {1, 0.85f, 0.2f, 1};
    slot.isInitialized = true;
  }
  hasLoaded = true;
}

// Starts three kinds of tween on each glow: growing and then breathing, turning, and fading. They
// touch scale, rotation and alpha separately and so can run side by side. All are tied to this
// layer, which lets OnDestroy stop them with one Kill.
void EndRacePodiumLayer::StartSun() {
  struct Glow {
    engine::Image* image;
    float breathe, rotate, alpha, alphaSeconds;
  };
  const Glow glows[] = {{sunGlowBig, 2.0f, 15.0f, 0.6f, 4.0f}, {sunGlowSmall, 2.5f, 25.0f, 1.0f, 3.0f}};
  for (const Glow& glow : glows) {
    engine::Handle<engine::GameObject> image(&glow.image->gameObject());
    // The scale set at build time is the reference for growing and breathing, so repeated loops do
    // not drift.
    const engine::Vector3 own = image->transform().localScale();
    const float breathe = glow.breathe;
    // Grows the glow from nothing to its own size in 5 seconds. Breathing starts only when this
    // ends, because both write the local scale.
    engine::Tween::Create(5.0f,
                          [image, own](float t) {
                            if (image) image->transform().SetLocalScale({own.x * t, own.y * t, own.z});
                          })
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(this)
        .OnComplete([image, own, breathe, this] {
          // Breathing only while the image still exists.
          if (!image) return;
          engine::Tween::Create(breathe,
                                [image, own](float t) {
                                  if (!image) return;
                                  // Runs from 1 down to 0.8, and the yoyo loop brings it back up.
                                  const float s = 1.0f + (0.8f - 1.0f) * t;
                                  image->transform().SetLocalScale({own.x * s, own.y * s, own.z});
                                })
              .SetEase(engine::Ease::InOutSine)
              .SetLoops(-1, engine::LoopType::Yoyo)
              .SetTarget(this);
        });
    engine::Tween::Create(glow.rotate,
                          [image](float t) {
                            if (image) image->transform().SetLocalEulerAngles({0, 0, 360.0f * t});
                          })
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(this);
    engine::Graphic* graphic = glow.image;
    // A handle to the component, so the endless fade leaves the image alone once it is gone.
    engine::Handle<engine::Component> g(graphic);
    const float from = graphic->color.a, to = glow.alpha;
    engine::Tween::Create(glow.alphaSeconds,
                          [g, from, to](float t) {
                            if (auto* gr = static_cast<engine::Graphic*>(g.Get())) gr->color.a = from + (to - from) * t;
                          })
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(this);
  }
}

void EndRacePodiumLayer::OnEnable() {
  // The podium camera draws only while the layer shows.
  if (podiumScene_) {
    // Done on every show, since OnDisable switches both off again. The part after the started_
    // test runs once only, as the glow loops go on for the layer's lifetime.
    podiumMeshesRoot->SetActive(true);
    podiumRenderCamera->SetEnabled(true);
  }
  if (started_) return;
  started_ = true;
  // The podium camera renders into a temporary target of the image's size.
  if (podiumScene_) podiumTarget_.Attach(podiumRenderCamera, podiumImage, kTextureName);
  StartSun();
}

void EndRacePodiumLayer::OnDisable() {
  if (!podiumScene_) return;
  podiumRenderCamera->SetEnabled(false);
  podiumMeshesRoot->SetActive(false);
}

// Tells whether a later sibling, which is drawn on top, hides the podium. Only active siblings
// with an enabled image of at least half opacity on their own object count; an image deeper inside
// a sibling is not looked at.
bool EndRacePodiumLayer::IsCovered() const {
  const engine::Transform* parent = const_cast<EndRacePodiumLayer*>(this)->transform().parent();
  if (!parent) return false;
  bool after = false;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* layer = parent->GetChild(i);
    if (&layer->gameObject() == &gameObject()) {
      after = true;
      continue;
    }
    if (!after || !layer->gameObject().activeSelf()) continue;
    const auto* backdrop = layer->gameObject().GetComponent<engine::Image>();
    if (backdrop && backdrop->enabled() && backdrop->color.a >= 0.5f) return true;
  }
  return false;
}

void EndRacePodiumLayer::Update() {
  // Checked every frame, so the camera stops while another layer covers the picture and starts
  // again when that layer goes.
  if (podiumScene_) podiumRenderCamera->SetEnabled(!IsCovered());
  if (continueTimer >= continueAfterSeconds) return;
  // Keeping the time before and after the step finds the one frame in which victoryAfterSeconds is
  // crossed, so the victory plays once whatever the frame length.
  const float before = continueTimer;
  continueTimer += engine::Time::deltaTime();
  if (before < victoryAfterSeconds && continueTimer >= victoryAfterSeconds) {
    // Slot 0 is the first place. Without a rider there, no victory is played and the flag records
    // that.
    playedVictory = podiumRiders[0].isInitialized;
    if (VictoryRider* winner = podiumRiders[0].victory; winner && playedVictory) {
      winner->PlayVictory();
      winner->SetIsWinner(true);
    }
  }
  // Presses in the first second are ignored, so a tap meant for the previous screen does not skip
  // the podium.
  const bool tapped = before > 1.0f && EndRaceInput::AnyDown();
  if (continueTimer >= continueAfterSeconds || tapped) {
    // Also serves as the latch: with the timer at its limit, the test at the top of Update returns
    // early and the continuation is not called again.
    continueTimer = continueAfterSeconds;
    if (onContinue) onContinue();
  }
}

void EndRacePodiumLayer::OnDestroy() {
  // The order matters: the tweens stop first, then the rider graphics and the render target are
  // given up while the scene and its camera still exist, and the scene goes last.
  engine::Tweens::Kill(this);
  for (PodiumRider& slot : podiumRiders) slot.riderGraphics = MenuRiderGraphics{};
  podiumTarget_.Release();
  if (podiumScene_) engine::Destroy(podiumScene_.Get());
  podiumMeshesRoot = nullptr;
  podiumRenderCamera = nullptr;
}

// ---------------------------------------------------------------- rewards layer

EndRaceRewardsLayer* EndRaceRewardsLayer::Build(engine::Transform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "RewardsLayer", .stretch = widgets::Insets{}, .active = false});
  auto* layer = root->gameObject().AddComponent<EndRaceRewardsLayer>();
  widgets::Panel(*root, EndRaceView::Tint({0.02f, 0.03f, 0.08f, 0.75f}));
  engine::RectTransform* totals =
      widgets::Box(*root, {.name = "Rewards", .anchor = {0.5f, 1}, .position = {0, -230}, .size = {1300, 140}});
  layer->rewardsRoot = &totals->gameObject();
  // Makes one totals box with a counter inside. These counters are where the challenge rewards
  // land, so they are kept in softReward, xpReward and modCoinReward.
  auto total = [&](const char* name, float x) {
    engine::RectTransform* box = widgets::Box(*totals, {.name = name, .position = {x, 0}, .size = {380, 120}});
    widgets::Panel(*box, EndRaceView::Tint({0.1f, 0.16f, 0.3f, 0.95f}));
    auto* counter = box->gameObject().AddComponent<EndRaceRewardsLayerXPSoft>();
    counter->flyingReward = EndRaceFlyingReward::Make(*box, std::string(name) + "Counter");
    return counter;
  };
  layer->softReward = total("SoftReward", -420);
  layer->xpReward = total("XPReward", 0);
  layer->modCoinReward = total("ModCoinReward", 420);
  engine::RectTransform* parts = widgets::Box(*root, {.name = "PartRows", .position = {0, 80}, .size = {1300, 140}});
  layer->rewardParent = parts;
  engine::RectTransform* chest =
      widgets::Box(*root, {.name = "ModChestReward", .position = {-300, 80}, .size = {400, 140}});
  layer->modChestWidget = RewardsWidget::Make(*chest, "RewardsWidget");
  layer->modChestReward = &chest->gameObject();
  layer->victoryPointsReward = EndRaceRewardsLayerVP::Build(*root);
  engine::RectTransform* divider =
      widgets::Box(*root, {.name = "RewardDevider", .position = {0, 80}, .size = {6, 140}});
  widgets::Panel(*divider, EndRaceView::Tint({1, 1, 1, 0.5f}));
  layer->rewardDevider = &divider->gameObject();
  for (int i = 0; i < kToasts; ++i) {
    layer->trackChallengeToasts[static_cast<size_t>(i)] = EndRaceTrackChallenge::Build(*root, i);
    // The toasts go downwards from -120 in steps of 110, replacing the position their own Build
    // gave them.
    engine::AsRect(layer->trackChallengeToasts[static_cast<size_t>(i)]->transform())
        ->SetAnchoredPosition({0, -120.0f - 110.0f * i});
  }
  engine::RectTransform* doubled =
      widgets::Box(*root, {.name = "DoubleReward", .anchor = {0.5f, 0}, .position = {0, 330}, .size = {600, 100}});
  // Holds the full combined reward next to the multiplier label. It lies under DoubleReward, which
  // stays hidden until the doubling applies.
  layer->doubleFlyingReward = EndRaceFlyingReward::Make(*doubled, "DoubleFlyingReward");
  layer->rewardParam = widgets::Label(
      *widgets::Box(*doubled, {.name = "Multiplier", .anchor = {1, 0.5f}, .position = {60, 0}, .size = {120, 100}}),
      {.fontSize = 56, .color = {1, 0.85f, 0.2f, 1}});
  layer->doubleRewardRoot = &doubled->gameObject();
  layer->battlePassProgress = BattlePassProgressInfo::Build(*root);
  engine::AsRect(layer->battlePassProgress->transform())->SetAnchoredPosition({0, -320});
  layer->battlePassProgress->gameObject().SetActive(false);
  engine::RectTransform* claim =
      widgets::Box(*root, {.name = "Claim", .anchor = {0.5f, 0}, .position = {0, 160}, .size = {1300, 140}});
  layer->claimButtonRoot = &claim->gameObject();
  widgets::Button(*claim, EndRaceView::TermButton({.name = "ClaimButton", .position = {-220, 0}, .size = {400, 120}},
                                                  "Menus/EndRaceMenu/Claim"))
      ->onClick.AddListener([layer] { layer->OnClickClaimAll(); });
  engine::RectTransform* orDouble =
      widgets::Box(*claim, {.name = "ClaimOrDouble", .position = {260, 0}, .size = {480, 120}});
  layer->claimOrDoubleRoot = &orDouble->gameObject();
  layer->watchAdButton = widgets::Button(
      *orDouble,
      EndRaceView::TermButton({.name = "WatchAdButton", .size = {460, 120}}, "Menus/EndRaceMenu/WatchAdDouble"));
  layer->watchAdButton->onClick.AddListener([layer] { layer->OnClickWatchAd(); });
  return layer;
}

// Prepares everything before the layer is shown. OnEnable reads the animation queue filled here,
// so this must run before the first activation.
void EndRaceRewardsLayer::Initialize(const CareerEndRace& race, bool wonRace, const Reward& trackReward,
                                     std::function<void(bool)> continuation) {
  onContinue = std::move(continuation);
  didPlayerWin = wonRace;
  // combinedReward is the final total, while the counters below start at the track's part. With
  // 100 soft from the track and 50 from a challenge, the counter begins at 100 and reaches 150
  // when the challenge reward lands.
  combinedReward = Reward() + trackReward;
  for (const EndRaceChallenge& challenge : race.trackChallenges)
    if (Contains(race.challengesCompleted, challenge.id) && !challenge.reward.isEmpty())
      combinedReward = combinedReward + challenge.reward;
  claimOrDoubleRoot->SetActive(false);
  doubleRewardRoot->SetActive(false);
  claimButtonRoot->SetActive(false);
  modChestReward->SetActive(false);
  victoryPointsReward->gameObject().SetActive(false);
  rewardDevider->SetActive(false);

  // Visibility goes by the combined amount, so a counter starting at zero is still there when a
  // challenge reward flies to it.
  softReward->gameObject().SetActive(combinedReward.soft > 0);
  softReward->InitSoft(trackReward.soft, false);
  xpReward->gameObject().SetActive(combinedReward.xp > 0);
  xpReward->InitXP(trackReward.xp);
  battlePassXp = combinedReward.ItemCount(EndRaceView::BattlePassXpName());
  ShowBattlePassProgress();
  modCoinReward->gameObject().SetActive(combinedReward.modCoin > 0);
  modCoinReward->InitModCoin(trackReward.modCoin);

  TransformExt::DestroyChildren(*rewardParent, true);
  rewards.clear();
  const auto& isModChest = UserDataServices::Get().isModChest;
  for (const auto& [id, count] : combinedReward.itemRewards) {
    // Without the callback no item is taken for a mod chest, and all of them become part rows.
    if (isModChest && isModChest(id)) {
      modChestReward->SetActive(true);
      Reward chest;
      chest.AddItem(id, 1);
      modChestWidget->Reset();
      modChestWidget->Initialize(&chest, RewardsWidget::ThroughMode::Cycle, false);
      rewardDevider->SetActive(true);
      continue;
    }
    // A part row; one the part table does not hold stays inactive.
    EndRaceRewardsLayerReward* row = EndRaceRewardsLayerReward::Build(*rewardParent);
    // The x position depends on the rows accepted so far: -450, -150, 150 and so on. A row whose
    // item is not found is not added to the list, so the next one takes its place.
    engine::AsRect(row->transform())->SetAnchoredPosition({-450.0f + 300.0f * static_cast<float>(rewards.size()), 0});
    row->gameObject().SetActive(true);
    if (!row->Initialize(id)) continue;
    row->HideBikePart();
    row->HideShine();
    rewards.push_back(row);
  }
  if (trackReward.victoryPoints > 0) {
    victoryPointsReward->gameObject().SetActive(true);
    victoryPointsReward->Init(trackReward.victoryPoints);
    rewardDevider->SetActive(true);
  }

  for (EndRaceTrackChallenge* toast : trackChallengeToasts) toast->gameObject().SetActive(false);
  // Emptied before the toasts are set up, since it holds pointers to counters from an earlier
  // set-up.
  rewardAnimationQueue.clear();
  if (race.areTrackChallengesUnlocked) {
    size_t next = 0;
    for (const EndRaceChallenge& challenge : race.trackChallenges) {
      if (next >= trackChallengeToasts.size()) break;
      const bool completedNow = Contains(race.challengesCompleted, challenge.id);
      // Challenges completed in earlier races get no toast.
      if (challenge.isCompleted && !completedNow) continue;
      // A toast is used up only by a challenge that is shown, so skipped ones leave no gap in the
      // column.
      EndRaceTrackChallenge* toast = trackChallengeToasts[next++];
      toast->Init(challenge, true, true);
      // Only a reward won in this race takes part in the flights. The queue order is the toast
      // order, and each counter later flies into the next.
      if (completedNow && !toast->challengeReward.isEmpty()) rewardAnimationQueue.push_back(toast->flyingReward);
    }
  }
  doubleFlyingReward->Init(combinedReward.soft, combinedReward.xp, battlePassXp, 0, 0, 0, 0, 0, true);
  hasLoaded = true;
}

void EndRaceRewardsLayer::ShowBattlePassProgress() {
  if (!battlePassProgress) return;
  const bool season = BattlePassInfo::isBattlePassActive() || BattlePassInfo::isGracePeriodActive();
  // The bar appears only during a season or its grace period, and only if the race gave battle
  // pass experience.
  battlePassProgress->gameObject().SetActive(season && battlePassXp > 0);
  if (!season || battlePassXp <= 0) return;
  battlePassProgress->UpdateProgress(battlePassXp);
  if (battlePassProgress->progressBar) battlePassProgress->progressBar->AddExperience(static_cast<float>(battlePassXp));
  // A new tier reached: a reminder to claim it, three hours on.
  const int64_t total = BattlePassExperience::totalExperience();
  // Subtracting the race's gain from the total gives the standing before the race. With a total of
  // 1050 and a gain of 100, the tier at 950 is compared with the current tier, and a reminder is
  // scheduled only if it is lower.
  if (BattlePassRewardTiers::CurrentTierFor(total - battlePassXp) < BattlePassRewardTiers::GetCurrentTier())
    platform::Notifications::Schedule(
        BattlePassInfo::notificationID,
        platform::LocalNotification::LocalNowTicks() + 3 * ZarnothUtils::TimeSpan::TicksPerHour,
        LocalizationManager::GetTranslation("Notifications/BattlePass/SeasonUnclaimedRewards"),
        "battlePassUnclaimedReward");
}

void EndRaceRewardsLayer::OnEnable() {
  // The sequence runs once per layer; being disabled and enabled again does not replay it.
  if (started_) return;
  started_ = true;
  // With no reward to fly there is nothing to wait for, so the first step runs without delay.
  const float delay = rewardAnimationQueue.empty() ? 0.0f : firstFlightDelay;
  // The clip shows each toast in turn (ShowChallenge) while the first flight waits.
  for (size_t i = 0; i < trackChallengeToasts.size(); ++i)
    SceneBehaviourExt::InvokeAfterTime(
        *this, [this, i] { ShowChallenge(static_cast<int>(i)); }, 0.3f * static_cast<float>(i + 1));
  SceneBehaviourExt::InvokeAfterTime(
      *this, [this] { AnimateNextReward(); }, delay);
}

void EndRaceRewardsLayer::ShowChallenge(int index) {
  if (index < 0 || static_cast<size_t>(index) >= trackChallengeToasts.size()) return;
  EndRaceTrackChallenge* toast = trackChallengeToasts[static_cast<size_t>(index)];
  // A toast already visible is left alone, for instance when a skip has put it in place before its
  // turn.
  if (toast->isInitialized() && !toast->gameObject().activeSelf()) toast->Show();
}

// Collects the challenge rewards step by step. With counters A, B and C queued, A flies into B,
// then B with the sum of both flies into C. When one or none is left, the part rows appear and the
// merge into the totals is scheduled.
void EndRaceRewardsLayer::AnimateNextReward() {
  // A delayed call or a finished flight can still arrive after a skip or a claim; it must not
  // start the sequence again.
  if (isShowingClaimButton || isClosing) return;
  if (rewardAnimationQueue.size() < 2) {
    showRewards = true;
    // The rewards' clip brings the part rows in.
    for (EndRaceRewardsLayerReward* row : rewards) row->Show();
    SceneBehaviourExt::InvokeAfterTime(
        *this, [this] { MergeChallengeToTrackRewards(); }, mergeDelay);
    return;
  }
  EndRaceFlyingReward* first = rewardAnimationQueue.front();
  // After the pop, the new front is the target. It stays queued because it is the next counter to
  // fly.
  rewardAnimationQueue.pop_front();
  // The handle guards against the layer being destroyed during the flight; the continuation then
  // does nothing.
  engine::Handle<engine::Component> self(this);
  first->gameObject().SetActive(true);
  first->FlyTo(rewardAnimationQueue.front(), flightSeconds).Finally([self] {
    if (auto* layer = static_cast<EndRaceRewardsLayer*>(self.Get())) layer->AnimateNextReward();
  });
}

void EndRaceRewardsLayer::MergeChallengeToTrackRewards() {
  if (isShowingClaimButton || isClosing) return;
  // No challenge gave a reward, so the totals are final already and the claim button can come at
  // once.
  if (rewardAnimationQueue.empty()) {
    ShowClaimButton();
    return;
  }
  EndRaceFlyingReward* collected = rewardAnimationQueue.front();
  rewardAnimationQueue.pop_front();
  collected->gameObject().SetActive(true);
  engine::Handle<engine::Component> self(this);
  collected
      ->SplitAndFlyTo(flightSeconds, softReward->flyingReward, xpReward->flyingReward, nullptr, nullptr, nullptr,
                      modCoinReward ? modCoinReward->flyingReward : nullptr)
      .Finally([self] {
        // A skip during the flight may already have shown the button, and running ShowClaimButton
        // twice could bring the ad offer up again.
        if (auto* layer = static_cast<EndRaceRewardsLayer*>(self.Get()); layer && !layer->isShowingClaimButton)
          layer->ShowClaimButton();
      });
}

// Marks the reward as doubled and shows it. May be called more than once: the granted_ flag lets
// the saving callback run a single time.
void EndRaceRewardsLayer::SetDoubled() {
  giveDoubleRewards = true;
  doubleRewardRoot->SetActive(true);
  rewardParam->SetText("x2");
  claimButtonRoot->SetActive(true);
  // Earned and saved now, once: a game that stops before the close keeps the doubling.
  if (!granted_ && grantDoubling) {
    // Set before the callback, so a nested call cannot grant twice. If no callback is set, the
    // flag stays clear and a later call can still grant.
    granted_ = true;
    grantDoubling();
  }
}

// Ends the animated part and picks one of three outcomes: already doubled, the ad popup, or the
// plain claim button with an ad button beside it for a winner. In each case isShowingClaimButton
// is set, which stops the flights and the skip input.
void EndRaceRewardsLayer::ShowClaimButton() {
  const auto& freeFromAds = UserDataServices::Get().isFreeFromAds;
  // Players free from ads get the doubling without watching anything.
  if (freeFromAds && freeFromAds()) giveDoubleRewards = true;
  if (giveDoubleRewards || isMultiplierApplied) {
    // With only isMultiplierApplied set, the x2 is displayed but nothing is granted through
    // SetDoubled.
    if (giveDoubleRewards) SetDoubled();
    rewardParam->SetText("x2");
    doubleRewardRoot->SetActive(true);
    claimButtonRoot->SetActive(true);
    isShowingClaimButton = true;
    return;
  }
  watchAdButton->SetInteractable(RewardedAvailable() && !isMultiplierApplied);
  auto& data = PlayerData();
  const auto& ads = GameABTests::ads();
  // The popup needs all of these at once: not offered before on this layer, a loaded profile whose
  // timing allows it, enough completed levels, the feature switched on, enough soft currency, no
  // other popup open and an ad ready.
  const bool offer = !hasSeenRewardPopup && !isClosing && data.profile.isLoaded &&
                     data.profile.data.ShouldShowEndRaceAdRewardPopup(TimeUtil::serverTime()) &&
                     data.adsInfo.data.levelCompletedCounter >= ads.rewardedAdsPopupFirstShow.Get() &&
                     ads.rewardedAdsPopupActivated.Get() &&
                     combinedReward.soft >= ads.rewardedAdsPopupMinCurrency.Get() && !isMultiplierApplied &&
                     !Popup<>::isShowingPopup() && RewardedAvailable();
  if (offer) {
    // Both flags are set before the popup opens, so the layer counts as finished animating while
    // the player decides.
    hasSeenRewardPopup = true;
    isShowingClaimButton = true;
    claimButtonRoot->SetActive(true);
    engine::Handle<engine::Component> self(this);
    RewardedAdPopup::Show(combinedReward.soft, 2).Then([self](int32_t button) {
      const bool watched = button == static_cast<int32_t>(DialogResult::Yes);
      auto* layer = static_cast<EndRaceRewardsLayer*>(self.Get());
      // The answer may come after the layer is destroyed or while it is closing; the doubling is
      // then no longer applied.
      if (!layer || layer->isClosing) return;
      if (watched) {
        layer->claimOrDoubleRoot->SetActive(false);
        layer->SetDoubled();
        PlayerData().profile.data.ResetRewardPopupDeniedTimer();
        PlayerData().profile.Save();
      } else {
        // After a refusal the ad button remains as a second chance, but only for a winner and only
        // if an ad is still ready.
        layer->claimOrDoubleRoot->SetActive(layer->didPlayerWin && RewardedAvailable());
      }
    });
    return;
  }
  claimOrDoubleRoot->SetActive(didPlayerWin && RewardedAvailable());
  claimButtonRoot->SetActive(true);
  isShowingClaimButton = true;
}

void EndRaceRewardsLayer::MergeDoubleRewardToTrackReward() {
  doubleFlyingReward->SplitAndFlyTo(flightSeconds, softReward->flyingReward, xpReward->flyingReward, nullptr, nullptr,
                                    nullptr, modCoinReward ? modCoinReward->flyingReward : nullptr);
}

void EndRaceRewardsLayer::OnClickWatchAd() {
  if (isClosing) return;
  const auto& show = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  engine::Handle<engine::Component> self(this);
  // Shared by a missing ad service and a failed ad: the button returns only if another ad is
  // available, and not on a closing layer.
  auto failed = [self] {
    auto* layer = static_cast<EndRaceRewardsLayer*>(self.Get());
    if (layer && !layer->isClosing) layer->claimOrDoubleRoot->SetActive(RewardedAvailable());
  };
  if (!show) {
    failed();
    return;
  }
  // Hidden while the ad runs, so it cannot be pressed a second time.
  claimOrDoubleRoot->SetActive(false);
  show(adPlacement)
      .Then([self] {
        auto* layer = static_cast<EndRaceRewardsLayer*>(self.Get());
        if (!layer || layer->isClosing) return;
        layer->claimOrDoubleRoot->SetActive(false);
        auto& data = PlayerData();
        data.profile.data.ResetRewardPopupDeniedTimer();
        data.adsInfo.data.lastEndraceAdTime = TimeUtil::serverTime();
        data.adsInfo.Save();
        layer->SetDoubled();
      })
      .Fail([failed](const Tessolt::Value&) { failed(); });
}

void EndRaceRewardsLayer::OnClickClaimAll() {
  if (isClosing) return;
  PlaySound("UI_reward_receive");
  // Blocks further clicks, the skip and late ad results while the layer shrinks.
  isClosing = true;
  engine::Handle<engine::Component> self(this);
  engine::Tween::Create(closeSeconds,
                        [self](float t) {
                          if (auto* layer = static_cast<EndRaceRewardsLayer*>(self.Get())) {
                            // Shrinks the whole layer from full size to nothing; at an eased
                            // progress of 0.25 the scale is 0.75.
                            const float s = 1 - t;
                            layer->transform().SetLocalScale({s, s, 1});
                          }
                        })
      .SetEase(engine::Ease::InQuad)
      .SetTarget(this)
      .OnComplete([self] {
        if (auto* layer = static_cast<EndRaceRewardsLayer*>(self.Get())) layer->OnAnimationClosed();
      });
}

void EndRaceRewardsLayer::OnAnimationClosed() {
  // The continuation learns whether the reward was doubled, and it runs before the layer is
  // switched off.
  if (onContinue) onContinue(doubled());
  gameObject().SetActive(false);
}

// Jumps to the end state of the animation: part rows in, claim button shown, toasts in place and
// counters at their final amounts.
void EndRaceRewardsLayer::Skip() {
  // Emptied first, so that a delayed step finds no counter left to fly.
  rewardAnimationQueue.clear();
  if (!showRewards)
    for (EndRaceRewardsLayerReward* row : rewards) row->Show();
  showRewards = true;
  ShowClaimButton();
  for (EndRaceTrackChallenge* toast : trackChallengeToasts) {
    if (!toast->isInitialized()) continue;
    // Covers both cases: a counter already in flight is stopped by Disable, and a toast still
    // sliding will not reveal its counter when the slide ends.
    toast->animateReward = false;
    toast->flyingReward->Disable();
    toast->gameObject().SetActive(true);
    toast->animationNode->SetAnchoredPosition({0, 0});
  }
  // Written as absolute totals, not added. A counter at 100 or already at 150 after a landed
  // flight ends at 150 either way.
  softReward->InitSoft(combinedReward.soft, false);
  xpReward->InitXP(combinedReward.xp);
  if (modCoinReward) modCoinReward->InitModCoin(combinedReward.modCoin);
}

void EndRaceRewardsLayer::Update() {
  if (!hasLoaded) return;
  if (!isShowingClaimButton && !isClosing) {
    if (EndRaceInput::AnyDown()) Skip();
    // Returning here keeps the press that skipped from also claiming in the same frame.
    return;
  }
  // An open popup blocks the shortcut, so a press meant for the popup does not claim behind it.
  if (isShowingClaimButton && !isClosing && !Popup<>::isShowingPopup() && EndRaceInput::ArcadeThrottleDown())
    OnClickClaimAll();
}

std::string EndRaceRewardsLayer::StatusLine() const {
  return fmt::format("rewards soft {} xp {} modcoins {} doubled {}", combinedReward.soft, combinedReward.xp,
                     combinedReward.modCoin, doubled() ? 1 : 0);
}

// ---------------------------------------------------------------- level-up layer

EndRaceLevelUpLayer* EndRaceLevelUpLayer::Build(engine::Transform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "LevelUpLayer", .stretch = widgets::Insets{}, .active = false});
  auto* layer = root->gameObject().AddComponent<EndRaceLevelUpLayer>();
  engine::RectTransform* background = widgets::Box(*root, {.name = "Background", .size = {1920, 1080}});
  widgets::Panel(*background, EndRaceView::Tint({0.02f, 0.03f, 0.08f, 0.85f}));
  layer->background = &background->gameObject();
  engine::RectTransform* content = widgets::Box(*root, {.name = "Content", .size = {1920, 900}});
  layer->content = &content->gameObject();
  // The three places the slides run between: off to the left, the middle, off to the right.
  layer->animationOutsideLeft =
      widgets::Box(*content, {.name = "OutsideLeft", .position = {-1900, 60}, .size = {10, 10}});
  layer->animationCenter = widgets::Box(*content, {.name = "Center", .position = {0, 60}, .size = {10, 10}});
  layer->animationOutsideRight =
      widgets::Box(*content, {.name = "OutsideRight", .position = {1900, 60}, .size = {10, 10}});
  engine::RectTransform* graphics =
      widgets::Box(*content, {.name = "LevelUpGraphics", .position = {0, 60}, .size = {900, 520}});
  layer->levelUpAnimateAwayGraphics = graphics;
  layer->levelUpWidget = LevelUpWidget::Build(*graphics);
  engine::RectTransform* rewards =
      widgets::Box(*content, {.name = "RewardContent", .position = {1900, 60}, .size = {1400, 520}});
  layer->rewardContentParent = rewards;
  auto* row = rewards->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 40;
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  // The group places the cards in a row but leaves their size alone, so each keeps the 320 by 460
  // given in the blueprint.
  row->childControlWidth = row->childControlHeight = false;
  // The factory for one reward card. CreateDisplay calls it with the row as parent, so replacing
  // the function changes the cards without touching the rest of the layer.
  layer->displayBlueprint = [](engine::Transform& under) {
    engine::Handle<engine::GameObject> cell = engine::CreateUIObject("DisplayItemWidget", &under);
    engine::AsRect(cell->transform())->SetSizeDelta({320, 460});
    DisplayItemWidget* display = DisplayItemWidget::Build(cell->transform());
    RewardsWidget* inner = RewardsWidget::Make(display->rewardsWidget->transform(), "ItemRewards");
    engine::AsRect(inner->transform())->SetSizeDelta({220, 220});
    // The card hands its reward to the inner widget through this callback, which lets it show a
    // reward picture without owning the widget itself.
    display->showReward = [inner](const Reward& shown) {
      inner->Initialize(&shown, RewardsWidget::ThroughMode::Cycle, false);
    };
    return display;
  };
  widgets::Button(*content, EndRaceView::TermButton({.name = "ClaimButton", .position = {0, -360}, .size = {400, 120}},
                                                    "Menus/EndRaceMenu/Claim"))
      ->onClick.AddListener([layer] { layer->OnClickClaim(); });
  return layer;
}

// Only stores the data; nothing is shown or played until Show.
void EndRaceLevelUpLayer::Initialize(const ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult& progress,
                                     std::function<void()> continuation) {
  levelProgress = progress;
  onContinue = std::move(continuation);
  hasLoaded = true;
}

void EndRaceLevelUpLayer::Show() {
  if (background) background->SetActive(true);
  content->SetActive(true);
  // Without a level gained, the background and content stay visible but there is no sound, level
  // display or slide.
  if (!levelProgress || !levelProgress->didLevelUp()) return;
  PlaySound("UI_levelup");
  if (levelUpWidget) levelUpWidget->Show(levelProgress->levelBefore, levelProgress->levelAfter);
  if (!rewardContentParent || !levelUpAnimateAwayGraphics || !animationOutsideLeft || !animationCenter ||
      !animationOutsideRight)
    return;
  const engine::Vector3 right = animationOutsideRight->position();
  const engine::Vector3 from = rewardContentParent->position();
  // Moved before slideX is called, because slideX reads the starting position straight away and
  // not after the pause. The content keeps its own z.
  rewardContentParent->SetPosition({right.x, right.y, from.z});
  // After the pause the level-up slides off to the left while the reward content comes to the
  // middle.
  auto slideX = [](engine::Transform* moved, float toX) {
    engine::Handle<engine::Transform> alive(moved);
    const float fromX = moved->position().x;
    engine::Tween::Create(slideSeconds,
                          [alive, fromX, toX](float t) {
                            if (!alive) return;
                            engine::Vector3 p = alive->position();
                            p.x = fromX + (toX - fromX) * t;
                            alive->SetPosition(p);
                          })
        .SetDelay(slidePause)
        .SetEase(engine::Ease::OutSine)
        .SetTarget(moved);
  };
  slideX(levelUpAnimateAwayGraphics, animationOutsideLeft->position().x);
  slideX(rewardContentParent, animationCenter->position().x);
}

void EndRaceLevelUpLayer::OnClickClaim() {
  if (closing_) return;
  PlaySound("UI_reward_receive");
  Close();
}

void EndRaceLevelUpLayer::Close() {
  // A second press while shrinking is ignored, so the continuation is not called twice from here.
  if (closing_) return;
  closing_ = true;
  if (levelUpAnimateAwayGraphics) levelUpAnimateAwayGraphics->gameObject().SetActive(false);
  engine::Handle<engine::Component> self(this);
  engine::Handle<engine::GameObject> shrinking(content);
  engine::Tween::Create(shrinkSeconds, [shrinking](float t) {
    // Ease in-back: a little growth before the shrink.
    constexpr float kBack = 1.70158f;
    // Negative at first: at t = 0.5 it is about -0.088, so the content grows to about 1.088. At t
    // = 1 it is exactly 1 and the scale is 0.
    const float e = t * t * ((kBack + 1) * t - kBack);
    if (shrinking) shrinking->transform().SetLocalScale({1 - e, 1 - e, 1});
  }).OnComplete([self] {
    if (auto* layer = static_cast<EndRaceLevelUpLayer*>(self.Get())) {
      // The layer is switched off before the continuation runs, so the next screen does not start
      // with this one still on top.
      layer->gameObject().SetActive(false);
      if (layer->onContinue) layer->onContinue();
    }
  });
}

void EndRaceLevelUpLayer::CloseImmediate() {
  // Set here too, so a Claim press arriving later does not start the shrink. Unlike Close, this
  // path goes to the continuation without an animation.
  closing_ = true;
  gameObject().SetActive(false);
  if (levelUpAnimateAwayGraphics) levelUpAnimateAwayGraphics->gameObject().SetActive(false);
  if (onContinue) onContinue();
}

// Returns null when the blueprint or the reward row is missing, or when the blueprint makes
// nothing; callers then leave that item out.
DisplayItemWidget* EndRaceLevelUpLayer::CreateDisplay() {
  if (!displayBlueprint || !rewardContentParent) return nullptr;
  DisplayItemWidget* display = displayBlueprint(*rewardContentParent);
  if (!display) return nullptr;
  display->gameObject().SetActive(true);
  engine::Handle<engine::Component> self(this);
  display->onClickEquipAction = [self] {
    if (auto* layer = static_cast<EndRaceLevelUpLayer*>(self.Get())) layer->OnDisplayWidgetEquip();
  };
  // Counts only cards really made, because OnDisplayWidgetEquip compares against this number to
  // know when all are done.
  ++displayWidgetCounter;
  return display;
}

void EndRaceLevelUpLayer::InitDisplayRewards(const Reward& reward) {
  std::vector<std::string> parts, decals, colors, gear, unknown, sleds, trails, frames, chests;
  // Splits the items by kind. Cards are made below for sleds, parts, decals, colors and gear; the
  // remaining lists are filled but get no card.
  reward.GetIndividualParts(parts, decals, colors, gear, unknown, sleds, trails, frames, chests);
  auto each = [this](const std::vector<std::string>& ids, void (DisplayItemWidget::*init)(const std::string&)) {
    for (const std::string& id : ids)
      if (DisplayItemWidget* display = CreateDisplay()) (display->*init)(id);
  };
  // The calls set the order of the cards from left to right: items first, then the currencies and
  // experience.
  each(sleds, &DisplayItemWidget::InitOther);
  each(parts, &DisplayItemWidget::InitBikePart);
  each(decals, &DisplayItemWidget::InitOther);
  each(colors, &DisplayItemWidget::InitOther);
  each(gear, &DisplayItemWidget::InitOther);
  auto amount = [this](int32_t value, void (DisplayItemWidget::*init)(int32_t)) {
    // An amount of zero or less makes no card, which also keeps it out of the count needed to
    // close.
    if (value <= 0) return;
    if (DisplayItemWidget* display = CreateDisplay()) (display->*init)(value);
  };
  amount(reward.soft, &DisplayItemWidget::InitSoftCurrency);
  amount(reward.hard, &DisplayItemWidget::InitHardCurrency);
  amount(reward.xp, &DisplayItemWidget::InitExperience);
}

void EndRaceLevelUpLayer::OnDisplayWidgetEquip() {
  ++displayWidgetEquipCounter;
  // With three cards, the first two equips play the claim sound and the third closes the layer.
  // The equips are counted, not told apart by card.
  if (displayWidgetEquipCounter == displayWidgetCounter)
    CloseImmediate();
  else
    PlaySound("UI_claim");
}
