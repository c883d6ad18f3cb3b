#pragma once
// The first server time of the run sets the first-install date in the settings section.
// (The backend client's GlobalSettings::InstallHooks feeds answers to the clock.) Start-up calls it once.

namespace ZarnNet::Glimra::UserData {

void InstallServerClockHooks();

}  // namespace ZarnNet::Glimra::UserData
