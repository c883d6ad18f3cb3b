/*
 * Runs two tap-driven tutorials as engine routines: a nitro gift and a two-text introduction.
 * WantToShowNitroGift is the test and ShowNitroGift the action, which marks the gift as seen and
 * saves before its routine starts on the owner menu. Both routines cover the screen through the
 * shared OverlayOnboarding, wait out any menu transition, then show an agent whose text callback
 * arms the tap. The seen flags live in the VersionOnboarding record, handed out by reference, so a
 * change to them lasts only if VersionOnboarding::Save() follows.
 */
#include "menus/onboarding/CareerMenuOnboarding.h"

#include <memory>

#include "core/Component.h"
#include "core/Routine.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/remote/GameABTests.h"
#include "menus/onboarding/MainMenuOnboarding.h"
#include "menus/onboarding/ModBoxOnboarding.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "menus/onboarding/VersionOnboarding.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "userdata/Reward.h"
#include "ui/framework/MenuTransition.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/ZoneProgress.h"

namespace Onboarding {

namespace {

bool NotTransitioning() { return !MenuTransition::isTransitioning(); }

// The wallet is credited in the tap's callback, not when the text appears, so the routine itself
// has long ended by the time the nitro is earned.
engine::Routine NitroGift() {
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->BlockScreenTransparent(false, 0);
  auto ready = NotTransitioning;
  co_await engine::WaitUntil(ready);
  co_await engine::WaitForSecondsRealtime{3.0f};
  // Looked up again after the waits, because the overlay shown at the start may have been
  // destroyed meanwhile.
  OverlayOnboarding* o = OverlayOnboarding::current();
  if (!o) co_return;
  o->BlockScreenWithBackground(false, 0);
  o->FadeInCanvas(0.5f);
  OverlayHandle overlay(o);
  o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomRight, OverlayOnboarding::AgentPose::ArmUnderline,
               OverlayOnboarding::AgentType::OpenMouth, CareerMenuOnboarding::GiftText(), [overlay] {
                 OverlayOnboarding* ov = overlay.Get();
                 if (!ov) return;
                 ov->ShowTapAnywhereToContinue([] {
                   // Only the fifth amount is filled in; the zeros keep the reward from granting
                   // anything else.
                   const Reward gift(0, 0, 0, 0, CareerMenuOnboarding::GiftAmount(), 0);
                   auto& wallet = PlayerData().wallet();
                   wallet.EarnReward(&gift, std::string(CareerMenuOnboarding::kGiftSource));
                   // Earned and saved before the particles, which are decoration: without an
                   // overlay or agent panel they are skipped and the nitro still counts.
                   wallet.Save();
                   // The nitro flies from the guide to the top bar's counter.
                   if (OverlayOnboarding* now = OverlayOnboarding::current())
                     if (now->agentPanel)
                       CurrencyParticlesToTopBar::PlayRewardToTopBar(&now->agentPanel->transform(), &gift);
                   OverlayOnboarding::Hide(true);
                   if (ModBoxOnboarding::WantsToStart()) ModBoxOnboarding::StartOnboarding();
                 });
               });
}

engine::Routine Introduction() {
  if (OverlayOnboarding* o = OverlayOnboarding::Show()) o->BlockScreenWithBackground(false, 0);
  auto ready = NotTransitioning;
  co_await engine::WaitUntil(ready);
  // Shared between the routine and the tap callback, so the flag stays valid whichever of the two
  // is destroyed first.
  auto stepDone = std::make_shared<bool>(false);
  OverlayOnboarding* o = OverlayOnboarding::current();
  if (!o) co_return;
  OverlayHandle overlay(o);
  o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomRight, OverlayOnboarding::AgentPose::ArmUnderline,
               OverlayOnboarding::AgentType::ClosedMouth, "Onboarding/DailyDash/ShowIntroduction1",
               [overlay, stepDone] {
                 if (OverlayOnboarding* ov = overlay.Get())
                   ov->ShowTapAnywhereToContinue([overlay, stepDone] {
                     if (OverlayOnboarding* ov2 = overlay.Get()) ov2->ClearClones();
                     *stepDone = true;
                   });
               });
  // A destroyed overlay can no longer deliver a tap, so it ends the wait too; the null check that
  // follows then ends the routine.
  auto done = [stepDone] { return *stepDone || OverlayOnboarding::IsDestroyed(); };
  co_await engine::WaitUntil(done);
  o = OverlayOnboarding::current();
  if (!o) co_return;
  o->ShowAgent(OverlayOnboarding::AgentPlacement::BottomRight, OverlayOnboarding::AgentPose::ArmUnderline,
               OverlayOnboarding::AgentType::ClosedMouth, "Onboarding/DailyDash/ShowIntroduction2", [overlay] {
                 if (OverlayOnboarding* ov = overlay.Get())
                   ov->ShowTapAnywhereToContinue([overlay] {
                     // Set only at the second tap, so an introduction cut short stays unseen.
                     DailyDashOnboarding::dailyDash().hasSeenIntroduction = true;
                     VersionOnboarding::Save();
                     if (OverlayOnboarding* ov2 = overlay.Get()) ov2->ClearClones();
                     OverlayOnboarding::Hide(true);
                   });
               });
}

}  // namespace

std::string& CareerMenuOnboarding::lastShownOnboarding() {
  static std::string last;
  return last;
}

bool CareerMenuOnboarding::ShouldSkipOnboarding() { return MainMenuOnboarding::ShouldSkipOnboarding(); }

ZarnNet::Glimra::UserData::Onboarding::CareerTracksMenu& CareerMenuOnboarding::garage() {
  return VersionOnboarding::record().careerTracksMenu;
}

bool CareerMenuOnboarding::WantToShowNitroGift() {
  if (ShouldSkipOnboarding() || garage().hasSeenNitroGiftOnboarding) return false;
  if (!VersionOnboarding::mainMenuData().hasSeenNitroOnboarding) return false;
  // Strictly more than 6: with 6 completed tracks the gift is withheld, with 7 it is offered.
  return PlayerData().careerZoneProgress[0].data.completedTracks() > 6;
}

int32_t CareerMenuOnboarding::GiftAmount() { return GameABTests::career().nitroAmountAfterTutorial.Get(); }

std::string CareerMenuOnboarding::GiftText() {
  std::string text = LocalizationManager::GetTranslation("Onboarding/Career/NitroGift");
  const std::string amount = std::to_string(GiftAmount());
  // With an amount of 50, "Take {[0]}!" becomes "Take 50!". The 5 is the placeholder's length, and
  // the search resumes behind the inserted digits, so every placeholder is replaced and inserted
  // text is not scanned again.
  for (size_t at = text.find("{[0]}"); at != std::string::npos; at = text.find("{[0]}", at + amount.size()))
    text.replace(at, 5, amount);
  return text;
}

void CareerMenuOnboarding::ShowNitroGift(engine::Transform*, engine::Component& ownerMenu) {
  lastShownOnboarding() = "GiveOutNitro";
  // Set before the routine starts, so WantToShowNitroGift already answers no if it is asked again
  // during the wait.
  garage().hasSeenNitroGiftOnboarding = true;
  VersionOnboarding::Save();
  ownerMenu.StartRoutine(NitroGift());
}

ZarnNet::Glimra::UserData::Onboarding::DailyDashFlags& DailyDashOnboarding::dailyDash() {
  return VersionOnboarding::record().dailyDash;
}

void DailyDashOnboarding::ShowIntroduction(engine::Component& ownerMenu) { ownerMenu.StartRoutine(Introduction()); }

}  // namespace Onboarding
