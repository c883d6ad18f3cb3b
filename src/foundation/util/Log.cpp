#include "foundation/util/Log.h"

#include <typeinfo>

#include "core/Log.h"
#include "foundation/promise/Value.h"

namespace ZarnothUtils {

namespace {

Log::BreadcrumbSink& Sink() {
  static Log::BreadcrumbSink sink;
  return sink;
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

void Log::Verbose(std::string_view message) { engine::Log::Info(message); }
void Log::Warning(std::string_view message) { engine::Log::Warning(message); }
void Log::Error(std::string_view message) { engine::Log::Error(message); }

void Log::Exception(const std::exception& error) {
  engine::Log::Error(Tessolt::TypeName(typeid(error)) + ": " + error.what());
}

void Log::Exception(const std::exception_ptr& error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Exception(e);
  } catch (...) {
    engine::Log::Error("Unknown exception");
  }
}

void Log::CrashlyticsLog(std::string_view message, std::string_view source, LogType type, bool raiseDebugLogError) {
  std::string text = std::string(LogTypeName(type)) + " - " + std::string(message) + " - " + std::string(source);
  if (Sink())
    Sink()(text);
  else
    engine::Log::Debug("Breadcrumb: " + text);
  if (raiseDebugLogError) engine::Log::Error(text);
}

void Log::SetBreadcrumbSink(BreadcrumbSink sink) { Sink() = std::move(sink); }

}  // namespace ZarnothUtils
