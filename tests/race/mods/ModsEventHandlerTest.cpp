// The mods event hub: order, the hub of the current game mode, and that no raise reaches a
// subscriber that is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModsTestKit.h"
#include "race/mods/PlayerModsEventHandler.h"
#include "shared/ServicesScope.h"
#include "race/RaceServices.h"

namespace {

using modstest::FakeGameMode;

// Checks that mod events reach the right subscribers in order and stop reaching those that have
// ended. A subscription can be tied to a shared_ptr, and it counts only while that owner lives.
// Tests build a bare hub, except where they need the current game mode's hub or real mods made by
// the rig. The fixture keeps a ServicesScope because one test replaces the service that names the
// current mode.
class ModsEventHandlerTest : public ::testing::Test {
 protected:
  ServicesScope<RaceServices> raceServices;
};

// Every raise operation, by name.
void RaiseAll(PlayerModsEventHandler& hub) {
  // The first test below compares its log with this exact order, so a raise added here needs its
  // place there too.
  hub.CallOnBackflip();
  hub.CallOnFrontflip();
  hub.CallOnCrash();
  hub.CallSpeedBoostEnter();
  hub.CallSpeedBoostLeave();
  hub.CallOnWaterEnter();
  hub.CallOnWaterLeave();
  hub.CallOnIceEnter();
  hub.CallOnIceLeave();
  hub.CallOnPowderEnter();
  hub.CallOnPowderLeave();
  hub.CallOnRampEnter();
  hub.CallOnRampLeave();
  hub.CallOnPositionChanged(2, 8);
  hub.CallOnRestart();
  hub.CallOnStartRace();
  hub.CallOnRollCageCollision();
}

TEST_F(ModsEventHandlerTest, EachRaiseReachesOnlyItsOwnEventAndNoSubscribersIsFine) {
  PlayerModsEventHandler empty;
  // Nothing is checked after this; it is enough that every raise runs through without a
  // subscriber.
  RaiseAll(empty);

  PlayerModsEventHandler hub;
  std::vector<std::string> calls;
  // The name is copied into the returned lambda because that lambda lives on in the hub after this
  // call has ended. The log is shared by reference.
  auto note = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
  hub.OnBackflip.Subscribe(note("backflip"));
  hub.OnFrontflip.Subscribe(note("frontflip"));
  hub.OnCrash.Subscribe(note("crash"));
  hub.OnSpeedBoostEnter.Subscribe(note("boost+"));
  hub.OnSpeedBoostLeave.Subscribe(note("boost-"));
  hub.OnWaterEnter.Subscribe(note("water+"));
  hub.OnWaterLeave.Subscribe(note("water-"));
  hub.OnIceEnter.Subscribe(note("ice+"));
  hub.OnIceLeave.Subscribe(note("ice-"));
  hub.OnPowderEnter.Subscribe(note("powder+"));
  hub.OnPowderLeave.Subscribe(note("powder-"));
  hub.OnRampEnter.Subscribe(note("ramp+"));
  hub.OnRampLeave.Subscribe(note("ramp-"));
  hub.OnPositionChanged.Subscribe(
      [&](int p, int n) { calls.push_back("position " + std::to_string(p) + "/" + std::to_string(n)); });
  hub.OnRestart.Subscribe(note("restart"));
  hub.OnStartRace.Subscribe(note("start"));
  hub.OnRollCageCollision.Subscribe(note("cage"));
  RaiseAll(hub);
  // Comparing the whole list catches a raise that is missing, doubled or wired to another event.
  EXPECT_EQ(calls, (std::vector<std::string>{"backflip", "frontflip", "crash", "boost+", "boost-", "water+", "water-",
                                             "ice+", "ice-", "powder+", "powder-", "ramp+", "ramp-", "position 2/8",
                                             "restart", "start", "cage"}));

  // Reset drops the subscribers themselves, so the same raises now leave the log empty.
  hub.Reset();
  calls.clear();
  RaiseAll(hub);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ModsEventHandlerTest, SubscribersAreCalledInTheOrderTheySubscribed) {
  PlayerModsEventHandler hub;
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) hub.OnRestart.Subscribe([&order, i] { order.push_back(i); });
  hub.CallOnRestart();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(ModsEventHandlerTest, InstanceIsTheCurrentModesHubElseAThrowAwayOne) {
  FakeGameMode mode;
  int calls = 0;
  // No current game mode: the subscription lands on a hub nobody holds.
  PlayerModsEventHandler::instance()->OnRestart.Subscribe([&] { ++calls; });
  raceServices->modsGameMode = [&] { return &mode; };
  // The service is asked at each instance() call, so the new mode counts at once.
  EXPECT_EQ(PlayerModsEventHandler::instance(), mode.hub);
  mode.hub->CallOnRestart();
  // Still 0, because the first subscription went to the throw-away hub and not to this one.
  EXPECT_EQ(calls, 0);

  PlayerModsEventHandler::instance()->OnRestart.Subscribe([&] { ++calls; });
  mode.hub->CallOnRestart();
  EXPECT_EQ(calls, 1);

  // A mode without a hub behaves as no mode.
  mode.hub = nullptr;
  // Callers subscribe through the result without a check, so it has to be a hub even here.
  EXPECT_NE(PlayerModsEventHandler::instance(), nullptr);
}

TEST_F(ModsEventHandlerTest, AnExpiredSubscriberIsNeverCalledAndIsDropped) {
  PlayerModsEventHandler hub;
  int first = 0, second = 0;
  // The numbers inside do not matter; the pointers serve only as owners whose lifetime the hub
  // follows.
  auto a = std::make_shared<int>(0);
  auto b = std::make_shared<int>(0);
  hub.OnRollCageCollision.Subscribe(a, [&] { ++first; });
  hub.OnRollCageCollision.Subscribe(b, [&] { ++second; });
  hub.CallOnRollCageCollision();
  a.reset();
  hub.CallOnRollCageCollision();
  // The first was called once before its owner went, the second in both raises.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(hub.OnRollCageCollision.subscriberCount(), 1u);

  // The owner b is still alive here, so it is this call and not expiry that ends the subscription.
  hub.OnRollCageCollision.Unsubscribe(b);
  hub.CallOnRollCageCollision();
  EXPECT_EQ(second, 2);
  EXPECT_EQ(hub.OnRollCageCollision.subscriberCount(), 0u);
}

TEST_F(ModsEventHandlerTest, ASubscriberEndedDuringARaiseIsNotCalledAfterwards) {
  PlayerModsEventHandler hub;
  auto later = std::make_shared<int>(0);
  int calls = 0;
  // Ends the owner of the second subscriber while the raise is under way. The hub must therefore
  // look at each owner just before calling it; a check made once at the start would still let the
  // second one through.
  hub.OnCrash.Subscribe([&] { later.reset(); });
  hub.OnCrash.Subscribe(later, [&] { ++calls; });
  hub.CallOnCrash();
  EXPECT_EQ(calls, 0);
}

// A participant's mods destroyed with it (a restart of the level editor's test mode, a rider
// leaving) must not be reached by the next raise of the hub that outlives them.
TEST_F(ModsEventHandlerTest, ADestroyedModIsNeverCalled) {
  modstest::ModsRig rig;
  rig.Start(modstest::ModsRig::Record{static_cast<int32_t>(ModKinds::TrackMod::FastTrack),
                                      static_cast<int32_t>(ModKinds::SkiMod::FlipBoost),
                                      static_cast<int32_t>(ModKinds::FrameMod::RollCage), 5, 5, 5});
  auto& hub = *rig.mode.hub;
  // These counts show that the mods did subscribe, without which the zeros further down would
  // prove nothing.
  EXPECT_EQ(hub.OnRampEnter.subscriberCount(), 1u);
  EXPECT_EQ(hub.OnCrash.subscriberCount(), 2u);
  EXPECT_EQ(hub.OnRestart.subscriberCount(), 3u);

  rig.manager->playerMods.clear();
  // Cleared together with the list, so that the manager keeps no pointer to the mods that are
  // gone.
  rig.manager->currentTrackMod = rig.manager->currentSkiMod = rig.manager->currentFrameMod = nullptr;
  EXPECT_EQ(hub.OnRampEnter.subscriberCount(), 0u);
  EXPECT_EQ(hub.OnCrash.subscriberCount(), 0u);
  RaiseAll(hub);
  EXPECT_EQ(hub.OnRestart.subscriberCount(), 0u);
  EXPECT_TRUE(rig.shakes.empty());
}

}  // namespace
