#pragma once
// --dev-answers FILE: canned answers for switched-off endpoints, so a developer start can walk a
// flow the backend does not serve in this build. The file is one JSON object: servlet path (or
// its last part) →
// an answer, or a list of answers given in turn (the last one repeats). An answer is the
// answer record's fields; one with "result" other than SUCCESS is a failure, read as the
// backend's failure record ({"result","errorMessage"}). Every answered request is appended to
// <data>/dev-requests.jsonl as {"path","data","files"}, and each uploaded file is written to
// <data>/dev-uploads/N.blob. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/Records.h"

namespace ZarnNet {

class DevAnswers {
 public:
  // Larger files are refused: the answers are a developer's hand-written fixture.
  static constexpr std::uintmax_t maxFileBytes = 1 << 20;

  // Reads and checks the file: the problem, or none once its answers are in use.
  static std::optional<std::string> Load(const std::string& file);
  // Takes already-read answers (tests); the same checks as Load.
  static std::optional<std::string> Use(const nlohmann::json& answers);
  static void Clear();
  static bool Has(std::string_view servletPath);
  // The path's next answer.
  static nlohmann::json Next(std::string_view servletPath);
  // Appends the request to dev-requests.jsonl and writes its files to dev-uploads.
  static void Record(std::string_view servletPath, const nlohmann::ordered_json& data,
                     const std::vector<ZNFile>& files);
};

}  // namespace ZarnNet
