#pragma once
// Start-up's run state in one object: the entry point made last and how far its chain is, and the
// stand-in loads a test makes fail. The AppObjects record holds them; a test makes a fresh one
// (tests/shared/FreshStartup.h).
#include <memory>
#include <string_view>
#include <vector>

#include "app/EntryPoint.h"
#include "core/Object.h"
#include "core/Services.h"

namespace glimra::app {

namespace startup {
struct StandinFailures;
}  // namespace startup

class ZarnLogger;

// The hidden file logger made at load, and its pause switch (nothing sets it here).
struct FileLoggerState {
  engine::Handle<ZarnLogger> instance;
  bool isPaused = false;
};

struct StartupState {
  // The entry point made last (null once it is gone).
  engine::Handle<EntryPoint> current;
  bool hasStarted = false;
  bool isShuttingDown = false;
  bool isFirstStartup = false;
  StartupStage stage = StartupStage::NotStarted;
  EntryPoint::StartLocation startLocation = EntryPoint::StartLocation::Default;
};

struct AppObjects : engine::ServicesRecord<AppObjects> {
  // Empty: Startup() makes one on first use.
  std::shared_ptr<StartupState> startup;
  // Empty: startup::InstalledStandinFailures() makes one on first use.
  std::shared_ptr<startup::StandinFailures> standinFailures;
  // Empty: made on the file logger's first use.
  std::shared_ptr<FileLoggerState> fileLogger;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
StartupState& Startup();

}  // namespace glimra::app
