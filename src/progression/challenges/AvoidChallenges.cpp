/*
 * Decides when the avoid challenges are lost and lets the finish line win those that are not. The
 * frame check records contact and the performing flag; a crash fails through its own event, and an
 * avoided material fails inside the frame check. Ground contact fails only in OnInsideBounds,
 * which relies on the contact stored by that frame's check, so the check has to come first.
 */
#include "progression/challenges/AvoidChallenges.h"

// The failed flag is all that stands between the line and a win, so a loss must be recorded before
// this call.
void AvoidChallenge::OnCrossFinishLine(const MissionPlayer&) {
  if (hasFailed()) return;
  CompleteInFull();
}

// Fills the progress here because the frame checks can hold it at 0 right up to the line.
void AvoidChallenge::OnSetCompleted() {
  setIsPerformingTrick(false);
  setCurrentProgress(1);
  setStoredProgress(1);
}

// ---- crash

void AvoidCrashChallenge::OnBeforeTrickDetection(const ChallengeFrame&) {
  // The bar does not grow during the run: it stands at 1 or 0 until a crash or completion.
  if (isCompleted() || hasFailed()) return;
  setIsPerformingTrick(true);
  setCurrentProgress(startWithFullProgressBar ? 1.0f : 0.0f);
}

void AvoidCrashChallenge::OnCrash() {
  setHasFailed(true);
  setCurrentProgress(0);
  setStoredProgress(0);
}

void AvoidCrashChallenge::OnReset() {
  const float p = startWithFullProgressBar ? 1.0f : 0.0f;
  setCurrentProgress(p);
  setStoredProgress(p);
}

// ---- ground

void AvoidGroundChallenge::OnBeforeTrickDetection(const ChallengeFrame& f) {
  // A ragdolling rider counts as touching, whatever the fail condition says.
  if (f.isRagdolling) {
    isTouchingGround = true;
  } else {
    // Very short air times still count as contact: 0.005 is down, 0.02 is not.
    const bool skiDown = f.frontSkiInAirForTime < 0.01;
    const bool bandDown = f.rearBandInAirForTime < 0.01;
    switch (failCondition) {
      case FailCondition::AnyWheelTouch:
        isTouchingGround = skiDown || bandDown;
        break;
      case FailCondition::BothWheelsTouch:
        isTouchingGround = skiDown && bandDown;
        break;
      case FailCondition::FrontWheelTouch:
        isTouchingGround = skiDown;
        break;
      case FailCondition::RearWheelTouch:
        isTouchingGround = bandDown;
        break;
    }
  }
  // The flag still holds the answer from the previous frame, as OnInsideBounds runs after this
  // check. Clearing it makes each frame confirm the position anew.
  setIsPerformingTrick(!hasFailed() && !isCompleted() && (isInsideBounds || !isTouchingGround));
  isInsideBounds = false;
}

// One frame of contact within the stretch is enough to fail; contact outside it costs nothing.
void AvoidGroundChallenge::OnInsideBounds(float, float, float) {
  if (isCompleted() || hasFailed()) return;
  isInsideBounds = true;
  setIsPerformingTrick(!isTouchingGround);
  setCurrentProgress(isTouchingGround ? 0.0f : 1.0f);
  if (isTouchingGround) {
    setHasFailed(true);
    setIsCompleted(false);
  }
}

void AvoidGroundChallenge::OnReset() {
  setCurrentProgress(0);
  setStoredProgress(0);
  isTouchingGround = false;
}

// ---- materials

bool AvoidMaterialChallenge::CheckMaterial(const ChallengeFrame& f, bool checkSki, bool checkTracks) const {
  if (!avoid.packedSnow && !avoid.powderSnow && !avoid.ice && !avoid.ramp && !avoid.water) return false;
  const auto counts = [this](TrackMaterial m, float ramp) {
    // A ramp is judged by its amount, apart from the material: packed snow with a ramp of 0.3
    // counts when only ramps are avoided.
    if (avoid.packedSnow || avoid.powderSnow || avoid.ice || avoid.water) {
      if ((m == TrackMaterial::Packed && avoid.packedSnow) || (m == TrackMaterial::Powder && avoid.powderSnow) ||
          (m == TrackMaterial::Water && avoid.water) || (m == TrackMaterial::Ice && avoid.ice))
        return true;
    }
    return avoid.ramp && ramp > 0;
  };
  if (checkSki && counts(f.skiMaterial, f.skiRamp)) return true;
  if (checkTracks && counts(f.bandMaterial, f.bandRamp)) return true;
  return false;
}

void AvoidMaterialChallenge::OnBeforeTrickDetection(const ChallengeFrame& f) {
  if (isCompleted() || hasFailed()) {
    setIsPerformingTrick(false);
    return;
  }
  // Looks at both ends without asking for contact, unlike the cases below.
  const bool over = CheckMaterial(f, true, true);
  if (f.isRagdolling) {
    isTouchingGround = over;
  } else {
    const bool ski = f.hasFrontSkiContact, band = f.hasRearBandContact;
    switch (failCondition) {
      case FailCondition::AnyWheelTouch:
        // Reads the material only at the ends in contact, so an airborne end cannot cause a
        // failure.
        isTouchingGround = ski ? CheckMaterial(f, true, band) : band ? CheckMaterial(f, false, true) : false;
        break;
      case FailCondition::BothWheelsTouch:
        // Both ends must be in contact, but one on an avoided material is enough.
        isTouchingGround = ski && band && CheckMaterial(f, true, true);
        break;
      case FailCondition::FrontWheelTouch:
        isTouchingGround = ski && CheckMaterial(f, true, false);
        break;
      case FailCondition::RearWheelTouch:
        isTouchingGround = band && CheckMaterial(f, false, true);
        break;
    }
  }
  setCurrentProgress(0);
  setStoredProgress(0);
  if (isTouchingGround) {
    setHasFailed(true);
    setIsCompleted(false);
  }
  // Stays true while an avoided material is reported but the contact rule is not broken.
  setIsPerformingTrick(over && !isCompleted() && !hasFailed());
}

// The first avoided material in this order decides the icon when several are set.
TrackChallenge::Icon AvoidMaterialChallenge::icon() const {
  if (avoid.packedSnow) return Icon::AvoidPacked;
  if (avoid.powderSnow) return Icon::AvoidPowder;
  if (avoid.ice) return Icon::AvoidIce;
  if (avoid.ramp) return Icon::AvoidRamp;
  if (avoid.water) return Icon::AvoidWater;
  return Icon::Error;
}

void AvoidMaterialChallenge::OnReset() {
  setCurrentProgress(0);
  setStoredProgress(0);
  isTouchingGround = false;
}
