/*
 * Only logs one info line when initialized and one when shut down.
 */
#include "foundation/promise/GlobalSceneBehaviour.h"

#include "core/Log.h"

void GlobalSceneBehaviour::Initialize() { engine::Log::Info("Initializing..."); }

void GlobalSceneBehaviour::Shutdown() { engine::Log::Info("Shutting down..."); }
