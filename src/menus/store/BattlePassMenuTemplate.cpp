// The battle pass screen's code template "Menu/Menus/BattlePassMenu" (canvas units of the
// 1920x1080 reference, inside the safe area): the preview on the left, the season's figures and
// store shortcuts on the right, the card list along the bottom and the unlock confirmation over
// everything.
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/store/BattlePassDisplayReward.h"
#include "menus/store/BattlePassMenu.h"
#include "menus/widgets/RewardsWidget.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/TweenTransitions.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ProgressBars.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;
using engine::Color;
using engine::RectTransform;
using engine::Vector2;

constexpr float kCardWidth = 180;
constexpr float kListHeight = 270;
const Color kPanel{0.07f, 0.12f, 0.2f, 0.92f};
const Color kFree{0.55f, 0.72f, 0.86f, 1};
const Color kPremium{0.96f, 0.74f, 0.25f, 1};

std::string Term(const std::string& key) { return LocalizationManager::GetTranslation(key); }

engine::Image* Fill(RectTransform& rt, Color color, bool raycast = false) {
  auto* image = rt.gameObject().AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

// A picture of the interface's atlas under a tint: sliced ones keep their round corners at any size.
engine::Image* Art(RectTransform& rt, std::string_view sprite, Color tint, bool sliced, bool raycast = false) {
  engine::Image* image = Fill(rt, tint, raycast);
  image->sprite = widgets::FrameworkSprite(sprite);
  image->type = image->sprite && sliced ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
  return image;
}

// A flat colour where that is the look: a backdrop or a scrim.
engine::Image* Plain(RectTransform& rt, Color color, bool raycast) {
  rt.gameObject().AddComponent<engine::PlainColour>();
  return Fill(rt, color, raycast);
}

engine::GameObject* Panel(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                          Color color) {
  RectTransform* rt = L::Box(parent, name, anchor, at, size);
  Art(*rt, "popup_panel", color, true);
  return &rt->gameObject();
}

// A mark of the interface's atlas in its own colours.
engine::GameObject* Mark(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                         std::string_view sprite, Color tint = Color::white()) {
  RectTransform* rt = L::Box(parent, name, anchor, at, size);
  Art(*rt, sprite, tint, false)->preserveAspect = true;
  return &rt->gameObject();
}

engine::Text* Label(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                    float font, bool bold, const std::string& text = {}) {
  engine::Text* label = L::Label(*L::Box(parent, name, anchor, at, size), font, bold, text);
  label->raycastTarget = false;
  return label;
}

// A bar whose fill's right anchor is its value.
UIProgressBar* Bar(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                   Color fill) {
  RectTransform* rt = L::Box(parent, name, anchor, at, size);
  Art(*rt, "goal_progress_track", Color::white(), true);
  auto* bar = rt->gameObject().AddComponent<UIProgressBar>();
  RectTransform* f = engine::AsRect(*engine::CreateUIObject("Fill", rt));
  f->SetAnchors({0, 0}, {0, 1});
  f->SetSizeDelta({0, 0});
  f->SetPivot({0, 0.5f});
  Art(*f, "goal_progress_fill", fill, false);
  bar->progressTransform = f;
  return bar;
}

engine::Button* Button(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                       const std::string& text, std::function<void()> onClick, engine::Text** label = nullptr) {
  engine::Button* b = L::Button(parent, name, anchor, at, size, text, label);
  b->onClick.AddListener(std::move(onClick));
  return b;
}

}  // namespace

BattlePassRewardCard* BattlePassRewardCard::Make(RectTransform& content, BattlePassMenu* menu) {
  RectTransform* root = engine::AsRect(*engine::CreateUIObject("rewardCard", &content));
  root->SetSizeDelta({kCardWidth, kListHeight});
  auto* card = root->gameObject().AddComponent<BattlePassRewardCard>();
  card->menu = menu;
  // The tier's colour behind the card is what a tap hits.
  card->tierBackground = Art(*root, "popup_panel", kFree, true, true);
  auto* button = root->gameObject().AddComponent<engine::Button>();
  button->onClick.AddListener([card] { card->OnClickCard(); });
  auto stretched = [&](const std::string& name, Color color, float inset) {
    RectTransform* rt = engine::AsRect(*engine::CreateUIObject(name, root));
    rt->Stretch();
    rt->SetOffsetMin({inset, inset});
    rt->SetOffsetMax({-inset, -inset});
    Art(*rt, "popup_panel", color, true);
    return &rt->gameObject();
  };
  card->selectedImage = stretched("SelectedImage", {1, 1, 1, 1}, 0);
  card->freeBackground = stretched("FreeBackground", {0.13f, 0.27f, 0.42f, 1}, 8);
  card->premiumBackground = stretched("PremiumBackground", {0.36f, 0.22f, 0.05f, 1}, 8);
  card->claimedBackground = stretched("ClaimedBackground", {0.16f, 0.2f, 0.24f, 1}, 8);
  card->claimedPremiumBackground = stretched("ClaimedPremiumBackground", {0.24f, 0.2f, 0.14f, 1}, 8);
  card->instantRewardBackground = stretched("InstantRewardBackground", {0.12f, 0.36f, 0.3f, 1}, 8);
  card->selectedTriangleImage = Panel(*root, "SelectedTriangleImage", {0.5f, 1}, {0, 14}, {40, 20}, {1, 1, 1, 1});
  card->tierLabel = Label(*root, "TierLabel", {0.5f, 1}, {0, -28}, {kCardWidth, 44}, 32, true);
  card->rewardWidget = RewardsWidget::Make(*root, "RewardWidget");
  if (RectTransform* w = engine::AsRect(card->rewardWidget->transform())) {
    w->SetAnchoredPosition({0, 0});
    w->SetLocalScale({0.38f, 0.38f, 1});
  }
  card->claimedBackgroundText =
      &Label(*root, "ClaimedText", {0.5f, 0}, {0, 58}, {kCardWidth, 36}, 24, true, Term("Menus/BattlePassMenu/Claimed"))
           ->gameObject();
  card->slider = Bar(*root, "Slider", {0.5f, 0}, {0, 24}, {kCardWidth - 30, 14}, {0.4f, 0.86f, 0.4f, 1});
  card->lockImage = Mark(*root, "LockImage", {1, 1}, {-26, -26}, {34, 34}, "topbar_lock");
  card->notificationSymbol = Mark(*root, "NotificationSymbol", {0, 1}, {22, -22}, {30, 30}, "dot");
  card->freeColor = kFree;
  card->premiumColor = kPremium;
  return card;
}

void BattlePassMenu::RegisterTemplate() {
  UIResources::RegisterMenu<BattlePassMenu>([] {
    engine::Handle<engine::GameObject> go = engine::CreateUIObject("BattlePassMenu");
    RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    Plain(*rt, {0.05f, 0.08f, 0.14f, 1}, true);
    auto* menu = go->AddComponent<BattlePassMenu>();
    BattlePassMenu* m = menu;
    menu->SetCanvasGroup(group);
    menu->useAnimator = false;
    menu->isHidingBackgroundScene = true;
    TweenTransitions::TransitionAnimation fade;
    fade.transitionType = TweenTransitions::TransitionType::Fade;
    fade.animationFadeObject = engine::Handle<engine::CanvasGroup>(group);
    fade.openDuration = fade.closeDuration = Menu<>::fadeInTimeSeconds;
    menu->transitions.animations.push_back(fade);

    // The preview of the selected tier's reward and its buttons.
    RectTransform* preview = L::Box(*rt, "DisplayReward", {0, 1}, {520, -465}, {860, 530});
    Art(*preview, "popup_panel", kPanel, true);
    menu->displayReward = BattlePassDisplayReward::Build(*preview);
    if (RectTransform* panel = engine::AsRect(menu->displayReward->transform()))
      panel->SetLocalScale({0.82f, 0.82f, 1});
    menu->claimButton = menu->displayReward->claimButton;
    menu->claimedButton = menu->displayReward->claimedButton;
    menu->premiumOnlyButton = menu->displayReward->premiumOnlyButton;
    menu->buyButton = menu->displayReward->buyButton;
    menu->notificationSymbol = menu->displayReward->notificationSymbol;
    menu->claimButton->onClick.AddListener([m] { m->OnClickClaimSelectedReward(); });
    menu->premiumOnlyButton->onClick.AddListener([m] { m->OnClickPremiumOnlyButton(); });
    menu->buyButton->onClick.AddListener([m] { m->OnClickBuySelectedReward(); });

    // The season: its phase's panel, its tier and experience, the timers and the shortcuts.
    RectTransform* info = L::Box(*rt, "SeasonInfo", {1, 1}, {-470, -465}, {860, 530});
    Art(*info, "popup_panel", kPanel, true);
    auto phase = [&](const std::string& name, const std::string& caption, Color color, engine::Text** season) {
      engine::GameObject* g = Panel(*info, name, {0.5f, 1}, {0, -60}, {820, 100}, color);
      RectTransform* grt = engine::AsRect(g->transform());
      *season = Label(*grt, "SeasonNumberText", {0, 0.5f}, {170, 14}, {320, 52}, 42, true);
      Label(*grt, "Caption", {0, 0.5f}, {170, -28}, {320, 36}, 24, false, Term(caption));
      menu->daysLeftTexts.push_back(Label(*grt, "DaysLeft", {1, 0.5f}, {-170, 0}, {320, 44}, 28, false));
      return g;
    };
    menu->battlePassFreeGraphics =
        phase("BattlePassFree", "Menus/BattlePassMenu/Free", {0.13f, 0.27f, 0.42f, 1}, &menu->freeSeasonNumberText);
    menu->battlePassPremiumGraphics = phase("BattlePassPremium", "Menus/BattlePassMenu/Premium",
                                            {0.42f, 0.28f, 0.06f, 1}, &menu->premiumSeasonNumberText);
    menu->battlePassGracePeriodGraphics =
        Panel(*info, "BattlePassGracePeriod", {0.5f, 1}, {0, -150}, {820, 70}, {0.3f, 0.1f, 0.1f, 1});
    RectTransform* grace = engine::AsRect(menu->battlePassGracePeriodGraphics->transform());
    Label(*grace, "Caption", {0, 0.5f}, {180, 0}, {340, 44}, 26, true, Term("Menus/BattlePassMenu/GracePeriod"));
    menu->gracePeriodTimerLabel = Label(*grace, "GracePeriodTimer", {1, 0.5f}, {-240, 12}, {420, 36}, 26, false);
    menu->gracePeriodTimerSlider =
        Bar(*grace, "GracePeriodTimerSlider", {1, 0.5f}, {-240, -18}, {420, 12}, {0.95f, 0.4f, 0.3f, 1});
    menu->battlePassGracePeriodFreeGraphics = phase("BattlePassGracePeriodFree", "Menus/BattlePassMenu/Free",
                                                    {0.16f, 0.2f, 0.24f, 1}, &menu->graceFreeSeasonNumberText);
    menu->battlePassGracePeriodPremiumGraphics = phase("BattlePassGracePeriodPremium", "Menus/BattlePassMenu/Premium",
                                                       {0.3f, 0.24f, 0.14f, 1}, &menu->gracePremiumSeasonNumberText);

    Label(*info, "TierCaption", {0, 1}, {200, -210}, {340, 40}, 28, false, Term("Menus/BattlePassMenu/CurrentTier"));
    menu->highestUnlockedLabel = Label(*info, "HighestUnlocked", {0, 1}, {200, -258}, {340, 60}, 54, true);
    Label(*info, "XpCaption", {1, 1}, {-220, -210}, {380, 40}, 28, false, Term("Menus/BattlePassMenu/NextTier"));
    menu->xpForNextUnlockLabel = Label(*info, "XpForNextUnlock", {1, 1}, {-220, -258}, {380, 60}, 46, true);
    menu->explanationText = &Label(*info, "ExplanationText", {0.5f, 1}, {0, -315}, {800, 50}, 22, false,
                                   Term("Menus/BattlePassMenu/Explanation"))
                                 ->gameObject();

    menu->boostTimerObject = Panel(*info, "BoostTimer", {0, 0}, {220, 140}, {400, 80}, {0.1f, 0.3f, 0.2f, 1});
    RectTransform* boost = engine::AsRect(menu->boostTimerObject->transform());
    Label(*boost, "Caption", {0.5f, 1}, {0, -18}, {380, 32}, 22, true, Term("Menus/BattlePassMenu/XpBoost"));
    menu->boostTimerLabel = Label(*boost, "BoostTimerLabel", {0.5f, 0.5f}, {0, -8}, {380, 30}, 24, false);
    menu->boostSlider = Bar(*boost, "BoostSlider", {0.5f, 0}, {0, 10}, {360, 10}, {0.4f, 0.95f, 0.5f, 1});

    menu->GetPremiumButton = Button(*info, "GetPremiumButton", {1, 0}, {-220, 140}, {380, 80},
                                    Term("Menus/BattlePassMenu/GetPremium"), [m] { m->OnClickGoToPremium(); });
    menu->GetBoostInStoreButton = Button(*info, "GetBoostInStoreButton", {0, 0}, {220, 50}, {400, 80},
                                         Term("Menus/BattlePassMenu/GetBoost"), [m] { m->OnClickGoToBooster(); });
    menu->ClaimAllUnclaimedButton =
        Button(*info, "ClaimAllUnclaimedButton", {1, 0}, {-220, 50}, {380, 80}, Term("Menus/BattlePassMenu/ClaimAll"),
               [m] { m->OnClickClaimAllUnclaimed(); });

    // The card list along the bottom, with its paging.
    RectTransform* listArea = L::Box(*rt, "RewardList", {0.5f, 0}, {0, 170}, {1800, kListHeight + 60});
    RectTransform* view = L::Box(*listArea, "Scroller", {0.5f, 0.5f}, {0, -20}, {1560, kListHeight});
    Plain(*view, {0.02f, 0.04f, 0.08f, 0.6f}, true);
    view->gameObject().AddComponent<engine::RectMask2D>();
    auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
    scroll->content = engine::AsRect(*engine::CreateUIObject("Content", view));
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;
    auto* list = view->gameObject().AddComponent<engine::RecyclingList>();
    list->horizontal = true;
    list->itemWidth = kCardWidth;
    list->spacing = 14;
    auto* scroller = listArea->gameObject().AddComponent<BattlePassRewardScroller>();
    scroller->scroller = list;
    scroller->scrollRect = scroll;
    scroller->cardWidth = kCardWidth;
    scroller->menu = menu;
    menu->scroller = scroller;
    list->createItem = [m](RectTransform& content) -> RectTransform* {
      return engine::AsRect(BattlePassRewardCard::Make(content, m)->transform());
    };
    list->bindItem = [scroller](RectTransform& cell, int index) {
      auto* card = cell.gameObject().GetComponent<BattlePassRewardCard>();
      if (card && index >= 0 && index < static_cast<int>(scroller->data.size()))
        card->Init(scroller->data[static_cast<size_t>(index)]);
    };
    Button(*listArea, "ScrollLeftButton", {0, 0.5f}, {50, -20}, {90, kListHeight}, "<",
           [m] { m->OnClickScrollLeft(); });
    Button(*listArea, "ScrollRightButton", {1, 0.5f}, {-50, -20}, {90, kListHeight}, ">",
           [m] { m->OnClickScrollRight(); });
    menu->scrollerPageLabel = Label(*listArea, "ScrollerPageLabel", {1, 1}, {-180, -10}, {260, 40}, 28, true);
    Button(*listArea, "ToCurrentTierButton", {0, 1}, {200, -10}, {320, 50}, Term("Menus/BattlePassMenu/ToCurrentTier"),
           [m] { m->OnClickToCurrentTier(); });

    // The unlock confirmation over the screen.
    RectTransform* verify = L::Box(*rt, "VerificationPopup", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    Plain(*verify, {0, 0, 0, 0.6f}, true);
    RectTransform* box = L::Box(*verify, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 420});
    Art(*box, "popup_panel", {0.1f, 0.16f, 0.26f, 1}, true);
    menu->verificationPopupHeaderText = Label(*box, "HeaderText", {0.5f, 1}, {0, -110}, {820, 160}, 34, true);
    Button(
        *box, "VerificationBuyButton", {0.5f, 0}, {-200, 90}, {340, 96}, "",
        [m] { m->OnClickProceedWithBuyUnlockTierInVerificationPopup(); }, &menu->verificationPopupBuyButtonText);
    Button(*box, "VerificationCloseButton", {0.5f, 0}, {200, 90}, {340, 96}, Term("Menus/BattlePassMenu/Cancel"),
           [m] { m->OnClickCloseVerificationPopup(); });
    menu->verificationPopup = &verify->gameObject();
    verify->gameObject().SetActive(false);
    return go;
  });
}
