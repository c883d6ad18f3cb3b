/*
 * Builds the screen a duel shows after a finish and runs it from the wait for the opponent to the
 * result and the way out. The template stores widget pointers in the menu's fields, Init ties the
 * menu to its VersusMode, and OnEnter fills in names and bike power on opening. Update then polls
 * the mode every frame; a new finish time raises updateLeader, which makes UpdateLeader reword the
 * labels and swap the panels. ShowResult sets hasResult, which ends the waiting part and brings up
 * the trophies and exit buttons. Most exits first give way to a pending placement popup, and
 * isLeaving_ lets one departure through. The mode is held by a handle, so handlers that need it
 * test mode() first.
 */
#include "menus/duels/VersusEndRaceMenu.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Object.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/time/RaceTimeUtil.h"
#include "foundation/time/TimeUtil.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "menus/accounts/prompts/RateUsPopup.h"
#include "menus/duels/PlayVersusFriendPopup.h"
#include "menus/duels/VersusBattlePassXpEarnedDisplay.h"
#include "menus/duels/VersusLoadingScreen.h"
#include "menus/duels/VersusMatchmaker.h"
#include "menus/endrace/EndRaceQueue.h"
#include "menus/garage/BikesMenu.h"
#include "net/GlobalSettings.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "race/RaceServices.h"
#include "race/modes/versus/VersusMode.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataServices.h"
#include "userdata/sections/Equipment.h"
#include "ui/framework/TopBarView.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Versus.h"

using ZarnothUtils::RaceTimeUtil;

namespace {

// Null is accepted here and in the helpers below, so a widget that was not built is skipped. Both
// overloads switch the whole object, not just the component.
void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
void Show(engine::Component* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}
// Reads the object's own flag, so a widget inside a hidden parent still counts as shown.
bool Shown(const engine::Component* c) { return c && c->gameObject().activeSelf(); }
void SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}
void SetColour(engine::Text* label, const engine::Color& colour) {
  if (label) label->color = colour;
}
void Pressable(engine::Button* button, bool pressable) {
  if (button) button->SetInteractable(pressable);
}
std::string Tr(const char* term) { return LocalizationManager::GetTranslation(term); }

// The clamp comes before the cast, because a value above 1 would not fit in a byte. The result is
// rounded: 0.5 gives 127.5 and so 128.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

const char* ResultName(VersusEndRaceMenu::Result r) {
  switch (r) {
    case VersusEndRaceMenu::Result::Win:
      return "win";
    case VersusEndRaceMenu::Result::Draw:
      return "draw";
    case VersusEndRaceMenu::Result::Lose:
      return "lose";
    default:
      return "none";
  }
}

// The fade is an optional service hook; with none set the call does nothing. AutoRequestAdverts
// works the same way.
void MusicTo(float volume, float seconds) {
  if (const auto& fade = UIServices::Get().musicFadeToVolume) fade(volume, seconds);
}
void AutoRequestAdverts(bool on) {
  if (const auto& ads = RaceServices::Get().adsSetAutoRequest) ads(on);
}

}  // namespace

// ---------------------------------------------------------------- the placement bar

void VersusPlacementProgressBar::SetPlacementResults(const std::vector<bool>* placementWins) {
  // Null hides the bar and leaves the marks as they were. An empty list is a valid input: all
  // marks take the default colour and none pulses.
  if (!placementWins) {
    gameObject().SetActive(false);
    engine::Log::Error("No placement match results");
    return;
  }
  const auto& wins = *placementWins;
  // Cleared first, so that a finished or an empty series leaves no mark pulsing from an earlier
  // call.
  oscillating_.reset();
  for (int32_t i = 0; i < pipCount; ++i) {
    const auto at = static_cast<size_t>(i);
    // Marks follow the order of the list. With {true, false}, mark 0 is a win, mark 1 a loss and
    // the rest stay default; results beyond pipCount get no mark.
    pips_[at] = at < wins.size() ? (wins[at] ? Pip::Win : Pip::Lose) : Pip::Default;
    if (engine::Image* pip = progressPips[at])
      pip->color = pips_[at] == Pip::Win ? winColor : pips_[at] == Pip::Lose ? loseColor : defaultColor;
  }
  // While the series is unfinished the latest result pulses: two results give index 1. The empty
  // check keeps the index from becoming -1.
  if (!wins.empty() && wins.size() < static_cast<size_t>(pipCount))
    oscillating_ = static_cast<int32_t>(wins.size()) - 1;
  clock_ = 0;
  // The first number counts the races played, lost ones included, not the wins.
  if (progressLabel) progressLabel->SetText(fmt::format("{}/{}", wins.size(), pipCount));
}

// Does nothing while the bar or one of its parents is hidden, so the bar has to be switched on
// before this call.
void VersusPlacementProgressBar::Reveal() {
  if (!gameObject().activeInHierarchy()) return;
  revealed_ = true;
}

void VersusPlacementProgressBar::Update() {
  if (!oscillating_) return;
  engine::Image* pip = progressPips[static_cast<size_t>(*oscillating_)];
  if (!pip) return;
  // Unscaled time keeps the pulse going while the game's time scale is zero.
  clock_ += engine::Time::unscaledDeltaTime();
  // Turns the clock into a blend from 0 to 1 with a period of one second. At 0 s it is 0.5, at
  // 0.25 s it is 1 (full highlight) and at 0.75 s it is 0 (plain colour).
  const float t = 0.5f + 0.5f * std::sin(clock_ * 2 * std::numbers::pi_v<float>);
  const bool win = pips_[static_cast<size_t>(*oscillating_)] == Pip::Win;
  const engine::Color& a = win ? winColor : loseColor;
  const engine::Color& b = win ? winHighlightColor : loseHighlightColor;
  pip->color = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---------------------------------------------------------------- rules

bool VersusEndRaceMenu::IsPlayerLeading(std::optional<double> mine, std::optional<double> theirs) {
  // Without a time of their own the player never leads, and with one they lead an opponent who has
  // none. The comparison is strict, so 30.0 against 30.0 counts as the opponent leading.
  return mine && (!theirs || *theirs > *mine);
}

// The colour tag is left open and so runs to the end of the text. With 1200, "+25" and opaque red
// the result is "1200 <color=#FF0000FF>+25"; a negative count before the duel is shown as 0.
std::string VersusEndRaceMenu::TrophyText(int32_t trophiesBefore, const std::string& change,
                                          const engine::Color& colour) {
  return fmt::format("{} <color=#{:02X}{:02X}{:02X}{:02X}>{}", std::max(0, trophiesBefore), Channel(colour.r),
                     Channel(colour.g), Channel(colour.b), Channel(colour.a), change);
}

float VersusEndRaceMenu::ElasticOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float period = 0.3f;
  return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * (2 * std::numbers::pi_v<float>) / period) + 1;
}

// ---------------------------------------------------------------- the template

void VersusEndRaceMenu::RegisterTemplate() {
  UIResources::RegisterMenu<VersusEndRaceMenu>([] {
    namespace L = PopupLayout;
    using widgets::Box;
    using widgets::Label;
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<VersusEndRaceMenu>());
    engine::RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.18f, 0.92f};
    go->AddComponent<engine::PlainColour>();
    auto* m = go->AddComponent<VersusEndRaceMenu>();
    m->SetCanvasGroup(group);
    m->useAnimator = false;
    auto label = [](engine::Transform& parent, widgets::BoxDef box, float size, std::string text = {}) {
      return Label(*Box(parent, box), {.fontSize = size, .text = std::move(text)});
    };
    // The top block: the duel's clock.
    engine::RectTransform* top =
        Box(*rt, {.name = "TopBar", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {700, 90}});
    m->topBar = &top->gameObject();
    m->clockGreen =
        &label(*top, {.name = "ClockGreen", .position = {-170, 0}, .size = {60, 60}}, 40, "o")->gameObject();
    // The red clock stands in the green one's place once the window is over: one shows at a time.
    m->clockRed = &label(*top, {.name = "ClockRed", .position = {-170, 0}, .size = {60, 60}, .active = false}, 40, "o")
                       ->gameObject();
    // The clock fields hold objects, not texts, so the text component that label() put on them is
    // fetched back to be tinted.
    static_cast<engine::Text*>(m->clockGreen->GetComponent<engine::Text>())->color = {0.3f, 0.9f, 0.35f, 1};
    static_cast<engine::Text*>(m->clockRed->GetComponent<engine::Text>())->color = {0.95f, 0.3f, 0.25f, 1};
    m->challengeTimeLabel = label(*top, {.name = "ChallengeTime", .position = {40, 0}, .size = {300, 80}}, 56);
    // Occupies the same place as TopBar. Init keeps it hidden, and ShowResult hides that bar
    // before showing this one.
    m->trackLabelBackground =
        &Box(*rt, {.name = "TrackLabelBackground", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {1000, 90}})
             ->gameObject();
    widgets::Panel(*engine::AsRect(*m->trackLabelBackground), {.color = {0.1f, 0.14f, 0.3f, 1}, .plain = true});
    m->trackLabel =
        label(*rt, {.name = "TrackLabel", .anchor = {0.5f, 1}, .position = {0, -170}, .size = {1000, 70}}, 44);
    m->resultLabel = label(*rt, {.name = "Result", .anchor = {0.5f, 1}, .position = {0, -250}, .size = {800, 90}}, 72);
    // The two players' panels, the leader's on top.
    auto panel = [&](const char* name, float x, engine::Color colour) {
      engine::RectTransform* p = Box(*rt, {.name = name, .position = {x, panelBottomY}, .size = {640, 380}});
      widgets::Panel(*p, {.color = colour, .plain = true});
      return p;
    };
    // Both panels start at the lower height; MovePanels lifts the leader's once UpdateLeader has
    // run.
    m->yourPlayerPanel = panel("YourPanel", -400, {0.16f, 0.24f, 0.4f, 1});
    m->opponentPlayerPanel = panel("OpponentPanel", 400, {0.3f, 0.18f, 0.2f, 1});
    // Holds the addresses of the menu's label fields, so that one loop can build both panels and
    // store each label in the right field.
    struct Side {
      engine::RectTransform* p;
      engine::Text **position, **name, **time, **ahead, **trophies, **power;
    };
    for (const Side& s :
         {Side{m->yourPlayerPanel, &m->yourPositionLabel, &m->yourName, &m->yourBestTimeLabel,
               &m->yourBestTimeAheadLabel, &m->yourTrophyCountLabel, &m->playerPower},
          Side{m->opponentPlayerPanel, &m->opponentPositionLabel, &m->opponentName, &m->opponentBestTimeLabel,
               &m->opponentBestTimeAheadLabel, &m->opponentTrophyCountLabel, &m->opponentPower}}) {
      *s.position = label(*s.p, {.name = "Position", .anchor = {0, 1}, .position = {70, -40}, .size = {120, 60}}, 40);
      *s.name = label(*s.p, {.name = "Name", .anchor = {0.5f, 1}, .position = {40, -40}, .size = {440, 60}}, 36);
      *s.time = label(*s.p, {.name = "BestTime", .position = {0, 40}, .size = {600, 70}}, 56);
      *s.ahead = label(*s.p, {.name = "BestTimeAhead", .position = {0, -20}, .size = {600, 50}}, 30);
      *s.trophies = label(*s.p, {.name = "Trophies", .position = {0, -80}, .size = {600, 50}}, 32);
      *s.power = label(*s.p, {.name = "Power", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {600, 50}}, 28);
    }
    // Only the opponent's panel has a title, which UpdateLeader rewords depending on who leads.
    m->opponentBestTimeTitleLabel =
        label(*m->opponentPlayerPanel, {.name = "BestTimeTitle", .position = {0, 100}, .size = {600, 50}}, 30);
    m->versusDiamondText = label(*rt, {.name = "VersusDiamond", .position = {0, 60}, .size = {160, 160}}, 64, "VS");
    // Waiting for the opponent.
    m->timeOutLabel =
        label(*rt, {.name = "TimeOut", .anchor = {0.5f, 0}, .position = {0, 300}, .size = {1000, 60}}, 34);
    // Shares its place with the time-out text; Update shows the text while time remains and this
    // once it has run out.
    m->timeOutSpinner =
        &label(*rt, {.name = "TimeOutSpinner", .anchor = {0.5f, 0}, .position = {0, 300}, .size = {100, 60}}, 40, "...")
             ->gameObject();
    m->bottomLabel = &label(*rt, {.name = "BottomLabel", .anchor = {0.5f, 0}, .position = {0, 240}, .size = {1200, 50}},
                            28, Tr("Menus/VersusEndRaceMenu/RaceAgain"))
                          ->gameObject();
    // The placement marks.
    engine::RectTransform* bar =
        Box(*rt, {.name = "PlacementProgressBar", .anchor = {0.5f, 0}, .position = {0, 360}, .size = {700, 60}});
    m->placementProgressBar = bar->gameObject().AddComponent<VersusPlacementProgressBar>();
    // Marks are 80 units apart, starting at -250, so the second stands at -170. The index here is
    // the one SetPlacementResults uses for the results.
    for (int i = 0; i < VersusPlacementProgressBar::pipCount; ++i) {
      engine::RectTransform* pip = Box(*bar, {.name = fmt::format("Pip{}", i),
                                              .position = {-250.0f + 80.0f * static_cast<float>(i), 0},
                                              .size = {60, 40}});
      m->placementProgressBar->progressPips[static_cast<size_t>(i)] = pip->gameObject().AddComponent<engine::Image>();
      pip->gameObject().AddComponent<engine::PlainColour>();
    }
    m->placementProgressBar->progressLabel =
        label(*bar, {.name = "Progress", .position = {300, 0}, .size = {100, 50}}, 30);
    m->battlePassXpEarnedDisplay = VersusBattlePassXpEarnedDisplay::Build(*rt);
    engine::AsRect(m->battlePassXpEarnedDisplay->gameObject())->SetAnchoredPosition({0, -330});
    // The actions.
    engine::RectTransform* actions =
        Box(*rt, {.name = "Actions", .anchor = {0.5f, 0}, .position = {0, 110}, .size = {1800, 120}});
    // The click listeners capture this handle instead of the raw pointer, so a click that arrives
    // after the menu is gone does nothing.
    engine::Handle<engine::Component> self(m);
    // One row per button: the member pointers say which field receives the button and which method
    // its click calls. A new action needs a row here and a matching field and method.
    struct Action {
      const char* name;
      const char* term;
      engine::Button* VersusEndRaceMenu::*button;
      void (VersusEndRaceMenu::*click)();
      float x;
    };
    for (const Action& a : {
             Action{"WatchButton", "Menus/EndRaceMenu/Watch", &VersusEndRaceMenu::watchButton,
                    &VersusEndRaceMenu::OnClickWatchButton, -750},
             Action{"RestartButton", "Menus/EndRaceMenu/Restart", &VersusEndRaceMenu::restartButton,
                    &VersusEndRaceMenu::OnClickRestartButton, -450},
             Action{menuButtonName, "Menus/EndRaceMenu/Menu", &VersusEndRaceMenu::menuButton,
                    &VersusEndRaceMenu::OnClickClose, -150},
             Action{"GarageButton", "Menus/EndRaceMenu/Garage", &VersusEndRaceMenu::garageButton,
                    &VersusEndRaceMenu::OnClickGarage, 150},
             Action{"NewRaceButton", "Menus/VersusEndRaceMenu/NewRace", &VersusEndRaceMenu::newRaceButton,
                    &VersusEndRaceMenu::OnClickNewRace, 450},
             Action{"FriendlyContinueButton", "Menus/VersusEndRaceMenu/FriendlyContinue",
                    &VersusEndRaceMenu::friendlyContinueButton, &VersusEndRaceMenu::OnClickFriendlyContinue, 450},
             Action{"StoreButton", "Menus/EndRaceMenu/Store", &VersusEndRaceMenu::storeButton,
                    &VersusEndRaceMenu::OnClickStore, 750},
         }) {
      // A friendly duel's continue takes the new duel's place: the result shows one of them.
      const bool friendly = a.button == &VersusEndRaceMenu::friendlyContinueButton;
      engine::Button* button = L::Button(
          *actions, {.name = a.name, .position = {a.x, 0}, .size = {280, 100}, .active = !friendly}, Tr(a.term));
      m->*a.button = button;
      // Copied out of the row, because the row list ends with the loop while the listener lives on
      // with the button.
      auto click = a.click;
      button->onClick.AddListener([self, click] {
        if (self) (static_cast<VersusEndRaceMenu*>(self.Get())->*click)();
      });
    }
    // Starts hidden, because there is nobody to chat with until InitChat supplies the peer.
    m->chatButton = L::Button(
        *rt, {.name = "ChatButton", .anchor = {1, 1}, .position = {-160, -70}, .size = {240, 100}, .active = false},
        Tr("Teams/Teams_teamMenu_chat"));
    m->chatButton->onClick.AddListener([self] {
      if (self) static_cast<VersusEndRaceMenu*>(self.Get())->OnClickOpenChat();
    });
    return go;
  });
}

// ---------------------------------------------------------------- making and showing

VersusEndRaceMenu* VersusEndRaceMenu::CreateEndRaceMenu(GameMode& mode) {
  // Returns null for a mode that is not a VersusMode, and also when the menu cannot be created, so
  // the caller has to allow for both.
  auto* versus = dynamic_cast<VersusMode*>(&mode);
  if (!versus) return nullptr;
  VersusEndRaceMenu* menu = Menu<VersusEndRaceMenu>::Create();
  if (!menu) return nullptr;
  // The mode reopens it after every finish and watched run: a close only hides it.
  menu->SetDestroyOnClose(false);
  // Stays inactive until OpenAfterFinish switches it on. Init can still set up the children,
  // because it changes their own flags.
  menu->gameObject().SetActive(false);
  menu->Init(*versus);
  return menu;
}

// Gives null when the handle no longer leads to a mode, for instance after Destroy has cleared it.
VersusMode* VersusEndRaceMenu::mode() const {
  return versusMode ? static_cast<VersusMode*>(versusMode.Get()) : nullptr;
}

std::string VersusEndRaceMenu::localizedTitle() const { return Tr("Menus/VersusEndRaceMenu/Title"); }

void VersusEndRaceMenu::Init(VersusMode& m) {
  versusMode = engine::Handle<engine::Component>(&m);
  // Ends the pulse of an earlier Init, so that two tweens never scale the same text.
  pulse_.Kill();
  if (versusDiamondText) {
    engine::Transform* t = &versusDiamondText->transform();
    // The tween keeps a raw transform pointer, which is valid only as long as its object. The
    // handle to the text on that same object tells the callback when to stop touching it.
    engine::Handle<engine::Component> alive(versusDiamondText);
    pulse_ = engine::Tween::Create(1,
                                   [alive, t](float p) {
                                     if (!alive) return;
                                     // The scale runs between 0.8 and 1.0; halfway through it is
                                     // 0.9.
                                     const float s = 0.8f + 0.2f * p;
                                     t->SetLocalScale({s, s, 1});
                                   })
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetUnscaledTime(true);
  }
  // The restart button is left out of this list, so it stays visible while the duel is open.
  // ShowResult brings back the exits, or Update does when the result is too long in coming.
  for (engine::Button* b : {menuButton, garageButton, storeButton, friendlyContinueButton, newRaceButton, watchButton})
    Show(b, false);
  Show(opponentPower, false);
  Show(trackLabelBackground, false);
  Show(placementProgressBar, false);
  Show(battlePassXpEarnedDisplay, false);
}

// Fills in the peer before showing the button, so OnClickOpenChat has someone to open the chat
// with.
void VersusEndRaceMenu::InitChat(const std::string& socialUserId, const std::string& userId,
                                 const std::string& username) {
  chatPeer = {socialUserId, userId, username};
  Show(chatButton, true);
}

void VersusEndRaceMenu::OnClickOpenChat() { chatPeer.Open(); }

void VersusEndRaceMenu::OpenAfterFinish() {
  // Being called while already on top is harmless: the menu is not opened a second time.
  if (Menu<>::current() == this) return;
  // Creation and the fallback branch of Close both leave the object inactive, so it is switched on
  // before it is opened.
  gameObject().SetActive(true);
  Menu<VersusEndRaceMenu>::Open(this);
}

void VersusEndRaceMenu::OnEnter() {
  VersusMode* m = mode();
  if (!m) return;
  const std::string me = ZarnNet::GlobalSettings::playerUsername();
  SetText(yourName, me);
  SetText(opponentName, m->opponent.username);
  auto& bike = PlayerData().equipment.data.currentBike();
  // Has to come before totalStats(), whose figure is kept in playerBikePower, printed and compared
  // with the opponent's below.
  if (const auto& recalc = UserDataServices::Get().recalculateBikeStats) recalc(bike);
  playerBikePower = bike.totalStats();
  SetText(playerPower, fmt::format("{} {}", me, playerBikePower));
  // Both labels go back to the neutral colour first, because the menu is reused and a comparison
  // without a clear verdict sets no colour of its own.
  SetColour(playerPower, colorTrophyGainDraw);
  const int32_t theirs = m->opponent.bikePower;
  SetText(opponentPower, fmt::format("{} {}", m->opponent.username, theirs));
  SetColour(opponentPower, colorTrophyGainDraw);
  // An opponent power of 0 is not shown as a number; the label is hidden.
  Show(opponentPower, theirs != 0);
  // Only the player's label is recoloured by the comparison; the opponent's keeps the neutral
  // colour.
  switch (VersusLoadingScreen::PowerLookFor(playerBikePower, theirs)) {
    case VersusLoadingScreen::PowerLook::Better:
      SetColour(playerPower, colorTrophyGainFirst);
      break;
    case VersusLoadingScreen::PowerLook::Warning:
      SetColour(playerPower, colorLowerBikePower);
      break;
    default:
      break;
  }
  // The menu can be reopened after the result, for example when a watched run ends, and the clock
  // must then stay hidden.
  Show(topBar, !hasResult);
  // Assumes the window is still open; the next Update turns the clock red if no time is left.
  Show(clockGreen, true);
  Show(clockRed, false);
  Show(timeOutLabel, false);
  // On a reopening the bar is shown only while the placement popup is still owed.
  // ShowPlacementResult clears that flag.
  Show(placementProgressBar, hasResult && willShowPlacementResult);
  Show(timeOutSpinner, false);
  if (m->level && m->level->levelData && m->level->levelData->meta)
    SetText(trackLabel, m->level->levelData->meta->GetDisplayName());
  // Makes the next Update place the panels and labels even if no time has changed since the last
  // visit.
  updateLeader = true;
  // OnLeave undoes this and the advert setting below; the two methods have to stay a pair.
  MusicTo(0.5f, 2);
  AutoRequestAdverts(true);
}

void VersusEndRaceMenu::OnLeave() {
  Menu<VersusEndRaceMenu>::OnLeave();
  MusicTo(1, 0.5f);
  AutoRequestAdverts(false);
}

// ---------------------------------------------------------------- every frame

void VersusEndRaceMenu::Update() {
  Menu<VersusEndRaceMenu>::Update();
  VersusMode* m = mode();
  if (!m) return;
  const float dt = engine::Time::unscaledDeltaTime();
  // Until the mode has set an end time neither waiting sign is touched, so both stay hidden as
  // OnEnter left them.
  if (!hasResult && m->timeUntilRaceEnds) {
    const bool ended = *m->timeUntilRaceEnds <= 0;
    Show(timeOutLabel, !ended);
    Show(timeOutSpinner, ended);
    // The cast cuts off fractions, so 12.9 s reads as 12 and the last part of a second as 0. Once
    // the time is up, the seconds spent on the spinner are added up for the check further down.
    if (!ended)
      SetText(timeOutLabel,
              LocalizationUtil::Translate(
                  "Menus/VersusEndRaceMenu/TimeOut",
                  std::map<std::string, std::string>{{"0", std::to_string(static_cast<int>(*m->timeUntilRaceEnds))},
                                                     {"NAME", m->opponent.username}}));
    else
      timeOutSpinnerSeconds += dt;
  }
  // Trophies are at stake only in duels that are neither friendly nor placement. The labels also
  // wait for the result, since ShowResult writes their text.
  const bool ranked = !m->isFriendlyChallenge() && !m->isPlacementChallenge;
  Show(yourTrophyCountLabel, hasResult && ranked);
  Show(opponentTrophyCountLabel, hasResult && ranked);
  const float left = m->timeLeft();
  if (left > 0) {
    // Fills a five-character buffer, the length of "00:00". The string is built with an explicit
    // size, so no terminator is needed.
    RaceTimeUtil::FormatShortTimeFast(left, std::span<char, 5>(timeLabelText));
    if (challengeTimeLabel) challengeTimeLabel->SetText(std::string(timeLabelText.data(), timeLabelText.size()));
  } else {
    SetText(challengeTimeLabel, "00:00");
    Show(clockGreen, false);
    Show(clockRed, true);
    Pressable(restartButton, false);
    // A way out when the window is over and the result still does not come: after enough spinner
    // time the menu and garage buttons appear. The test on the menu button makes this run once and
    // skips it after ShowResult.
    if (timeOutSpinnerSeconds > timeOutSpinnerLimitSeconds && !Shown(menuButton)) {
      Show(menuButton, true);
      Show(garageButton, true);
      Pressable(menuButton, true);
      Pressable(garageButton, true);
    }
  }
  // Times come before the leader, so a newly arrived time moves the panels in the same frame.
  UpdateTimes(*m);
  if (updateLeader) UpdateLeader(*m);
  Show(bottomLabel, !hasResult && left > 0);
  Pressable(watchButton, m->canWatchReplay());
}

void VersusEndRaceMenu::UpdateTimes(VersusMode& m) {
  struct Side {
    // References, not copies: the loop writes the newly shown time back into the menu's field.
    const std::optional<VersusMode::Challenge>& challenge;
    std::optional<double>& shown;
    engine::Text* label;
  };
  for (const Side& s : {Side{m.m_challenge, yourChallengeTime, yourBestTimeLabel},
                        Side{m.m_opponentChallenge, opponentChallengeTime, opponentBestTimeLabel}}) {
    // Empty both when there is no challenge yet and when it has no finish time.
    const std::optional<double> time = s.challenge ? s.challenge->finishTime : std::nullopt;
    if (time) {
      // Acts on a change only. Raising updateLeader every frame would restart the panel animation
      // over and over.
      if (s.shown != time) {
        s.shown = time;
        SetText(s.label, RaceTimeUtil::FormatTime(std::optional<float>(static_cast<float>(*time))));
        updateLeader = true;
      }
    } else {
      // A missing time is left blank while the duel runs and becomes the did-not-finish text after
      // the result.
      SetText(s.label, hasResult ? Tr(dnfTerm) : std::string());
      // A gap needs two times, so one missing time hides both gap labels.
      Show(yourBestTimeAheadLabel, false);
      Show(opponentBestTimeAheadLabel, false);
    }
  }
}

void VersusEndRaceMenu::UpdateLeader(VersusMode& m) {
  const bool friendly = m.isFriendlyChallenge();
  (void)friendly;
  // The time formatters take optional floats; an empty time stays empty instead of turning into 0.
  const auto asFloat = [](std::optional<double> t) {
    return t ? std::optional<float>(static_cast<float>(*t)) : std::nullopt;
  };
  isPlayerLeading = IsPlayerLeading(yourChallengeTime, opponentChallengeTime);
  // Whoever is not leading gets the second place label. With no times at all the opponent is
  // therefore shown first.
  engine::Text* first = isPlayerLeading ? yourPositionLabel : opponentPositionLabel;
  engine::Text* second = isPlayerLeading ? opponentPositionLabel : yourPositionLabel;
  // The gap is written on the trailing side's panel. With 30.0 against the opponent's 31.5, the
  // opponent's panel shows the 1.5 s difference and the player's gap label is hidden.
  if (opponentChallengeTime) {
    if (isPlayerLeading) {
      SetText(opponentBestTimeAheadLabel,
              RaceTimeUtil::FormatTimeDiff(asFloat(opponentChallengeTime), asFloat(yourChallengeTime)));
      Show(opponentBestTimeAheadLabel, true);
      Show(yourBestTimeAheadLabel, false);
    } else {
      if (yourChallengeTime) {
        SetText(yourBestTimeAheadLabel,
                RaceTimeUtil::FormatTimeDiff(asFloat(yourChallengeTime), asFloat(opponentChallengeTime)));
        Show(yourBestTimeAheadLabel, true);
      }
      Show(opponentBestTimeAheadLabel, false);
    }
  }
  SetText(first, Tr("Menus/VersusEndRaceMenu/First"));
  SetColour(first, colorPositionFirst);
  SetText(second, Tr("Menus/VersusEndRaceMenu/Second"));
  SetColour(second, colorPositionSecond);
  SetText(opponentBestTimeTitleLabel,
          Tr(isPlayerLeading ? "Menus/VersusEndRaceMenu/OpponentTime" : "Menus/VersusEndRaceMenu/LeaderTime"));
  MovePanels();
  // Lowered once all is drawn; it stays down until a new time, a reopening or the result raises
  // it.
  updateLeader = false;
}

void VersusEndRaceMenu::MovePanels() {
  struct Move {
    engine::RectTransform* panel;
    float y;
    // A pointer to the menu's own tween field, so the new tween replaces the old one there and can
    // be killed later.
    engine::Tween* tween;
  };
  for (const Move& mv : {Move{yourPlayerPanel, isPlayerLeading ? panelTopY : panelBottomY, &yourMove_},
                         Move{opponentPlayerPanel, isPlayerLeading ? panelBottomY : panelTopY, &opponentMove_}}) {
    if (!mv.panel) continue;
    // The old move is stopped before the current height is read, otherwise two tweens would write
    // to the same panel.
    mv.tween->Kill();
    engine::RectTransform* panel = mv.panel;
    // Starts from where the panel is now, so a change of leader in mid-move causes no jump.
    const float from = panel->anchoredPosition().y, to = mv.y;
    engine::Handle<engine::Component> alive(panel);
    *mv.tween = engine::Tween::Create(panelMoveSeconds, [alive, panel, from, to](float p) {
                  if (!alive) return;
                  // Reads the position again and changes only y, which leaves x as it is. From 0
                  // to 100, a progress of 0.15 puts y at about 135 before it settles.
                  auto at = panel->anchoredPosition();
                  at.y = from + (to - from) * ElasticOut(p);
                  panel->SetAnchoredPosition(at);
                }).SetUnscaledTime(true);
  }
}

// ---------------------------------------------------------------- the result

void VersusEndRaceMenu::ShowResult(const std::optional<Reward>& reward) {
  VersusMode* m = mode();
  // Both challenges are needed for a comparison. Without them nothing changes and the screen goes
  // on waiting.
  if (!m || !m->m_challenge || !m->m_opponentChallenge) return;
  Show(watchButton, true);
  // Also stops the time-out branch in Update, which would otherwise bring the waiting signs back
  // on the next frame.
  hasResult = true;
  Show(topBar, false);
  Show(timeOutLabel, false);
  Show(timeOutSpinner, false);
  Show(trackLabelBackground, true);
  const VersusMode::Challenge& mine = *m->m_challenge;
  const VersusMode::Challenge& theirs = *m->m_opponentChallenge;
  // A negative comparison means the player's challenge ranks ahead, zero means a draw.
  const int compared = mine.CompareTo(theirs);
  result_ = compared < 0 ? Result::Win : compared == 0 ? Result::Draw : Result::Lose;
  SetText(resultLabel, Tr(result_ == Result::Win    ? "Menus/VersusEndRaceMenu/Win"
                          : result_ == Result::Draw ? "Menus/VersusEndRaceMenu/Draw"
                                                    : "Menus/VersusEndRaceMenu/Lose"));
  const bool friendly = m->isFriendlyChallenge();
  // Left empty for friendly and placement duels, which StatusLine prints as "- -".
  yourTrophies.reset();
  opponentTrophies.reset();
  if (!friendly && !m->isPlacementChallenge) {
    // The two sides get opposite colours and flags except in a draw. On a loss the player passes
    // false and the opponent true; on a draw both pass true.
    const bool draw = result_ == Result::Draw, won = result_ == Result::Win;
    const engine::Color& yourColour = draw ? colorTrophyGainDraw : won ? colorTrophyGainFirst : colorTrophyGainSecond;
    const engine::Color& theirColour = draw ? colorTrophyGainDraw : won ? colorTrophyGainSecond : colorTrophyGainFirst;
    yourTrophies = {std::max(0, mine.trophiesBeforeChallenge), mine.GetTrophiesWonOrLostText(won || draw)};
    opponentTrophies = {std::max(0, theirs.trophiesBeforeChallenge), theirs.GetTrophiesWonOrLostText(!won || draw)};
    SetText(yourTrophyCountLabel, TrophyText(yourTrophies->first, yourTrophies->second, yourColour));
    SetText(opponentTrophyCountLabel, TrophyText(opponentTrophies->first, opponentTrophies->second, theirColour));
  }
  Show(menuButton, true);
  if (friendly) {
    Show(friendlyContinueButton, true);
  } else {
    Show(newRaceButton, true);
    Pressable(menuButton, true);
    Pressable(newRaceButton, true);
  }
  Show(garageButton, true);
  Pressable(garageButton, true);
  // The mode has recorded the match; what is left here is what the screen shows of it.
  auto& section = PlayerData().versus;
  if (m->isPlacementChallenge) {
    // True once no placement race is left, so this was the last one. The first exit button pressed
    // then opens the placement popup instead of leaving.
    willShowPlacementResult = !section.data.willHavePlacementRace();
    if (placementProgressBar) {
      // Switched on before Reveal, which ignores a hidden bar. The results pointer is read during
      // the call and not kept.
      placementProgressBar->gameObject().SetActive(true);
      placementProgressBar->SetPlacementResults(&section.data.placementWins);
      placementProgressBar->Reveal();
    }
  }
  // Friendly wins do not count towards the rating prompt. The win is counted before the prompt
  // decides whether to open.
  if (result_ == Result::Win && !friendly) {
    RateUsPopup::IncrementRacesWonThisSession();
    RateUsPopup::OpenIfNeeded(rateUsPlacement);
  }
  // Adds up only the battle pass experience among the rewards. With no reward, or a sum below 1,
  // the display stays hidden as Init left it.
  int32_t xp = 0;
  if (reward)
    for (const auto& [item, count] : reward->itemRewards)
      if (item == BattlePassExperience::experienceName()) xp += count;
  if (xp >= 1 && battlePassXpEarnedDisplay) battlePassXpEarnedDisplay->Show(xp, true);
  // Has the next Update redo the labels and panels now that the result stands.
  updateLeader = true;
}

// ---------------------------------------------------------------- leaving

bool VersusEndRaceMenu::ShowPendingPlacement() {
  // True means the popup has taken this click and the caller must stop. The flag is cleared on the
  // way, so the next click goes through.
  if (!willShowPlacementResult) return false;
  ShowPlacementResult();
  return true;
}

void VersusEndRaceMenu::ShowPlacementResult() {
  willShowPlacementResult = false;
  OpenPlacementResultPopup(rateUsPlacement);
}

void VersusEndRaceMenu::OpenPlacementResultPopup(const std::string& screen) {
  auto& section = PlayerData().versus;
  AlertPopup::ShowNonLocalized(
      DialogType::Ok, Tr("Popup/AlertPopup/FinishPlacementsTitle"),
      LocalizationUtil::Translate("Popup/AlertPopup/FinishPlacementsText", {std::to_string(section.data.trophies)}), "",
      "", 30);
  // The season is marked as shown before Save(), so that the mark is part of what is saved.
  section.data.didShowPlacementResultSeason = section.data.season;
  section.Save();
  // With season 4 and 1200 trophies the event carries "season_4_trophies_1200".
  Analytics::EventTrigger(screen, "finish_placements_popup",
                          fmt::format("season_{}_trophies_{}", section.data.season, section.data.trophies));
}

void VersusEndRaceMenu::Leave(bool advert, bool garage, bool friendDuel, bool battlepass) {
  VersusMode* m = mode();
  // A second click while the advert is still up is ignored, so the exit cannot run twice.
  if (!m || isLeaving_) return;
  isLeaving_ = true;
  // The exit may run only after the advert, so it captures a handle to the mode and does nothing
  // if the mode has gone by then. It does not need the menu.
  engine::Handle<engine::Component> alive(versusMode);
  auto go = [alive, garage, friendDuel, battlepass] {
    if (alive) static_cast<VersusMode*>(alive.Get())->ExitToMenuWithOptions(garage, friendDuel, battlepass);
  };
  if (advert)
    EndRaceView::AfterInterstitial("versus", go);
  else
    go();
}

void VersusEndRaceMenu::OnClickClose() {
  VersusMode* m = mode();
  // The pending popup comes first; the player presses again to leave. Friendly duels skip the
  // advert, here and in OnClickGarage.
  if (!m || ShowPendingPlacement()) return;
  Leave(!m->isFriendlyChallenge(), false, false, false);
}

void VersusEndRaceMenu::OnClickGarage() {
  VersusMode* m = mode();
  if (!m || ShowPendingPlacement()) return;
  Leave(!m->isFriendlyChallenge(), true, false, false);
}

void VersusEndRaceMenu::OnClickToBattlepassMenu() {
  if (!mode() || ShowPendingPlacement()) return;
  Leave(true, false, false, true);
}

void VersusEndRaceMenu::OnClickNewRace() {
  VersusMode* m = mode();
  // Friendly duels do not go to the matchmaker. The flag is set here directly, because this path
  // does not go through Leave.
  if (!m || m->isFriendlyChallenge() || ShowPendingPlacement() || isLeaving_) return;
  isLeaving_ = true;
  // Runs before the advert, while the mode is known to be there.
  m->UploadTeamProgress();
  engine::Handle<engine::Component> self(this);
  EndRaceView::AfterInterstitial("versus", [self] {
    if (!self) return;
    auto* menu = static_cast<VersusEndRaceMenu*>(self.Get());
    // A matchmaker already at work is left alone, its cancel handler included; only one started
    // here gets the handler below.
    VersusMatchmaker* matchmaker = VersusMatchmaker::current() ? nullptr : VersusMatchmaker::Matchmake();
    // The cancel handler may fire long after this menu has closed, so it holds the mode rather
    // than the menu.
    engine::Handle<engine::Component> alive(menu->versusMode);
    if (matchmaker)
      matchmaker->onCancel = [alive] {
        if (alive) static_cast<VersusMode*>(alive.Get())->ExitToMenu();
      };
    menu->Close();
  });
}

void VersusEndRaceMenu::OnClickFriendlyContinue() {
  VersusMode* m = mode();
  if (!m) return;
  // A friend duel goes straight on, no advert: the menus, then the friend duel popup again.
  Leave(!m->isFriendlyChallenge(), false, true, false);
}

void VersusEndRaceMenu::OnClickStore() {
  if (ShowPendingPlacement()) return;
  engine::Handle<engine::Component> self(this);
  auto open = [self] {
    if (!self) return;
    // This is the service hook that finds the shared top bar, not the menu's own clock bar, whose
    // field has the same name.
    if (const auto& topBar = UIServices::Get().topBar)
      if (auto* bar = topBar()) bar->OnClickStore();
  };
  engine::Assets::UnloadUnusedAssets();
  if (const auto& sound = UIServices::Get().playSound) sound("UI_shop_enter");
  // The store opens only once the server time is known. Otherwise the time is requested first:
  // success runs the same opening step, failure shows a connection error.
  if (ZarnothUtils::TimeUtil::hasServerTime()) {
    open();
    return;
  }
  auto time = ZarnothUtils::GetServerTimeSpamProtected::SendRequest(self);
  time.Done(open);
  time.Fail([](const Tessolt::Value&) {
    if (auto* popup = Popup<GenericErrorPopup>::Open())
      popup->Init(Tr("Popup/GenericErrorPopup/StoreConnection"), Tr("Popup/GenericErrorPopup/CheckConnection"), {});
  });
}

void VersusEndRaceMenu::OnClickRestartButton() {
  VersusMode* m = mode();
  // Asked again at the click, because Update sets the button's state from the time left and not
  // from canRestart().
  if (!m || !m->canRestart()) return;
  Close();
  // Set before Restart(), since OnClickWatchButton uses the same call and only this flag tells a
  // new run from a replay.
  m->isWatchingReplay = false;
  m->Restart();
}

void VersusEndRaceMenu::OnClickWatchButton() {
  VersusMode* m = mode();
  if (!m || !m->canWatchReplay()) return;
  Close();
  m->isWatchingReplay = true;
  m->Restart();
}

void VersusEndRaceMenu::Close() {
  // On top of the stack the menu closes through it; otherwise hiding the object is enough. Either
  // way it can be opened again, as it is not destroyed on close.
  if (Menu<>::current() == this)
    Menu<>::Close();
  else
    gameObject().SetActive(false);
}

void VersusEndRaceMenu::Destroy() {
  // Cleared first, so that mode() is null for whatever runs during the closing. OnDestroy then
  // finds no mode and leaves its endRaceMenu pointer alone.
  versusMode = {};
  if (Menu<>::current() == this) Menu<>::Close();
  engine::Destroy(gameObject());
}

void VersusEndRaceMenu::OnDestroy() {
  // However it goes, the mode must not open it again.
  if (VersusMode* m = mode(); m && m->endRaceMenu == this) m->endRaceMenu = nullptr;
  // The tweens are stopped with the menu, because their callbacks work on its widgets.
  pulse_.Kill();
  yourMove_.Kill();
  opponentMove_.Kill();
  Menu<VersusEndRaceMenu>::OnDestroy();
}

// ---------------------------------------------------------------- developer print

std::vector<std::string> VersusEndRaceMenu::pressableButtons() const {
  std::vector<std::string> out;
  struct B {
    const char* name;
    engine::Button* button;
  };
  // A button is listed when it exists, is visible together with its parents and accepts presses,
  // so an inactive menu yields an empty list.
  for (const B& b : {B{"watch", watchButton}, B{"restart", restartButton}, B{"menu", menuButton},
                     B{"garage", garageButton}, B{"newrace", newRaceButton}, B{"friendly", friendlyContinueButton},
                     B{"store", storeButton}, B{"chat", chatButton}})
    if (b.button && b.button->gameObject().activeInHierarchy() && b.button->interactable()) out.emplace_back(b.name);
  return out;
}

std::string VersusEndRaceMenu::StatusLine() {
  // The cast gives null both when no menu is open and when another one is on top.
  auto* menu = dynamic_cast<VersusEndRaceMenu*>(Menu<>::current());
  if (!menu) return "duelend none";
  auto side = [](const std::optional<std::pair<int32_t, std::string>>& t) {
    return t ? fmt::format("{} {}", t->first, t->second) : std::string("- -");
  };
  const std::vector<std::string> buttons = menu->pressableButtons();
  // A friendly win with nothing pressable prints "duelend result win you - - opponent - - first
  // you buttons none".
  return fmt::format("duelend result {} you {} opponent {} first {} buttons {}", ResultName(menu->result_),
                     side(menu->yourTrophies), side(menu->opponentTrophies), menu->isPlayerLeading ? "you" : "opponent",
                     buttons.empty() ? std::string("none") : fmt::format("{}", fmt::join(buttons, " ")));
}
