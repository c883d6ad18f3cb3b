#pragma once
// The race modes' entries in the lower layers' records: the career's race start loads the career
// mode. Part of WireServices().

struct ProgressionServices;

namespace glimra::app {

void WireModes(ProgressionServices& progression);

}  // namespace glimra::app
