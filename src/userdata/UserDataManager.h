#pragma once
// The player's data manager: so far only what the foundation needs (the disk-full flag and the
// settings and missions sections' loaded state). The save sections themselves come later.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/util/Log.h"

namespace ZarnNet::Glimra::UserData {

struct GraphicsOptions {
    bool performanceMode = false;
};

struct Settings {
    // File time: 100-nanosecond intervals since 1601-01-01 UTC; 0 means not yet set.
    int64_t firstInstallDateUTC = 0;
    GraphicsOptions currentGraphicsOptions;
    int32_t graphicsTrackDetails = 0;
};

struct Missions {};

}  // namespace ZarnNet::Glimra::UserData

// One save section. `Save` writes nothing until the section has been loaded.
template <class T>
class MyUserDataBlob {
public:
    bool isLoaded = false;
    T data{};
    // The section writer, installed by the save-section layer.
    std::function<void(const T&)> writer;

    void Save() {
        if (!isLoaded || !writer) {
            ZarnothUtils::Log::Warning("Saving user data before it was loaded; user data may be lost.");
            return;
        }
        writer(data);
    }
};

class UserDataManager {
public:
    static bool showDiskFullPopup;
    static std::string diskFullPath;

    static MyUserDataBlob<ZarnNet::Glimra::UserData::Settings> settings;
    static MyUserDataBlob<ZarnNet::Glimra::UserData::Missions> missions;

    // Shows the alert popup once per session when the flag is set, then clears the flag.
    static void ShowDiskFullIfNeeded();
    // The popup itself is UserDataServices::showAlert.

    // Raises the flag for the foundation's disk-full detection (FoundationServices::onDiskFull).
    static std::function<void(const std::string& path)> DiskFullHandler();
    // Back to the start-of-session state (tests).
    static void ResetDiskFullState();

private:
    static bool diskFullShown_;
};
