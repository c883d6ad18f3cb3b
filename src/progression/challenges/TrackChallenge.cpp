/*
 * Drives what the challenges share: the frame step, the verification window, completion, reset and
 * the number texts. A frame goes first to the kind's own hook and then to the window, which copies
 * current progress into stored progress when it runs out and completes the challenge at 1.
 * Completion either sets the flag alone or also settles the trick state and calls the kind's hook,
 * and then tells the callback.
 */
#include "progression/challenges/TrackChallenge.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "core/Resources.h"
#include "core/Time.h"
#include "engine/render/Material.h"
#include "foundation/localization/LocalizationManager.h"

bool TrackChallenge::enableChallengeDebugTools = false;

void TrackChallenge::RegisterDebugResources() {
  engine::Resources::RegisterData<engine::Material>("Debug/Track Highlight Material", [] {
    auto m = std::make_shared<engine::Material>("Glimra/UnlitTransparent");
    m->SetColor(engine::Color{1.0f, 0.85f, 0.1f, 0.35f});
    return m;
  });
}

TrackChallenge::TrackChallenge() = default;

void TrackChallenge::BeforeTrickDetection(const ChallengeFrame& frame) {
  // Kept first, because OnVerifyTrick reads it. The hook runs before the window, so a landing's
  // own frame already counts: at 0.125 s a frame, the commit comes on the fourth frame, landing
  // included.
  frameDelta_ = frame.deltaTime;
  OnBeforeTrickDetection(frame);
  OnVerifyTrick();
}

void TrackChallenge::BeforeTrickDetection(const MissionPlayer& player, const Level& level) {
  if (enableChallengeDebugTools) DrawBoundsOnTrack(level);
  BeforeTrickDetection(ReadChallengeFrame(player, level, engine::Time::deltaTime()));
}

void TrackChallenge::OnVerifyTrick() {
  if (isCompleted() || !isVerifyingTrick_) return;
  safetyTimer += frameDelta_;
  if (safetyTimer >= safetyDuration) {
    // Timer and flag are cleared before the call, so a window started from inside OnVerifySuccess
    // is not wiped.
    safetyTimer = 0;
    isVerifyingTrick_ = false;
    OnVerifySuccess();
  }
}

void TrackChallenge::OnVerifySuccess() {
  // The value is copied, not kept at its maximum, so a lower current progress lowers the stored
  // one.
  setStoredProgress(currentProgress());
  if (storedProgress() >= 1.0f) Complete();
}

void TrackChallenge::Complete() {
  // Sets the flag only: OnSetCompleted does not run on this path and the other state stays as it
  // is.
  setIsCompleted(true);
  // Calling an empty std::function throws, hence the test.
  if (onMissionCompleted) onMissionCompleted(*this);
}

void TrackChallenge::SetCompletedAndTell() {
  SetCompleted();
  if (onMissionCompleted) onMissionCompleted(*this);
}

void TrackChallenge::CompleteInFull() {
  setIsVerifyingTrick(false);
  setIsPerformingTrick(false);
  safetyTimer = 0;
  setCurrentProgress(1);
  setStoredProgress(1);
  SetCompletedAndTell();
}

void TrackChallenge::SetCompleted() {
  isVerifyingTrick_ = false;
  setIsCompleted(true);
  hasFailed_ = false;
  isPerformingTrick_ = false;
  // Runs after the shared flags are settled, so a kind can fill in its final progress here. The
  // callback is left to the caller.
  OnSetCompleted();
}

void TrackChallenge::Reset() {
  setStoredProgress(0);
  setCurrentProgress(0);
  setIsCompleted(false);
  hasFailed_ = false;
  isVerifyingTrick_ = false;
  isPerformingTrick_ = false;
  safetyTimer = 0;
  // Comes last, so a kind can replace the zeroed values with its own starting ones.
  OnReset();
}

std::string TrackChallenge::description() const {
  LocalizationParamsManager params;
  SetLocalizationParams(params);
  return params.Apply(descriptionLocalizationKey);
}

namespace challengetext {

std::string Shortest(float value) {
  // The longest fixed form of a finite float fits in 64 characters. to_chars writes no terminator,
  // so r.ptr gives the end.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

int32_t CountDecimals(float value) {
  const std::string s = Shortest(value);
  const auto dot = s.find('.');
  // "2.25" has size 4 and its dot at 1, which gives 2.
  return dot == std::string::npos ? 0 : static_cast<int32_t>(s.size() - dot - 1);
}

double FloorToDecimals(float value, int32_t decimals) {
  const double scale = std::pow(10.0, std::max(decimals, 0));
  // Flooring keeps an unreached target from looking reached: 2.96 with one decimal gives 2.9,
  // where rounding would show 3.0.
  return std::floor(static_cast<double>(value) * scale) / scale;
}

int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

std::string CountText(int32_t n, float progress) {
  // Five at progress 0.5 is 2.5, which goes to the even 2 and reads "2/5" under the default
  // rounding mode.
  return fmt::format("{}/{}", RoundHalfEven(static_cast<double>(n) * static_cast<double>(progress)), n);
}

std::string Fixed(double value, int32_t decimals) { return fmt::format("{:.{}f}", value, std::max(decimals, 0)); }

std::string DurationText(float value, int32_t decimals, float target) {
  return Fixed(FloorToDecimals(value, decimals), decimals) + "/" + Shortest(target);
}

std::string UpToTwoDecimals(float value) {
  std::string s = Fixed(value, 2);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Zeros go before the dot: "3.00" becomes "3." and then "3". The dot also stops the loop, so
  // "100.00" keeps its whole part.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace challengetext
