#include "foundation/util/ErrorUtil.h"

#include <exception>
#include <stdexcept>

#include "foundation/FoundationServices.h"
#include "foundation/promise/Value.h"

namespace ZarnothUtils {

namespace {

// The message of an error object, when the value is one.
std::optional<std::string> ErrorMessage(const std::any& value, std::string* textForm) {
  if (const auto* caught = std::any_cast<Tessolt::CaughtException>(&value)) {
    if (textForm) *textForm = caught->ToString();
    return caught->Message();
  }
  if (const auto* ptr = std::any_cast<std::exception_ptr>(&value)) {
    if (!*ptr) return std::nullopt;
    try {
      std::rethrow_exception(*ptr);
    } catch (const std::exception& e) {
      if (textForm) *textForm = Tessolt::TypeName(typeid(e)) + ": " + e.what();
      return std::string(e.what());
    } catch (...) {
      if (textForm) *textForm = "unknown exception";
      return std::string();
    }
  }
#define ZU_ERROR_TYPE(type)                                                       \
  if (const auto* e = std::any_cast<type>(&value)) {                              \
    if (textForm) *textForm = Tessolt::TypeName(typeid(type)) + ": " + e->what(); \
    return std::string(e->what());                                                \
  }
  ZU_ERROR_TYPE(std::runtime_error)
  ZU_ERROR_TYPE(std::logic_error)
  ZU_ERROR_TYPE(std::exception)
#undef ZU_ERROR_TYPE
  return std::nullopt;
}

}  // namespace

std::string ErrorUtil::GetUserMessage(const std::any& failure) {
  if (!failure.has_value()) return kPrefix;
  if (const auto& requestFailureInspector = FoundationServices::Get().requestFailureInspector) {
    if (auto rf = requestFailureInspector(failure)) {
      if (rf->result == kWebRequestError) return "No connection";
      return std::string(kPrefix) + (rf->errorMessage.empty() ? rf->resultName : rf->errorMessage);
    }
  }
  std::string textForm;
  if (auto message = ErrorMessage(failure, &textForm)) {
    if (!message->empty()) return std::string(kPrefix) + *message;
    return std::string(kPrefix) + textForm;
  }
  return std::string(kPrefix) + Tessolt::ValueText(failure);
}

std::optional<std::string> ErrorUtil::GetDetailedMessage(const std::any& failure) {
  if (!failure.has_value()) return std::nullopt;
  if (const auto& requestFailureInspector = FoundationServices::Get().requestFailureInspector) {
    if (auto rf = requestFailureInspector(failure)) return rf->textForm;
  }
  std::string textForm;
  if (auto message = ErrorMessage(failure, &textForm)) return message->empty() ? textForm : *message;
  return Tessolt::ValueText(failure);
}

}  // namespace ZarnothUtils
