#pragma once
// The career's entries in the lower layers' records: the player data's view of the track lists
// and the developer switch, and the career's calls up to the menu background. Part of
// WireServices().

struct ProgressionServices;
struct UserDataServices;

namespace glimra::app {

void WireCareer(UserDataServices& userData);
void WireCareer(ProgressionServices& progression);

}  // namespace glimra::app
