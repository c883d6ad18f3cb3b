#pragma once
// The game's log wrappers over the platform log, and crash breadcrumbs: short lines kept as the
// trail that accompanies a crash report. Breadcrumbs go to a replaceable sink; by default they
// are written to the platform log at debug level with the prefix "Breadcrumb: ".

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace ZarnothUtils {

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType type);

class Log {
 public:
  using BreadcrumbSink = std::function<void(std::string_view)>;

  static void Verbose(std::string_view message);
  template <class... Args>
  static void Verbose(std::string_view message, Args&&... parameters) {
    Verbose(std::string_view(Format(message, std::forward<Args>(parameters)...)));
  }
  static void VerboseUserData(std::string_view) {}
  static void VerboseZarnNet(std::string_view) {}
  static void Warning(std::string_view message);
  template <class... Args>
  static void Warning(std::string_view message, Args&&... parameters) {
    Warning(std::string_view(Format(message, std::forward<Args>(parameters)...)));
  }
  static void Error(std::string_view message);
  template <class... Args>
  static void Error(std::string_view message, Args&&... parameters) {
    Error(std::string_view(Format(message, std::forward<Args>(parameters)...)));
  }
  // An error logged as an exception: its type and message at error level.
  static void Exception(const std::exception& error);
  static void Exception(const std::exception_ptr& error);

  // "<type> - <message> - <source>" to the breadcrumb trail; also to the log as an error when
  // raiseDebugLogError is set.
  static void CrashlyticsLog(std::string_view message, std::string_view source, LogType type,
                             bool raiseDebugLogError = false);
  // When the object is missing, a breadcrumb of type Error; returns whether it is missing.
  template <class P>
  static bool CrashlyticsLogAssertNullRef(const P& object, std::string_view message, std::string_view source,
                                          bool raiseDebugLogError = false) {
    bool missing = !static_cast<bool>(object);
    if (missing) CrashlyticsLog(message, source, LogType::Error, raiseDebugLogError);
    return missing;
  }

  static void SetBreadcrumbSink(BreadcrumbSink sink);

  // Positional "{0}" parameters; a text that is not a valid format is returned unchanged.
  template <class... Args>
  static std::string Format(std::string_view message, Args&&... parameters) {
    try {
      return fmt::vformat(message, fmt::make_format_args(parameters...));
    } catch (const fmt::format_error&) {
      return std::string(message);
    }
  }
};

}  // namespace ZarnothUtils
