#pragma once
// Where analytics events go on this machine: one JSON line per event in
// "<data>/analytics.jsonl" ({"time","event","params"}) and per user property
// ({"time","property","value"}), only while collection is on (off until the game switches it on,
// once consent is resolved). The file
// moves aside to "analytics.1.jsonl" once it passes `rotateBytes`. A failed write is logged,
// never thrown: analytics must not stop the game.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class AnalyticsSink {
 public:
  static constexpr size_t rotateBytes = 4u * 1024u * 1024u;
  static constexpr const char* fileName = "analytics.jsonl";
  static constexpr const char* rotatedFileName = "analytics.1.jsonl";

  static void SetCollectionEnabled(bool enabled);
  static bool collectionEnabled();
  // Appends the event; false when collection is off or the write failed (logged).
  static bool LogEvent(std::string_view event, const nlohmann::ordered_json& params);
  static bool LogUserProperty(std::string_view name, std::string_view value);
  // UTC, ISO 8601 with milliseconds.
  static std::string TimeText(std::chrono::system_clock::time_point time);
  // The file in the current data folder.
  static std::string FilePath();
};

}  // namespace platform
