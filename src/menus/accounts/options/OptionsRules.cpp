/*
 * Answers the options pages' questions from plain values; no state outlives a call except inside
 * DeleteCountdown. CheckCodeMark asks IsValidCode first and looks for a reason after a refusal.
 * Neither trims, so a surrounding blank counts as a wrong character unless TrimCode ran before.
 */
#include "menus/accounts/options/OptionsRules.h"

#include <algorithm>
#include <cmath>

#include "progression/economy/ReferralRewards.h"

namespace options {

ConsentButtons ConsentButtonStates(const ConsentFacts& f) {
  ConsentButtons b;
  // At most one button shows. Under GDPR a player below the age of consent without directed ads
  // gets neither; outside it, a resolved state shows none.
  if (f.resolved && f.gdprApplies)
    b.give = !f.canShowDirectedAds && !f.underAgeOfConsent;
  else
    b.give = !f.resolved;
  b.withdraw = f.resolved && f.gdprApplies && f.canShowDirectedAds;
  return b;
}

std::string PercentText(float value) {
  // A float times 100 is exact in double, so 0.125 is a true tie at 12.5 and gives 12%.
  const double hundredfold = static_cast<double>(value) * 100.0;
  return std::to_string(static_cast<long long>(std::nearbyint(hundredfold))) + "%";
}

const char* CodeMarkName(CodeMark mark) {
  switch (mark) {
    case CodeMark::ok:
      return "ok";
    case CodeMark::failed:
      return "failed";
    case CodeMark::chars:
      return "chars";
    case CodeMark::redeemed:
      return "redeemed";
    case CodeMark::none:
      break;
  }
  return "none";
}

namespace {

bool IsCodeCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool Redeemed(std::string_view code, const std::vector<std::string>& redeemed) {
  return std::find(redeemed.begin(), redeemed.end(), code) != redeemed.end();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool IsValidCode(std::string_view code, const std::vector<std::string>& redeemed) {
  if (code.empty()) return false;
  if (!std::all_of(code.begin(), code.end(), IsCodeCharacter)) return false;
  return !Redeemed(code, redeemed);
}

CodeMark CheckCodeMark(std::string_view code, const std::vector<std::string>& redeemed) {
  if (code.empty() || IsValidCode(code, redeemed)) return CodeMark::none;
  // A listed code reports redeemed even if it also holds a wrong character.
  return Redeemed(code, redeemed) ? CodeMark::redeemed : CodeMark::chars;
}

std::string TrimCode(std::string_view code) {
  size_t first = 0, last = code.size();
  while (first < last && IsBlank(code[first])) ++first;
  while (last > first && IsBlank(code[last - 1])) --last;
  return std::string(code.substr(first, last - first));
}

bool DeleteCountdown::Tick(float dt) {
  if (remaining > 0) remaining -= dt;
  // The ceiling keeps 10 up until 9 s remain; 0 comes only when the time is spent.
  const int n = remaining > 0 ? static_cast<int>(std::ceil(remaining)) : 0;
  if (n == shown) return false;
  shown = n;
  return true;
}

std::vector<int> ReferralPayments(int claimed, int referrals) {
  std::vector<int> amounts;
  // Claimed 2 of 5 pays rewards 2, 3 and 4; claimed at or above referrals pays nothing.
  for (int k = claimed; k < referrals; ++k) amounts.push_back(ReferralRewards::GetReward(k));
  return amounts;
}

}  // namespace options
