// The store screen's code template "Menu/Menus/StoreMenu" (canvas units of the 1920x1080
// reference) and the offer cards' templates: a vertical scroll of section roots, each a grid of
// cards under its title (the root's one fixed child, kept out of the grid), the dots and daily
// countdown by their titles, and the three advert buttons.
#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/store/DecalPreviewPopup.h"
#include "menus/store/StorePurchaseConfirmation.h"
#include "menus/store/DiscountProductPriceLabel.h"
#include "menus/store/PurchaseButton.h"
#include "menus/store/StoreComponents.h"
#include "menus/store/StoreMenu.h"
#include "menus/store/WatchAdRewards.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;
using Variant = StoreOfferTemplateList::Variant;

// Shared by the title's own height and by the grid's top padding in SectionRoot, so that a taller
// title moves the cards down with it.
constexpr float kTitleHeight = 56;
const Color kCard{0.11f, 0.17f, 0.29f, 1};
const Color kLargeCard{0.2f, 0.14f, 0.32f, 1};
const Color kDaily{0.13f, 0.25f, 0.2f, 1};
const Color kBuy{0.2f, 0.62f, 0.3f, 1};
const Color kAd{0.85f, 0.5f, 0.12f, 1};

std::string Term(const char* key) { return LocalizationManager::GetTranslation(key); }

// Fills the parent and, given an inset, keeps that margin on all four sides: 10 in a 220x240 card
// leaves 200x220. The maximum offset is negated because it is measured from the top right corner,
// where inward is negative.
RectTransform* Stretched(RectTransform& parent, const std::string& name, float inset = 0) {
  RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, &parent));
  rt->Stretch();
  rt->SetOffsetMin({inset, inset});
  rt->SetOffsetMax({-inset, -inset});
  return rt;
}

// Builds a picture slot that stays inactive until StoreOfferWidget::SetImage has a texture for it,
// so a card without artwork shows no blank square. It takes no raycasts, so a click on the picture
// lands on the card behind it. The 160x160 box stands unless SetImage is told to resize.
engine::Image* Layer(RectTransform& card, const std::string& name, Vector2 anchor) {
  RectTransform* rt = widgets::Box(card, {.name = name, .anchor = anchor, .size = {160, 160}});
  auto* image = rt->gameObject().AddComponent<engine::Image>();
  image->raycastTarget = false;
  rt->gameObject().SetActive(false);
  return image;
}

// The defaults describe a plain card, and a row names just what differs. The rows use designated
// initialisers, which C++ accepts only in declaration order, so reordering these fields can stop
// the rows from compiling.
struct CardLook {
  Color color = kCard;
  float titleSize = 24;
  bool buyButton = true;
  bool stickers = false;
  bool discountLabel = false;
  bool dailyDeal = false;
};

// Builds a card of widget type W and fills the pointers that StoreOfferWidget works through. No
// offer is known yet: SetupWidget later supplies the texts, the tag and the price. A part that the
// look leaves out stays unset, which the widget code tests for before using it.
template <class W>
W* Card(RectTransform& parent, const CardLook& look) {
  RectTransform* root = engine::AsRect(*engine::CreateUIObject("Card", &parent));
  // A starting size, the same as the small sections' cells. A section's grid has its own cellSize,
  // which is 452 wide in the large sections.
  root->SetSizeDelta({220, 240});
  auto* w = root->gameObject().AddComponent<W>();
  widgets::Panel(*root, {.color = look.color, .raycastTarget = true});
  w->cardButton = root->gameObject().AddComponent<engine::Button>();
  // The listener keeps a bare pointer to the widget, which holds because the button sits on the
  // same object and goes away with it.
  w->cardButton->onClick.AddListener([w] { w->OnClickOfferCard(); });
  // The override picture has its own box, inset by 10, and is made first, so the overlay and the
  // corners draw over it.
  w->backgroundOverride = Layer(*Stretched(*root, "Backgrounds", 10), "BackgroundOverride", {0.5f, 0.55f});
  w->backgroundOverlay = Layer(*root, "BackgroundOverlay", {0.5f, 0.55f});
  w->backgroundTopCorner = Layer(*root, "BackgroundTopCorner", {1, 1});
  w->backgroundBottomCorner = Layer(*root, "BackgroundBottomCorner", {0, 0});
  // LoadBackgrounds passes this flag on as SetImage's resize argument, so the override picture
  // keeps the 160x160 box whatever size its texture has.
  w->setBackgroundOverrideToNativeSize = false;
  // Before the texts: a card then draws its panels, then its texts, in two batches rather than
  // four (the button lies clear of the title and the extra text).
  if (look.buyButton) {
    PurchaseButton* buy = PurchaseButton::Make(*root);
    // Sized to the card: the default button is wider than a 220-wide card.
    RectTransform* box = engine::AsRect(buy->transform());
    box->SetSizeDelta({168, 56});
    box->SetAnchoredPosition({0, 40});
    buy->regularOfferButtonText->fontSize = 28;
    // DailyDealStoreOfferWidget::OnClickBuy charges by this same function, so the price shown and
    // the price taken come from one calculation.
    if (look.dailyDeal) buy->dailyDealPrice = &DailyDealStoreOfferWidget::CalculatePrice;
    w->purchaseButton = buy;
    buy->regularOfferButton->onClick.AddListener([w] { w->OnClickBuy(); });
  }
  w->titleText = widgets::Label(
      *widgets::Box(*root, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -54}, .size = {290, 80}}),
      {.fontSize = look.titleSize, .bold = true, .shadow = true});
  w->extraText = widgets::Label(*widgets::Box(*root, {.name = "ExtraText", .position = {0, 6}, .size = {200, 70}}),
                                {.fontSize = 34, .bold = true});
  // Hidden until SetupWidget finds the offer's name among the top sellers.
  w->topSellerTag =
      &widgets::Panel(
           *widgets::Box(
               *root,
               {.name = "TopSeller", .anchor = {0, 1}, .position = {50, -20}, .size = {90, 34}, .active = false}),
           {.color = {0.95f, 0.3f, 0.3f, 1}})
           ->gameObject();
  // Over the title's corner.
  if (w->purchaseButton && look.discountLabel) {
    // The label hangs on the card rather than inside the button, and is made after the texts so
    // that it draws over them. It needs a purchase button because the pointer to it is kept there.
    w->purchaseButton->originalPriceLabel = DiscountProductPriceLabel::Make(*root, "DiscountLabel", false, true);
    engine::AsRect(w->purchaseButton->originalPriceLabel->transform())->SetAnchoredPosition({-10, -10});
  }
  return w;
}

// Adds stickers to a large card. The percent and value stickers share one corner at the same place
// and size, which works because ShowSticker leaves at most one of them active.
StarterPackStoreOfferWidget* StarterCard(RectTransform& parent) {
  auto* w = Card<StarterPackStoreOfferWidget>(parent, {.color = kLargeCard, .titleSize = 30, .discountLabel = true});
  RectTransform* root = engine::AsRect(w->transform());
  auto sticker = [&](const std::string& name, engine::Text** label) {
    RectTransform* box =
        widgets::Box(*root, {.name = name, .anchor = {1, 1}, .position = {-60, -60}, .size = {96, 96}});
    // ShowSticker finds these panels by name, so the names must match the ones it compares with.
    // It switches colours for the percent sticker alone; in the value sticker the three stay
    // active and Blue, made last, covers the others. The label follows the panels so that it draws
    // on top.
    for (auto [colourName, colour] :
         {std::pair{"Red", Color{0.9f, 0.2f, 0.2f, 1}}, std::pair{"Yellow", Color{0.95f, 0.8f, 0.2f, 1}},
          std::pair{"Blue", Color{0.2f, 0.45f, 0.9f, 1}}}) {
      widgets::Panel(*Stretched(*box, colourName), {.color = colour});
    }
    *label = widgets::Label(*Stretched(*box, "Label"), {.fontSize = 30, .bold = true});
    box->gameObject().SetActive(false);
    return &box->gameObject();
  };
  w->stickerPercentOff = sticker("StickerPercentOff", &w->stickerPercentOffLabel);
  w->stickerValue = sticker("StickerValue", &w->stickerValueLabel);
  // Shown by the starter pack's SetupWidget when the product name ends in ".sale".
  w->saleSticker =
      &widgets::Panel(
           *widgets::Box(
               *root,
               {.name = "SaleSticker", .anchor = {0, 1}, .position = {60, -60}, .size = {96, 50}, .active = false}),
           {.color = {0.95f, 0.3f, 0.3f, 1}})
           ->gameObject();
  return w;
}

// The shipped rows; "1" and "2.1" carry the discount label.
StoreOfferTemplateList BuildShipped() {
  // A row's name is matched against the offer's offerTemplate, and GetStoreOfferTemplate stops at
  // the first match, so a second row with a name already used would not be reached.
  StoreOfferTemplateList list;
  auto row = [&list](const char* name, Variant variant, StoreOfferTemplateList::Factory f) {
    list.templates.push_back({name, std::move(f), variant});
  };
  row("1", Variant::Currency,
      [](RectTransform& p) { return Card<CurrencyStoreOfferWidget>(p, {.discountLabel = true}); });
  row("1.1", Variant::Currency, [](RectTransform& p) {
    return Card<CurrencyStoreOfferWidget>(p, {.color = {0.3f, 0.16f, 0.12f, 1}});
  });
  row("2", Variant::Currency,
      [](RectTransform& p) { return Card<CurrencyStoreOfferWidget>(p, {.color = kLargeCard, .titleSize = 30}); });
  row("2.1", Variant::StarterPack, [](RectTransform& p) { return StarterCard(p); });
  row("2.5", Variant::DailyDeal,
      [](RectTransform& p) { return Card<DailyDealStoreOfferWidget>(p, {.color = kDaily, .dailyDeal = true}); });
  row("2.6", Variant::IAP,
      [](RectTransform& p) { return Card<IAPStoreOfferWidget>(p, {.color = kLargeCard, .titleSize = 30}); });
  row("2.9", Variant::IAP, [](RectTransform& p) {
    return Card<IAPStoreOfferWidget>(p, {.color = {0.3f, 0.22f, 0.08f, 1}, .titleSize = 30});
  });
  // Without a buy button purchaseButton stays null: anchor() then gives the card's own position
  // for the celebration, and StandardUpdate passes over its button steps.
  row("3", Variant::Currency, [](RectTransform& p) {
    return Card<CurrencyStoreOfferWidget>(p, {.color = {0.08f, 0.2f, 0.34f, 1}, .titleSize = 32, .buyButton = false});
  });
  return list;
}

// One section: a grid of cards below its title; the title is the root's one fixed child.
RectTransform* SectionRoot(RectTransform& content, const std::string& name, const char* titleTerm, Vector2 cell,
                           engine::Text** titleLabel = nullptr) {
  RectTransform* root = engine::AsRect(*engine::CreateUIObject(name, &content));
  auto* grid = root->gameObject().AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {16, 16};
  // The top padding is the title's 56 plus 6, so the first row of cards starts 62 units down,
  // clear of the title that the grid ignores.
  grid->padding = {24, 24, kTitleHeight + 6, 16};
  grid->childAlignment = engine::TextAnchor::UpperLeft;
  // The title is made before any card and so is child 0. Dot and the countdowns find it by that
  // index, so nothing may be inserted ahead of it.
  RectTransform* title = engine::AsRect(*engine::CreateUIObject("Title", root));
  title->SetAnchors({0, 1}, {1, 1});
  title->SetPivot({0.5f, 1});
  // With anchors at both sides the width is relative: -80 makes the title 80 narrower than its
  // section, 40 at each end, so 1840 in a 1920-wide section.
  title->SetSizeDelta({-80, kTitleHeight});
  title->SetAnchoredPosition({0, 0});
  title->gameObject().AddComponent<engine::LayoutElement>()->ignoreLayout = true;
  engine::Text* label = widgets::Label(
      *title, {.fontSize = 40, .alignment = engine::TextAnchor::MiddleLeft, .bold = true, .text = Term(titleTerm)});
  if (titleLabel) *titleLabel = label;
  return root;
}

// Hangs the dot on the section's title, so it moves and hides with the section. x counts from the
// title's left edge, and a negative value reaches past it. The dot starts inactive.
engine::GameObject* Dot(RectTransform& section, float x) {
  RectTransform* title = engine::AsRect(*section.GetChild(0));
  return &widgets::Panel(*widgets::Box(*title, {.name = "NotificationDot",
                                                .anchor = {0, 0.5f},
                                                .position = {x, 0},
                                                .size = {30, 30},
                                                .active = false}),
                         {.sprite = "dot"})
              ->gameObject();
}

// Returns a maker rather than a button, so the menu can build the button once it has a parent for
// it. name and caption are captured as bare pointers and read at that later call, so they must
// outlive the factory, as string literals do.
StoreMenu::AdButtonFactory AdButton(const char* name, WatchAdRewards::RewardTypes type,
                                    WatchAdRewards::CurrencyTypes currency, const char* caption) {
  return [name, type, currency, caption](engine::Transform& parent) -> WatchAdRewards* {
    WatchAdRewards* ad = WatchAdRewards::Make(*engine::AsRect(parent), name, type, currency);
    // Sized like a card, which the default advert box is not.
    RectTransform* root = engine::AsRect(ad->transform());
    root->SetSizeDelta({220, 240});
    widgets::Panel(*root, {.color = {0.16f, 0.12f, 0.08f, 1}});
    // The caption is translated when the factory is called, not when it is made.
    widgets::Label(
        *widgets::Box(*root, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -36}, .size = {200, 50}}),
        {.fontSize = 28, .bold = true, .text = Term(caption)});
    RectTransform* amount = engine::AsRect(ad->amountRewardText->transform());
    amount->SetSizeDelta({200, 60});
    amount->SetAnchoredPosition({0, -96});
    ad->amountRewardText->fontSize = 36;
    RectTransform* button = engine::AsRect(ad->button->transform());
    // The size and position repeat those of the buy button in Card, so adverts and offers line up
    // when they stand in one row.
    button->SetSizeDelta({168, 56});
    button->SetAnchoredPosition({0, 40});
    ad->newAdTimeText->fontSize = 26;
    return ad;
  };
}

}  // namespace

// The list is built on the first call and lives until the program ends. The menu can therefore
// keep a plain pointer to it, and the row pointers handed out by GetStoreOfferTemplate stay valid.
const StoreOfferTemplateList& StoreOfferTemplateList::Shipped() {
  static const StoreOfferTemplateList list = BuildShipped();
  return list;
}

void StoreMenu::RegisterTemplate() {
  // The builder wires up an empty screen: sections, scroll view and factories, but no offers. The
  // pointers set here are what the menu's other methods work through, so a section added to the
  // screen also needs its field set.
  UIResources::RegisterMenu<StoreMenu>([] {
    MenuShell<StoreMenu> shell({.tint = Color{0.05f, 0.08f, 0.14f, 1}});
    StoreMenu* menu = shell.menu;
    menu->isHidingBackgroundScene = true;
    menu->storeOfferTemplates = &StoreOfferTemplateList::Shipped();

    // Below the top bar, the whole width.
    RectTransform* view = Stretched(*shell.rect, "ScrollView");
    // Keeps the top 150 units free, which leaves a view 930 high at the 1080 reference.
    view->SetOffsetMax({0, -150});
    // An almost invisible panel that takes raycasts, so a drag that starts in a gap between cards
    // still reaches the scroll view.
    widgets::Panel(*view, {.sprite = nullptr, .color = {0, 0, 0, 0.01f}, .raycastTarget = true, .plain = true});
    view->gameObject().AddComponent<engine::RectMask2D>();
    auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
    RectTransform* content = engine::AsRect(*engine::CreateUIObject("Content", view));
    // Anchored and pivoted at the top, so the content grows downwards when the size fitter changes
    // its height, and the top of the list stays where it is. The zero width delta means the full
    // width of the view.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    auto* column = content->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    column->childForceExpandHeight = false;
    column->spacing = 12;
    column->padding = {0, 0, 6, 60};
    // The scroll range follows from the content's height, so the fitter has to take that height
    // from the column's sections.
    content->gameObject().AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    scroll->viewport = view;
    scroll->horizontal = false;
    scroll->vertical = true;
    menu->scrollRect = scroll;
    menu->storeOfferRoot = content;

    const Vector2 small{220, 240}, large{452, 240};
    // Currency and consumables lead: what a player short of something came for shows unscrolled.
    menu->storeOfferCoinRoot = SectionRoot(*content, "Coins", "Menus/Store/Section/Coins", small);
    menu->storeOfferConsumablesRoot = SectionRoot(*content, "Consumables", "Menus/Store/Section/Consumables", small);
    // The carousel's offers (banners) lead the list.
    menu->carouselOffersRoot = SectionRoot(*content, "Carousel", "Menus/Store/Section/Featured", {1000, 300});
    // The carousel's box is a sibling of the sections but is left out of the column, so it takes
    // no space between them.
    RectTransform* carouselBox = engine::AsRect(*engine::CreateUIObject("UICarousel", content));
    carouselBox->gameObject().AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    menu->carousel = carouselBox->gameObject().AddComponent<UICarousel>();
    // The column places its children in the order they are made, so moving a SectionRoot call
    // moves the section on screen.
    menu->storeOfferSpecialOfferRoot = SectionRoot(*content, "SpecialOffer", "Menus/Store/Section/SpecialOffer", large);
    menu->notificationSpecialSection = Dot(*menu->storeOfferSpecialOfferRoot, -4);
    // Kept as locals because the menu's fields for these two sections hold the countdown
    // component, while the loop that hides the sections below needs their rects.
    RectTransform* limitedSale = SectionRoot(*content, "LimitedSale", "Menus/Store/Section/LimitedSale", large);
    RectTransform* sale = SectionRoot(*content, "LimitedOffer", "Menus/Store/Section/LimitedOffer", large);
    // Puts the component on the section's root and its text at the right end of the title, so the
    // countdown is shown and hidden with the section.
    auto countdown = [](RectTransform& section) {
      auto* c = section.gameObject().AddComponent<StoreSectionWithCountdown>();
      RectTransform* title = engine::AsRect(*section.GetChild(0));
      c->countdownText = widgets::Label(
          *widgets::Box(*title, {.name = "Countdown", .anchor = {1, 0.5f}, .position = {-160, 0}, .size = {320, 50}}),
          {.fontSize = 32, .alignment = engine::TextAnchor::MiddleRight});
      return c;
    };
    menu->storeOfferLimitedSaleRoot = countdown(*limitedSale);
    menu->storeOfferSaleRoot = countdown(*sale);
    menu->storeOfferDailyDealsRoot = SectionRoot(*content, "DailyDeal", "Menus/Store/Section/DailyDeal", small);
    menu->notificationDailySection = Dot(*menu->storeOfferDailyDealsRoot, -4);
    menu->dailyCountdownText = widgets::Label(
        *widgets::Box(*engine::AsRect(*menu->storeOfferDailyDealsRoot->GetChild(0)),
                      {.name = "DailyCountdown", .anchor = {1, 0.5f}, .position = {-160, 0}, .size = {320, 50}}),
        {.fontSize = 32, .alignment = engine::TextAnchor::MiddleRight});
    menu->storeOfferSeasonPassRoot = SectionRoot(*content, "SeasonPass", "Menus/Store/Section/SeasonPass", large);
    menu->storeOfferModChestsRoot = SectionRoot(*content, "ModChests", "Menus/Store/Section/ModChests", small);
    menu->storeOfferNoAdsRoot = SectionRoot(*content, "NoAds", "Menus/Store/Section/NoAds", large);
    // Sections start hidden, so one that gets no cards leaves no bare title. A new section has to
    // be added to this list as well.
    for (RectTransform* root :
         {menu->carouselOffersRoot, menu->storeOfferSpecialOfferRoot, limitedSale, sale, menu->storeOfferDailyDealsRoot,
          menu->storeOfferSeasonPassRoot, menu->storeOfferModChestsRoot, menu->storeOfferConsumablesRoot,
          menu->storeOfferCoinRoot, menu->storeOfferNoAdsRoot})
      root->gameObject().SetActive(false);

    // These are stored factories; no advert button exists until the menu calls one with a parent.
    menu->adButtonTemplateNitro = AdButton("WatchAdNitro", WatchAdRewards::RewardTypes::Currency,
                                           WatchAdRewards::CurrencyTypes::Nitro, "Menus/Store/FreeNitro");
    menu->adButtonTemplateRewind = AdButton("WatchAdRewind", WatchAdRewards::RewardTypes::Currency,
                                            WatchAdRewards::CurrencyTypes::Rewind, "Menus/Store/FreeRewind");
    menu->adButtonTemplateModChest = AdButton("WatchAdModChest", WatchAdRewards::RewardTypes::ModChest,
                                              WatchAdRewards::CurrencyTypes::Gold, "Menus/Store/FreeModChest");
    // Made after the scroll view under the same parent, so the burst draws over the cards. It lies
    // outside the scrolled content and is not clipped by the view's mask.
    menu->buyCelebrationParticlesParent = &engine::CreateUIObject("BuyCelebration", shell.rect)->transform();
    menu->buyCelebrationParticles = {MakeCelebrationBurst(*menu->buyCelebrationParticlesParent)};
    return shell.go;
  });
  // The preview and confirmation popups are registered along with the screen, since
  // StoreOfferWidget::OpenPreview opens DecalPreviewPopup by its type and needs it known by then.
  DecalPreviewPopup::RegisterTemplate();
  RegisterStorePurchaseConfirmations();
}
