#pragma once
// Which race times count, and the texts every leaderboard, result screen and the HUD show.
// The *Fast formatters overwrite a caller-owned buffer digit by digit so the HUD can show the
// running time every frame without creating texts.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ZarnothUtils {

class RaceTimeUtil {
 public:
  static constexpr float maxReplaySeconds = 900.0f;
  static constexpr float maxOverallSeconds = 86400.0f;
  static constexpr std::string_view defaultInvalidScoreText = "N/A";
  static constexpr std::string_view defaultTimeFormat = "{0}:{1:D2}.{2:D3}";

  static bool IsValid(std::optional<float> time);
  static bool IsValid(float time) { return IsValid(std::optional<float>(time)); }
  static bool IsValidOverall(std::optional<float> time);
  static bool IsValidOverall(float time) { return IsValidOverall(std::optional<float>(time)); }

  static std::string FormatTime(std::optional<double> time);
  static std::string FormatTime(std::optional<float> time, std::string_view invalidScoreText = defaultInvalidScoreText,
                                std::string_view format = defaultTimeFormat);
  static std::string FormatTime(float time) { return FormatTime(std::optional<float>(time)); }
  static std::string FormatOverallTime(std::optional<float> time,
                                       std::string_view invalidScoreText = defaultInvalidScoreText,
                                       std::string_view format = defaultTimeFormat);

  // "mm:ss.fff"; negative times show as zero.
  static void FormatTimeFast(float time, std::span<char, 9> output);
  // "mm:ss", any started second counted as a whole one.
  static std::string FormatShortTime(float time);
  static void FormatShortTimeFast(float time, std::span<char, 5> output);

  static std::string FormatTimeDiff(std::optional<float> time1, std::optional<float> time2);
  static std::string FormatTimeDiffColored(std::optional<float> time1, std::optional<float> time2);

  // Whether newTime is a valid race time that beats oldTime (an old time that is missing or
  // not itself valid is beaten by any valid time).
  static bool IsNewTimeValidAndBetter(std::optional<double> oldTime, std::optional<double> newTime);
};

}  // namespace ZarnothUtils
