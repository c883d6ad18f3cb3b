#pragma once
// The league qualification: one card per track of the server's qualification event, raced one
// after another against a time limit, then the sum of the best times submitted for a league
// class. `LeagueMenu` shows the class once known; each of the two opens only the other.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "userdata/RaceEvent.h"

class LevelMeta;

class LeagueQualifierTrackCard : public engine::Component {
 public:
  enum class State { Loading, Open, Closed, Complete };

  engine::Button* button = nullptr;
  engine::Button* flagButton = nullptr;
  std::vector<engine::Text*> titleLabels;
  std::shared_ptr<LevelMeta> levelMeta;
  int32_t trackIndex = 0;
  std::optional<RaceEvent> raceEvent;
  std::function<void()> onClickFlag;
  State state = State::Loading;

  // Card `index` under `parent`, loading.
  static LeagueQualifierTrackCard* Make(engine::RectTransform& parent, int index);

  void Initialize(const RaceEvent& event, int32_t index, std::shared_ptr<LevelMeta> meta);
  // Every title: "NAME - TimeLeft:M:SS - BestTime:T".
  void UpdateCard();
  void SetOpen() { SetState(State::Open); }
  void SetClose() { SetState(State::Closed); }
  void SetComplete() { SetState(State::Complete); }
  void SetLoading() { SetState(State::Loading); }
  // The qualification race on the loan sled.
  void OnClickPlay();
  // Gives up the rest of the track's time.
  void OnClickFlag();

  // Free (and bought) seconds minus used, 0 without an event.
  float SecondsLeft() const;
  std::string levelId() const;
  static const char* StateName(State state);

 private:
  void SetState(State s);
};

class LeagueQualifyEventMenu : public Menu<LeagueQualifyEventMenu> {
 public:
  static constexpr const char* eventName = "League_Qualify_Event_1";
  static constexpr float freeSecondsPerTrack = 1200;

  std::vector<LeagueQualifierTrackCard*> cards;
  engine::Button* submitButton = nullptr;
  std::optional<RaceEvent> raceEvent;
  std::map<std::string, std::shared_ptr<LevelMeta>> levelMetas;
  bool initialized = false;

  static void RegisterTemplate();

  void BeforeEnter() override;
  void Init();
  // The event's tracks onto the cards (the download's and metadata's end).
  void TakeEvent(const RaceEvent& event, const std::map<std::string, std::shared_ptr<LevelMeta>>& metas);
  void UpdateCards();
  void UpdateSubmitButton();
  void UpdateMenu() {
    UpdateCards();
    UpdateSubmitButton();
  }
  void OnClickSubmitTime();
  void OnClickShowTutorialPopup();
  void OnClickSendDebugTime() {}
  void OnClickDebugResetProgress() {}
  bool submitEnabled() const;

  // "league cards S,S,S submit on|off" of the open qualification menu, else "league none".
  static std::string StatusLine();
};

class LeagueMenu : public Menu<LeagueMenu> {
 public:
  engine::Text* rankText = nullptr;

  static void RegisterTemplate();
  void BeforeEnter() override;
  void OnClickDebugForgetClass();
};

// The league explained in pages: one page shown, the toggles up to it on, "n/count" below.
class LeagueTutorialPopup : public Popup<LeagueTutorialPopup> {
 public:
  std::vector<engine::Handle<engine::GameObject>> pages;
  std::vector<engine::Handle<engine::Toggle>> toggles;
  engine::Handle<engine::Text> pageLabel;

  // Adds a callback run once the popup has left.
  void Initialize(std::function<void()> onClose);
  void EnterPage(int n);
  int page() const { return page_; }
  // The next page, or closing after the last.
  void OnClickNext();
  void BeforeEnter() override;
  void OnLeave() override;
  void OnClickBackButton() override;

  static void RegisterTemplate();

 private:
  std::vector<std::function<void()>> onClose_;
  int page_ = 0;
};
