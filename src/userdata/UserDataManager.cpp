#include "userdata/UserDataManager.h"

#include "foundation/files/PathUtil.h"

bool UserDataManager::showDiskFullPopup = false;
std::string UserDataManager::diskFullPath;
bool UserDataManager::diskFullShown_ = false;
MyUserDataBlob<ZarnNet::Glimra::UserData::Settings> UserDataManager::settings;
MyUserDataBlob<ZarnNet::Glimra::UserData::Missions> UserDataManager::missions;
std::function<void(const std::string&, const std::string&)> UserDataManager::showAlert;

void UserDataManager::InstallDiskFullHook() {
    ZarnothUtils::PathUtil::onDiskFull = [](const std::string& path) {
        showDiskFullPopup = true;
        diskFullPath = path;
    };
}

void UserDataManager::ShowDiskFullIfNeeded() {
    if (!showDiskFullPopup || diskFullShown_) return;
    if (showAlert) showAlert("General/DiskFullHeader", "General/DiskFull");
    showDiskFullPopup = false;
    diskFullShown_ = true;
}

void UserDataManager::ResetDiskFullState() {
    showDiskFullPopup = false;
    diskFullPath.clear();
    diskFullShown_ = false;
}
