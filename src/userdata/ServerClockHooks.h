#pragma once
// Connects the foundation's server clock to the layers above it: every successful backend
// answer feeds its server time to the clock, the clock's "getservertime" request goes through
// the backend client, and the first server time of the run sets the first-install date in the
// settings section. Start-up calls it once.

namespace ZarnNet::Glimra::UserData {

void InstallServerClockHooks();

}  // namespace ZarnNet::Glimra::UserData
