#pragma once
// The options pages' rules without widgets: which consent buttons show, the volume labels, the
// redeem code's checks, the deletion word and countdown and the referral pay-out.
#include <string>
#include <string_view>
#include <vector>

namespace options {

// What the consent service knows at the moment the buttons are set.
struct ConsentFacts {
  bool resolved = false;
  bool gdprApplies = false;
  bool canShowDirectedAds = false;
  bool underAgeOfConsent = false;
};

struct ConsentButtons {
  bool give = false;
  bool withdraw = false;
};

ConsentButtons ConsentButtonStates(const ConsentFacts& facts);

// A 0..1 slider value as "{0}%", the hundredfold rounded half to even.
std::string PercentText(float value);

// The redeem code's marks: none shown, or the one explaining why the code cannot be sent.
enum class CodeMark { none, ok, failed, chars, redeemed };
const char* CodeMarkName(CodeMark mark);

// Letters, digits, '_' and '-', not empty and not redeemed before (case-sensitive).
bool IsValidCode(std::string_view code, const std::vector<std::string>& redeemed);
// The mark a typed code shows once editing ended; none for a valid or an empty code.
CodeMark CheckCodeMark(std::string_view code, const std::vector<std::string>& redeemed);
// Surrounding white space off.
std::string TrimCode(std::string_view code);

// The word the deletion's confirm field wants, exactly.
inline constexpr std::string_view kDeleteWord = "DELETE";
inline bool IsDeleteWord(std::string_view text) { return text == kDeleteWord; }
// The invalid mark: a non-empty wrong word once the field is no longer edited.
inline bool ShowsInvalidDeleteWord(std::string_view text, bool editing) {
  return !IsDeleteWord(text) && !text.empty() && !editing;
}

// The deletion's last wait: 10 s of unscaled time once its page is shown, the label the ceiling.
struct DeleteCountdown {
  static constexpr float kSeconds = 10;
  float remaining = kSeconds;
  int shown = static_cast<int>(kSeconds);

  // One frame on the countdown page; true when the shown number changed.
  bool Tick(float unscaledDeltaTime);
  bool done() const { return shown == 0; }
};

// The hard currency a claim pays, one amount per referral `claimed` .. `referrals` - 1.
std::vector<int> ReferralPayments(int claimed, int referrals);

}  // namespace options
