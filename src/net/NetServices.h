#pragma once
// What the backend client asks of the layers above it: the profile's nation and region, and
// where a failed data deletion is shown. Start-up installs it once (src/app); see
// engine/Services.h.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Services.h"

namespace ZarnNet {

namespace API {
struct GetUserDataUpdatesResponse;
}

struct NetServices : engine::ServicesRecord<NetServices> {
    // The profile's nation and region ids (the player-data layer). Optional; empty: none.
    std::function<std::optional<std::string>()> nation;
    std::function<std::optional<std::string>()> region;
    // The nation table (the player-data layer): whether a nation id, and a region id within a
    // nation, are known; the table logs an unknown id itself. Optional; empty: none is known, and
    // the backend client logs the unknown id.
    std::function<bool(const std::string& nationId)> isKnownNation;
    std::function<bool(const std::string& nationId, const std::string& regionId)> isKnownRegion;
    // Shows a failure of DeleteAllLocalGameData other than a file or folder (the error popup).
    // Optional; empty: only logged.
    std::function<void(const std::string& error)> onDeleteFailed;
    // Applies a pulled save-section answer to every section and saves the manifest, before any
    // other handler of that answer runs (the player-data layer). Optional; empty: not applied.
    std::function<void(const API::GetUserDataUpdatesResponse&)> applyUserDataUpdates;

    std::vector<std::string_view> MissingRequired() const { return {}; }
};

}  // namespace ZarnNet
