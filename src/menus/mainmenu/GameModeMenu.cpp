/*
 * Runs a sideways strip of cards for choosing what to play. BeforeEnter fills it from the race
 * events already at hand and OnEnter asks for synchronized ones; both end in InitRaceEventCards,
 * which matches the card map to the events worth showing. Restoring the scroll position and
 * showing the new-events title wait for a later frame, which Update recognises by a stored frame
 * number. Update also refreshes the daily dash card, pulses the career highlight and shifts the
 * snow panels with the scrolling.
 */
#include "menus/mainmenu/GameModeMenu.h"

#include <algorithm>
#include <cmath>

#include "core/Preferences.h"
#include "core/Routine.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/topbar/TopBar.h"
#include "menus/accounts/prompts/PleaseUpdatePopup.h"
#include "menus/dailydash/DailyDashLockedPopup.h"
#include "progression/events/DailyDashManager.h"
#include "menus/offers/PopupOffersManager.h"
#include "menus/onboarding/MainMenuOnboarding.h"
#include "net/GlobalSettings.h"
#include "progression/career/ContentGating.h"
#include "menus/events/EventsMenu.h"
#include "progression/events/RaceEventPrizes.h"
#include "ui/UIServices.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "menus/career/CareerMenu.h"
#include "menus/accounts/LoginPopup.h"
#include "ui/widgets/PlayerMiniProfile.h"
#include "userdata/Analytics.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

namespace {

// The events tab of the events menu that lists ended events.

void ShowEventsLockedAlert() {
  AlertPopup::Show(DialogType::Ok, "Popup/AlertPopup/Events", "Popup/AlertPopup/EventsUnlockCondition", std::nullopt);
}

// Opens a menu of a later subsystem by its type name; none when it has no template yet.
Menu<>* OpenByName(const std::string& typeName) {
  Menu<>* menu = Menu<>::CreateMenu(typeName);
  return menu ? Menu<>::OpenMenu(menu, {}) : nullptr;
}

// _MainTex_ST holds the texture's scale in x and y and its offset in z and w. A scale of 0, 0 is
// taken as unset and becomes 1, 1, since a zero scale would smear a single texel over the whole
// panel.
void SetTextureOffsetX(engine::Image& panel, float x) {
  if (!panel.material) return;
  engine::Vector4 st = panel.material->GetVector("_MainTex_ST");
  if (st.x == 0 && st.y == 0) st.x = st.y = 1;
  st.z = x;
  panel.material->SetVector("_MainTex_ST", st);
}

}  // namespace

float GameModeMenu::scrollPosition() { return engine::Preferences::GetFloat(kScrollPositionKey, 0); }

// Saves at once, so the position does not depend on a later save of the preferences.
void GameModeMenu::SetScrollPosition(float value) {
  engine::Preferences::SetFloat(kScrollPositionKey, value);
  engine::Preferences::Save();
}

// The highlight object's active flag is the state itself; no separate field has to be kept in step
// with it. Update relies on the null check here before it touches careerHighlight's color.
bool GameModeMenu::highlightPlayButton() const { return careerHighlight && careerHighlight->gameObject().activeSelf(); }

void GameModeMenu::SetHighlightPlayButton(bool on) {
  if (careerHighlight) careerHighlight->gameObject().SetActive(on);
}

void GameModeMenu::Awake() {
  Menu<GameModeMenu>::Awake();
  // Each panel scrolls its own copy of the material.
  if (snowPanelMaterial) {
    if (snowPanelBg) snowPanelBg->material = snowPanelMaterial->Clone();
    if (snowPanelFg) snowPanelFg->material = snowPanelMaterial->Clone();
  }
  // The template stays in the scene as the thing to copy and must not show as a card.
  // InitRaceEventCards therefore switches on the cards it makes.
  if (raceEventCardTemplate) raceEventCardTemplate->gameObject().SetActive(false);
}

void GameModeMenu::BeforeEnter() {
  Menu<GameModeMenu>::BeforeEnter();
  // First pass without waiting for the server, so that the strip has its cards while the menu
  // comes in. OnEnter follows with the synchronized list.
  UpdateEvents(false);
  SetHighlightPlayButton(Onboarding::MainMenuOnboarding::WantToAnimateRaceButton());
  if (worldTourCard) worldTourCard->Init();
  if (dailyDashCard) dailyDashCard->Init(ContentGating::IsDailyDashUnlocked(), true);
  // The strip is laid out by the next frame.
  scrollRestoreFrame_ = engine::Time::frameCount() + 1;
}

void GameModeMenu::OnEnter() {
  Menu<GameModeMenu>::OnEnter();
  UpdateEvents(true);
  PopupOffersManager::ShowOffers();
}

void GameModeMenu::BeforeLeave() {
  Menu<GameModeMenu>::BeforeLeave();
  if (scroll) SetScrollPosition(scroll->normalizedPosition().x);
}

void GameModeMenu::UpdateEvents(bool synchronize) {
  const bool unlocked = ContentGating::AreEventsUnlocked();
  if (eventsLockedRoot) eventsLockedRoot->SetActive(!unlocked);
  // Without server time no event can be placed as running, coming or ended. The empty list clears
  // the cards and also hides the past-events entry and the title.
  if (!unlocked || !TimeUtil::hasServerTime()) {
    InitRaceEventCards({});
    return;
  }
  if (!synchronize) {
    InitRaceEventCards(RaceEventsManager::GetEvents());
    return;
  }
  // The answer can come after the menu is gone, so the callback holds a handle and checks it. On
  // failure nothing is redrawn and the cards of the earlier pass stay.
  const engine::Handle<GameModeMenu> self(this);
  RaceEventsManager::GetSynchronizedEvents(engine::Handle<engine::Component>(this), false)
      .Then([self](const RaceEventList& events) {
        if (self) self->InitRaceEventCards(events);
      })
      .Fail([](const Tessolt::Value&) {});
}

bool GameModeMenu::ShouldShowEvent(const RaceEvent& raceEvent, const DateTime& now) {
  if (raceEvent.IsActive(now) || raceEvent.HasNotStarted(now)) return true;
  // An ended event only while it still has a prize to claim.
  const auto rank = RaceEventsManager::GetRank(raceEvent).globalRank;
  // A player without a global rank in an ended event has no prize to look up, so the event is
  // dropped.
  if (!rank) return false;
  const MergedEventPrize prize =
      RaceEventPrizes::GetMergedEventPrizesForRank(raceEvent, rank->rank, rank->totalPlayers);
  return prize.hasReward() && !raceEvent.hasClaimedPrize();
}

void GameModeMenu::InitRaceEventCards(const RaceEventList& raceEvents) {
  const DateTime now = TimeUtil::serverTime();
  std::vector<const RaceEvent*> shown;
  bool anyEnded = false;
  for (const auto& event : raceEvents) {
    if (!event) continue;
    // Noted before the filter: an ended event with nothing left to claim gets no card, yet it
    // still makes the past-events entry appear.
    if (event->HasEnded(now)) anyEnded = true;
    if (ShouldShowEvent(*event, now)) shown.push_back(event.get());
  }
  if (pastEventsRoot) pastEventsRoot->SetActive(anyEnded);
  // Cards are matched by event id. A card whose event is still shown is kept and initialized again
  // below; one whose event is gone is destroyed, and an entry whose card has died is erased so
  // that a new card can be made for it.
  for (auto it = raceEventCards.begin(); it != raceEventCards.end();) {
    const bool keep = std::any_of(shown.begin(), shown.end(), [&](const RaceEvent* e) { return e->id == it->first; });
    if (keep && it->second) {
      ++it;
      continue;
    }
    if (it->second) engine::Destroy(it->second->gameObject());
    it = raceEventCards.erase(it);
  }
  for (const RaceEvent* event : shown) {
    engine::Handle<RaceEventCard>& card = raceEventCards[event->id];
    if (!card && makeRaceEventCard && scroll && scroll->content) {
      if (RaceEventCard* made = makeRaceEventCard(*scroll->content)) {
        made->gameObject().name = "raceEventCard (" + event->name() + ")";
        made->gameObject().SetActive(true);
        card = engine::Handle<RaceEventCard>(made);
      }
    }
    if (card) card->Init(*event);
  }
  // Cards made above join the same strip, so the past-events entry is moved behind them again on
  // each pass.
  if (pastEventsRoot) pastEventsRoot->transform().SetAsLastSibling();
  if (!raceEventCards.empty()) {
    // Several passes within one frame overwrite the same number, so the title is set up once for
    // the final set of cards.
    titleFrame_ = engine::Time::frameCount() + 1;
  } else {
    titleFrame_ = -1;
    if (newEventsTitle) newEventsTitle->gameObject().SetActive(false);
  }
}

void GameModeMenu::Update() {
  Menu<GameModeMenu>::Update();
  const int64_t frame = engine::Time::frameCount();
  // Runs once per entry: the number goes back to -1 before the position is set, otherwise the
  // strip would be pulled back on each frame while the player scrolls. The vertical position is
  // passed through unchanged.
  if (scrollRestoreFrame_ >= 0 && frame >= scrollRestoreFrame_) {
    scrollRestoreFrame_ = -1;
    if (scroll) scroll->SetNormalizedPosition({scrollPosition(), scroll->normalizedPosition().y});
  }
  if (titleFrame_ >= 0 && frame >= titleFrame_) {
    titleFrame_ = -1;
    if (newEventsTitle && !raceEventCards.empty()) {
      std::vector<RaceEventCard*> cards;
      for (auto& [id, card] : raceEventCards)
        if (card) cards.push_back(card.Get());
      newEventsTitle->gameObject().SetActive(true);
      newEventsTitle->Init(cards);
    }
  }
  // The timer starts at 0, so the first frame refreshes right away. Asking again about once a
  // second lets the card and the dot follow an unlock or a change of day while the menu stays
  // open.
  if (oneSecondTimer <= 0) {
    oneSecondTimer = 1;
    const bool unlocked = ContentGating::IsDailyDashUnlocked();
    if (dailyDashCard) dailyDashCard->Init(unlocked, false);
    if (dailyDashNotificationDot)
      dailyDashNotificationDot->SetActive(DailyDashManager::isDailyDashAvailable() && unlocked &&
                                          !DailyDashManager::isCurrentDayActive());
  } else {
    oneSecondTimer -= engine::Time::unscaledDeltaTime();
  }
  if (highlightPlayButton()) {
    engine::Color c = careerHighlight->color;
    c.a = 1 - 0.9f * HighlightPulse(engine::Time::time());
    careerHighlight->color = c;
  }
  if (scroll && scroll->content) {
    const float width = scroll->content->rect().width;
    // Content moves to negative x as the player scrolls right, hence the sign. With a width of
    // 2000 and x at -500, p is 0.25; at the default speeds the front panel's offset is 0.2 and the
    // back one's 0.15, which gives the depth effect. A width of 0 gives 0 instead of a division by
    // zero.
    const float p = width > 0 ? -scroll->content->anchoredPosition().x / width : 0;
    if (snowPanelFg) SetTextureOffsetX(*snowPanelFg, snowPanelFgSpeed * p);
    if (snowPanelBg) SetTextureOffsetX(*snowPanelBg, snowPanelBgSpeed * p);
  }
}

// ---- buttons

void GameModeMenu::OnClickCareer() {
  Analytics::EventOnClick(kScreen, "career");
  OpenCareer();
}

void GameModeMenu::OpenCareer() { Menu<CareerMenu>::Open(); }

void GameModeMenu::OnClickDailyDash() {
  // A tap on the locked card opens the explanation and is not counted as a daily dash click.
  if (!ContentGating::IsDailyDashUnlocked()) {
    DailyDashLockedPopup::Open();
    return;
  }
  Analytics::EventOnClick(kScreen, "daily_dash");
  OpenDailyDash();
}

void GameModeMenu::OpenDailyDash() {
  if (DailyDashManager::isDailyDashAvailable()) {
    OpenByName("DailyDashMenu");
    return;
  }
  AlertPopup::Show(DialogType::Ok, "Glimra Menus/GameModeMenu/DailyDashNotAvailable");
}

void GameModeMenu::OnClickPastEvents() {
  Analytics::EventOnClick(kScreen, "past_events");
  OpenPastEvents();
}

void GameModeMenu::OpenPastEvents() {
  const auto& updates = GameABTests::updates();
  // The order of the checks matters: the lock comes first, then an update prompt meant for this
  // menu, and the login is asked for last, when nothing else stands in the way.
  if (!ContentGating::AreEventsUnlocked()) {
    ShowEventsLockedAlert();
  } else if (updates.IsRunningOlderVersion() &&
             updates.GetPromptBehavior() == GameABTests::Updates::UpdatePromptBehavior::EventMenu) {
    PleaseUpdatePopup::ShowPopup();
  } else if (ZarnNet::GlobalSettings::isLoggedIn()) {
    if (EventsMenu* menu = Menu<EventsMenu>::Open()) menu->Init(EventsMenu::EventTabs::History);
  } else if (LoginPopup* login = LoginPopup::Open()) {
    // After the login the whole chain runs again, so the history tab opens only if isLoggedIn is
    // true by then. The function is static and the callback captures nothing, so it does not
    // depend on this menu still being alive.
    login->onLoggedIn = [](bool) { OpenPastEvents(); };
  }
}

void GameModeMenu::OnClickLockedEvents() { ShowEventsLockedAlert(); }

void GameModeMenu::OnClickLogin() {
  if (ZarnNet::GlobalSettings::isLoggedIn()) return;
  if (!TopBar::hasInstance()) return;
  if (PlayerMiniProfile* profile = TopBar::instance()->playerProfile) profile->OnClickLogin();
}
