#include "userdata/UserDataManager.h"

#include "userdata/UserDataServices.h"

bool UserDataManager::showDiskFullPopup = false;
std::string UserDataManager::diskFullPath;
bool UserDataManager::diskFullShown_ = false;
MyUserDataBlob<ZarnNet::Glimra::UserData::Settings> UserDataManager::settings;
MyUserDataBlob<ZarnNet::Glimra::UserData::Missions> UserDataManager::missions;

std::function<void(const std::string& path)> UserDataManager::DiskFullHandler() {
    return [](const std::string& path) {
        showDiskFullPopup = true;
        diskFullPath = path;
    };
}

void UserDataManager::ShowDiskFullIfNeeded() {
    if (!showDiskFullPopup || diskFullShown_) return;
    if (const auto& showAlert = UserDataServices::Get().showAlert) showAlert("General/DiskFullHeader", "General/DiskFull");
    showDiskFullPopup = false;
    diskFullShown_ = true;
}

void UserDataManager::ResetDiskFullState() {
    showDiskFullPopup = false;
    diskFullPath.clear();
    diskFullShown_ = false;
}
