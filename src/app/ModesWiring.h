#pragma once
// The race modes' entries in the lower layers' records: the career's race start loads the career
// mode; the event list's events are completed as they are read. Part of WireServices().

struct ProgressionServices;
namespace ZarnNet {
struct NetServices;
}

namespace glimra::app {

void WireModes(ProgressionServices& progression);
void WireModes(ZarnNet::NetServices& net);

}  // namespace glimra::app
