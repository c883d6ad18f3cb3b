#include "net/NetObjects.h"

namespace ZarnNet {

NetState& Net() {
  if (const auto& installed = NetObjects::Get().state) return *installed;
  NetObjects::Edit([](NetObjects& r) { r.state = std::make_shared<NetState>(); });
  return *NetObjects::Get().state;
}

}  // namespace ZarnNet
