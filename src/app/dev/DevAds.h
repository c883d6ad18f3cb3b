#pragma once
// The advert harness (`--dev-ads FILE`): the ordinary start, then the file's lines, T seconds of
// unscaled time after the main menu opened:
//   "T level_complete MODE" / "T race_starting MODE"  the interstitial pacing after / before a race
//   "T rewarded PLACEMENT [nopool]"                    a rewarded advert (nopool: the pool is kept)
//   "T close"                                          closes the advert on screen early
//   "T session"                                        a new session starts
// Each call prints "T WHAT ARG OUTCOME" when it settles: none, owed (an interstitial is now due
// once the clocks allow), shown, rejected, earned, or a rewarded advert's failure reason
// ("Dismissed"). The run ends, exit 0, once the last line ran and every call settled; a main
// menu that never opens, or a call that never settles, fails it after kGiveUpSeconds.
#include <optional>
#include <string>
#include <vector>

namespace DevAds {

constexpr double kGiveUpSeconds = 180;

struct Line {
  enum class Kind { LevelComplete, RaceStarting, Rewarded, Close, Session };
  double time = 0;
  std::string timeText;  // as written, for the printed line
  Kind kind = Kind::Close;
  std::string arg;  // the mode or the placement
  bool noPool = false;
};

// Throws std::runtime_error naming the bad line.
std::vector<Line> Parse(const std::string& text);

// False (logged) when the file cannot be read or parsed.
bool Start(const std::string& path);
bool IsDone();
int exitCode();
// True once, on the frame in the middle of the first advert shown: the frame a screenshot keeps.
bool TakeKeptFrame();
// An advert has been shown (the kept frame came).
bool keptFrameTaken();

}  // namespace DevAds
