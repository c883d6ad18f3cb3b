#pragma once
// A new run's player data for a test: a fresh UserDataManager installed in place of the one
// before, which lets go of its uploader (queue emptied) first. The disk-full and pulled-updates
// handlers, when installed, are pointed at the new object; its pulls start with none pending.
#include <memory>

#include "foundation/FoundationServices.h"
#include "net/NetServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace glimra::testkit {

inline UserDataManager& FreshUserData() {
  if (const auto& before = UserDataObjects::Get().userData) before->ReleaseUploader();
  auto fresh = std::make_shared<UserDataManager>();
  UserDataObjects::Edit([&](UserDataObjects& r) { r.userData = fresh; });
  ZarnothUtils::FoundationServices::Edit([&](auto& s) {
    if (s.onDiskFull) s.onDiskFull = fresh->DiskFullHandler();
  });
  ZarnNet::NetServices::Edit([&](auto& s) {
    if (s.applyUserDataUpdates) s.applyUserDataUpdates = fresh->UpdatesApplier();
  });
  return *fresh;
}

}  // namespace glimra::testkit
