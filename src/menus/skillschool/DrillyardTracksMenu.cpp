/*
 * Runs one skill's screen: the lesson video, the track cards and the reward panel. Initialize
 * stores the skill and starts the video and level loading; progress is then drawn from the save
 * data by ApplyProgression and UpdateRewardPanel, which Refresh repeats on entry, after the video
 * and after a claim. Levels arrive later through DrillyardLevelSource in two requests, first the
 * pack's ids and then the levels, and are handed to the cards by position. The builders at the end
 * make the nodes these methods fill, and the about popup with its links.
 */
#include "menus/skillschool/DrillyardTracksMenu.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "core/Application.h"
#include "menus/MenuObjects.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "level/manager/LevelEndpoints.h"
#include "menus/store/ShowStorePurchasePopup.h"
#include "menus/skillschool/DrillyardCards.h"
#include "menus/skillschool/DrillyardTeacherPopup.h"
#include "menus/skillschool/DrillyardVideoManager.h"
#include "menus/widgets/RewardsWidget.h"
#include "net/endpoints/GameEndpoints.h"
#include "platform/browser/OpenUrl.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "menuscene/MenuBackground.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Reward.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

namespace L = PopupLayout;

constexpr const char* kTermPrefix = "DrillyardChallenges/";
// The builder makes this many cards whatever the skill. ApplyProgression hides those without a
// track; a track past the third gets no card but still counts towards completing the skill.
constexpr size_t kTrackCards = 3;

std::string Term(const std::string& term) { return LocalizationManager::GetTranslation(term); }

// Accepts null, so a menu built without one of its optional nodes still works.
void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Wraps the full texture in a sprite. The texture must not be null, since its size is read here.
engine::SpriteRef SpriteOf(const engine::TextureRef& texture, const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->texture = texture;
  sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return sprite;
}

// A picture by resource path: a registered texture resource, else the content folder's PNG
// ("Drillyard/Rewards/<id>" is <content>/Drillyard/Rewards/<id>.png); none when neither has it or
// the path would leave the folder.
engine::SpriteRef ResourcePicture(const std::string& path) {
  if (engine::Resources::Has(path))
    if (engine::TextureRef texture = engine::Resources::Load<engine::Texture2D>(path)) return SpriteOf(texture, path);
  // The extension is added before the checks, which is why emptiness is tested on path itself: an
  // empty path would already have become ".png". Absolute paths are refused because joining one to
  // the content folder with operator/ would discard the folder.
  const std::filesystem::path relative(path + ".png");
  if (path.empty() || relative.is_absolute()) return nullptr;
  // Compared part by part, so a name that merely contains two dots, such as "a..b", is still
  // accepted.
  for (const auto& part : relative)
    if (part == "..") return nullptr;
  const std::filesystem::path file = std::filesystem::path(engine::Application::ContentPath()) / relative;
  // With an error code, is_regular_file reports trouble by returning false instead of throwing. A
  // missing picture is therefore a quiet null, while a file that exists but cannot be read as an
  // image is logged.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  auto texture = engine::LoadImageFile(file.string());
  if (!texture) {
    engine::Log::Warning("Skill school: " + texture.error());
    return nullptr;
  }
  return SpriteOf(*texture, path);
}

// A rejection can carry different types: a plain string, a request failure or something else.
// BackendLevelSource rejects with strings that already name the request, so LoadLevels gets those
// back unchanged.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->ToString();
  return Tessolt::ValueText(reason);
}

// The backend: the pack's ids, then their published levels. The packs are asked of the game's
// own backend, which serves them, not of the sibling game's switched-off one, so a skill can open.
// A failure names its request.
class BackendLevelSource : public DrillyardLevelSource {
 public:
  // Reduces the server's answer to the list of level ids, keeping its order, which LoadLevels
  // relies on to match levels to cards. A null answer resolves to an empty list and does not count
  // as a failure.
  Tessolt::Promise<std::vector<std::string>> LevelPack(const Listener& listener, const std::string& packId) override {
    // The callbacks hold copies of the deferred, so it can settle after this function has
    // returned. The same goes for PublishedLevels.
    Tessolt::Deferred<std::vector<std::string>> d;
    ZarnNet::API::GetLevelPack::SendRequest(listener,
                                            [packId](ZarnNet::API::GetLevelPackRequest& r) { r.packId = packId; })
        .Then([d](const std::shared_ptr<ZarnNet::API::GetLevelPackResponse>& answer) mutable {
          d.Resolve(answer ? answer->levelIds : std::vector<std::string>{});
        })
        .Fail([d, packId](const Tessolt::Value& reason) mutable {
          d.Reject(std::string(ZarnNet::API::GetLevelPack{}.servletPath() + " (pack " + packId +
                               "): " + ReasonText(reason)));
        });
    return d.Promise();
  }
  // Converts each published level into a LevelMeta, keyed by id. Ids the answer lacks are simply
  // absent from the map, and a null answer gives an empty one; LoadLevels checks each id it asked
  // for.
  Tessolt::Promise<Levels> PublishedLevels(const Listener& listener, const std::vector<std::string>& ids) override {
    Tessolt::Deferred<Levels> d;
    ZarnNet::API::GetPublishedLevelsFromIds::SendRequest(
        listener, [ids](ZarnNet::API::GetPublishedLevelsFromIdsRequest& r) { r.levelIds = ids; })
        .Then([d](const std::shared_ptr<ZarnNet::API::GetPublishedLevelsFromIdsResponse>& answer) mutable {
          Levels levels;
          if (answer)
            for (const auto& [id, level] : answer->levels)
              levels[id] = std::make_shared<LevelMeta>(MetaFromPublishedLevel(level));
          d.Resolve(levels);
        })
        .Fail([d](const Tessolt::Value& reason) mutable {
          d.Reject(std::string(ZarnNet::API::GetPublishedLevelsFromIds{}.servletPath() + ": " + ReasonText(reason)));
        });
    return d.Promise();
  }
};

void ShowGiveaway(engine::GameObject* button) {
  const auto& ab = GameABTests::drillyard();
  SetShown(button, ab.giveAwayEnabled.Get() &&
                       !PlayerData().drillyardInfo.data.HasAlreadySentEmail(ab.sendInBlueListNumber.Get()));
}

}  // namespace

// A source set in MenuObjects takes precedence and is looked up on each call. Otherwise a single
// backend source is made on first use and kept for the rest of the program, so the returned
// reference stays valid.
DrillyardLevelSource& DrillyardTracksMenu::levelSource() {
  if (const auto& replaced = MenuObjects::Get().drillyardLevels) return *replaced;
  static BackendLevelSource backend;
  return backend;
}

DrillyardTracksMenu* DrillyardTracksMenu::Open() { return Menu<DrillyardTracksMenu>::Open(); }

void DrillyardTracksMenu::Awake() {
  Menu<DrillyardTracksMenu>::Awake();
  ShowGiveaway(giveawayButton);
  SetShown(debugCompleteTrackButton, false);
}

// Redraws progress on each entry, for instance after a race. On an entry before Initialize there
// is no skill yet and Refresh returns at once.
void DrillyardTracksMenu::BeforeEnter() {
  Menu<DrillyardTracksMenu>::BeforeEnter();
  if (MenuBackground* background = MenuBackground::current())
    background->ReturnToCurrentBike();
  else
    engine::Log::Error("DrillyardTracksMenu.BeforeEnter: MenuBackground.current is null");
  Refresh();
}

// Puts the top bar and the music volume back when the menu closes. Either may be unavailable at
// that point, so both are checked first.
void DrillyardTracksMenu::OnClose() {
  Menu<DrillyardTracksMenu>::OnClose();
  if (const auto& active = UIServices::Get().setTopBarActive) active(true);
  if (Audio::hasInstance()) Audio::MusicFadeToVolume(1.0f, 1.0f);
}

// Switches the menu to a skill. The skill is stored before the other steps because they all read
// it, and it is kept as a copy, so the caller's object need not outlive the call.
void DrillyardTracksMenu::Initialize(const DrillyardSkill& shown) {
  auto& onboarding = PlayerData().onboarding;
  // The flag is saved before the popup opens, so the tutorial appears by itself just once per
  // save. The help button shows the same popup at any time.
  if (!onboarding.data.hasSeenDrylTutorial) {
    onboarding.data.hasSeenDrylTutorial = true;
    onboarding.Save();
    OnClickHelpButton();
  }
  skill = shown;
  // Reset before LoadLevels, since a source that answers at once would set it to true during that
  // call.
  isLoaded = false;
  InitializeVideo();
  LoadLevels();
  ApplyProgression();
  UpdateRewardPanel();
  UnlockTechniques();
  ShowPictures();
  if (subTitle) subTitle->SetText(Term(kTermPrefix + skill->subTitle));
  if (skillTitle) skillTitle->SetText(skill->title);
  // These buttons belong to one skill each, matched by exact id. For other skills both stay
  // hidden.
  SetShown(scrubShowVideoTutorialButton, skill->skillID == "Drillyard_Skill_Scrubs");
  SetShown(whipShowVideoTutorialButton, skill->skillID == "Drillyard_Skill_Whips");
}

// Fills the thumbnail and the reward from pictures named after the skill id. A missing thumbnail
// is drawn fully clear instead of as a blank image. The reward shows either its picture or, when
// there is none, the widget listing its items.
void DrillyardTracksMenu::ShowPictures() {
  if (videoThumbnail) {
    videoThumbnail->sprite = ResourcePicture("Drillyard/Thumbnails/" + skill->skillID);
    videoThumbnail->color = videoThumbnail->sprite ? engine::Color::white() : engine::Color{0, 0, 0, 0};
  }
  const engine::SpriteRef reward = ResourcePicture("Drillyard/Rewards/" + skill->skillID);
  std::string text;
  // Without a translation, or with an empty one, the label keeps the text it had.
  if (rewardText && LocalizationManager::TryGetTranslation("CSV/" + skill->rewardLocalizationKey, text) &&
      !text.empty())
    rewardText->SetText(text);
  if (reward) {
    if (rewardImage) {
      rewardImage->sprite = reward;
      rewardImage->color = engine::Color::white();
      rewardImage->gameObject().SetActive(true);
    }
    if (rewardsWidget) rewardsWidget->gameObject().SetActive(false);
    return;
  }
  if (rewardImage) rewardImage->gameObject().SetActive(false);
  if (!rewardsWidget) return;
  rewardsWidget->gameObject().SetActive(true);
  // Filled once the menu is shown: the widget makes its items on later frames.
  rewardsPending_ = true;
}

// Follows the video by polling it each frame: playing again clears the ended mark, and the first
// play hides the thumbnail. It also fills the rewards widget once that is active.
void DrillyardTracksMenu::Update() {
  if (videoEnded_ && videoManager && videoManager->isPlaying()) videoEnded_ = false;
  if (videoThumbnail && videoManager && videoManager->isPlaying() && videoThumbnail->gameObject().activeSelf())
    videoThumbnail->gameObject().SetActive(false);
  if (!rewardsPending_ || !skill || !rewardsWidget || !rewardsWidget->isActiveAndEnabled()) return;
  // Cleared before the call so that later frames do not fill the widget again.
  rewardsPending_ = false;
  Reward items;
  // Each listed item is added with an amount of 1, the same as GiveReward does, so the widget
  // shows what a claim will give.
  for (const std::string& item : skill->rewardKey) items.AddItem(item, 1);
  rewardsWidget->Initialize(&items, RewardsWidget::ThroughMode::Through, false).Fail([](const Tessolt::Value&) {});
}

void DrillyardTracksMenu::InitializeVideo() {
  if (!videoManager) return;
  // The performance mode setting picks the lighter video. It is read when the skill is
  // initialised, so changing it does not affect a lesson already set up.
  const bool lowQuality = PlayerData().settings.data.currentGraphicsOptions.performanceMode;
  videoManager->Initialize(lowQuality ? skill->lowQualityVideoUrl : skill->videoUrl,
                           skill->skillID + "/" + LocalizationManager::CurrentLanguageCode());
  videoEnded_ = false;
  // Initialize can run again for another skill on the same menu. This flag keeps the callbacks
  // below from being registered a second time.
  if (videoCallbacks_) return;
  videoCallbacks_ = true;
  DrillyardVideoManager* panel = videoManager;
  // Full screen plays the lesson, leaving it pauses.
  panel->RegisterOnClickFullscreen([panel](bool fullScreen) {
    // Toggles only when the two states differ. Entering full screen while paused starts the
    // lesson, entering while it already plays changes nothing, and leaving while it plays pauses
    // it.
    if (fullScreen != panel->isPlaying()) panel->OnClick_PlayPause();
  });
  panel->RegisterVideoComplete([this, panel](engine::VideoPlayer&) {
    // Set first, so VideoLine can tell a finished lesson from a paused one. OnVideoCompleted then
    // records the lesson and refreshes the cards before full screen is left, so the newly opened
    // track is ready when the menu is visible again.
    videoEnded_ = true;
    OnVideoCompleted();
    if (panel->IsFullScreen()) panel->OnClickFullScreen();
  });
}

// Fetches the skill's levels and gives them to the cards. Both answers come later, so the
// callbacks hold a handle instead of a raw pointer and test it before touching the menu. A failure
// of either request shows the connection error and closes the menu, since its races cannot start
// without levels.
void DrillyardTracksMenu::LoadLevels() {
  engine::Handle<engine::Component> self(this);
  const std::string packId = skill->levelPack;
  auto failed = [self](const Tessolt::Value& reason) {
    engine::Log::Warning("Skill school: the levels did not load: " + ReasonText(reason));
    // Opened before the menu is closed. If the error popup cannot be made, the menu still closes.
    if (auto* popup = Popup<GenericErrorPopup>::Open())
      popup->Init(Term("General/Error"), Term("General/ConnectionErrorTryAgain"), {});
    if (self) static_cast<DrillyardTracksMenu*>(self.Get())->Close();
  };
  levelSource()
      .LevelPack(self, packId)
      .Then([self, packId, failed](const std::vector<std::string>& ids) {
        if (!self) return;
        // This inner promise is not returned to the outer chain, so it needs a failure handler of
        // its own. The outer handler covers the pack request.
        levelSource()
            .PublishedLevels(self, ids)
            .Then([self, packId, ids](const DrillyardLevelSource::Levels& levels) {
              if (!self) return;
              auto* menu = static_cast<DrillyardTracksMenu*>(self.Get());
              // Level i of the pack belongs to card i, so the pack's order must match the skill's
              // track order. With four ids and three cards the fourth is left out; with two ids
              // the third card gets no level.
              for (size_t i = 0; i < ids.size() && i < menu->cards.size(); ++i) {
                const auto found = levels.find(ids[i]);
                if (found == levels.end() || !found->second) {
                  // Its card keeps saying it is downloading; nothing can start that race.
                  engine::Log::Warning(
                      fmt::format("Skill school: the answer holds no level {} of the pack {}", ids[i], packId));
                  continue;
                }
                if (menu->cards[i]) menu->cards[i]->InitializeMeta(found->second);
              }
              // Means that the answer has been handled, not that each card has its level: ids
              // skipped above do not prevent it.
              menu->isLoaded = true;
            })
            .Fail(failed);
      })
      .Fail(failed);
}

// Redraws what depends on saved progress, without reloading levels, video or pictures.
void DrillyardTracksMenu::Refresh() {
  if (!skill) return;
  ApplyProgression();
  UpdateRewardPanel();
}

// Draws the tracks' state: the pulse while the lesson is unseen, a lock per card, and the continue
// text. It must run again after anything that changes the seen video, the completed tracks or the
// received reward. A skill must be set.
void DrillyardTracksMenu::ApplyProgression() {
  const auto& info = PlayerData().drillyardInfo.data;
  const bool seen = info.HasSeenVideo(skill->skillID);
  if (thumbnailAnimator && thumbnailAnimator->controller()) thumbnailAnimator->SetBool(kPulse, !seen);
  const DrillyardProgress::TrackWalk walk = DrillyardProgress::WalkTracks(info, *skill);
  for (size_t k = 0; k < cards.size(); ++k) {
    if (!cards[k]) continue;
    // walk.locked has one entry per track, so this test also keeps the index below within range. A
    // skill with two tracks hides the third card. Cards are numbered from 1.
    const bool used = k < skill->tracksInfo.size();
    cards[k]->gameObject().SetActive(used);
    if (used) cards[k]->Initialize(*skill, skill->tracksInfo[k], walk.locked[k], static_cast<int32_t>(k + 1));
  }
  // Finishing the tracks is not enough: the reward must have been received as well.
  SetShown(continueNode, walk.allOpen && info.HasRecievedSkillReward(skill->skillID));
}

// Gathers the reward state for the current skill from the save section and the wallet. It reads
// skill without a check, so callers must make sure one is set.
DrillyardProgress::RewardPanel DrillyardTracksMenu::Panel() const {
  const Wallet& wallet = PlayerData().wallet();
  return DrillyardProgress::RewardPanelOf(PlayerData().drillyardInfo.data, *skill,
                                          [&wallet](const std::string& item) { return wallet.OwnsItem(item); });
}

// Maps the reward state to the panel's nodes. Unfinished tracks show the lock and a disabled
// button; finished ones show the unlocked background, with the glow and an active button until the
// items are both owned and marked as received. A player who already owns the items but has no such
// mark can therefore still claim.
void DrillyardTracksMenu::UpdateRewardPanel() {
  const DrillyardProgress::RewardPanel panel = Panel();
  SetShown(rewardClaimedText, panel.showsClaimedText());
  SetShown(claimRewardText, !panel.showsClaimedText());
  SetShown(shineGlow, panel.claimable());
  if (claimButton) {
    claimButton->isGlowing = panel.claimable();
    claimButton->SetStatus(panel.claimable() ? NormalizedButton::Status::Proceed : NormalizedButton::Status::Disabled);
  }
  SetShown(rewardUnlockedBackground, panel.done);
  SetShown(rewardLock, !panel.done);
}

// Opening the skill's screen is enough to unlock its technique; neither the video nor a track has
// to be completed. The pointer refers straight to the saved flag, so setting it changes the
// onboarding data, which is saved only when the flag was not already set.
void DrillyardTracksMenu::UnlockTechniques() {
  auto& onboarding = PlayerData().onboarding;
  bool* flag = skill->skillID == "Drillyard_Skill_Scrubs"  ? &onboarding.data.isScrubsUnlocked
               : skill->skillID == "Drillyard_Skill_Whips" ? &onboarding.data.isWhipsUnlockedInDrylMode
                                                           : nullptr;
  if (!flag || *flag) return;
  *flag = true;
  onboarding.Save();
}

// Marks the lesson as seen, saves, and then redraws. The mark has to be set before Refresh,
// because the first track opens on it; later tracks also need the earlier ones completed.
void DrillyardTracksMenu::OnVideoCompleted() {
  if (!skill) return;
  auto& section = PlayerData().drillyardInfo;
  section.data.SetHasSeenVideo(skill->skillID);
  section.Save();
  Refresh();
}

// Applies the same rule as the claim button, but for a skill passed in and from the current save
// data instead of what the panel last showed.
bool DrillyardTracksMenu::WantToGiveReward(const DrillyardSkill& shown) {
  const Wallet& wallet = PlayerData().wallet();
  return DrillyardProgress::RewardPanelOf(PlayerData().drillyardInfo.data, shown,
                                          [&wallet](const std::string& item) { return wallet.OwnsItem(item); })
      .claimable();
}

// Gives the items, records the claim and shows what was received. It does not test whether the
// reward is due: callers check WantToGiveReward first, as OnClickReward does.
void DrillyardTracksMenu::GiveReward(const DrillyardSkill& shown) {
  Reward reward;
  for (const std::string& item : shown.rewardKey) reward.AddItem(item, 1);
  Wallet& wallet = PlayerData().wallet();
  wallet.EarnReward(&reward, kRewardSource, true, "");
  // The items are added and the wallet saved before the reward is marked as received, so the mark
  // is not written ahead of the items it stands for.
  wallet.Save();
  auto& section = PlayerData().drillyardInfo;
  section.data.SetHasRecievedSkillReward(shown.skillID);
  section.Save();
  if (auto* popup = Popup<ShowStorePurchasePopup>::Open()) popup->Init(kRewardPopupTitle, reward);
}

void DrillyardTracksMenu::OnClickReward() {
  if (!skill) return;
  // Tested again at the click, so a further tap after a completed claim gives nothing: the items
  // are then owned and marked as received.
  if (WantToGiveReward(*skill)) GiveReward(*skill);
  UpdateRewardPanel();
  // The claim can also complete the condition for the continue text, which ApplyProgression
  // decides.
  Refresh();
}

void DrillyardTracksMenu::OnClickDrillyardLogo() { Popup<DrillyardAboutPopup>::Open(); }

// The tutorial closes on a tap anywhere after 1.5 seconds, and nothing needs to happen when it
// leaves.
void DrillyardTracksMenu::OnClickHelpButton() { DrillyardTeacherPopup::Show(kFirstTutorial, 1.5f, false, {}); }

std::string DrillyardTracksMenu::localizedTitle() const { return skill ? skill->title : std::string("Drill Yard"); }

// Describes the first menu found that has a skill. Cards count as open when present and not
// locked, so a three-track skill with the video seen and one track completed reads "cards 2/3".
std::string DrillyardTracksMenu::StatusLine() {
  for (DrillyardTracksMenu* menu : engine::FindObjectsOfType<DrillyardTracksMenu>(false)) {
    if (!menu->skill) continue;
    const DrillyardSkill& s = *menu->skill;
    const DrillyardProgress::RewardPanel panel = menu->Panel();
    size_t open = 0;
    for (size_t k = 0; k < menu->cards.size() && k < s.tracksInfo.size(); ++k)
      if (menu->cards[k] && !menu->cards[k]->isLocked) ++open;
    // The order matters: a claimed reward is reported as such before the claimable test, and what
    // remains, unfinished tracks without a completed claim, reads as locked.
    const char* reward = panel.showsClaimedText() ? "claimed" : panel.claimable() ? "claimable" : "locked";
    return fmt::format("skill {} video {} cards {}/{} reward {}", s.skillID,
                       PlayerData().drillyardInfo.data.HasSeenVideo(s.skillID) ? "seen" : "unseen", open,
                       s.tracksInfo.size(), reward);
  }
  return "skill none";
}

std::string DrillyardTracksMenu::LevelsLine() {
  for (DrillyardTracksMenu* menu : engine::FindObjectsOfType<DrillyardTracksMenu>(false))
    if (menu->skill) return menu->isLoaded ? "skill levels loaded" : "skill levels loading";
  return "skill none";
}

std::string DrillyardTracksMenu::VideoLine() {
  for (DrillyardTracksMenu* menu : engine::FindObjectsOfType<DrillyardTracksMenu>(false)) {
    const DrillyardVideoManager* panel = menu->videoManager;
    if (!panel) continue;
    // Playing is tested first, so a replay is not reported as ended in the frame before Update
    // clears that mark. A lesson that has not been started reads as paused.
    const char* state = panel->isPlaying() ? "playing" : menu->videoEnded_ ? "ended" : "paused";
    std::string subtitle;
    // The subtitle stays empty when subtitles are off or no text is displayed.
    if (panel->isSubtitlesOn() && panel->subtitleDisplayer)
      if (const engine::Text* shown = panel->subtitleDisplayer->displayedText()) subtitle = shown->text();
    return fmt::format("video {} {:.1f}/{:.1f} subtitle {}", state, panel->GetCurrentTime(), panel->GetTotalTime(),
                       subtitle);
  }
  return "video none";
}

// ---------------------------------------------------------------- templates

namespace {

// A panel of the interface's card, tinted.
void Card(engine::GameObject& go, engine::Color tint) {
  auto* image = go.AddComponent<engine::Image>();
  image->sprite = widgets::FrameworkSprite("popup_panel");
  // Slicing needs a sprite. Without one the panel remains a plain tinted rectangle.
  if (image->sprite) image->type = engine::Image::Type::Sliced;
  image->color = tint;
}

// Lays out the screen and stores each node in the menu's fields, where the methods above find
// them. Nodes that depend on progress start hidden or disabled, so nothing looks open or claimable
// before Initialize has read the save data.
engine::Handle<engine::GameObject> BuildTracksMenu() {
  MenuShell<DrillyardTracksMenu> shell({.tint = engine::Color{0.06f, 0.1f, 0.18f, 0.95f}});
  engine::Handle<engine::GameObject> go = shell.go;
  engine::RectTransform* rt = shell.rect;
  DrillyardTracksMenu* menu = shell.menu;
  menu->isHidingBackgroundScene = true;
  DrillyardTracksMenu* self = menu;

  // The heading.
  menu->skillTitle = widgets::Label(
      *widgets::Box(*rt, {.name = "SkillTitle", .anchor = {0, 1}, .position = {520, -150}, .size = {900, 90}}),
      {.fontSize = 64, .bold = true});
  menu->skillTitle->alignment = engine::TextAnchor::MiddleLeft;
  menu->subTitle = widgets::Label(
      *widgets::Box(*rt, {.name = "SubTitle", .anchor = {0, 1}, .position = {520, -220}, .size = {900, 60}}),
      {.fontSize = 34});
  menu->subTitle->alignment = engine::TextAnchor::MiddleLeft;
  L::Button(*rt, {.name = "DrillyardLogo", .anchor = {1, 1}, .position = {-200, -160}, .size = {260, 90}}, "About")
      ->onClick.AddListener([self] { self->OnClickDrillyardLogo(); });
  L::Button(*rt, {.name = "HelpButton", .anchor = {1, 1}, .position = {-480, -160}, .size = {240, 90}}, "Help")
      ->onClick.AddListener([self] { self->OnClickHelpButton(); });
  menu->giveawayButton =
      &L::Button(*rt, {.name = "GiveawayButton", .anchor = {1, 1}, .position = {-760, -160}, .size = {260, 90}},
                 "Giveaway")
           ->gameObject();
  menu->debugCompleteTrackButton =
      &L::Button(*rt, {.name = "DebugCompleteTrackButton", .anchor = {0, 0}, .position = {160, 60}, .size = {260, 80}},
                 "Complete")
           ->gameObject();
  menu->debugCompleteTrackButton->GetComponent<engine::Button>()->onClick.AddListener(
      [self] { self->DebugCompleteTrack(); });

  // The video panel, left; its thumbnail pulses while the video is unseen.
  engine::RectTransform* video =
      widgets::Box(*rt, {.name = "VideoPanel", .anchor = {0, 0.5f}, .position = {470, 0}, .size = {800, 450}});
  // Black bars round the lesson's picture.
  video->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 1};
  video->gameObject().AddComponent<engine::PlainColour>();
  // The video manager's picture node does not exist yet, so the thumbnail starts under the panel
  // and is moved below once Build has made that node. If no child is named "Picture", it stays
  // here.
  engine::RectTransform* thumbnail = widgets::Box(*video, {.name = "VideoThumbnail", .size = {800, 450}});
  menu->videoManager = DrillyardVideoManager::Build(*video, {800, 450});
  // The thumbnail lies on the lesson's picture, under its controls, until the lesson plays.
  for (engine::Transform* child : menu->videoManager->transform().children())
    if (child->gameObject().name == "Picture") thumbnail->SetParent(child, false);
  menu->videoThumbnail = thumbnail->gameObject().AddComponent<engine::Image>();
  // Taps pass through the thumbnail to the video controls.
  menu->videoThumbnail->raycastTarget = false;
  // Clear until the skill names its picture.
  menu->videoThumbnail->color = {0, 0, 0, 0};
  menu->thumbnailAnimator = thumbnail->gameObject().AddComponent<engine::Animator>();
  {
    auto controller = std::make_shared<engine::AnimatorController>();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Idle";
    controller->states.push_back({"Idle", clip, 1.0f});
    // Declared under this name because ApplyProgression sets it on the animator, and does so only
    // when a controller is present.
    controller->parameters.push_back({DrillyardTracksMenu::kPulse, engine::AnimatorParameterType::Bool, 0});
    menu->thumbnailAnimator->SetController(controller);
  }
  menu->scrubShowVideoTutorialButton =
      &L::Button(*rt, {.name = "ScrubVideoButton", .anchor = {0, 0}, .position = {300, 180}, .size = {340, 90}},
                 "Scrub video")
           ->gameObject();
  menu->whipShowVideoTutorialButton =
      &L::Button(*rt, {.name = "WhipVideoButton", .anchor = {0, 0}, .position = {680, 180}, .size = {340, 90}},
                 "Whip video")
           ->gameObject();
  menu->scrubShowVideoTutorialButton->SetActive(false);
  menu->whipShowVideoTutorialButton->SetActive(false);

  // The track cards, right.
  for (size_t i = 0; i < kTrackCards; ++i) {
    DrillyardTrackCard* card = DrillyardTrackCard::Make(*rt, fmt::format("TrackCard{}", i + 1));
    engine::RectTransform* c = engine::AsRect(card->transform());
    c->SetAnchors({1, 0.5f}, {1, 0.5f});
    // Offsets from the right edge: -820, -500 and -180. The push order matters, since cards[i]
    // stands for track i and for level i of the pack.
    c->SetAnchoredPosition({-820.0f + 320.0f * static_cast<float>(i), 60});
    menu->cards.push_back(card);
  }

  // The reward panel, below the cards.
  engine::RectTransform* reward =
      widgets::Box(*rt, {.name = "RewardPanel", .anchor = {1, 0}, .position = {-540, 200}, .size = {940, 260}});
  Card(reward->gameObject(), {0.1f, 0.16f, 0.26f, 1});
  // Covers the base panel at the same size, so showing it changes the panel's colour once the
  // tracks are done.
  menu->rewardUnlockedBackground = &widgets::Box(*reward, {.name = "RewardUnlocked", .size = {940, 260}})->gameObject();
  Card(*menu->rewardUnlockedBackground, {0.2f, 0.42f, 0.3f, 1});
  menu->shineGlow =
      &widgets::Box(*reward, {.name = "Shine", .anchor = {0, 0.5f}, .position = {160, 0}, .size = {260, 240}})
           ->gameObject();
  auto* shine = menu->shineGlow->AddComponent<engine::Image>();
  shine->sprite = widgets::FrameworkSprite("glow");
  shine->color = {1, 0.9f, 0.4f, 0.8f};
  engine::RectTransform* picture =
      widgets::Box(*reward, {.name = "RewardPicture", .anchor = {0, 0.5f}, .position = {160, 0}, .size = {220, 220}});
  menu->rewardImage = picture->gameObject().AddComponent<engine::Image>();
  menu->rewardImage->raycastTarget = false;
  // Shown once the skill's reward has a picture; the reward's items show otherwise.
  picture->gameObject().SetActive(false);
  menu->rewardsWidget = RewardsWidget::Make(*reward, "RewardsWidget");
  if (auto* w = engine::AsRect(menu->rewardsWidget->transform())) {
    // Same place as the reward picture and, at 400 * 0.55 = 220 units, the same size, as one takes
    // the other's place.
    w->SetAnchors({0, 0.5f}, {0, 0.5f});
    w->SetAnchoredPosition({160, 0});
    // The widget's own layout is 400 units square: shown at the panel's height.
    w->SetLocalScale({0.55f, 0.55f, 1});
  }
  menu->rewardText = widgets::Label(
      *widgets::Box(*reward, {.name = "RewardText", .anchor = {0.5f, 1}, .position = {80, -50}, .size = {560, 60}}),
      {.fontSize = 30, .bold = true});
  menu->claimRewardText =
      &widgets::Label(*widgets::Box(*reward, {.name = "ClaimRewardText", .position = {80, 0}, .size = {560, 50}}),
                      {.fontSize = 28, .text = "Complete every track to claim"})
           ->gameObject();
  menu->rewardClaimedText =
      &widgets::Label(*widgets::Box(*reward, {.name = "RewardClaimedText", .position = {80, 0}, .size = {560, 50}}),
                      {.fontSize = 28, .text = "Claimed"})
           ->gameObject();
  // One of the two shows at a time: the unclaimed one until the panel says otherwise.
  menu->rewardClaimedText->SetActive(false);
  menu->rewardLock =
      &widgets::Box(*reward, {.name = "RewardLock", .anchor = {1, 0.5f}, .position = {-60, 60}, .size = {80, 80}})
           ->gameObject();
  widgets::Label(*engine::AsRect(menu->rewardLock->transform()), {.fontSize = 26, .bold = true, .text = "Lock"});
  // Starts disabled; UpdateRewardPanel enables it when the reward can be claimed.
  auto claim = WidgetTemplates::BuildNormalizedButton(*reward, "ClaimButton", "Claim",
                                                      NormalizedButton::Status::Disabled, {300, 90});
  engine::RectTransform* claimRect = engine::AsRect(claim.button->transform());
  claimRect->SetAnchors({1, 0}, {1, 0});
  claimRect->SetAnchoredPosition({-180, 60});
  menu->claimButton = claim.button;
  claim.button->onClick.AddListener([self] { self->OnClickReward(); });
  menu->continueNode =
      &widgets::Box(*rt, {.name = "Continue", .anchor = {1, 0}, .position = {-540, 40}, .size = {600, 60}})
           ->gameObject();
  widgets::Label(*engine::AsRect(menu->continueNode->transform()),
                 {.fontSize = 30, .bold = true, .text = "On to the next skill"});
  menu->continueNode->SetActive(false);
  return go;
}

// Builds the about popup: a title, a column of link buttons and a close button. The addresses are
// kept in the popup's fields, and each button calls the method that opens its own.
engine::Handle<engine::GameObject> BuildAboutPopup() {
  auto root = L::Root("DrillyardAboutPopup");
  root->AddComponent<engine::CanvasGroup>();
  auto* popup = root->AddComponent<DrillyardAboutPopup>();
  // This root gets no animator, unlike the teacher popup's, so the popup must not wait for one.
  popup->useAnimator = false;
  // The partner's addresses: settings of this popup.
  popup->signUpUrl = "https://dryx.example.org/signup";
  popup->youtubeUrl = "https://video.example.org/@dryx";
  popup->instagramUrl = "https://photos.example.org/dryx";
  popup->twitterUrl = "https://posts.example.org/dryx";
  popup->tiktokUrl = "https://clips.example.org/@dryx";
  engine::RectTransform* panel = L::Panel(root->transform(), {1000, 760});
  widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {900, 100}}),
      {.fontSize = 56, .bold = true, .text = "Drill Yard"});
  DrillyardAboutPopup* p = popup;
  const std::pair<const char*, void (DrillyardAboutPopup::*)()> links[] = {
      {"SignUpButton", &DrillyardAboutPopup::OnClickSignUp},
      {"YoutubeButton", &DrillyardAboutPopup::OnClickYoutube},
      {"InstagramButton", &DrillyardAboutPopup::OnClickInstagram},
      {"TwitterButton", &DrillyardAboutPopup::OnClickTWitter},
      {"TiktokButton", &DrillyardAboutPopup::OnClickTiktok},
  };
  float y = 180;
  for (const auto& [name, click] : links) {
    std::string label(name);
    // The label is the node's name without its ending: "SignUpButton" becomes "SignUp". Names in
    // the table must therefore end in "Button", or the wrong letters are cut.
    label.resize(label.size() - std::string("Button").size());
    // The rows lie at y = 180, 75, -30, -135 and -240, leaving 15 units between buttons 90 high.
    // The member pointer is copied into the listener, which outlives the table, and is called on
    // the popup.
    L::Button(*panel, {.name = name, .position = {0, y}, .size = {520, 90}}, label)
        ->onClick.AddListener([p, click = click] { (p->*click)(); });
    y -= 105;
  }
  L::Button(*panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 70}, .size = {320, 90}}, "Close")
      ->onClick.AddListener([p] { p->Close(); });
  return root;
}

}  // namespace

void DrillyardTracksMenu::RegisterTemplate() { UIResources::RegisterMenu<DrillyardTracksMenu>(&BuildTracksMenu); }

void DrillyardAboutPopup::OnClickSignUp() { platform::OpenUrl(signUpUrl); }
void DrillyardAboutPopup::OnClickYoutube() { platform::OpenUrl(youtubeUrl); }
void DrillyardAboutPopup::OnClickInstagram() { platform::OpenUrl(instagramUrl); }
void DrillyardAboutPopup::OnClickTWitter() { platform::OpenUrl(twitterUrl); }
void DrillyardAboutPopup::OnClickTiktok() { platform::OpenUrl(tiktokUrl); }

void DrillyardAboutPopup::RegisterTemplate() { UIResources::RegisterPopup<DrillyardAboutPopup>(&BuildAboutPopup); }
