#include "shared/Pump.h"

#include "core/Engine.h"
#include "net/WebRequest.h"

namespace testkit {

bool Pump(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    ZarnNet::WebRequest::WaitForNetwork(20);
    engine::Engine::StepFrame();
  }
  return done();
}

}  // namespace testkit
