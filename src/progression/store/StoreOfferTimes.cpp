// When offers are on sale: the twelve-week rotation, each offer's windows and end times, the
// daily-deal pick, and the update that keeps the store section's current offers in step with
// the catalogue, the player's segment and the clock.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "core/Log.h"
#include "core/Routine.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Errors.h"
#include "foundation/util/SharedRandom.h"
#include "net/NetObjects.h"
#include "progression/ProgressionObjects.h"
#include "progression/economy/StoreManager.h"
#include "progression/store/StoreCatalogue.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

// Has to be a Monday at midnight: the week number is the count of whole seven-day blocks from
// here, and GetDayNumber's monday 0 adds no days to it.
const DateTime StoreCatalogue::simpleTimeStartDate(2019, 9, 2);

namespace {

using OfferPtr = StoreCatalogue::OfferPtr;
using StoreSection = StoreCatalogue::StoreSection;

auto& allTimeSpans() { return Progression().store.timeSpans; }

const TimeSpan kDay = TimeSpan::FromDays(1);
TimeSpan RotationLength() { return TimeSpan::FromDays(7 * StoreCatalogue::weeksTotal); }
// Midnight of Monday 2019-11-25, 84 days after the start; mapped moments fall before it, because
// that instant itself maps back to the start.
DateTime RotationEnd() { return StoreCatalogue::simpleTimeStartDate + RotationLength(); }

// The cast to unsigned char is needed because std::tolower is undefined for negative char values,
// which bytes of non-ASCII text can have.
std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Pieces are neither trimmed nor dropped when empty: "1,2," gives "1", "2" and "", and an empty
// text gives one empty piece. The week parser relies on this to refuse an empty cell.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

bool InSection(const StoreOffer& o, StoreSection section) {
  return StoreCatalogue::CompareStringToSection(o.section, section);
}

// Compares by the offers' own equality, not by pointer, since the player's current offers are
// separate copies of the catalogue's records. Null entries are passed over.
bool Holds(const std::vector<OfferPtr>& list, const StoreOffer& o) {
  return std::any_of(list.begin(), list.end(), [&](const OfferPtr& p) { return p && *p == o; });
}

bool Named(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool CatalogueHolds(const StoreOffer& o) { return Holds(StoreCatalogue::GetAllStoreOffers(), o); }

// The running sale, at the store's server time.
struct SaleState {
  // IsSaleActive fills the two names through its reference parameters; UpdateStoreOffers reads the
  // event name only while running is true.
  bool running = false;
  std::string saleName, offersEventName;
};
SaleState CurrentSale() {
  SaleState s;
  s.running = GameABTests::store().IsSaleActive(StoreCatalogue::serverTime(), s.saleName, s.offersEventName);
  return s;
}

// Outside these conditions the save is skipped without notice, and the changed section stays in
// memory until some later save.
void SaveStoreWhenAllowed() {
  auto& store = PlayerData().storeInfo;
  if (PlayerData().didLoadAll && ZarnNet::Net().isSyncingAllowed && !ZarnNet::Net().isLoggingIn) store.Save();
}

}  // namespace

// --- the rotation clock ---

int32_t StoreCatalogue::GetWeekCalculation(const DateTime& time) {
  // Whole days since the start, with the time of day cut off. 2019-09-16 is 14 days on, so week
  // index 2 and result 3; 2019-11-25 is 84 days on, index 12 % 12 = 0, so week 1 again.
  const int64_t days = (time - simpleTimeStartDate).ticks / TimeSpan::TicksPerDay;
  // A moment before the start counts back into the last weeks of a turn.
  int64_t week = (days / 7) % weeksTotal;
  if (week < 0) week += weeksTotal;
  return static_cast<int32_t>(week) + 1;
}

int32_t StoreCatalogue::GetDayNumber(const std::string& weekday) {
  static const char* kDays[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  const std::string name = Lower(weekday);
  for (int32_t i = 0; i < 7; ++i)
    if (name == kDays[i]) return i;
  engine::Log::Warning("Cannot find day: " + weekday);
  return -1;
}

DateTime StoreCatalogue::AddTimeToSimpleTimeStartDate(int32_t week, const std::string& weekday, TimeSpan timeOfDay) {
  // Weeks count from 1, hence the 168 hours taken off. Week 3 on wednesday gives 504 + 48 - 168 =
  // 384 hours, 16 days after the start: 2019-09-18.
  const int64_t hours = static_cast<int64_t>(week) * 168 + static_cast<int64_t>(GetDayNumber(weekday)) * 24 - 168;
  return simpleTimeStartDate + TimeSpan(hours * TimeSpan::TicksPerHour) + timeOfDay;
}

// Keeps the week of the turn, the weekday and the time of day, so moments twelve weeks apart map
// to the same result. 2019-12-04 10:00 is a Wednesday 93 days after the start, in week 2, and
// becomes 2019-09-11 10:00.
DateTime StoreCatalogue::GetSimpleDateTime(const DateTime& time) {
  // Monday first, as the rotation's weeks start on Mondays.
  static const char* kNames[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
  // The weekday's number indexes the names, so their order has to follow DayOfWeek, with sunday at
  // 0; GetDayNumber then turns the name into the Monday-based count.
  return AddTimeToSimpleTimeStartDate(GetWeekCalculation(time), kNames[static_cast<int>(time.DayOfWeek())],
                                      time.TimeOfDay());
}

bool StoreCatalogue::OfferTimeSpan::IsDateTimeWithinTimeSpan(const DateTime& c) const {
  // Both ends belong to the window, so at the instant where one window ends and the next starts
  // both match, and callers take the first in the list.
  if (startTime <= endTime) return startTime <= c && c <= endTime;
  // A wrapped window covers the tail and the head of the rotation. A one-day window from
  // 2019-11-24 20:00 ends at 2019-09-02 20:00, and a moment on either side of the turn is inside.
  return c >= startTime || c <= endTime;
}

// Expects a moment already found inside the window; after the window's end the plain subtraction
// would be negative.
TimeSpan StoreCatalogue::OfferTimeSpan::GetTimeLeft(const DateTime& c) const {
  if (!TimeUtil::hasOfflineServerTime()) return kDay;
  if (c < simpleTimeStartDate || c > RotationEnd()) {
    engine::Log::Error("<color=red> SOMETHING WENT WRONG </color>");
    return TimeSpan();
  }
  if (startTime <= endTime) return endTime - c;
  // Before the turn the rest of the rotation and the part after its start are added. For a window
  // from 2019-11-24 20:00 to 2019-09-02 20:00, at 22:00 on the first evening that is 2 + 20 = 22
  // hours.
  if (c >= startTime) return (RotationEnd() - c) + (endTime - simpleTimeStartDate);
  return endTime - c;
}

// --- an offer's windows ---

std::vector<StoreCatalogue::OfferTimeSpan> StoreCatalogue::GetOfferTimeSpans(const StoreOffer& offer) {
  std::vector<int32_t> weeks;
  const std::string weekText = Lower(offer.week1);
  if (weekText == "all") {
    for (int32_t w = 1; w <= weeksTotal; ++w) weeks.push_back(w);
  } else {
    for (const std::string& part : Split(weekText)) {
      size_t used = 0;
      int32_t w = 0;
      try {
        w = std::stoi(part, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // std::stoi stops at the first character that is no digit, so comparing the used length
      // refuses "3x" and "2 ", while "1, 2" passes because leading blanks are skipped. An empty
      // piece fails the same way.
      if (used == 0 || used != part.size()) throw ZarnothUtils::FormatError("Not a week list: " + offer.week1);
      weeks.push_back(w);
    }
  }
  std::vector<std::string> days;
  const std::string dayText = Lower(offer.day);
  // An empty day cell means the whole week, unlike an empty week cell, which is refused above.
  if (dayText == "all" || dayText.empty())
    days = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  else
    days = Split(dayText);
  // Without a time of day of its own, an offer starts at the daily goals' reset time.
  const TimeSpan start = offer.hasTimeOfDay() ? offer.timeOfDay : GameABTests::dailyGoals().resetTime.Get();
  // A freebie's window lasts one day even if its row gives a duration; other offers fall back to
  // one day when they have none.
  const TimeSpan length = offer.offerType != OfferType::Freebie && offer.hasDuration() ? offer.duration : kDay;

  std::vector<OfferTimeSpan> out;
  // One window per pair of week and day: "all" for both gives 12 * 7 = 84. Durations above a day
  // make neighbouring windows overlap.
  for (int32_t week : weeks)
    for (const std::string& day : days) {
      OfferTimeSpan span;
      span.startTime = AddTimeToSimpleTimeStartDate(week, day, start);
      // Mapping the end back into the first turn is what puts it before the start when a window
      // runs past week twelve. Durations need to stay under twelve weeks, since whole turns vanish
      // in the mapping.
      span.endTime = GetSimpleDateTime(span.startTime + length);
      out.push_back(span);
    }
  return out;
}

// The reference stays good while other offers are added, because unordered_map does not move its
// elements, but not after the entry is erased or the cache cleared.
const std::vector<StoreCatalogue::OfferTimeSpan>& StoreCatalogue::GetCachedOfferTimeSpans(const StoreOffer& offer) {
  auto& cache = allTimeSpans();
  if (auto it = cache.find(offer); it != cache.end()) return it->second;
  std::vector<OfferTimeSpan> spans;
  try {
    spans = GetOfferTimeSpans(offer);
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("Offer {0} has no time windows: {1}", offer.offerName, e.what()));
  }
  // A failed week list is stored as an empty list too, so the error is logged once and the offer
  // matches no window until its entry is dropped.
  return cache.emplace(offer, std::move(spans)).first->second;
}

void StoreCatalogue::InitAllTimeSpans() {
  auto& cache = allTimeSpans();
  cache.clear();
  for (const OfferPtr& o : GetAllStoreOffers()) {
    // Offers that compare equal share one cache entry, so a duplicate row is logged and uses the
    // windows of the first.
    if (cache.count(*o)) {
      engine::Log::Error(fmt::format("An item with the same key already exists. Key: {0}_{1}_{2}_{3}_{4}_{5}_{6}",
                                     o->week1, o->day, o->nameLocKey, static_cast<int32_t>(o->firstSegmentationMetric),
                                     o->firstSegmentationAmount, static_cast<int32_t>(o->secondSegmentationMetric),
                                     o->secondSegmentationAmount));
      continue;
    }
    GetCachedOfferTimeSpans(*o);
  }
}

void StoreCatalogue::ClearTimeSpans() { allTimeSpans().clear(); }

// --- whether an offer is on sale now ---

DateTime StoreCatalogue::GetLocalOrServerTimeBasedOnOffer(const StoreOffer& offer, const DateTime&,
                                                          const DateTime& serverTime) {
  // The windows, the end times derived from them and the expiry checks ask for their clock here,
  // so both sides of those comparisons are in the same time. Changing these conditions shifts them
  // together.
  if (offer.hasTimeOfDay() || offer.isTimerEventActivated || offer.isSaleActivated ||
      InSection(offer, StoreSection::DailyDeal))
    return StoreCatalogue::serverTimeLocal();
  return serverTime;
}

bool StoreCatalogue::IsDateWithinOfferTimeSpans(const DateTime& serverTime, const DateTime& localServerTime,
                                                StoreOffer& offer, bool changeEndTime) {
  // An offer with an event name ignores the weekly windows: the dates of the current event or of
  // the sale decide, and a name that matches neither is not on sale.
  if (!offer.eventName.empty()) {
    const auto& event = GameABTests::currentEvent();
    const auto& store = GameABTests::store();
    if (EqualsIgnoreCase(offer.eventName, event.GetEventName())) {
      if (changeEndTime) offer.endTime = event.GetEndDate();
      return event.GetStartDate() <= serverTime && serverTime <= event.GetEndDate();
    }
    if (EqualsIgnoreCase(offer.eventName, store.GetSaleOffersEventName())) {
      if (changeEndTime) offer.endTime = store.GetSaleEndDate();
      // The sale's end is exclusive here, whereas the event's end above still counts as on sale.
      return store.GetSaleStartDate() <= serverTime && serverTime < store.GetSaleEndDate();
    }
    return false;
  }
  const DateTime reference = GetLocalOrServerTimeBasedOnOffer(offer, localServerTime, serverTime);
  const DateTime c = GetSimpleDateTime(reference);
  for (const OfferTimeSpan& span : GetCachedOfferTimeSpans(offer)) {
    if (!span.IsDateTimeWithinTimeSpan(c)) continue;
    // Timer, sale and daily-deal offers keep the end time they were first given; setting it again
    // on each update would move a running countdown.
    if (changeEndTime && !offer.isTimerEventActivated && !offer.isSaleActivated &&
        !InSection(offer, StoreSection::DailyDeal))
      offer.endTime = reference + span.GetTimeLeft(c);
    return true;
  }
  return false;
}

void StoreCatalogue::InitializeOffersEndTime(const DateTime& serverTime, const DateTime& localServerTime,
                                             std::vector<OfferPtr>& offers) {
  for (const OfferPtr& o : offers) {
    // MinValue stands for "not set yet"; an end time already present is left alone.
    if (o->endTime != DateTime::MinValue()) continue;
    const DateTime reference = GetLocalOrServerTimeBasedOnOffer(*o, localServerTime, serverTime);
    const DateTime c = GetSimpleDateTime(reference);
    for (const OfferTimeSpan& span : GetCachedOfferTimeSpans(*o)) {
      if (!span.IsDateTimeWithinTimeSpan(c)) continue;
      // A timer offer runs for its full duration from now, not until its window closes: activated
      // at 10:00 with three hours, it ends at 13:00 even if the window stays open longer.
      const TimeSpan left = o->isTimerEventActivated ? o->duration : span.GetTimeLeft(c);
      if (o->isSaleActivated)
        o->endTime = GameABTests::store().GetSaleEndDate();
      else if (o->eventName.empty())
        o->endTime = reference + left;
      else
        o->endTime = GameABTests::currentEvent().GetEndDate();
      break;
    }
  }
}

bool StoreCatalogue::IsOnTimer(const StoreOffer& offer, const DateTime& serverTime, const DateTime& localServerTime) {
  return offer.endTime != DateTime::MinValue() && (offer.isTimerEventActivated || offer.isSaleActivated) &&
         offer.endTime > GetLocalOrServerTimeBasedOnOffer(offer, localServerTime, serverTime);
}

// --- the offers the player may have ---

std::vector<OfferPtr> StoreCatalogue::GetAllSegmentedOffers(const SegmentationData& facts) {
  // Besides selecting offers, this call picks and saves the daily deals when none are current. The
  // list is emptied first so that nothing from an earlier pass enters the pick.
  viableDailyDealOffers().clear();
  std::vector<OfferPtr> regular, abTested;
  for (const OfferPtr& o : GetAllStoreOffers())
    if (IsWithinSegmentationMetrics(*o, facts) && IsAvailable(*o))
      (o->abTestKey.empty() ? regular : abTested).push_back(o);

  auto& store = PlayerData().storeInfo;
  auto& current = store.data.currentDailyDealOfferIds;
  // Remembered before the pick fills the list, because the daily-deal filter further down must
  // know whether the deals were chosen in this call.
  const bool noneCurrent = current.empty();
  if (noneCurrent) {
    // Copies: the pick below reads the list while nothing else may change it.
    const std::vector<OfferPtr> viable = viableDailyDealOffers();
    std::vector<OfferPtr> picked;
    if (viable.size() == 2) {
      picked = viable;
    } else if (viable.size() >= 3) {
      const int32_t n = static_cast<int32_t>(viable.size());
      const int32_t i = ZarnothUtils::SharedRandom::Range(0, n);
      // Draws again until the second index differs; with at least three deals there is another one
      // to hit. One or two viable deals are taken without a draw.
      int32_t j = i;
      while (j == i) j = ZarnothUtils::SharedRandom::Range(0, n);
      picked = {viable[static_cast<size_t>(i)], viable[static_cast<size_t>(j)]};
    } else if (viable.size() == 1) {
      picked = viable;
    }
    // No viable deal: none is picked and nothing saved.
    if (!picked.empty()) {
      for (const OfferPtr& o : picked) {
        current.push_back(o->offerName);
        store.data.AddSeenDailyDeal(o->offerName);
      }
      store.Save();
    }
  }

  const DateTime server = serverTime(), local = serverTimeLocal();
  std::vector<OfferPtr> out;
  for (const OfferPtr& o : regular) {
    // The end time must not be changed here: these are the catalogue's shared records, not the
    // player's copies.
    if (!IsDateWithinOfferTimeSpans(server, local, *o, false)) continue;
    if (InSection(*o, StoreSection::DailyDeal)) {
      // After a new pick, the deals that were not chosen are left out. With an earlier pick still
      // current, the viable list holds candidates for the next one, so its members are left out
      // instead.
      if (noneCurrent ? !Named(current, o->offerName) : Holds(viableDailyDealOffers(), *o)) continue;
    }
    out.push_back(o);
  }
  const auto& settings = GameABTests::store();
  for (const OfferPtr& o : abTested) {
    if (!IsDateWithinOfferTimeSpans(server, local, *o, false)) continue;
    // Checked before GetProperty's result is dereferenced; an unknown key is logged and its offer
    // skipped.
    if (!settings.HasKey(o->abTestKey)) {
      engine::Log::Error("Trying to do an AB test with a key that does not exist in the GameABTests. Key: " +
                         o->abTestKey);
      continue;
    }
    if (settings.GetProperty(o->abTestKey)->Get() == o->abTestValue) out.push_back(o);
  }
  return out;
}

// --- the update ---

bool StoreCatalogue::UpdateStoreOffers(const SegmentationData& facts) {
  auto& section = PlayerData().storeInfo;
  // Until the section is loaded there are no stored offers to compare with, so the update leaves
  // everything as it is.
  if (!section.isLoaded) return false;
  auto& info = section.data;
  auto& current = info.currentStoreOffers;

  numberOfDailyDeals() = 0;
  dailyDealsAvailable() = false;
  for (const OfferPtr& o : GetAllStoreOffers()) {
    if (!InSection(*o, StoreSection::DailyDeal)) continue;
    ++numberOfDailyDeals();
    if (!IsOwned(*o) && o->offerName != "Daily Deal Power Up Pack") dailyDealsAvailable() = true;
  }

  // The player's own copies: end times are set per player, never on the catalogue's records.
  std::vector<OfferPtr> candidates;
  for (const OfferPtr& o : GetAllSegmentedOffers(facts)) candidates.push_back(std::make_shared<StoreOffer>(*o));
  const DateTime server = serverTime(), local = serverTimeLocal();
  InitializeOffersEndTime(server, local, candidates);

  // Repeatable offers and those without an end time do not expire here; an end time equal to the
  // present moment counts as expired.
  auto expired = [&](const OfferPtr& o) {
    return !o->repeatable && o->endTime != DateTime::MinValue() &&
           !(o->endTime > GetLocalOrServerTimeBasedOnOffer(*o, local, server));
  };
  // Null entries go out in this step, which lets the loops below dereference the current offers
  // without a check.
  current.erase(std::remove_if(current.begin(), current.end(), [&](const OfferPtr& o) { return !o || expired(o); }),
                current.end());

  const SaleState sale = CurrentSale();
  // Runs from the back so that erasing an entry does not shift the ones still to be visited.
  for (size_t k = current.size(); k-- > 0;) {
    StoreOffer& o = *current[k];
    // Passing true also refreshes the end time of an offer that stays, so a later window or a
    // changed event date is taken over.
    const bool keep = IsDateWithinOfferTimeSpans(server, local, o, true) && IsWithinSegmentationMetrics(o, facts) &&
                      IsAvailable(o) && (!o.isSaleActivated || (sale.running && sale.offersEventName == o.eventName)) &&
                      CatalogueHolds(o);
    if (!keep) current.erase(current.begin() + static_cast<std::ptrdiff_t>(k));
  }
  for (const OfferPtr& hidden : GetAllAbTestOffersNotToShow())
    current.erase(std::remove_if(current.begin(), current.end(), [&](const OfferPtr& o) { return *o == *hidden; }),
                  current.end());

  // Has to be collected before the candidates are merged in, since afterwards they would count as
  // already held. It serves the unseen marks at the end.
  std::vector<OfferPtr> fresh;
  for (const OfferPtr& o : candidates)
    if (!Holds(current, *o) && !Holds(fresh, *o)) fresh.push_back(o);

  bool changed = false;
  for (const OfferPtr& o : candidates) {
    // A BothRepeated offer passes even when it is held or was seen before. It is not added twice,
    // yet it still marks the update as a change.
    const bool bothRepeated = o->specialBehaviour == OfferSpecialBehaviour::BothRepeated;
    if (Holds(current, *o) && !bothRepeated) continue;
    if (o->isSaleActivated && !(sale.running && sale.offersEventName == o->eventName)) continue;
    if (!(IsAvailable(*o) && (o->repeatable || !HasSeenNonRepeatableOffer(*o) || bothRepeated))) continue;
    if (!Holds(current, *o)) current.push_back(o);
    changed = true;
  }

  // One offer per section slot: a non-exclusionary offer pushes out exclusionary ones.
  std::vector<OfferPtr> kept;
  for (const OfferPtr& o : current) {
    // Judged against the whole current list, which is why survivors go to a separate one: the
    // outcome does not depend on order. Two exclusionary offers in the same slot do not push each
    // other out.
    const bool pushedOut =
        o->isExclusionary && std::any_of(current.begin(), current.end(), [&](const OfferPtr& other) {
          return !other->isExclusionary && other->section == o->section && other->sectionPriority == o->sectionPriority;
        });
    if (pushedOut) {
      changed = true;
      continue;
    }
    if (!Holds(kept, *o)) kept.push_back(o);
  }
  current = std::move(kept);

  // Marks what the player now holds as seen. Held non-repeatable offers stay current, as the
  // checks above do not read the mark; it blocks them from being added again once they have left.
  if (changed) UpdateSeenNonRepeatableOffersHash(false);

  auto isDaily = [](const OfferPtr& o) { return InSection(*o, StoreSection::DailyDeal); };
  auto isSpecial = [](const OfferPtr& o) { return InSection(*o, StoreSection::SpecialOffer) && o->eventName.empty(); };
  if (std::any_of(fresh.begin(), fresh.end(), isDaily)) info.hasUnseenDailyOffersInStore = true;
  if (std::any_of(fresh.begin(), fresh.end(), isSpecial)) info.hasUnseenSpecialOffersInStore = true;
  // The mark is cleared here when no such offer is left; otherwise an earlier one stands, even if
  // this update brought nothing new.
  if (std::none_of(current.begin(), current.end(), isDaily)) info.hasUnseenDailyOffersInStore = false;
  if (std::none_of(current.begin(), current.end(), isSpecial)) info.hasUnseenSpecialOffersInStore = false;
  return changed;
}

Tessolt::Promise<> StoreCatalogue::UpdateStoreOffers(const engine::Handle<engine::Component>& host) {
  // With a known time the update is finished before the promise is returned; otherwise it runs
  // when the server's answer arrives.
  if (TimeUtil::hasOfflineServerTime()) {
    UpdateStoreOffers(GetSegmentationMetricsData());
    return Tessolt::PromiseFactory::StartNew(host, [] {});
  }
  Tessolt::Deferred<> done;
  ZarnothUtils::GetServerTimeSpamProtected::SendRequest(TimeUtil::Listener(host))
      .Then([done]() mutable {
        UpdateStoreOffers(GetSegmentationMetricsData());
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& reason) mutable { done.Reject(reason); });
  return done.Promise();
}

// The level is not needed because the facts are gathered anew. The promise is dropped, so a failed
// time request leaves the offers unchanged without a report.
void StoreCatalogue::OnLevelUp(int32_t) {
  UpdateStoreOffers(engine::Handle<engine::Component>(Tessolt::PromiseFactory::GlobalHost()));
}

bool StoreCatalogue::HasSeenNonRepeatableOffer(const StoreOffer& offer) {
  if (offer.repeatable) return false;
  const auto& seen = PlayerData().storeInfo.data.seenNonRepeatableOffersHash;
  // Offers are recognised by hash alone, so changing what GetHashCode computes would make offers
  // already marked in the player's section count as unseen.
  return std::find(seen.begin(), seen.end(), offer.GetHashCode()) != seen.end();
}

void StoreCatalogue::UpdateSeenNonRepeatableOffersHash(bool force) {
  auto& info = PlayerData().storeInfo.data;
  for (const OfferPtr& o : info.currentStoreOffers) {
    // With force, repeatable offers are recorded too, though HasSeenNonRepeatableOffer still
    // answers false for them.
    if (!force && o->repeatable) continue;
    const int32_t hash = o->GetHashCode();
    if (std::find(info.seenNonRepeatableOffersHash.begin(), info.seenNonRepeatableOffersHash.end(), hash) ==
        info.seenNonRepeatableOffersHash.end())
      info.seenNonRepeatableOffersHash.push_back(hash);
  }
  SaveStoreWhenAllowed();
}

void StoreCatalogue::ClearDeprecatedItems(const engine::Handle<engine::Component>& host) {
  if (!host) return;
  // The lambda captures nothing on purpose of lifetime: its temporary object is gone when this
  // statement ends, while the routine may still be waiting for a later frame.
  host->StartRoutine([]() -> engine::Routine {
    while (!PlayerData().storeInfo.isLoaded) co_await engine::NextFrame{};
    auto& current = PlayerData().storeInfo.data.currentStoreOffers;
    bool removed = false;
    for (size_t k = current.size(); k-- > 0;) {
      const OfferPtr o = current[k];
      // Offers whose reward key contains "generate_reward_" are kept even when the catalogue does
      // not hold them.
      if (o && (o->rewardKey.find("generate_reward_") != std::string::npos || CatalogueHolds(*o))) continue;
      // The cached windows go with the offer, or they would remain in the map under a key that is
      // no longer in use.
      if (o) allTimeSpans().erase(*o);
      current.erase(current.begin() + static_cast<std::ptrdiff_t>(k));
      removed = true;
    }
    // Without a removal nothing is saved; otherwise the save waits until all player data is
    // loaded.
    if (!removed) co_return;
    while (!PlayerData().didLoadAll) co_await engine::NextFrame{};
    PlayerData().storeInfo.Save();
  }());
}
