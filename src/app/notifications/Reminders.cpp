/*
 * Plans the local notifications that follow from the player's progress, the server time and the
 * race events. RunRebuildSteps drives it: first the delivery and the reminders from the player's
 * state, then a request to the event source, whose answer goes to ScheduleEventReminders. The
 * reminders worded here pass through Remind. Planned dates for some of them are kept in the
 * profile, which is saved only when one changed. An asynchronous gap lies between the two halves,
 * so each way out of the rebuild has to release lockNewSchedule.
 */
#include "app/notifications/Reminders.h"

#include <algorithm>
#include <map>

#include "app/EntryPoint.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/GlobalSceneBehaviour.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/SharedRandom.h"
#include "garage/GarageCatalogues.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "userdata/DeliveryNotification.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Profile.h"
#include "userdata/Wallet.h"

namespace glimra::app::notifications {

namespace {

using platform::LocalNotification;
using platform::Notifications;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

constexpr int32_t kCareerZones = 6;

std::string Term(const std::string& name) { return LocalizationManager::GetTranslation("Notifications/Local/" + name); }

// The search resumes behind the inserted text, so a replacement that contains the placeholder
// cannot loop forever. The placeholder must not be empty.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// `at` is a time of the player's day (local or unmarked).
void Remind(const DateTime& at, const std::string& text, const char* intent,
            const std::string& title = Notifications::defaultTitle) {
  // Only the ticks are handed on and the kind of the time is lost, so a UTC time has to be
  // converted before it gets here.
  LocalNotification::Schedule(at.Ticks(), text, intent, title);
}

// A server (UTC) time on the device's clock.
void RemindAtServerTime(const DateTime& utc, const std::string& text, const char* intent) {
  // WithKind only marks the value as UTC; ToLocalTime then shifts it. On a device two hours ahead,
  // 18:00 becomes 20:00.
  Remind(utc.WithKind(ZarnothUtils::DateTimeKind::Utc).ToLocalTime(), text, intent);
}

// Built on first use, so it can be set or read at any point of start-up. An empty function means
// that no source was put in.
RaceEventSource& Source() {
  static RaceEventSource source;
  return source;
}

// Answers through a promise like a real source, so the rebuild takes the same path and its lock is
// released.
Tessolt::Promise<std::vector<RaceEventInfo>> NoEvents(const Listener& listener) {
  return Tessolt::PromiseFactory::StartNewDeferred<std::vector<RaceEventInfo>>(
      listener, [](Tessolt::Deferred<std::vector<RaceEventInfo>> done) { done.Resolve(std::vector<RaceEventInfo>{}); });
}

// The reminders that follow from the player's state, at `now` (the server time in the player's
// zone). True when a profile date changed.
bool ScheduleStateReminders(const DateTime& now) {
  auto& profile = PlayerData().profile.data;
  const auto& delays = GameABTests::notifications();
  bool changed = false;

  if (profile.inactiveCount <= 2) {
    // Cuts the time to the whole minute: 10:15:42 becomes 10:15:00.
    const DateTime n = now.AddTicks(-(now.Ticks() % TimeSpan::TicksPerMinute));
    // A default date means none was planned yet. While the stored date lies ahead, each rebuild
    // moves it on from the present; once it has passed, nothing is planned here.
    if (profile.inactiveDateForNotification == DateTime() || now < profile.inactiveDateForNotification) {
      profile.inactiveDateForNotification = n.AddHours(delays.playerInactivity1.Get());
      const std::string title = Term("Lapsed_time_title");
      // Count 0 gets the first reminder's text and delay, counts 1 and 2 the second's.
      if (profile.inactiveCount == 0)
        Remind(n.AddHours(delays.playerInactivity1.Get()), Term("Lapsed_time_desc"), "playerInnactive1Day", title);
      else
        Remind(n.AddHours(delays.playerInactivity2.Get()), Term("Inactive3Days"), "playerInnactive3Days", title);
      changed = true;
    }
  }

  const auto& career = PlayerData().career.data;
  const int32_t zone = career.currentZone();
  // Admits zones 1 to 4, as kCareerZones - 1 is 5, and only with exactly one track left.
  if (zone >= 1 && zone < kCareerZones - 1 && career.GetZoneProgress(zone).tracksLeftToComplete() == 1) {
    std::string text = Term("OneTrackLeft");
    const auto index = static_cast<size_t>(zone);
    if (index < kZoneCountryIds.size())
      ReplaceAll(text, "{[0]}", LocalizationManager::GetTranslation(ZoneCountryNameTerm(kZoneCountryIds[index])));
    Remind(now.AddHours(delays.careerOneTrackLeft.Get()), text, "careerOneTrackLeft");
  }

  const int32_t lastUnlocked = career.lastUnlockedZone();
  // Needs a zone beyond the second unlocked and the second less than three quarters complete.
  // Until the shown flag is set, each rebuild plans it anew and overwrites the date.
  if (!profile.hasShownZoneTwoChallengeNotification && lastUnlocked > 2 &&
      career.GetZoneProgress(2).GetNormalizedZoneCompletion() < 0.75f) {
    profile.zoneTwoChallengeDateForNotification = now.AddHours(delays.careerCompleteChallenges.Get());
    Remind(profile.zoneTwoChallengeDateForNotification, Term("CompleteChallenges"), "careerCompleteChallenges");
    changed = true;
  }
  // The sum reaches 2.0 only when both zones are complete: 1.0 and 0.9 still bring the reminder.
  // It does not exclude the one above, so both can be planned in one pass.
  if (!profile.hasShownZoneChallengeNotification && lastUnlocked > 2 &&
      career.GetZoneProgress(1).GetNormalizedZoneCompletion() +
              career.GetZoneProgress(2).GetNormalizedZoneCompletion() <
          2.0f) {
    profile.zoneChallengeDateForNotification = now;
    Remind(now.AddHours(delays.careerChallengesLeft.Get()), Term("CareerChallengesLeft"), "careerChallengesLeft");
    changed = true;
  }

  // Without loaded catalogues the prices are unknown and the reminder is left out.
  if (const auto& catalogues = GarageObjects::Get().catalogues) {
    const int32_t tier = catalogues->bikeUpgrades.GetNextPurchasableTier();
    // The value -1 means there is no further tier to buy.
    if (tier != -1) {
      Wallet& wallet = PlayerData().wallet();
      // Either currency alone is enough, and the two are not added up: 10 of 50 hard with 900 of
      // 800 soft still reminds.
      if (wallet.hardAmount() >= catalogues->upgradeCosts.GetHardCurrencyCost(tier) ||
          wallet.softAmount() >= catalogues->upgradeCosts.GetSoftCurrencyCost(tier))
        Remind(now.AddHours(delays.sledPurchasable.Get()), Term("BuyNextSled"), "buyNextSled");
    }
  }
  // The one-track and next-sled reminders store no date, so they alone do not cause a save.
  return changed;
}

void SaveProfile() { PlayerData().profile.Save(); }

}  // namespace

const std::vector<std::string> kZoneCountryIds = {"NO", "SE", "CA", "US", "FI", "CH", "JP"};

// An unknown country gives an empty term, not an error.
std::string ZoneCountryNameTerm(const std::string& countryId) {
  static const std::map<std::string, std::string> terms = {
      {"NO", "General/Country/Norway"},       {"SE", "General/Country/Sweden"},  {"CA", "General/Country/Canada"},
      {"US", "General/Country/UnitedStates"}, {"FI", "General/Country/Finland"}, {"CH", "General/Country/Switzerland"},
      {"JP", "General/Country/Japan"}};
  const auto it = terms.find(countryId);
  return it == terms.end() ? std::string() : it->second;
}

const std::vector<std::string> kKnownIntents = {"dummyIntent",
                                                "playerInnactive20Days",
                                                "newEventStarted",
                                                "freebieOffersAvailable",
                                                "playerInnactive3Days",
                                                "eventComingUp",
                                                "subscriptionAboutToExpire",
                                                "battlePassStarted",
                                                "battlePassEnding7Days",
                                                "battlePassEnding3Days",
                                                "jamAboutToFinish",
                                                "newEventAboutToFinish",
                                                "careerOneTrackLeft",
                                                "dailyGoalsReset",
                                                "modBoxes",
                                                "battlePassUnclaimedReward",
                                                "newJamStarted",
                                                "playerInnactive1Day",
                                                "teamsStartDate",
                                                "dailyDash",
                                                "battlePassEndingToday",
                                                "jamComingUp"};

// The comparison is exact, so the spelling, such as the double n in "playerInnactive1Day", is part
// of the identifier and must stay the same where the reminder is scheduled.
bool IsKnownIntent(const std::string& intent) {
  return std::find(kKnownIntents.begin(), kKnownIntents.end(), intent) != kKnownIntents.end();
}

void SetRaceEventSource(RaceEventSource source) { Source() = std::move(source); }

// With the source emptied, RunRebuildSteps falls back to NoEvents.
void ResetState() { Source() = {}; }

void ScheduleEventReminders(const std::vector<RaceEventInfo>& events, const DateTime& serverNow) {
  // The latest possible date stands for "none found", so a plain less-than picks the earliest.
  const DateTime never = DateTime::MaxValue();
  DateTime jamStart = never, otherStart = never, otherEnd = never;
  const RaceEventInfo* jam = nullptr;
  for (const auto& e : events) {
    // An event without tracks brings no reminder.
    if (e.trackCount < 1) continue;
    // An event starting exactly now counts as running, not as upcoming.
    const bool upcoming = e.start > serverNow;
    const bool running = !upcoming && e.end > serverNow;
    if (e.type == RaceEventInfo::Type::Jam) {
      if (upcoming && e.start < jamStart) {
        jamStart = e.start;
        // Points into the caller's list, which must stay unchanged until the text is built below.
        jam = &e;
      }
    } else {
      if (upcoming && e.start < otherStart) otherStart = e.start;
      // Of several running events only the one ending first is kept, so at most one ending
      // reminder is planned.
      if (running && e.end < otherEnd) otherEnd = e.end;
    }
  }

  if (jam) {
    int32_t pick;
    {
      // Seeded from the clock like the shared generator would be, without disturbing its sequence.
      ZarnothUtils::SharedRandomScope local(static_cast<int32_t>(static_cast<uint32_t>(DateTime::Now().Ticks())));
      pick = ZarnothUtils::SharedRandom::Range(1, 7);
    }
    std::string text = Term("JamStarted" + std::to_string(pick));
    ReplaceAll(text, "{[0]}", "#" + std::to_string(jam->eventNumber));
    RemindAtServerTime(jamStart, text, "newJamStarted");
  }
  if (otherStart != never) {
    RemindAtServerTime(otherStart, Term("EventStarted"), "newEventStarted");
    // The day-ahead notice needs more than 24 hours: a start in 30 hours gives one in 6 hours and
    // one at the start, a start in 20 hours only the latter.
    if (otherStart - serverNow > TimeSpan::FromHours(24))
      RemindAtServerTime(otherStart - TimeSpan::FromHours(24), Term("EventAboutToStart"), "eventComingUp");
  }
  // An event ending in 10 hours is announced in 2; with 8 hours or less left the moment has gone
  // by and nothing is planned.
  if (otherEnd != never && otherEnd - serverNow > TimeSpan::FromHours(8))
    RemindAtServerTime(otherEnd - TimeSpan::FromHours(8), Term("EventAboutToFinish"), "newEventAboutToFinish");

  auto& profile = PlayerData().profile.data;
  if (!profile.hasShownNitroNotification && PlayerData().wallet().nitroAmount() >= 1 && TimeUtil::hasServerTime()) {
    const DateTime at = TimeUtil::serverTimeLocal().AddHours(GameABTests::notifications().nitroLeft.Get());
    // Gives way to a notification already planned near that time, which is why this step follows
    // the others. The date is stored and saved only when the reminder is really planned.
    if (!Notifications::HaveScheduledNotificationAroundTime(at.Ticks())) {
      profile.nitroDateForNotification = at;
      Remind(at, Term("NitroLeft"), "nitroLeft");
      SaveProfile();
    }
  }
}

void RunRebuildSteps() {
  ZarnNet::Glimra::UserData::ScheduleNextDeliveryNotification();
  // The instance is not asked for during shutdown. Without a host there is no listener for the
  // event request, so the rebuild ends here and must free the lock itself.
  GlobalSceneBehaviour* host = EntryPoint::isShuttingDown() ? nullptr : GlobalSceneBehaviour::Instance();
  if (!host) {
    Notifications::State().lockNewSchedule = false;
    return;
  }
  // The time test comes first, as the state reminders are reckoned from the server time and are
  // skipped without it.
  if (TimeUtil::hasServerTime() && ScheduleStateReminders(TimeUtil::serverTimeLocal())) SaveProfile();

  const Listener listener(host);
  auto events = Source() ? Source()(listener) : NoEvents(listener);
  events
      .Then([](const std::vector<RaceEventInfo>& list) {
        // Released before the list is worked through. The server time is then read afresh, since
        // the answer may have taken a while.
        Notifications::State().lockNewSchedule = false;
        ScheduleEventReminders(list, TimeUtil::serverTime());
      })
      .Fail([] { Notifications::State().lockNewSchedule = false; });
}

}  // namespace glimra::app::notifications
