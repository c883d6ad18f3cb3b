#pragma once
// Turns whatever a failed promise carries into the text shown to the player or a detail text
// for logs.

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ZarnothUtils {

class ErrorUtil {
 public:
  // What the backend client's failure record offers; FoundationServices::requestFailureInspector
  // recognises that record (the foundation cannot name its type).
  struct RequestFailureInfo {
    int32_t result = 0;
    std::string resultName;  // e.g. "FAILED"
    std::string errorMessage;
    std::string textForm;  // the record's own text form
  };
  static constexpr int32_t kWebRequestError = 12;

  static std::string GetUserMessage(const std::any& failure);
  static std::optional<std::string> GetDetailedMessage(const std::any& failure);

  static constexpr const char* kPrefix = "Oops! Something went wrong. Please try again.\n";
};

}  // namespace ZarnothUtils
