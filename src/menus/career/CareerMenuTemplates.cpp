/*
 * Builds the World Tour screen as a tree of UI objects in code and ties its parts to the
 * components that run it. RegisterTemplates hands the builder to UIResources. The builder makes
 * the shell, hangs the zone row, header, carousel, information panel and state overlays on it, and
 * stores handles to them in CareerMenu and CareerMenuTrackInfo. Zone buttons and track entries are
 * not made here: the menu gets two functions to make them on demand. Siblings draw in creation
 * order, so the order of the calls decides what covers what. Pictures and texts that depend on a
 * zone or track start empty.
 */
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
#include "ui/framework/MenuShell.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"

namespace career {

namespace {

// Slightly see-through body colour of a track entry, lighter than the information panel's so that
// the two stand apart where they overlap.
constexpr engine::Color kPanel{0.1f, 0.22f, 0.38f, 0.95f};
// The race button is orange, as on the main menu.
constexpr const char* kPrimarySprite = "button_warning";
constexpr engine::Color kDark{0.03f, 0.08f, 0.15f, 0.85f};

// Makes a tappable sprite with its CareerTap on the same object, which is why the panel has to be
// a raycast target: without it the pointer would pass through. The click handler is left unset, so
// the caller must assign onClick on the returned tap.
CareerTap* Tap(engine::Transform& parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 position,
               engine::Vector2 size, const char* sprite, const char* term, float fontSize) {
  engine::RectTransform* rt =
      widgets::Box(parent, {.name = name, .anchor = anchor, .position = position, .size = size});
  widgets::Panel(*rt, {.sprite = sprite, .raycastTarget = true});
  auto* tap = rt->gameObject().AddComponent<CareerTap>();
  // A null term gives a button without a label. Otherwise the label box takes the button's full
  // size, so size has to leave room for the translated text at this font size.
  if (term)
    widgets::Label(*widgets::Box(*rt, {.name = "Label", .size = size}),
                   {.fontSize = fontSize, .bold = true, .term = term});
  return tap;
}

// Makes an empty child stretched over its whole parent. Boxes placed in it are therefore measured
// against the full screen, and one SetActive on the returned object shows or hides all of them
// together.
engine::GameObject* Root(engine::Transform& parent, const std::string& name) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->Stretch();
  return &rt->gameObject();
}

// Builds one entry with two levels: the outer rect keeps its place in the carousel, while
// everything but the glow hangs from ScaleRoot. Scaling ScaleRoot thus enlarges the card without
// changing the outer rect that the layout relies on. The entry comes back without zone, track or
// pictures; those are filled in through its own methods.
CareerMenuTrackEntry* MakeTrackEntry(engine::Transform& content) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject("TrackEntry", &content));
  // Anchored to the content's left edge with a centre pivot, so an entry's x is the distance from
  // that edge to the entry's middle. At x 150 a 300 wide entry starts exactly at the content's
  // edge.
  rt->SetAnchors({0, 0.5f}, {0, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({300, 380});
  auto* entry = rt->gameObject().AddComponent<CareerMenuTrackEntry>();
  engine::RectTransform* scale = widgets::Box(*rt, {.name = "ScaleRoot", .size = {300, 380}});
  entry->scaleRoot = scale;
  // Made before the background and 20 units larger both ways (320 x 400 against 300 x 380), so the
  // background covers its middle and a border of 10 units shows on each side.
  engine::RectTransform* rim = widgets::Box(*scale, {.name = "Rim", .size = {320, 400}});
  entry->rimBackground = widgets::Panel(*rim, {.sprite = "goal_claim_border"});
  entry->background = widgets::Panel(*widgets::Box(*scale, {.name = "Background", .size = {300, 380}}),
                                     {.sprite = "popup_panel", .color = kPanel});
  // The zone's country flag in both top corners.
  entry->leftBackgroundFlag = widgets::Panel(
      *widgets::Box(*scale, {.name = "LeftFlag", .anchor = {0, 1}, .position = {40, -40}, .size = {60, 40}}),
      {.sprite = nullptr});
  entry->rightBackgroundFlag = widgets::Panel(
      *widgets::Box(*scale, {.name = "RightFlag", .anchor = {1, 1}, .position = {-40, -40}, .size = {60, 40}}),
      {.sprite = nullptr});
  entry->trackNumberLabel = widgets::Label(
      *widgets::Box(*scale, {.name = "TrackNumber", .anchor = {0.5f, 1}, .position = {0, -50}, .size = {160, 60}}),
      {.fontSize = 44, .bold = true});
  entry->trackNameLabel =
      widgets::Label(*widgets::Box(*scale, {.name = "TrackName", .position = {0, 40}, .size = {280, 80}}),
                     {.fontSize = 30, .bold = true});
  engine::RectTransform* trophy = widgets::Box(*scale, {.name = "Trophy", .position = {0, -50}, .size = {90, 90}});
  entry->trophyBase = widgets::Panel(
      *widgets::Box(*scale, {.name = "TrophyBase", .position = {0, -50}, .size = {90, 90}}), {.sprite = nullptr});
  entry->trophy = widgets::Panel(*trophy, {.sprite = nullptr});
  entry->trophy->preserveAspect = entry->trophyBase->preserveAspect = true;
  engine::RectTransform* power =
      widgets::Box(*scale, {.name = "RecommendedPower", .anchor = {0.5f, 0}, .position = {0, 50}, .size = {200, 50}});
  // Holds the box, not the label, so switching this object off hides everything shown for the
  // recommended power.
  entry->recommendedPowerObject = &power->gameObject();
  entry->recommendedPowerLabel =
      widgets::Label(*widgets::Box(*power, {.name = "Label", .size = {200, 50}}), {.fontSize = 30, .bold = true});
  // The count and the checkmark are both children of this box, so hiding checkboxRoot hides both,
  // while checkmarkRoot switches the mark alone.
  engine::RectTransform* box =
      widgets::Box(*scale, {.name = "Checkbox", .anchor = {1, 0}, .position = {-50, 50}, .size = {80, 50}});
  entry->checkboxRoot = &box->gameObject();
  entry->completedChallengesLabel =
      widgets::Label(*widgets::Box(*box, {.name = "Count", .size = {80, 50}}), {.fontSize = 26, .bold = true});
  engine::RectTransform* mark = widgets::Box(*box, {.name = "Checkmark", .anchor = {1, 1}, .size = {30, 30}});
  widgets::Panel(*mark, {.sprite = "goal_checkmark"});
  entry->checkmarkRoot = &mark->gameObject();
  engine::RectTransform* glow = widgets::Box(*rt, {.name = "Glow", .size = {380, 460}});
  // The glow is created last but has to lie behind the card, so it moves to the front of the
  // sibling list. At 380 x 460 it reaches 40 units past the unscaled card on each side; without
  // this call it would be drawn over the card's texts.
  glow->SetAsFirstSibling();
  entry->glow = widgets::Panel(*glow, {.sprite = "goal_flare", .color = {1, 1, 1, 0.7f}});
  entry->glow->preserveAspect = true;
  return entry;
}

// Builds one zone button whose whole area is a single tap target. Children are made from back to
// front: lit tab, flag, country label, then the lock, which must stay last to be seen over the
// flag. The zone number and menu are set later by Init, so the button must not be tapped before
// that.
CareerMenuZoneEntry* MakeZoneEntry(engine::Transform& row) {
  engine::RectTransform* rt = widgets::Box(row, {.name = "ZoneEntry", .size = {130, 90}});
  auto* entry = rt->gameObject().AddComponent<CareerMenuZoneEntry>();
  // A tab: the selected one lit over it.
  widgets::Panel(*rt, {.sprite = "tab_off", .raycastTarget = true});
  // Five units larger than the 130 x 90 tab on each side, so the lit tab hides the unlit one
  // completely. It comes before the flag and label, which therefore stay visible on it.
  engine::RectTransform* selected = widgets::Box(*rt, {.name = "Selected", .size = {140, 100}});
  entry->selectedBackground = widgets::Panel(*selected, {.sprite = "tab_on"});
  // The flag over its country's id.
  entry->flag = widgets::Panel(*widgets::Box(*rt, {.name = "Flag", .position = {0, 12}, .size = {96, 60}}),
                               {.sprite = nullptr, .raycastTarget = true});
  entry->label = widgets::Label(*widgets::Box(*rt, {.name = "Country", .position = {0, -30}, .size = {120, 28}}),
                                {.fontSize = 24, .bold = true});
  // Readable on the selected entry's white too.
  entry->label->outlineWidth = 3;
  entry->label->outlineColor = {0.05f, 0.08f, 0.16f, 1};
  engine::RectTransform* lock =
      widgets::Box(*rt, {.name = "Lock", .anchor = {1, 0}, .position = {-16, 16}, .size = {32, 32}});
  widgets::Panel(*lock, {.sprite = "topbar_lock"});
  entry->lockRoot = &lock->gameObject();
  auto* tap = rt->gameObject().AddComponent<CareerTap>();
  entry->button = tap;
  // Capturing the raw entry pointer is sound because the tap sits on the entry's own object:
  // handler and entry are destroyed together.
  tap->onClick = [entry] { entry->OnClickSelectZone(); };
  return entry;
}

// Builds the information panel and fills the handles of CareerMenuTrackInfo. Three alternative
// bodies share one 500 x 360 area: the swipeable pages, the locked track and the locked zone's
// preview. The race button below them belongs to the panel itself, so it stays in place whichever
// body is shown. The button's highlight is stored in the menu instead, since the menu controls it.
void BuildTrackInfo(CareerMenu& menu, engine::Transform& root) {
  engine::RectTransform* holder =
      widgets::Box(root, {.name = "TrackInfo", .anchor = {1, 0.5f}, .position = {-300, -40}, .size = {520, 560}});
  auto* info = holder->gameObject().AddComponent<CareerMenuTrackInfo>();
  menu.trackInfo = info;
  // All visible parts hang from this inner box and not from the holder, so an animation can move
  // or scale the panel while the holder keeps its position on screen.
  engine::RectTransform* tween = widgets::Box(*holder, {.name = "TweenRoot", .size = {520, 560}});
  widgets::Panel(*tween, {.sprite = "popup_panel", .color = kDark});
  info->tweenRoot = tween;

  // The unlocked page set: details, rewards and boards as swipeable pages.
  engine::RectTransform* pages =
      widgets::Box(*tween, {.name = "Pages", .anchor = {0.5f, 1}, .position = {0, -200}, .size = {500, 360}});
  engine::GameObject* unlocked = &pages->gameObject();
  info->trackUnlockedRoot = unlocked;
  // An almost invisible image gives the page area a surface to drag on between the labels. The
  // mask on the same object clips the neighbouring pages, which lie outside the area until swiped
  // in.
  pages->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};
  pages->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = pages->gameObject().AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", pages));
  // Stretched over the full height and fixed to the left edge with a left pivot, so a wider
  // content grows to the right and the first page stays where it is.
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  scroll->content = content;
  info->pageScroll = pages->gameObject().AddComponent<engine::PageScrollView>();
  // The scroll view is a descendant of the object that carries info, so the captured pointer lasts
  // as long as the listener. The other handlers in this function rely on the same nesting.
  info->pageScroll->onPageChanged.AddListener([info](int page) { info->OnPageChanged(page); });
  // Makes a page exactly as large as the visible area, so one page fills it at a time. Keep this
  // size equal to that of the Pages box. No position is set here; that is left to the layout call
  // after the last page.
  auto page = [&content](const char* name) {
    engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, content));
    rt->SetSizeDelta({500, 360});
    return rt;
  };
  engine::RectTransform* details = page("Details");
  info->unlockedTrackNumberLabel = widgets::Label(
      *widgets::Box(*details, {.name = "TrackNumber", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {480, 50}}),
      {.fontSize = 40, .bold = true});
  info->unlockedCreatedByLabel = widgets::Label(
      *widgets::Box(*details, {.name = "CreatedBy", .anchor = {0.5f, 1}, .position = {0, -80}, .size = {480, 40}}),
      {.fontSize = 26, .bold = true});
  // The player's tier and power stand at a quarter of the row and the track's at three quarters, x
  // 120 and 360 of 480. This leaves the middle at 240 for the check or the cross, which share that
  // spot.
  engine::RectTransform* powerRow = widgets::Box(*details, {.name = "Power", .position = {0, 10}, .size = {480, 120}});
  info->playerSledTierText = widgets::Label(
      *widgets::Box(*powerRow, {.name = "PlayerTier", .anchor = {0.25f, 1}, .position = {0, -25}, .size = {200, 40}}),
      {.fontSize = 28, .bold = true});
  info->playerSledPowerText = widgets::Label(
      *widgets::Box(*powerRow, {.name = "PlayerPower", .anchor = {0.25f, 0}, .position = {0, 30}, .size = {200, 50}}),
      {.fontSize = 36, .bold = true});
  info->trackSledTierText = widgets::Label(
      *widgets::Box(*powerRow, {.name = "TrackTier", .anchor = {0.75f, 1}, .position = {0, -25}, .size = {200, 40}}),
      {.fontSize = 28, .bold = true});
  info->trackSledPowerText = widgets::Label(
      *widgets::Box(*powerRow, {.name = "TrackPower", .anchor = {0.75f, 0}, .position = {0, 30}, .size = {200, 50}}),
      {.fontSize = 36, .bold = true});
  // Between the two powers: a check when the player's sled is strong enough, a cross when not.
  info->playerSledPowerGreen = &widgets::Box(*powerRow, {.name = "PowerGreen", .size = {44, 44}})->gameObject();
  widgets::Panel(*engine::AsRect(info->playerSledPowerGreen->transform()), {.sprite = "mark_check"});
  info->playerSledPowerRed = &widgets::Box(*powerRow, {.name = "PowerRed", .size = {44, 44}})->gameObject();
  widgets::Panel(*engine::AsRect(info->playerSledPowerRed->transform()), {.sprite = "mark_cross"});
  engine::RectTransform* obstacles =
      widgets::Box(*details, {.name = "Obstacles", .anchor = {0.5f, 0}, .position = {0, 50}, .size = {480, 60}});
  // Puts the whole row under one alpha, so the obstacle labels can be faded together without
  // touching each one.
  info->trackObstaclesCanvasGroup = obstacles->gameObject().AddComponent<engine::CanvasGroup>();
  // The names and the slots below are matched by index, so both lists need the same order, and a
  // new kind also needs the loop's count raised. The labels stand at x 60, 180, 300 and 420 in a
  // 480 wide row; being 110 wide they leave gaps of 10, and a fifth would not fit.
  const char* kinds[] = {"Ice", "PowderSnow", "Ramp", "Water"};
  engine::Handle<engine::GameObject>* slots[] = {&info->trackObstacleIceObject, &info->trackObstaclePowderSnowObject,
                                                 &info->trackObstacleRampObject, &info->trackObstacleWaterObject};
  for (int i = 0; i < 4; ++i) {
    engine::Text* t = widgets::Label(
        *widgets::Box(*obstacles,
                      {.name = kinds[i], .anchor = {0, 0.5f}, .position = {60.0f + i * 120.0f, 0}, .size = {110, 50}}),
        {.fontSize = 22, .bold = true});
    t->SetText(kinds[i]);
    *slots[i] = &t->gameObject();
  }

  engine::RectTransform* rewards = page("Rewards");
  engine::RectTransform* challenges =
      widgets::Box(*rewards, {.name = "Challenges", .anchor = {0.5f, 1}, .position = {0, -90}, .size = {480, 160}});
  info->challengesRoot = &challenges->gameObject();
  // Fills the displays that info already holds, so their number decides the number of rows. Rows
  // are 80 apart: the first two stand at y -40 and -120, which uses up the 160 high box, and a
  // third at -200 would fall below it.
  for (size_t i = 0; i < info->challengeDisplays.size(); ++i) {
    auto& d = info->challengeDisplays[i];
    engine::RectTransform* row = widgets::Box(*challenges, {.name = "Challenge" + std::to_string(i + 1),
                                                            .anchor = {0.5f, 1},
                                                            .position = {0, -40.0f - 80.0f * i},
                                                            .size = {480, 70}});
    d.root = &row->gameObject();
    engine::RectTransform* iconBox =
        widgets::Box(*row, {.name = "Icon", .anchor = {0, 0.5f}, .position = {35, 0}, .size = {60, 60}});
    auto* icon = iconBox->gameObject().AddComponent<ChallengeIcon>();
    icon->image = widgets::Panel(*iconBox, {.sprite = nullptr});
    icon->image->preserveAspect = true;
    // Only the address of the shipped icon table is kept, so the table has to outlive the panel.
    icon->icons = &ChallengeIconsManager::Shipped();
    d.icon = icon;
    d.descriptionLabel =
        widgets::Label(*widgets::Box(*row, {.name = "Description", .position = {10, 0}, .size = {300, 60}}),
                       {.fontSize = 22, .bold = true});
    d.rewardText = widgets::Label(
        *widgets::Box(*row, {.name = "Reward", .anchor = {1, 0.5f}, .position = {-50, 0}, .size = {100, 60}}),
        {.fontSize = 22, .bold = true});
    // Takes the same spot as the reward text and is drawn over it, so a row should show either the
    // reward or the mark.
    engine::RectTransform* mark =
        widgets::Box(*row, {.name = "Done", .anchor = {1, 0.5f}, .position = {-50, 0}, .size = {40, 40}});
    widgets::Panel(*mark, {.sprite = "goal_checkmark"});
    d.checkmarkRoot = &mark->gameObject();
  }
  // Spreads the rewards around the page's middle: x is -160, 0 and 160 for the first three, and a
  // width of 150 leaves gaps of 10. The spacing suits three; a fourth at 320 would lie outside the
  // 500 wide page.
  for (size_t p = 0; p < info->placementRewards.size(); ++p)
    info->placementRewards[p] =
        widgets::Label(*widgets::Box(*rewards, {.name = "PlacementReward" + std::to_string(p + 1),
                                                .anchor = {0.5f, 0},
                                                .position = {-160.0f + 160.0f * p, 60},
                                                .size = {150, 50}}),
                       {.fontSize = 24, .bold = true});

  engine::RectTransform* boards = page("Boards");
  // Builds one board row with name, time and watch button, and writes its handles into the given
  // score. The click handler is not set here because the two rows call different methods; it has
  // to be assigned after this returns, once watchButton exists.
  auto score = [&boards](CareerMenuTrackInfo::Score& s, const char* name, float y) {
    engine::RectTransform* row =
        widgets::Box(*boards, {.name = name, .anchor = {0.5f, 1}, .position = {0, y}, .size = {480, 80}});
    s.root = &row->gameObject();
    s.usernameLabel = widgets::Label(
        *widgets::Box(*row, {.name = "Name", .anchor = {0, 0.5f}, .position = {130, 0}, .size = {240, 60}}),
        {.fontSize = 26, .bold = true});
    s.timeLabel = widgets::Label(
        *widgets::Box(*row, {.name = "Time", .anchor = {1, 0.5f}, .position = {-170, 0}, .size = {140, 60}}),
        {.fontSize = 26, .bold = true});
    s.watchButton = Tap(*row, std::string(name) + "Watch", {1, 0.5f}, {-50, 0}, {80, 60}, "button_secondary",
                        "Glimra Menus/CareerMenu/Watch", 20);
  };
  score(info->playerScore, "PlayerScore", -60);
  score(info->worldRecordScore, "WorldRecordScore", -160);
  info->playerScore.watchButton->onClick = [info] { info->OnClickWatchPersonalBest(); };
  info->worldRecordScore.watchButton->onClick = [info] { info->OnClickWatchBoardLeader(); };
  // Stands at the same height as the world record row, y -160, so the text takes the row's place
  // while the leader is being fetched.
  engine::Text* loading = widgets::Label(
      *widgets::Box(*boards,
                    {.name = "WorldRecordLoading", .anchor = {0.5f, 1}, .position = {0, -160}, .size = {300, 60}}),
      {.fontSize = 24, .bold = true, .term = "Glimra Menus/CareerMenu/LoadingLeader"});
  info->worldRecordLoadingRoot = &loading->gameObject();
  info->worldRecordLoadedRoot =
      &widgets::Box(*boards,
                    {.name = "WorldRecordLoaded", .anchor = {0.5f, 1}, .position = {0, -160}, .size = {10, 10}})
           ->gameObject();
  // The on and off buttons share one position and size. The off button is made later and would
  // cover the other, so one of them has to be hidden for the right one to take the tap.
  info->nitroOnButton =
      Tap(*boards, "NitroOn", {0.5f, 0}, {0, 50}, {200, 60}, "button_secondary", "Glimra Menus/CareerMenu/NitroOn", 24);
  info->nitroOffButton = Tap(*boards, "NitroOff", {0.5f, 0}, {0, 50}, {200, 60}, "button_secondary",
                             "Glimra Menus/CareerMenu/NitroOff", 24);
  info->nitroOnButton->onClick = [info] { info->OnClickNitroOn(); };
  info->nitroOffButton->onClick = [info] { info->OnClickNitroOff(); };
  for (engine::RectTransform* rt : {details, rewards, boards}) rt->SetParent(content, false);
  // Has to come after the last page is in the content: a page added later would not be part of
  // this layout pass.
  info->pageScroll->UpdateLayout();

  // The locked track and the locked zone's preview.
  engine::RectTransform* locked =
      widgets::Box(*tween, {.name = "TrackLocked", .anchor = {0.5f, 1}, .position = {0, -200}, .size = {500, 360}});
  info->trackLockedRoot = &locked->gameObject();
  info->lockedTrackNumberLabel = widgets::Label(
      *widgets::Box(*locked, {.name = "TrackNumber", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {480, 50}}),
      {.fontSize = 40, .bold = true});
  info->lockedCreatedByLabel = widgets::Label(
      *widgets::Box(*locked, {.name = "CreatedBy", .anchor = {0.5f, 1}, .position = {0, -80}, .size = {480, 40}}),
      {.fontSize = 26, .bold = true});
  info->lockedLabel =
      widgets::Label(*widgets::Box(*locked, {.name = "Locked", .size = {480, 60}}), {.fontSize = 30, .bold = true});
  engine::RectTransform* preview =
      widgets::Box(*tween, {.name = "ZonePreview", .anchor = {0.5f, 1}, .position = {0, -200}, .size = {500, 360}});
  info->zonePreviewRoot = &preview->gameObject();
  info->zoneNumberLabel = widgets::Label(
      *widgets::Box(*preview, {.name = "ZoneNumber", .anchor = {0.5f, 1}, .position = {0, -30}, .size = {480, 50}}),
      {.fontSize = 40, .bold = true});
  info->zoneCountryLabel = widgets::Label(
      *widgets::Box(*preview, {.name = "ZoneCountry", .anchor = {0.5f, 1}, .position = {0, -80}, .size = {480, 40}}),
      {.fontSize = 30, .bold = true});
  info->teaserImage = widgets::Panel(
      *widgets::Box(*preview, {.name = "Teaser", .position = {0, -30}, .size = {320, 160}}), {.sprite = nullptr});
  info->featureLabelRoot =
      &widgets::Box(*preview, {.name = "Features", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {460, 60}})
           ->gameObject();
  info->symbolPanelRoot =
      widgets::Box(*preview, {.name = "Symbols", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {460, 60}});
  // Only the unlocked pages start active. The three bodies occupy the same area, so whoever
  // switches one on must switch the other two off or they draw over each other.
  for (auto* go : {info->trackLockedRoot.Get(), info->zonePreviewRoot.Get()}) go->SetActive(false);

  // The race button last of the panel, its pulsing highlight behind it.
  engine::RectTransform* highlight = widgets::Box(
      *tween, {.name = "RaceButtonHighlight", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {400, 150}});
  // Centred on the same point as the race button but 400 x 150 against its 360 x 120, so a rim of
  // 20 units at the sides and 15 above and below shows around it.
  menu.raceButtonHighlight = widgets::Panel(*highlight, {.sprite = "glow", .color = {1, 0.85f, 0.4f, 1}});
  highlight->gameObject().SetActive(false);
  engine::Button* race = widgets::Button(
      *tween, {.box = {.name = "RaceButton", .anchor = {0.5f, 0}, .position = {0, 80}, .size = {360, 120}},
               .panel = {.sprite = kPrimarySprite, .raycastTarget = true},
               .label = {.fontSize = 52, .bold = true, .term = "Glimra Menus/CareerMenu/Race"}});
  info->raceButton = race;
  race->onClick.AddListener([info] { info->OnClickRace(); });
}

}  // namespace

// Builds the menu under the shell's object and returns that object. Loading, error and new zone
// overlays are switched off as they are made, which agrees with the menu's starting state of
// Tracks. A new part should be inserted where its drawing order belongs, and its handle set before
// the function returns.
engine::Handle<engine::GameObject> BuildCareerMenu() {
  MenuShell<CareerMenu> shell({.tint = engine::Color{0.03f, 0.08f, 0.15f, 0.55f}});
  engine::Handle<engine::GameObject> go = shell.go;
  CareerMenu* menu = shell.menu;
  engine::Transform& root = go->transform();

  // Six buttons of 130 take 780 of the 960 width, which leaves 180 for the gaps and for the
  // slightly larger lit tab.
  engine::RectTransform* zones =
      widgets::Box(root, {.name = "ZoneRow", .anchor = {0.5f, 1}, .position = {0, -190}, .size = {960, 110}});
  menu->zoneRow = zones;
  // A plain function without captured state, like the one for track entries below, so the menu can
  // call it at any time after this builder has returned. Each call makes a new object under the
  // given parent.
  menu->makeZoneEntry = MakeZoneEntry;

  engine::RectTransform* header =
      widgets::Box(root, {.name = "ZoneHeader", .anchor = {0, 1}, .position = {440, -300}, .size = {800, 80}});
  menu->zoneHeaderRoot = &header->gameObject();
  menu->zoneCountryFlag = widgets::Panel(
      *widgets::Box(*header, {.name = "Flag", .anchor = {0, 0.5f}, .position = {40, 0}, .size = {70, 50}}),
      {.sprite = nullptr});
  menu->zoneTitleLabel =
      widgets::Label(*widgets::Box(*header, {.name = "Title", .position = {-40, 0}, .size = {520, 70}}),
                     {.fontSize = 40, .alignment = engine::TextAnchor::MiddleLeft, .bold = true});
  menu->zoneTracksCompletedLabel = widgets::Label(
      *widgets::Box(*header, {.name = "TracksCompleted", .anchor = {1, 0.5f}, .position = {-60, 0}, .size = {120, 70}}),
      {.fontSize = 36, .bold = true});

  // The carousel: entries laid side by side; the menu snaps the content to the chosen one.
  engine::RectTransform* view =
      widgets::Box(root, {.name = "TrackScroll", .anchor = {0, 0.5f}, .position = {680, -80}, .size = {1280, 440}});
  menu->trackScrollRoot = &view->gameObject();
  menu->trackScrollRectTransform = view;
  // Nearly transparent, but it makes the whole 1280 x 440 view a surface for drags, including the
  // gaps between entries and the empty space beside the first and last one.
  widgets::Panel(*view, {.sprite = nullptr, .color = {0, 0, 0, 0.01f}, .raycastTarget = true});
  view->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  // With inertia off and movement unrestricted, the scroll rect neither coasts on after a drag nor
  // pulls the content back, so the menu's own snapping has the last word. Clamped or elastic
  // movement would work against it at the ends, where centring the first or last entry leaves half
  // the view empty.
  scroll->inertia = false;
  scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
  engine::RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
  // The content's left edge sits at the view's centre when its x is 0. To centre an entry, the
  // content moves to minus the entry's x: an entry at 150 needs the content at -150.
  content->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  content->SetPivot({0, 0.5f});
  // The width can stay 0 because entries are anchored to the left edge and their positions do not
  // depend on it.
  content->SetSizeDelta({0, 440});
  scroll->content = content;
  menu->trackScroll = scroll;
  menu->trackScrollContentRoot = content;
  menu->makeTrackEntry = MakeTrackEntry;

  // A locked zone's preview shows the picture of its tracks' environment.
  const EnvironmentImages& environments = EnvironmentImages::Shipped();
  // The position in the list stands for the zone, so the entries must stay in zone order and match
  // zoneCount, which is 6. The three environments repeat, giving the third and the sixth the same
  // picture. The symbol lists are left empty.
  for (LevelEnvironmentType type :
       {LevelEnvironmentType::Forest, LevelEnvironmentType::Sweden, LevelEnvironmentType::Norway,
        LevelEnvironmentType::Forest, LevelEnvironmentType::Sweden, LevelEnvironmentType::Norway})
    menu->zonePreviewDefinitions.push_back({environments.GetSpriteForEnvironment(type), {}});

  // The panel over the carousel; its race button is the screen's one control for keys and pads.
  BuildTrackInfo(*menu, root);

  engine::GameObject* loading = Root(root, "LoadingZone");
  widgets::Label(*widgets::Box(loading->transform(), {.name = "Label", .size = {800, 100}}),
                 {.fontSize = 48, .bold = true, .term = "Glimra Menus/CareerMenu/LoadingTracks"});
  loading->SetActive(false);
  menu->loadingZoneRoot = loading;
  engine::GameObject* error = Root(root, "Error");
  widgets::Label(*widgets::Box(error->transform(), {.name = "Label", .position = {0, 60}, .size = {900, 100}}),
                 {.fontSize = 40, .bold = true, .term = "Glimra Menus/CareerMenu/LoadingFailed"});
  engine::Button* retry = widgets::Button(
      error->transform(), {.box = {.name = "RetryButton", .position = {0, -80}, .size = {320, 110}},
                           .panel = {.sprite = kPrimarySprite, .raycastTarget = true},
                           .label = {.fontSize = 44, .bold = true, .term = "Glimra Menus/CareerMenu/Retry"}});
  retry->onClick.AddListener([menu] { menu->OnClickRetryLoadTracks(); });
  error->SetActive(false);
  menu->errorRoot = error;

  // Made last, so its text is drawn over the other parts built here, the information panel
  // included. It stays hidden until it is switched on through newZoneUnlockedAnimation.
  engine::GameObject* unlockedZone = Root(root, "NewZoneUnlocked");
  widgets::Label(*widgets::Box(unlockedZone->transform(), {.name = "Label", .size = {900, 140}}),
                 {.fontSize = 72, .bold = true, .term = "Glimra Menus/CareerMenu/NewZoneUnlocked"});
  unlockedZone->SetActive(false);
  menu->newZoneUnlockedAnimation = unlockedZone;
  return go;
}

// Passes the function and not a finished tree, so this has to run before UIResources can make a
// CareerMenu.
void RegisterTemplates() { UIResources::RegisterMenu<CareerMenu>(BuildCareerMenu); }

}  // namespace career
