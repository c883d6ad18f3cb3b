#include "menus/career/CareerMenuTemplates.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/career/CareerMenu.h"
#include "menus/career/CareerMenuTrackInfo.h"
#include "menus/career/CareerWidgets.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"

namespace career {

namespace {

constexpr engine::Color kPanel{0.1f, 0.22f, 0.38f, 0.95f};
// The race button is orange, as on the main menu.
constexpr const char* kPrimarySprite = "button_warning";
constexpr engine::Color kDark{0.03f, 0.08f, 0.15f, 0.85f};

engine::RectTransform* Box(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

engine::Image* Fill(engine::RectTransform& rt, engine::Color color, bool raycast = false) {
  auto* image = rt.gameObject().AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

// A picture of the interface's atlas (sliced when it has borders) or of the icon atlas, tinted;
// without the content, a plain box of the tint.
engine::Image* Picture(engine::RectTransform& rt, const char* sprite, engine::Color tint, bool raycast = false) {
  engine::Image* image = Fill(rt, tint, raycast);
  image->sprite = widgets::FrameworkSprite(sprite);
  if (image->sprite) {
    image->type =
        image->sprite->border == engine::Vector4{} ? engine::Image::Type::Simple : engine::Image::Type::Sliced;
  } else if (const auto& icons = widgets::Icons()) {
    image->sprite = icons->GetSprite(sprite);
    image->preserveAspect = true;
  }
  return image;
}

engine::Text* Label(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                    engine::Vector2 position, engine::Vector2 size, float fontSize, const char* term = nullptr,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
  engine::RectTransform* rt = Box(parent, name, anchor, position, size);
  auto* text = rt->gameObject().AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->bold = true;
  text->alignment = align;
  text->color = engine::Color::white();
  text->raycastTarget = false;
  if (term) LocalizeLabel(*text, term);
  return text;
}

CareerTap* Tap(engine::Transform& parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 position,
               engine::Vector2 size, const char* sprite, const char* term, float fontSize) {
  engine::RectTransform* rt = Box(parent, name, anchor, position, size);
  Picture(*rt, sprite, engine::Color::white(), true);
  auto* tap = rt->gameObject().AddComponent<CareerTap>();
  if (term) Label(*rt, "Label", {0.5f, 0.5f}, {0, 0}, size, fontSize, term);
  return tap;
}

engine::Button* Button(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                       engine::Vector2 position, engine::Vector2 size, const char* sprite, const char* term,
                       float fontSize) {
  engine::RectTransform* rt = Box(parent, name, anchor, position, size);
  Picture(*rt, sprite, engine::Color::white(), true);
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  Label(*rt, "Label", {0.5f, 0.5f}, {0, 0}, size, fontSize, term);
  return button;
}

engine::GameObject* Root(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->Stretch();
  return &rt->gameObject();
}

CareerMenuTrackEntry* MakeTrackEntry(engine::Transform& content) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject("TrackEntry", &content));
  rt->SetAnchors({0, 0.5f}, {0, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({300, 380});
  auto* entry = rt->gameObject().AddComponent<CareerMenuTrackEntry>();
  engine::RectTransform* scale = Box(*rt, "ScaleRoot", {0.5f, 0.5f}, {0, 0}, {300, 380});
  entry->scaleRoot = scale;
  engine::RectTransform* rim = Box(*scale, "Rim", {0.5f, 0.5f}, {0, 0}, {320, 400});
  entry->rimBackground = Picture(*rim, "goal_claim_border", engine::Color::white());
  entry->background = Picture(*Box(*scale, "Background", {0.5f, 0.5f}, {0, 0}, {300, 380}), "popup_panel", kPanel);
  // The zone's country flag in both top corners.
  entry->leftBackgroundFlag = Fill(*Box(*scale, "LeftFlag", {0, 1}, {40, -40}, {60, 40}), engine::Color::white());
  entry->rightBackgroundFlag = Fill(*Box(*scale, "RightFlag", {1, 1}, {-40, -40}, {60, 40}), engine::Color::white());
  entry->trackNumberLabel = Label(*scale, "TrackNumber", {0.5f, 1}, {0, -50}, {160, 60}, 44);
  entry->trackNameLabel = Label(*scale, "TrackName", {0.5f, 0.5f}, {0, 40}, {280, 80}, 30);
  engine::RectTransform* trophy = Box(*scale, "Trophy", {0.5f, 0.5f}, {0, -50}, {90, 90});
  entry->trophyBase = Fill(*Box(*scale, "TrophyBase", {0.5f, 0.5f}, {0, -50}, {90, 90}), engine::Color::white());
  entry->trophy = Fill(*trophy, engine::Color::white());
  entry->trophy->preserveAspect = entry->trophyBase->preserveAspect = true;
  engine::RectTransform* power = Box(*scale, "RecommendedPower", {0.5f, 0}, {0, 50}, {200, 50});
  entry->recommendedPowerObject = &power->gameObject();
  entry->recommendedPowerLabel = Label(*power, "Label", {0.5f, 0.5f}, {0, 0}, {200, 50}, 30);
  engine::RectTransform* box = Box(*scale, "Checkbox", {1, 0}, {-50, 50}, {80, 50});
  entry->checkboxRoot = &box->gameObject();
  entry->completedChallengesLabel = Label(*box, "Count", {0.5f, 0.5f}, {0, 0}, {80, 50}, 26);
  engine::RectTransform* mark = Box(*box, "Checkmark", {1, 1}, {0, 0}, {30, 30});
  Picture(*mark, "goal_checkmark", engine::Color::white());
  entry->checkmarkRoot = &mark->gameObject();
  engine::RectTransform* glow = Box(*rt, "Glow", {0.5f, 0.5f}, {0, 0}, {380, 460});
  glow->SetAsFirstSibling();
  entry->glow = Picture(*glow, "goal_flare", {1, 1, 1, 0.7f});
  entry->glow->preserveAspect = true;
  return entry;
}

CareerMenuZoneEntry* MakeZoneEntry(engine::Transform& row) {
  engine::RectTransform* rt = Box(row, "ZoneEntry", {0.5f, 0.5f}, {0, 0}, {130, 90});
  auto* entry = rt->gameObject().AddComponent<CareerMenuZoneEntry>();
  // A tab: the selected one lit over it.
  Picture(*rt, "tab_off", engine::Color::white(), true);
  engine::RectTransform* selected = Box(*rt, "Selected", {0.5f, 0.5f}, {0, 0}, {140, 100});
  entry->selectedBackground = Picture(*selected, "tab_on", engine::Color::white());
  // The flag over its country's id.
  entry->flag = Fill(*Box(*rt, "Flag", {0.5f, 0.5f}, {0, 12}, {96, 60}), engine::Color::white(), true);
  entry->label = Label(*rt, "Country", {0.5f, 0.5f}, {0, -30}, {120, 28}, 24);
  // Readable on the selected entry's white too.
  entry->label->outlineWidth = 3;
  entry->label->outlineColor = {0.05f, 0.08f, 0.16f, 1};
  engine::RectTransform* lock = Box(*rt, "Lock", {1, 0}, {-16, 16}, {32, 32});
  Picture(*lock, "topbar_lock", engine::Color::white());
  entry->lockRoot = &lock->gameObject();
  auto* tap = rt->gameObject().AddComponent<CareerTap>();
  entry->button = tap;
  tap->onClick = [entry] { entry->OnClickSelectZone(); };
  return entry;
}

void BuildTrackInfo(CareerMenu& menu, engine::Transform& root) {
  engine::RectTransform* holder = Box(root, "TrackInfo", {1, 0.5f}, {-300, -40}, {520, 560});
  auto* info = holder->gameObject().AddComponent<CareerMenuTrackInfo>();
  menu.trackInfo = info;
  engine::RectTransform* tween = Box(*holder, "TweenRoot", {0.5f, 0.5f}, {0, 0}, {520, 560});
  Picture(*tween, "popup_panel", kDark);
  info->tweenRoot = tween;

  // The unlocked page set: details, rewards and boards as swipeable pages.
  engine::RectTransform* pages = Box(*tween, "Pages", {0.5f, 1}, {0, -200}, {500, 360});
  engine::GameObject* unlocked = &pages->gameObject();
  info->trackUnlockedRoot = unlocked;
  pages->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};
  pages->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = pages->gameObject().AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", pages));
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  scroll->content = content;
  info->pageScroll = pages->gameObject().AddComponent<engine::PageScrollView>();
  info->pageScroll->onPageChanged.AddListener([info](int page) { info->OnPageChanged(page); });
  auto page = [&content](const char* name) {
    engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, content));
    rt->SetSizeDelta({500, 360});
    return rt;
  };
  engine::RectTransform* details = page("Details");
  info->unlockedTrackNumberLabel = Label(*details, "TrackNumber", {0.5f, 1}, {0, -30}, {480, 50}, 40);
  info->unlockedCreatedByLabel = Label(*details, "CreatedBy", {0.5f, 1}, {0, -80}, {480, 40}, 26);
  engine::RectTransform* powerRow = Box(*details, "Power", {0.5f, 0.5f}, {0, 10}, {480, 120});
  info->playerSledTierText = Label(*powerRow, "PlayerTier", {0.25f, 1}, {0, -25}, {200, 40}, 28);
  info->playerSledPowerText = Label(*powerRow, "PlayerPower", {0.25f, 0}, {0, 30}, {200, 50}, 36);
  info->trackSledTierText = Label(*powerRow, "TrackTier", {0.75f, 1}, {0, -25}, {200, 40}, 28);
  info->trackSledPowerText = Label(*powerRow, "TrackPower", {0.75f, 0}, {0, 30}, {200, 50}, 36);
  // Between the two powers: a check when the player's sled is strong enough, a cross when not.
  info->playerSledPowerGreen = &Box(*powerRow, "PowerGreen", {0.5f, 0.5f}, {0, 0}, {44, 44})->gameObject();
  Picture(*engine::AsRect(info->playerSledPowerGreen->transform()), "mark_check", engine::Color::white());
  info->playerSledPowerRed = &Box(*powerRow, "PowerRed", {0.5f, 0.5f}, {0, 0}, {44, 44})->gameObject();
  Picture(*engine::AsRect(info->playerSledPowerRed->transform()), "mark_cross", engine::Color::white());
  engine::RectTransform* obstacles = Box(*details, "Obstacles", {0.5f, 0}, {0, 50}, {480, 60});
  info->trackObstaclesCanvasGroup = obstacles->gameObject().AddComponent<engine::CanvasGroup>();
  const char* kinds[] = {"Ice", "PowderSnow", "Ramp", "Water"};
  engine::Handle<engine::GameObject>* slots[] = {&info->trackObstacleIceObject, &info->trackObstaclePowderSnowObject,
                                                 &info->trackObstacleRampObject, &info->trackObstacleWaterObject};
  for (int i = 0; i < 4; ++i) {
    engine::Text* t = Label(*obstacles, kinds[i], {0, 0.5f}, {60.0f + i * 120.0f, 0}, {110, 50}, 22);
    t->SetText(kinds[i]);
    *slots[i] = &t->gameObject();
  }

  engine::RectTransform* rewards = page("Rewards");
  engine::RectTransform* challenges = Box(*rewards, "Challenges", {0.5f, 1}, {0, -90}, {480, 160});
  info->challengesRoot = &challenges->gameObject();
  for (size_t i = 0; i < info->challengeDisplays.size(); ++i) {
    auto& d = info->challengeDisplays[i];
    engine::RectTransform* row =
        Box(*challenges, "Challenge" + std::to_string(i + 1), {0.5f, 1}, {0, -40.0f - 80.0f * i}, {480, 70});
    d.root = &row->gameObject();
    engine::RectTransform* iconBox = Box(*row, "Icon", {0, 0.5f}, {35, 0}, {60, 60});
    auto* icon = iconBox->gameObject().AddComponent<ChallengeIcon>();
    icon->image = Fill(*iconBox, engine::Color::white());
    icon->image->preserveAspect = true;
    icon->icons = &ChallengeIconsManager::Shipped();
    d.icon = icon;
    d.descriptionLabel = Label(*row, "Description", {0.5f, 0.5f}, {10, 0}, {300, 60}, 22);
    d.rewardText = Label(*row, "Reward", {1, 0.5f}, {-50, 0}, {100, 60}, 22);
    engine::RectTransform* mark = Box(*row, "Done", {1, 0.5f}, {-50, 0}, {40, 40});
    Picture(*mark, "goal_checkmark", engine::Color::white());
    d.checkmarkRoot = &mark->gameObject();
  }
  for (size_t p = 0; p < info->placementRewards.size(); ++p)
    info->placementRewards[p] = Label(*rewards, "PlacementReward" + std::to_string(p + 1), {0.5f, 0},
                                      {-160.0f + 160.0f * p, 60}, {150, 50}, 24);

  engine::RectTransform* boards = page("Boards");
  auto score = [&boards](CareerMenuTrackInfo::Score& s, const char* name, float y) {
    engine::RectTransform* row = Box(*boards, name, {0.5f, 1}, {0, y}, {480, 80});
    s.root = &row->gameObject();
    s.usernameLabel = Label(*row, "Name", {0, 0.5f}, {130, 0}, {240, 60}, 26);
    s.timeLabel = Label(*row, "Time", {1, 0.5f}, {-170, 0}, {140, 60}, 26);
    s.watchButton = Tap(*row, std::string(name) + "Watch", {1, 0.5f}, {-50, 0}, {80, 60}, "button_secondary",
                        "Glimra Menus/CareerMenu/Watch", 20);
  };
  score(info->playerScore, "PlayerScore", -60);
  score(info->worldRecordScore, "WorldRecordScore", -160);
  info->playerScore.watchButton->onClick = [info] { info->OnClickWatchPersonalBest(); };
  info->worldRecordScore.watchButton->onClick = [info] { info->OnClickWatchBoardLeader(); };
  engine::Text* loading = Label(*boards, "WorldRecordLoading", {0.5f, 1}, {0, -160}, {300, 60}, 24,
                                "Glimra Menus/CareerMenu/LoadingLeader");
  info->worldRecordLoadingRoot = &loading->gameObject();
  info->worldRecordLoadedRoot = &Box(*boards, "WorldRecordLoaded", {0.5f, 1}, {0, -160}, {10, 10})->gameObject();
  info->nitroOnButton =
      Tap(*boards, "NitroOn", {0.5f, 0}, {0, 50}, {200, 60}, "button_secondary", "Glimra Menus/CareerMenu/NitroOn", 24);
  info->nitroOffButton = Tap(*boards, "NitroOff", {0.5f, 0}, {0, 50}, {200, 60}, "button_secondary",
                             "Glimra Menus/CareerMenu/NitroOff", 24);
  info->nitroOnButton->onClick = [info] { info->OnClickNitroOn(); };
  info->nitroOffButton->onClick = [info] { info->OnClickNitroOff(); };
  for (engine::RectTransform* rt : {details, rewards, boards}) rt->SetParent(content, false);
  info->pageScroll->UpdateLayout();

  // The locked track and the locked zone's preview.
  engine::RectTransform* locked = Box(*tween, "TrackLocked", {0.5f, 1}, {0, -200}, {500, 360});
  info->trackLockedRoot = &locked->gameObject();
  info->lockedTrackNumberLabel = Label(*locked, "TrackNumber", {0.5f, 1}, {0, -30}, {480, 50}, 40);
  info->lockedCreatedByLabel = Label(*locked, "CreatedBy", {0.5f, 1}, {0, -80}, {480, 40}, 26);
  info->lockedLabel = Label(*locked, "Locked", {0.5f, 0.5f}, {0, 0}, {480, 60}, 30);
  engine::RectTransform* preview = Box(*tween, "ZonePreview", {0.5f, 1}, {0, -200}, {500, 360});
  info->zonePreviewRoot = &preview->gameObject();
  info->zoneNumberLabel = Label(*preview, "ZoneNumber", {0.5f, 1}, {0, -30}, {480, 50}, 40);
  info->zoneCountryLabel = Label(*preview, "ZoneCountry", {0.5f, 1}, {0, -80}, {480, 40}, 30);
  info->teaserImage = Fill(*Box(*preview, "Teaser", {0.5f, 0.5f}, {0, -30}, {320, 160}), engine::Color::white());
  info->featureLabelRoot = &Box(*preview, "Features", {0.5f, 0}, {0, 40}, {460, 60})->gameObject();
  info->symbolPanelRoot = Box(*preview, "Symbols", {0.5f, 0}, {0, 40}, {460, 60});
  for (auto* go : {info->trackLockedRoot.Get(), info->zonePreviewRoot.Get()}) go->SetActive(false);

  // The race button last of the panel, its pulsing highlight behind it.
  engine::RectTransform* highlight = Box(*tween, "RaceButtonHighlight", {0.5f, 0}, {0, 80}, {400, 150});
  menu.raceButtonHighlight = Picture(*highlight, "glow", {1, 0.85f, 0.4f, 1});
  highlight->gameObject().SetActive(false);
  engine::Button* race =
      Button(*tween, "RaceButton", {0.5f, 0}, {0, 80}, {360, 120}, kPrimarySprite, "Glimra Menus/CareerMenu/Race", 52);
  info->raceButton = race;
  race->onClick.AddListener([info] { info->OnClickRace(); });
}

}  // namespace

engine::Handle<engine::GameObject> BuildCareerMenu() {
  engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<CareerMenu>());
  engine::AsRect(*go)->Stretch();
  auto* group = go->AddComponent<engine::CanvasGroup>();
  go->AddComponent<engine::Image>()->color = {0.03f, 0.08f, 0.15f, 0.55f};
  go->AddComponent<engine::PlainColour>();
  auto* menu = go->AddComponent<CareerMenu>();
  menu->SetCanvasGroup(group);
  menu->useAnimator = false;
  TweenTransitions::TransitionAnimation fade;
  fade.transitionType = TweenTransitions::TransitionType::Fade;
  fade.animationFadeObject = engine::Handle<engine::CanvasGroup>(group);
  fade.openDuration = fade.closeDuration = Menu<>::fadeInTimeSeconds;
  menu->transitions.animations.push_back(fade);
  engine::Transform& root = go->transform();

  engine::RectTransform* zones = Box(root, "ZoneRow", {0.5f, 1}, {0, -190}, {960, 110});
  menu->zoneRow = zones;
  menu->makeZoneEntry = MakeZoneEntry;

  engine::RectTransform* header = Box(root, "ZoneHeader", {0, 1}, {440, -300}, {800, 80});
  menu->zoneHeaderRoot = &header->gameObject();
  menu->zoneCountryFlag = Fill(*Box(*header, "Flag", {0, 0.5f}, {40, 0}, {70, 50}), engine::Color::white());
  menu->zoneTitleLabel =
      Label(*header, "Title", {0.5f, 0.5f}, {-40, 0}, {520, 70}, 40, nullptr, engine::TextAnchor::MiddleLeft);
  menu->zoneTracksCompletedLabel = Label(*header, "TracksCompleted", {1, 0.5f}, {-60, 0}, {120, 70}, 36);

  // The carousel: entries laid side by side; the menu snaps the content to the chosen one.
  engine::RectTransform* view = Box(root, "TrackScroll", {0, 0.5f}, {680, -80}, {1280, 440});
  menu->trackScrollRoot = &view->gameObject();
  menu->trackScrollRectTransform = view;
  Fill(*view, {0, 0, 0, 0.01f}, true);
  view->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  scroll->inertia = false;
  scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  content->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, 440});
  scroll->content = content;
  menu->trackScroll = scroll;
  menu->trackScrollContentRoot = content;
  menu->makeTrackEntry = MakeTrackEntry;

  // A locked zone's preview shows the picture of its tracks' environment.
  const EnvironmentImages& environments = EnvironmentImages::Shipped();
  for (LevelEnvironmentType type :
       {LevelEnvironmentType::Forest, LevelEnvironmentType::Sweden, LevelEnvironmentType::Norway,
        LevelEnvironmentType::Forest, LevelEnvironmentType::Sweden, LevelEnvironmentType::Norway})
    menu->zonePreviewDefinitions.push_back({environments.GetSpriteForEnvironment(type), {}});

  // The panel over the carousel; its race button is the screen's one control for keys and pads.
  BuildTrackInfo(*menu, root);

  engine::GameObject* loading = Root(root, "LoadingZone");
  Label(loading->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {800, 100}, 48, "Glimra Menus/CareerMenu/LoadingTracks");
  loading->SetActive(false);
  menu->loadingZoneRoot = loading;
  engine::GameObject* error = Root(root, "Error");
  Label(error->transform(), "Label", {0.5f, 0.5f}, {0, 60}, {900, 100}, 40, "Glimra Menus/CareerMenu/LoadingFailed");
  engine::Button* retry = Button(error->transform(), "RetryButton", {0.5f, 0.5f}, {0, -80}, {320, 110}, kPrimarySprite,
                                 "Glimra Menus/CareerMenu/Retry", 44);
  retry->onClick.AddListener([menu] { menu->OnClickRetryLoadTracks(); });
  error->SetActive(false);
  menu->errorRoot = error;

  engine::GameObject* unlockedZone = Root(root, "NewZoneUnlocked");
  Label(unlockedZone->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {900, 140}, 72,
        "Glimra Menus/CareerMenu/NewZoneUnlocked");
  unlockedZone->SetActive(false);
  menu->newZoneUnlockedAnimation = unlockedZone;
  return go;
}

void RegisterTemplates() { UIResources::RegisterMenu<CareerMenu>(BuildCareerMenu); }

}  // namespace career
