// The battle pass screen's code template "Menu/Menus/BattlePassMenu" (canvas units of the
// 1920x1080 reference, inside the safe area): the preview on the left, the season's figures and
// store shortcuts on the right, the card list along the bottom and the unlock confirmation over
// everything.
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/store/BattlePassDisplayReward.h"
#include "menus/store/BattlePassMenu.h"
#include "menus/widgets/RewardsWidget.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ProgressBars.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;
using engine::Color;
using engine::RectTransform;
using engine::Vector2;

// Cards, the recycling list's item width and the scroller's cardWidth all take this value. Change
// it here only; if they disagreed, cards would overlap or leave gaps and jump offsets would miss.
constexpr float kCardWidth = 180;
// Height of a card, of the masked viewport and of the two paging buttons. The list area adds 60
// units to it for the row above the cards.
constexpr float kListHeight = 270;
const Color kPanel{0.07f, 0.12f, 0.2f, 0.92f};
const Color kFree{0.55f, 0.72f, 0.86f, 1};
const Color kPremium{0.96f, 0.74f, 0.25f, 1};

// The translation is looked up when the caller runs, so captions built below carry the wording
// current at build time and are not looked up again here.
std::string Term(const std::string& key) { return LocalizationManager::GetTranslation(key); }

// A mark of the interface's atlas in its own colours.
engine::GameObject* Mark(RectTransform& parent, const widgets::BoxDef& box, const char* sprite) {
  RectTransform* rt = widgets::Box(parent, box);
  widgets::Panel(*rt, {.sprite = sprite})->preserveAspect = true;
  return &rt->gameObject();
}

// A bar whose fill's right anchor is its value.
UIProgressBar* Bar(RectTransform& parent, const widgets::BoxDef& box, Color fill) {
  // The fill starts with both horizontal anchors at 0 and no extra size, so it has full height and
  // no width. Moving its right anchor to a value v makes it v times the track's width: 0.25 on a
  // 420-unit track gives 105 units. A non-zero size delta would add a constant error to every
  // value.
  RectTransform* rt = widgets::Box(parent, box);
  widgets::Panel(*rt, {.sprite = "goal_progress_track"});
  auto* bar = rt->gameObject().AddComponent<UIProgressBar>();
  RectTransform* f = engine::AsRect(*engine::CreateUIObject("Fill", rt));
  f->SetAnchors({0, 0}, {0, 1});
  f->SetSizeDelta({0, 0});
  f->SetPivot({0, 0.5f});
  widgets::Panel(*f, {.sprite = "goal_progress_fill", .color = fill});
  // The bar component works on this rect, so it has to be the fill and not the track, which would
  // otherwise be resized itself.
  bar->progressTransform = f;
  return bar;
}

// Pass `label` when the button's text must change later; it receives the text component. With the
// default null the caller keeps no handle to the text.
engine::Button* Button(RectTransform& parent, const widgets::BoxDef& box, const std::string& text,
                       std::function<void()> onClick, engine::Text** label = nullptr) {
  engine::Button* b = L::Button(parent, box, text, label);
  b->onClick.AddListener(std::move(onClick));
  return b;
}

}  // namespace

// Builds an empty card: only the parts and the tap listener, no reward data. The list's createItem
// calls it, and bindItem fills the card through Init. Cards are reused for other pieces, so
// anything that depends on a piece belongs in Init and not here.
BattlePassRewardCard* BattlePassRewardCard::Make(RectTransform& content, BattlePassMenu* menu) {
  RectTransform* root = engine::AsRect(*engine::CreateUIObject("rewardCard", &content));
  root->SetSizeDelta({kCardWidth, kListHeight});
  auto* card = root->gameObject().AddComponent<BattlePassRewardCard>();
  card->menu = menu;
  // The tier's colour behind the card is what a tap hits.
  card->tierBackground = widgets::Panel(*root, {.color = kFree, .raycastTarget = true});
  // The button sits on the same object as the raycast-target panel, so a tap anywhere on the card
  // reaches it. The listener's raw card pointer is fine because card and button share that object
  // and its lifetime.
  auto* button = root->gameObject().AddComponent<engine::Button>();
  button->onClick.AddListener([card] { card->OnClickCard(); });
  // Adds a full-card layer, shrunk by `inset` on each side: the minimum offset moves inward with a
  // positive value, the maximum with a negative one. With inset 8 a 180 by 270 card gets a 164 by
  // 254 layer; with 0 the layer covers the card.
  auto stretched = [&](const std::string& name, Color color, float inset) {
    RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, root));
    rt->Stretch();
    rt->SetOffsetMin({inset, inset});
    rt->SetOffsetMax({-inset, -inset});
    widgets::Panel(*rt, {.color = color});
    return &rt->gameObject();
  };
  // Siblings draw in creation order, so this layer must come first. The backgrounds after it are
  // inset by 8 and cover its middle, which leaves a white frame 8 units wide on a selected card.
  // With this layer hidden, the tier colour of the root shows in that frame instead.
  card->selectedImage = stretched("SelectedImage", {1, 1, 1, 1}, 0);
  // This and the next four backgrounds fill the same area, and the last active one hides those
  // before it. Nothing here switches any of them off; the choice has to be made when the card's
  // state is set.
  card->freeBackground = stretched("FreeBackground", {0.13f, 0.27f, 0.42f, 1}, 8);
  card->premiumBackground = stretched("PremiumBackground", {0.36f, 0.22f, 0.05f, 1}, 8);
  card->claimedBackground = stretched("ClaimedBackground", {0.16f, 0.2f, 0.24f, 1}, 8);
  card->claimedPremiumBackground = stretched("ClaimedPremiumBackground", {0.24f, 0.2f, 0.14f, 1}, 8);
  card->instantRewardBackground = stretched("InstantRewardBackground", {0.12f, 0.36f, 0.3f, 1}, 8);
  card->selectedTriangleImage =
      &widgets::Panel(
           *widgets::Box(*root,
                         {.name = "SelectedTriangleImage", .anchor = {0.5f, 1}, .position = {0, 14}, .size = {40, 20}}),
           {.color = {1, 1, 1, 1}})
           ->gameObject();
  card->tierLabel = widgets::Label(
      *widgets::Box(*root, {.name = "TierLabel", .anchor = {0.5f, 1}, .position = {0, -28}, .size = {kCardWidth, 44}}),
      {.fontSize = 32, .bold = true});
  // Created after the backgrounds so that it draws over them. The widget keeps its own layout and
  // is scaled as a whole: something 400 units wide inside it takes 152 on the card.
  card->rewardWidget = RewardsWidget::Make(*root, "RewardWidget");
  if (RectTransform* w = engine::AsRect(card->rewardWidget->transform())) {
    w->SetAnchoredPosition({0, 0});
    w->SetLocalScale({0.38f, 0.38f, 1});
  }
  // The wording is fixed here, so the card keeps the game object for showing and hiding rather
  // than the text component.
  card->claimedBackgroundText =
      &widgets::Label(
           *widgets::Box(*root,
                         {.name = "ClaimedText", .anchor = {0.5f, 0}, .position = {0, 58}, .size = {kCardWidth, 36}}),
           {.fontSize = 24, .bold = true, .text = Term("Menus/BattlePassMenu/Claimed")})
           ->gameObject();
  card->slider = Bar(*root, {.name = "Slider", .anchor = {0.5f, 0}, .position = {0, 24}, .size = {kCardWidth - 30, 14}},
                     {0.4f, 0.86f, 0.4f, 1});
  card->lockImage =
      Mark(*root, {.name = "LockImage", .anchor = {1, 1}, .position = {-26, -26}, .size = {34, 34}}, "topbar_lock");
  card->notificationSymbol =
      Mark(*root, {.name = "NotificationSymbol", .anchor = {0, 1}, .position = {22, -22}, .size = {30, 30}}, "dot");
  // Only the free and premium colours are set from this file's constants; claimedColor and
  // unSelectedColor keep the defaults declared in the class.
  card->freeColor = kFree;
  card->premiumColor = kPremium;
  return card;
}

// Registers a builder that creates the whole screen in code, stores each part the menu later
// updates in its public fields, and connects the buttons to the menu's handlers. The fields
// default to null, so a part dropped here must also be dropped from the code that uses it.
void BattlePassMenu::RegisterTemplate() {
  UIResources::RegisterMenu<BattlePassMenu>([] {
    MenuShell<BattlePassMenu> shell({.tint = Color{0.05f, 0.08f, 0.14f, 1}});
    engine::Handle<engine::GameObject> go = shell.go;
    RectTransform* rt = shell.rect;
    BattlePassMenu* menu = shell.menu;
    // Listeners copy this pointer by value because they outlive the builder. The `phase` helper
    // below captures by reference instead, which is valid only because it is called before the
    // builder returns.
    BattlePassMenu* m = menu;
    menu->isHidingBackgroundScene = true;

    // The preview of the selected tier's reward and its buttons.
    RectTransform* preview =
        widgets::Box(*rt, {.name = "DisplayReward", .anchor = {0, 1}, .position = {520, -465}, .size = {860, 530}});
    widgets::Panel(*preview, {.color = kPanel});
    // Build creates the preview's buttons, so the copies and listeners below must follow it. The
    // panel owns them; the menu only keeps pointers, and its own handlers answer the clicks.
    menu->displayReward = BattlePassDisplayReward::Build(*preview);
    if (RectTransform* panel = engine::AsRect(menu->displayReward->transform()))
      panel->SetLocalScale({0.82f, 0.82f, 1});
    menu->claimButton = menu->displayReward->claimButton;
    // Unlike the other three buttons, this one gets no listener here: it shows a state and starts
    // no action.
    menu->claimedButton = menu->displayReward->claimedButton;
    menu->premiumOnlyButton = menu->displayReward->premiumOnlyButton;
    menu->buyButton = menu->displayReward->buyButton;
    menu->notificationSymbol = menu->displayReward->notificationSymbol;
    menu->claimButton->onClick.AddListener([m] { m->OnClickClaimSelectedReward(); });
    menu->premiumOnlyButton->onClick.AddListener([m] { m->OnClickPremiumOnlyButton(); });
    menu->buyButton->onClick.AddListener([m] { m->OnClickBuySelectedReward(); });

    // The season: its phase's panel, its tier and experience, the timers and the shortcuts.
    RectTransform* info =
        widgets::Box(*rt, {.name = "SeasonInfo", .anchor = {1, 1}, .position = {-470, -465}, .size = {860, 530}});
    widgets::Panel(*info, {.color = kPanel});
    // Builds one season banner, returns its object, writes the season number's text through
    // `season` and appends the days-left text to the menu's list. All four banners share one
    // position, so they are alternatives, of which only one should be active at a time.
    auto phase = [&](const std::string& name, const std::string& caption, Color color, engine::Text** season) {
      engine::GameObject* g =
          &widgets::Panel(
               *widgets::Box(*info, {.name = name, .anchor = {0.5f, 1}, .position = {0, -60}, .size = {820, 100}}),
               {.color = color})
               ->gameObject();
      RectTransform* grt = engine::AsRect(g->transform());
      *season = widgets::Label(
          *widgets::Box(*grt,
                        {.name = "SeasonNumberText", .anchor = {0, 0.5f}, .position = {170, 14}, .size = {320, 52}}),
          {.fontSize = 42, .bold = true});
      widgets::Label(
          *widgets::Box(*grt, {.name = "Caption", .anchor = {0, 0.5f}, .position = {170, -28}, .size = {320, 36}}),
          {.fontSize = 24, .text = Term(caption)});
      // The order of the calls to this helper fixes the order of the list: free, premium,
      // grace-period free, grace-period premium. All four can take the same text, whichever banner
      // is showing.
      menu->daysLeftTexts.push_back(widgets::Label(
          *widgets::Box(*grt, {.name = "DaysLeft", .anchor = {1, 0.5f}, .position = {-170, 0}, .size = {320, 44}}),
          {.fontSize = 28}));
      return g;
    };
    menu->battlePassFreeGraphics =
        phase("BattlePassFree", "Menus/BattlePassMenu/Free", {0.13f, 0.27f, 0.42f, 1}, &menu->freeSeasonNumberText);
    menu->battlePassPremiumGraphics = phase("BattlePassPremium", "Menus/BattlePassMenu/Premium",
                                            {0.42f, 0.28f, 0.06f, 1}, &menu->premiumSeasonNumberText);
    // Not built by the helper: this strip sits 90 units below the banners' position, so it can
    // show together with either grace-period banner, and it has its own timer and bar.
    menu->battlePassGracePeriodGraphics =
        &widgets::Panel(
             *widgets::Box(
                 *info,
                 {.name = "BattlePassGracePeriod", .anchor = {0.5f, 1}, .position = {0, -150}, .size = {820, 70}}),
             {.color = {0.3f, 0.1f, 0.1f, 1}})
             ->gameObject();
    RectTransform* grace = engine::AsRect(menu->battlePassGracePeriodGraphics->transform());
    widgets::Label(
        *widgets::Box(*grace, {.name = "Caption", .anchor = {0, 0.5f}, .position = {180, 0}, .size = {340, 44}}),
        {.fontSize = 26, .bold = true, .text = Term("Menus/BattlePassMenu/GracePeriod")});
    menu->gracePeriodTimerLabel = widgets::Label(
        *widgets::Box(*grace,
                      {.name = "GracePeriodTimer", .anchor = {1, 0.5f}, .position = {-240, 12}, .size = {420, 36}}),
        {.fontSize = 26});
    menu->gracePeriodTimerSlider =
        Bar(*grace, {.name = "GracePeriodTimerSlider", .anchor = {1, 0.5f}, .position = {-240, -18}, .size = {420, 12}},
            {0.95f, 0.4f, 0.3f, 1});
    menu->battlePassGracePeriodFreeGraphics = phase("BattlePassGracePeriodFree", "Menus/BattlePassMenu/Free",
                                                    {0.16f, 0.2f, 0.24f, 1}, &menu->graceFreeSeasonNumberText);
    menu->battlePassGracePeriodPremiumGraphics = phase("BattlePassGracePeriodPremium", "Menus/BattlePassMenu/Premium",
                                                       {0.3f, 0.24f, 0.14f, 1}, &menu->gracePremiumSeasonNumberText);

    widgets::Label(
        *widgets::Box(*info, {.name = "TierCaption", .anchor = {0, 1}, .position = {200, -210}, .size = {340, 40}}),
        {.fontSize = 28, .text = Term("Menus/BattlePassMenu/CurrentTier")});
    menu->highestUnlockedLabel = widgets::Label(
        *widgets::Box(*info, {.name = "HighestUnlocked", .anchor = {0, 1}, .position = {200, -258}, .size = {340, 60}}),
        {.fontSize = 54, .bold = true});
    widgets::Label(
        *widgets::Box(*info, {.name = "XpCaption", .anchor = {1, 1}, .position = {-220, -210}, .size = {380, 40}}),
        {.fontSize = 28, .text = Term("Menus/BattlePassMenu/NextTier")});
    menu->xpForNextUnlockLabel = widgets::Label(
        *widgets::Box(*info,
                      {.name = "XpForNextUnlock", .anchor = {1, 1}, .position = {-220, -258}, .size = {380, 60}}),
        {.fontSize = 46, .bold = true});
    menu->explanationText =
        &widgets::Label(
             *widgets::Box(*info,
                           {.name = "ExplanationText", .anchor = {0.5f, 1}, .position = {0, -315}, .size = {800, 50}}),
             {.fontSize = 22, .text = Term("Menus/BattlePassMenu/Explanation")})
             ->gameObject();

    // Caption, countdown and bar are all children of this object, so switching it off hides the
    // three together when no boost is running.
    menu->boostTimerObject =
        &widgets::Panel(
             *widgets::Box(*info, {.name = "BoostTimer", .anchor = {0, 0}, .position = {220, 140}, .size = {400, 80}}),
             {.color = {0.1f, 0.3f, 0.2f, 1}})
             ->gameObject();
    RectTransform* boost = engine::AsRect(menu->boostTimerObject->transform());
    widgets::Label(
        *widgets::Box(*boost, {.name = "Caption", .anchor = {0.5f, 1}, .position = {0, -18}, .size = {380, 32}}),
        {.fontSize = 22, .bold = true, .text = Term("Menus/BattlePassMenu/XpBoost")});
    menu->boostTimerLabel = widgets::Label(
        *widgets::Box(*boost, {.name = "BoostTimerLabel", .position = {0, -8}, .size = {380, 30}}), {.fontSize = 24});
    menu->boostSlider =
        Bar(*boost, {.name = "BoostSlider", .anchor = {0.5f, 0}, .position = {0, 10}, .size = {360, 10}},
            {0.4f, 0.95f, 0.5f, 1});

    // This button and the boost button below lead to the same GoToStoreOffer, with different offer
    // keywords.
    menu->GetPremiumButton =
        Button(*info, {.name = "GetPremiumButton", .anchor = {1, 0}, .position = {-220, 140}, .size = {380, 80}},
               Term("Menus/BattlePassMenu/GetPremium"), [m] { m->OnClickGoToPremium(); });
    menu->GetBoostInStoreButton =
        Button(*info, {.name = "GetBoostInStoreButton", .anchor = {0, 0}, .position = {220, 50}, .size = {400, 80}},
               Term("Menus/BattlePassMenu/GetBoost"), [m] { m->OnClickGoToBooster(); });
    menu->ClaimAllUnclaimedButton =
        Button(*info, {.name = "ClaimAllUnclaimedButton", .anchor = {1, 0}, .position = {-220, 50}, .size = {380, 80}},
               Term("Menus/BattlePassMenu/ClaimAll"), [m] { m->OnClickClaimAllUnclaimed(); });

    // The card list along the bottom, with its paging.
    RectTransform* listArea = widgets::Box(
        *rt, {.name = "RewardList", .anchor = {0.5f, 0}, .position = {0, 170}, .size = {1800, kListHeight + 60}});
    // At 1560 units the viewport shows eight whole cards: 8 × 180 plus 7 gaps of 14 is 1538, while
    // nine would need 1732.
    RectTransform* view =
        widgets::Box(*listArea, {.name = "Scroller", .position = {0, -20}, .size = {1560, kListHeight}});
    // The background takes raycasts so that a drag starting in the gap between two cards still
    // scrolls the list.
    widgets::Panel(*view,
                   {.sprite = nullptr, .color = {0.02f, 0.04f, 0.08f, 0.6f}, .raycastTarget = true, .plain = true});
    // Clips the cards to the viewport; without it, cards scrolled past either end would draw over
    // the paging buttons.
    view->gameObject().AddComponent<engine::RectMask2D>();
    auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
    scroll->content = engine::AsRect(*engine::CreateUIObject("Content", view));
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;
    // Neighbouring cards start 194 units apart, the 180 of the card plus the 14 of spacing. The
    // scroller's cardWidth holds only the 180, so position arithmetic must add the spacing.
    auto* list = view->gameObject().AddComponent<engine::RecyclingList>();
    list->horizontal = true;
    list->itemWidth = kCardWidth;
    list->spacing = 14;
    // The data source lives on the list area, while the list and scroll rect live on the viewport
    // inside it. These links must be set before InitializeScroller runs, as they default to null.
    auto* scroller = listArea->gameObject().AddComponent<BattlePassRewardScroller>();
    scroller->scroller = list;
    scroller->scrollRect = scroll;
    scroller->cardWidth = kCardWidth;
    scroller->menu = menu;
    menu->scroller = scroller;
    list->createItem = [m](RectTransform& content) -> RectTransform* {
      return engine::AsRect(BattlePassRewardCard::Make(content, m)->transform());
    };
    // Fills a reused cell from the scroller's data at the moment of binding, so reloaded data
    // shows once cells are bound again. The index is checked for being negative before the cast,
    // which would turn -1 into a huge position. An index outside the data leaves the cell with its
    // former content.
    list->bindItem = [scroller](RectTransform& cell, int index) {
      auto* card = cell.gameObject().GetComponent<BattlePassRewardCard>();
      if (card && index >= 0 && index < static_cast<int>(scroller->data.size()))
        card->Init(scroller->data[static_cast<size_t>(index)]);
    };
    Button(*listArea,
           {.name = "ScrollLeftButton", .anchor = {0, 0.5f}, .position = {50, -20}, .size = {90, kListHeight}}, "<",
           [m] { m->OnClickScrollLeft(); });
    Button(*listArea,
           {.name = "ScrollRightButton", .anchor = {1, 0.5f}, .position = {-50, -20}, .size = {90, kListHeight}}, ">",
           [m] { m->OnClickScrollRight(); });
    menu->scrollerPageLabel = widgets::Label(
        *widgets::Box(*listArea,
                      {.name = "ScrollerPageLabel", .anchor = {1, 1}, .position = {-180, -10}, .size = {260, 40}}),
        {.fontSize = 28, .bold = true});
    Button(*listArea, {.name = "ToCurrentTierButton", .anchor = {0, 1}, .position = {200, -10}, .size = {320, 50}},
           Term("Menus/BattlePassMenu/ToCurrentTier"), [m] { m->OnClickToCurrentTier(); });

    // The unlock confirmation over the screen.
    RectTransform* verify = widgets::Box(*rt, {.name = "VerificationPopup", .size = {1920, 1080}});
    widgets::Panel(*verify, {.sprite = nullptr, .color = {0, 0, 0, 0.6f}, .raycastTarget = true, .plain = true});
    RectTransform* box = widgets::Box(*verify, {.name = "Panel", .size = {900, 420}});
    widgets::Panel(*box, {.color = {0.1f, 0.16f, 0.26f, 1}});
    menu->verificationPopupHeaderText = widgets::Label(
        *widgets::Box(*box, {.name = "HeaderText", .anchor = {0.5f, 1}, .position = {0, -110}, .size = {820, 160}}),
        {.fontSize = 34, .bold = true});
    // The label's address goes into the menu so the text can be set each time the popup opens. The
    // handler receives neither tier nor cost and unlocks the menu's selected reward, so the
    // selection must not change while the popup is up.
    Button(
        *box, {.name = "VerificationBuyButton", .anchor = {0.5f, 0}, .position = {-200, 90}, .size = {340, 96}}, "",
        [m] { m->OnClickProceedWithBuyUnlockTierInVerificationPopup(); }, &menu->verificationPopupBuyButtonText);
    Button(*box, {.name = "VerificationCloseButton", .anchor = {0.5f, 0}, .position = {200, 90}, .size = {340, 96}},
           Term("Menus/BattlePassMenu/Cancel"), [m] { m->OnClickCloseVerificationPopup(); });
    // The menu keeps the outer object, not the inner panel, so one switch shows or hides the dark
    // layer and the question together.
    menu->verificationPopup = &verify->gameObject();
    // Starts hidden; left active, the layer would block the whole screen as soon as it opened.
    verify->gameObject().SetActive(false);
    return go;
  });
}
