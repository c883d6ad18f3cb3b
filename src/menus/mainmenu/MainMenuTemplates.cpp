/*
 * Builds the object trees of the main menu and the game mode hub and registers both builders with
 * UIResources. Each builder gets a shell from MenuRoot, hangs boxes, images and buttons under its
 * root, stores handles to the parts in the menu's fields and routes clicks to the menu's OnClick
 * methods. Later siblings are drawn over earlier ones, and in the hub's strip the order of
 * creation is also the order of the cards, so the sequence of statements is part of the layout.
 * Missing sprites are tolerated: Button falls back to a coloured panel and Mark hides its picture.
 */
#include "menus/mainmenu/MainMenuTemplates.h"

#include <memory>
#include <string_view>

#include "core/Application.h"
#include "core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteAtlasFile.h"
#include "engine/ui/Text.h"
#include "menus/garage/MainMenuModsButton.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/offers/MainMenuStoreButton.h"
#include "menus/offers/StoreOfferMainMenuDisplay.h"
#include "menus/offers/StoreOfferMainMenuFolder.h"
#include "menus/offers/StoreOfferScrollerController.h"
#include "menus/RegisterMenuStandins.h"
#include "ui/framework/UIResources.h"
#include "ui/framework/MenuShell.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/SidewaysScroll.h"
#include "ui/widgets/WidgetArt.h"

namespace mainmenu {

namespace {

// The race button and the career card are orange ("button_warning"), the others blue.
constexpr engine::Color kPrimary{0.98f, 0.62f, 0.12f, 1};
// Button compares its sprite argument with this name by content to choose the fallback colour, so
// a renamed sprite has to be changed here and not at the call.
constexpr const char* kPrimarySprite = "button_warning";
constexpr const char* kSecondarySprite = "button_secondary";
constexpr engine::Color kCard{0.1f, 0.22f, 0.38f, 0.95f};
constexpr engine::Color kLocked{0.2f, 0.22f, 0.26f, 0.95f};

// The interface's sprites (glimra-uiart); none when the content lacks them.
engine::SpriteRef Sprite(const std::string& name) { return widgets::FrameworkSprite(name); }

// Labels keep off their box's edges.
constexpr widgets::Insets kLabelInsets{16, 8, 16, 8};
const widgets::BoxDef kLabelBox{.name = "Label", .stretch = kLabelInsets};

// The snowfall tile (glimra-uiart's "flakes"), drawn repeated; none when the content lacks it.
engine::TextureRef FlakesTile() {
  // The static's initialiser runs once, and a failure is kept as well: a missing file gives one
  // warning and an empty reference for the rest of the run, with no second attempt.
  static engine::TextureRef tile = [] {
    auto loaded = engine::LoadImageFile(engine::Application::ContentPath() + "/UI/Tiles/flakes.png");
    if (!loaded) {
      engine::Log::Warning("Game mode menu: " + loaded.error());
      return engine::TextureRef{};
    }
    engine::TextureRef t = std::move(loaded).value();
    // The sprite made from this tile reaches beyond the texture's edges, so its texture
    // coordinates go past 1. Without Repeat the area outside the first tile would not show flakes.
    t->SetWrapMode(engine::TextureWrapMode::Repeat);
    return t;
  }();
  return tile;
}

// The tile repeated over a 1920x1080 screen at its own size: a sprite larger than its texture.
engine::SpriteRef SnowfallSprite() {
  // Built on the first call and shared by both snow panels. An empty tile gives an empty sprite,
  // which is kept too.
  static engine::SpriteRef sprite = [] {
    engine::TextureRef tile = FlakesTile();
    if (!tile) return engine::SpriteRef{};
    auto s = std::make_shared<engine::Sprite>();
    s->name = "flakes";
    s->texture = tile;
    // The rectangle counts texture pixels, so the tile's size sets the number of repeats: a tile
    // of 480 by 480 pixels would appear 4 times across and 2.25 times down.
    s->rect = {0, 0, 1920, 1080};
    return engine::SpriteRef(std::move(s));
  }();
  return sprite;
}

// A picture of the atlas in a box of its own that takes no pointers (kept to its aspect), hidden
// when the content lacks it.
engine::Image* Mark(engine::Transform& parent, const widgets::BoxDef& box, const char* sprite) {
  // The box is made even when the sprite is missing and is then merely inactive. The returned
  // image is therefore there in both cases, and the sibling order of the parent does not depend on
  // the content.
  engine::RectTransform* rt = widgets::Box(parent, box);
  engine::Image* image = widgets::Panel(*rt, {.sprite = sprite});
  image->preserveAspect = true;
  if (!image->sprite) rt->gameObject().SetActive(false);
  return image;
}

// Makes a button with a bold label from a localisation term. `label`, when given, receives the
// text object for further styling; `mark`, when given and present in the content, adds a picture
// on the left.
engine::Button* Button(engine::Transform& parent, const widgets::BoxDef& box, const char* term, const char* sprite,
                       float fontSize, engine::Text** label = nullptr, const char* mark = nullptr) {
  // Without the sprites, a plain panel in the sprite's colour.
  const bool primary = std::string_view(sprite) == kPrimarySprite;
  // White leaves the sprite's own colours as they are. Without the sprite the tint is the whole
  // look: orange for kPrimarySprite, blue for any other name.
  const engine::Color tint = Sprite(sprite) ? engine::Color::white()
                             : primary      ? kPrimary
                                            : engine::Color{0.18f, 0.42f, 0.75f, 1};
  engine::Text* text = nullptr;
  engine::Button* button = widgets::Button(parent,
                                           {.box = box,
                                            .panel = {.sprite = sprite, .color = tint, .raycastTarget = true},
                                            .label = {.fontSize = fontSize, .bold = true, .term = term},
                                            .labelInsets = kLabelInsets},
                                           &text);
  // The sprite is checked first so that a button without its picture keeps the label over its full
  // width instead of leaving a gap on the left.
  if (mark && Sprite(mark)) {
    // The mark at the left, the label in the rest.
    const float side = box.size.y * 0.5f;
    // Everything scales with the button's height. At 240 high the mark is 120 wide and centred 108
    // from the left edge, so it covers 48 to 168, and the label below starts at 180.
    Mark(button->transform(),
         {.name = "Mark", .anchor = {0, 0.5f}, .position = {box.size.y * 0.45f, 0}, .size = {side, side}}, mark);
    engine::AsRect(text->gameObject())->Stretch(box.size.y * 0.75f, 8, 8, 8);
  }
  if (label) *label = text;
  return button;
}

// Makes the shell for a menu type, hands its object out through `go` and returns the menu
// component, which the builder then fills in.
template <class T>
T* MenuRoot(engine::Handle<engine::GameObject>& go) {
  MenuShell<T> shell;
  go = shell.go;
  return shell.menu;
}

// A card of the hub's strip: sized for the row, its button over the whole card.
template <class Card>
Card* AddCard(engine::Transform& content, const std::string& name, const char* term, engine::Color tint,
              const char* picture = nullptr) {
  // Card has to be a component with `button`, `title` and `status` handles, as they are set here.
  // The children are made in the order Title, Picture (if asked for), Status, and the event cards
  // rely on those positions.
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &content));
  // The size is given twice, as the rectangle and as the layout's preferred size. The hub's row
  // does not resize its children, so the two should be changed together.
  rt->SetSizeDelta({520, 640});
  auto* element = rt->gameObject().AddComponent<engine::LayoutElement>();
  element->preferredWidth = 520;
  element->preferredHeight = 640;
  // The panel takes the pointer for the button added to the same object. The pictures laid over it
  // do not, so a tap on them still reaches the card.
  widgets::Panel(*rt, {.sprite = "popup_panel", .color = tint, .raycastTarget = true});
  auto* card = rt->gameObject().AddComponent<Card>();
  card->button = engine::Handle<engine::Button>(rt->gameObject().AddComponent<engine::Button>());
  engine::RectTransform* title =
      widgets::Box(*rt, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -90}, .size = {480, 140}});
  card->title = engine::Handle<engine::Text>(
      widgets::Label(*widgets::Box(*title, kLabelBox), {.fontSize = 56, .bold = true, .term = term}));
  if (picture) Mark(*rt, {.name = "Picture", .position = {0, 10}, .size = {448, 280}}, picture);
  engine::RectTransform* status =
      widgets::Box(*rt, {.name = "Status", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {480, 100}});
  card->status =
      engine::Handle<engine::Text>(widgets::Label(*widgets::Box(*status, kLabelBox), {.fontSize = 40, .bold = true}));
  return card;
}

}  // namespace

// The listeners below capture the menu as a raw pointer. Their buttons hang under the menu's own
// root, and must not be moved to a place where they could outlive it.
engine::Handle<engine::GameObject> BuildMainMenu() {
  engine::Handle<engine::GameObject> go;
  MainMenu* menu = MenuRoot<MainMenu>(go);
  engine::Transform& root = go->transform();

  // The race button: large, bottom right, the first control for the keys and pads. Its glow is
  // a sibling drawn behind it.
  engine::RectTransform* glow =
      widgets::Box(root, {.name = "RaceButtonGlow", .anchor = {1, 0}, .position = {-360, 190}, .size = {720, 330}});
  auto* glowImage = glow->gameObject().AddComponent<engine::Image>();
  glowImage->sprite = Sprite("glow");
  glowImage->color = {1, 0.85f, 0.4f, 1};
  // The glow is 120 wider and 90 higher than the button. If it took pointers, its rim would catch
  // taps meant for what lies behind the menu.
  glowImage->raycastTarget = false;
  glow->gameObject().SetActive(false);
  engine::Text* raceLabel = nullptr;
  engine::Button* race =
      Button(root, {.name = "RaceButton", .anchor = {1, 0}, .position = {-360, 190}, .size = {600, 240}},
             "Menu/MainMenu/Race", kPrimarySprite, 96, &raceLabel, "mainmenu_race");
  // The Button helper has no parameter for the label's colour, so the dark grey is set afterwards
  // through the text it handed back.
  raceLabel->color = {0.3f, 0.3f, 0.3f, 1};
  menu->playButton = engine::Handle<engine::Button>(race);
  menu->playButtonGlow = engine::Handle<engine::Image>(glowImage);
  menu->playText = engine::Handle<engine::Text>(raceLabel);
  race->onClick.AddListener([menu] { menu->OnClickSelectGameMode(); });

  // The rewarded-advert widget, shown while the server time is known.
  engine::RectTransform* widget =
      widgets::Box(root, {.name = "RewardedAdsWidget", .anchor = {0, 0}, .position = {250, 150}, .size = {380, 150}});
  auto* ads = widget->gameObject().AddComponent<MainMenuRewardedAdsWidget>();
  // This builder takes finished text and not a term, so the label holds the translation valid at
  // the moment of building.
  auto claim = WidgetTemplates::BuildNormalizedButton(*widget, "RewardedAdButton",
                                                      LocalizationManager::GetTranslation("Menu/MainMenu/RewardedAd"),
                                                      NormalizedButton::Status::Positive, {380, 110});
  // Moved up by 20, the button of height 110 leaves the lowest 40 of the 150 high widget to the
  // countdown, which is centred at -55.
  engine::AsRect(claim.button->gameObject())->SetAnchoredPosition({0, 20});
  ads->claimButton = engine::Handle<NormalizedButton>(claim.button);
  claim.button->onClick.AddListener([menu] { menu->OnClickRewardedAdPopup(); });
  ads->countdownTimer = engine::Handle<engine::Text>(
      widgets::Label(*widgets::Box(*widget, {.name = "RewardedAdCountdown", .position = {0, -55}, .size = {380, 40}}),
                     {.fontSize = 28}));
  widget->gameObject().SetActive(false);
  menu->mainMenuRewardedAdsWidget = engine::Handle<MainMenuRewardedAdsWidget>(ads);

  // The switched-off features.
  Button(root, {.name = "BattlePassButton", .anchor = {0, 0.5f}, .position = {250, 80}, .size = {440, 140}},
         "Menu/MainMenu/BattlePass", kSecondarySprite, 44, nullptr, "mainmenu_battlepass")
      ->onClick.AddListener([menu] { menu->OnClickBattlePass(); });
  Button(root, {.name = "EventBannerButton", .anchor = {0, 0.5f}, .position = {250, -100}, .size = {440, 140}},
         "Menu/MainMenu/Events", kSecondarySprite, 44, nullptr, "mainmenu_events")
      ->onClick.AddListener([menu] { menu->OnClickEventBanner(); });
  // No mark is passed, so the label keeps the usual insets. The left column is tight: on a canvas
  // 1080 high this button ends 310 below the middle and the advert widget starts at 315.
  Button(root, {.name = "SkillSchoolButton", .anchor = {0, 0.5f}, .position = {250, -250}, .size = {440, 120}},
         "Menu/MainMenu/SkillSchool", kSecondarySprite, 44)
      ->onClick.AddListener([menu] { menu->OnClickSkillSchool(); });
  // Bottom centre, left of the race button: the store's shelf holds the right side.
  MainMenuModsButton::Make(root, {-830, -365});

  // The store's entries: the button under the top bar's right end, two offers along the top,
  // the large gold pack's shelf on the right.
  menu->storeButton = engine::Handle<MainMenuStoreButton>(MainMenuStoreButton::Make(root, {-190, -200}));
  menu->storeOfferDisplay = engine::Handle<StoreOfferMainMenuDisplay>(StoreOfferMainMenuDisplay::Make(root, {80, 230}));
  menu->storeOfferShelf = engine::Handle<MainMenuStoreOfferShelf>(MainMenuStoreOfferShelf::Make(root, {-260, 30}));
  // Under the two offers, between the left column and the shelf (clear of both also with a notch
  // on the left): the carousel, then the folder.
  menu->storeOfferCarousel =
      engine::Handle<StoreOfferScrollerController>(StoreOfferScrollerController::Make(root, {-225, -85}, {390, 290}));
  menu->storeOfferFolder =
      engine::Handle<StoreOfferMainMenuFolder>(StoreOfferMainMenuFolder::Make(root, {200, -80}, {420, 280}));
  return go;
}

// The layers from back to front are the tinted root, the rear snow, the strip of cards, the
// new-events title and the front snow. Moving a block changes what covers what.
engine::Handle<engine::GameObject> BuildGameModeMenu() {
  engine::Handle<engine::GameObject> go;
  GameModeMenu* menu = MenuRoot<GameModeMenu>(go);
  engine::Transform& root = go->transform();
  // At 0.55 opacity this darkens what is behind the hub without hiding it.
  go->AddComponent<engine::Image>()->color = {0.03f, 0.08f, 0.15f, 0.55f};
  go->AddComponent<engine::PlainColour>();

  // The snow panels behind and in front of the cards, each with its own copy of the material.
  auto snowPanel = [&root](const char* name, float alpha) {
    engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &root));
    rt->Stretch();
    auto* image = rt->gameObject().AddComponent<engine::Image>();
    image->sprite = SnowfallSprite();
    image->color = {1, 1, 1, alpha};
    // The front panel covers the whole screen above the cards. As a pointer target it would
    // swallow their taps and drags.
    image->raycastTarget = false;
    return image;
  };
  // A clone, so that changes to the snow's material do not reach the rest of the interface, which
  // shares the default one. Without a default material the reference stays empty.
  menu->snowPanelMaterial = engine::DefaultUIMaterial() ? engine::DefaultUIMaterial()->Clone() : engine::MaterialRef{};
  menu->snowPanelBg = engine::Handle<engine::Image>(snowPanel("SnowPanelBg", 0.15f));

  // The strip.
  engine::RectTransform* view = engine::AsRect(*engine::CreateUIObject("Scroll", &root));
  // On a canvas 1080 high the insets leave 760, enough for cards of 640 plus the row's padding of
  // 40 above and below, 720 in all.
  view->Stretch(40, 120, 40, 200);
  engine::ScrollRect* scroll = widgets::SidewaysScroll(*view);
  engine::RectTransform* content = scroll->content;
  auto* row = content->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 40;
  row->padding = {40, 40, 40, 40};
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  // The row only places the cards. With control or forced expansion on, it could stretch them or
  // widen the gaps when few are shown.
  row->childControlWidth = row->childControlHeight = false;
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  // Makes the content as wide as its cards, which gives the strip something to scroll. Three cards
  // take 40 + 3 * 520 + 2 * 40 + 40 = 1720 and fit the 1840 of a 1920 wide canvas; a fourth makes
  // it 2280.
  content->gameObject().AddComponent<engine::ContentSizeFitter>()->horizontalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  menu->scroll = engine::Handle<engine::ScrollRect>(scroll);

  // The career card first: the keys' and pads' first control.
  WorldTourCard* career =
      AddCard<WorldTourCard>(*content, "CareerCard", "Menu/GameModeMenu/Career", kPrimary, "hub_career");
  // 40 larger than the card both ways, for a rim of 20 on each side. Unlike the race button's glow
  // it is a child, so it is drawn over the card's panel, title, picture and status.
  engine::RectTransform* highlight = widgets::Box(career->transform(), {.name = "CareerHighlight", .size = {560, 680}});
  auto* highlightImage = highlight->gameObject().AddComponent<engine::Image>();
  highlightImage->sprite = Sprite("glow");
  highlightImage->raycastTarget = false;
  highlight->gameObject().SetActive(false);
  menu->careerHighlight = engine::Handle<engine::Image>(highlightImage);
  menu->worldTourCard = engine::Handle<WorldTourCard>(career);
  // Between the picture and the status: how much of the zone is won; beside the status, the
  // zone's flag and the next zone's.
  {
    // Images that ignore the pointer, since the card's button covers the whole card and the bar
    // and flags must not block it.
    auto plain = [](engine::RectTransform& rt, engine::Color color) {
      auto* image = rt.gameObject().AddComponent<engine::Image>();
      image->color = color;
      image->raycastTarget = false;
      return image;
    };
    auto picture = [&plain](engine::RectTransform& rt, const char* sprite, engine::Color color) {
      engine::Image* image = plain(rt, color);
      image->sprite = Sprite(sprite);
      return image;
    };
    // Measured from the card's bottom, the status box ends at 140 and the picture begins at 190.
    // The bar, centred at 165 and 24 high, fills 153 to 177 between them.
    engine::RectTransform* track = widgets::Box(
        career->transform(), {.name = "ProgressBar", .anchor = {0.5f, 0}, .position = {0, 165}, .size = {400, 24}});
    engine::Image* trackImage = picture(*track, "goal_progress_track", engine::Color::white());
    // Slicing keeps the ends of the track unstretched, and needs a sprite to slice.
    if (trackImage->sprite) trackImage->type = engine::Image::Type::Sliced;
    engine::RectTransform* fill = engine::AsRect(*engine::CreateUIObject("Fill", track));
    fill->Stretch(4, 4, 4, 4);
    engine::Image* fillImage = picture(*fill, "goal_progress_fill", engine::Color::white());
    // A filled image shows just the part given by its fill amount, so progress is drawn without
    // resizing the object: at 0.5, half of the picture is visible.
    fillImage->type = engine::Image::Type::Filled;
    career->progressBar = engine::Handle<engine::Image>(fillImage);
    // The flags lie inside the status box, whose width is 480. They cover 125 to 215 on either
    // side of the centre, which leaves 250 between them for the status text.
    career->currentFlag = engine::Handle<engine::Image>(
        plain(*widgets::Box(career->transform(),
                            {.name = "CurrentFlag", .anchor = {0.5f, 0}, .position = {-170, 90}, .size = {90, 60}}),
              engine::Color::white()));
    engine::RectTransform* next = widgets::Box(
        career->transform(), {.name = "NextFlag", .anchor = {0.5f, 0}, .position = {170, 90}, .size = {90, 60}});
    // The handle is to the outer box and the image sits on a child, so the next zone's flag can be
    // switched off as a whole, apart from its sprite.
    career->nextFlagRoot = engine::Handle<engine::GameObject>(&next->gameObject());
    engine::RectTransform* nextImage = engine::AsRect(*engine::CreateUIObject("Flag", next));
    nextImage->Stretch();
    // Fainter than the current zone's flag, to tell the two apart.
    career->nextFlag = engine::Handle<engine::Image>(plain(*nextImage, {1, 1, 1, 0.6f}));
  }
  career->button->onClick.AddListener([menu] { menu->OnClickCareer(); });

  DailyDashCard* dash =
      AddCard<DailyDashCard>(*content, "DailyDashCard", "Menu/GameModeMenu/DailyDash", kCard, "hub_dailydash");
  engine::RectTransform* dot = widgets::Box(
      dash->transform(), {.name = "DailyDashDot", .anchor = {1, 1}, .position = {-40, -40}, .size = {56, 56}});
  auto* dotImage = dot->gameObject().AddComponent<engine::Image>();
  dotImage->sprite = Sprite("dot");
  dotImage->color = {1, 0.25f, 0.2f, 1};
  dotImage->raycastTarget = false;
  // Inactive from the start; the menu holds the object's handle and not the image's, so that it
  // can switch the whole dot.
  dot->gameObject().SetActive(false);
  menu->dailyDashNotificationDot = engine::Handle<engine::GameObject>(&dot->gameObject());
  menu->dailyDashCard = engine::Handle<DailyDashCard>(dash);
  dash->button->onClick.AddListener([menu] { menu->OnClickDailyDash(); });

  HubCard* locked = AddCard<HubCard>(*content, "EventsLocked", "Menu/GameModeMenu/EventsLocked", kLocked, "hub_events");
  locked->gameObject().name = "EventsLocked";
  // The locked card still answers a tap; it has its own handler instead of a disabled button.
  locked->button->onClick.AddListener([menu] { menu->OnClickLockedEvents(); });
  menu->eventsLockedRoot = engine::Handle<engine::GameObject>(&locked->gameObject());

  // The event cards' template, hidden; copies join the strip before the past-events entry.
  auto makeEventCard = [](engine::Transform& parent) -> RaceEventCard* {
    // The term is null, so the title has no fixed text of its own, unlike the titles of the other
    // cards.
    RaceEventCard* card = AddCard<RaceEventCard>(parent, "raceEventCard", nullptr, kCard, "hub_events");
    engine::RectTransform* soon = widgets::Box(
        card->transform(), {.name = "ComingSoon", .anchor = {0.5f, 0}, .position = {0, 170}, .size = {480, 60}});
    widgets::Label(*widgets::Box(*soon, kLabelBox),
                   {.fontSize = 34, .bold = true, .color = {1, 0.85f, 0.2f, 1}, .term = "Menus/Events/ComingSoon"});
    soon->gameObject().SetActive(false);
    card->comingSoonRoot = engine::Handle<engine::GameObject>(&soon->gameObject());
    engine::RectTransform* badge = widgets::Box(
        card->transform(), {.name = "UnclaimedPrizes", .anchor = {1, 1}, .position = {-40, -40}, .size = {56, 56}});
    auto* badgeImage = badge->gameObject().AddComponent<engine::Image>();
    badgeImage->sprite = Sprite("dot");
    badgeImage->color = {1, 0.25f, 0.2f, 1};
    badgeImage->raycastTarget = false;
    badge->gameObject().SetActive(false);
    card->unclaimedPrizesRoot = engine::Handle<engine::GameObject>(&badge->gameObject());
    // The event's picture over the hub's one, below the texts; hidden until the card's Init.
    engine::RectTransform* bg = widgets::Box(
        card->transform(), {.name = "Background", .position = {0, 10}, .size = {448, 280}, .active = false});
    // The first picture is a starting value; the choice is among `bgSprites`, filled below.
    card->background = engine::Handle<engine::Image>(widgets::Panel(*bg, {.sprite = "event_card_bg_0"}));
    // Title is child 0 and Picture child 1, so index 2 puts this over the picture and under
    // Status. It is above the title in order but does not touch it: its top is 150 above the
    // card's middle, the title's bottom 160.
    bg->SetSiblingIndex(2);
    // A dark strip 90 high along the picture's lower edge. As a child of the background it shows
    // just while both objects are active.
    engine::RectTransform* shade = widgets::Box(
        *bg, {.name = "Overlays", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {448, 90}, .active = false});
    widgets::Panel(*shade, {.color = {0, 0, 0, 0.35f}, .plain = true});
    card->overlaysRoot = engine::Handle<engine::GameObject>(&shade->gameObject());
    // The index in `bgSprites` equals the number in the name. A missing sprite leaves an empty
    // entry, so the list has three places in any case.
    for (const char* name : {"event_card_bg_0", "event_card_bg_1", "event_card_bg_2"})
      card->bgSprites.push_back(Sprite(name));
    return card;
  };
  RaceEventCard* templ = makeEventCard(*content);
  menu->raceEventCardTemplate = engine::Handle<RaceEventCard>(templ);
  // The menu keeps the function to make further cards later. It captures nothing, so it stays
  // valid after this builder returns; a capture of a local by reference would not.
  menu->makeRaceEventCard = makeEventCard;

  // Made last, so it stands at the strip's end, and without a picture, so its children are just
  // Title and Status.
  HubCard* past = AddCard<HubCard>(*content, "PastEvents", "Menu/GameModeMenu/PastEvents", kCard);
  past->button->onClick.AddListener([menu] { menu->OnClickPastEvents(); });
  past->gameObject().SetActive(false);
  menu->pastEventsRoot = engine::Handle<engine::GameObject>(&past->gameObject());

  engine::RectTransform* title =
      widgets::Box(root, {.name = "NewEventsTitle", .anchor = {0.5f, 1}, .position = {0, -140}, .size = {900, 90}});
  // The title belongs to the root and not to the strip, so it stays in place while the cards
  // scroll.
  menu->newEventsTitle = engine::Handle<NewEventsTitle>(title->gameObject().AddComponent<NewEventsTitle>());
  widgets::Label(*widgets::Box(*title, kLabelBox),
                 {.fontSize = 48, .bold = true, .term = "Menu/GameModeMenu/NewEvents"});
  title->gameObject().SetActive(false);

  // Has to come last to fall in front of the cards and the title. Its opacity is lower than the
  // rear panel's, 0.1 against 0.15, so that the texts remain readable.
  menu->snowPanelFg = engine::Handle<engine::Image>(snowPanel("SnowPanelFg", 0.1f));
  return go;
}

// Ties each menu type to its builder function. This has to run before either menu is requested
// from UIResources.
void RegisterTemplates() {
  UIResources::RegisterMenu<MainMenu>(BuildMainMenu);
  UIResources::RegisterMenu<GameModeMenu>(BuildGameModeMenu);
  RegisterMenuStandins();
}

}  // namespace mainmenu
