#pragma once
// The first server time of the run sets the first-install date in the settings section
// (FoundationServices::firstInstallDate).
#include <functional>

namespace ZarnothUtils {
class DateTime;
}

namespace ZarnNet::Glimra::UserData {

std::function<void(const ZarnothUtils::DateTime& serverTime)> FirstInstallDateRecorder();

}  // namespace ZarnNet::Glimra::UserData
