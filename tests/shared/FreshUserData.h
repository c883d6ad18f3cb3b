#pragma once
// A new run's player data for a test: a fresh UserDataManager installed in place of the one
// before, which lets go of its uploader (queue emptied) first. The disk-full and pulled-updates
// handlers, when installed, are pointed at the new object; its pulls start with none pending.
// FreshUserDataRun renews the run's state beside the save.
#include <memory>

#include "foundation/FoundationServices.h"
#include "core/GameObject.h"
#include "foundation/util/Log.h"
#include "net/NetServices.h"
#include "platform/analytics/VendorServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataRun.h"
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

// A new run's state beside the save, in place of the one before: analytics and the attribution
// bridge not started, no level table, no other players' records. The analytics' scene object
// goes, and collection, crash reports and their breadcrumbs are switched off as at launch.
inline UserDataRunState& FreshUserDataRun() {
  if (const auto& before = UserDataObjects::Get().run)
    if (auto* object = before->analytics.object.Get()) engine::Destroy(object->gameObject());
  platform::Vendors::analytics().SetAnalyticsCollectionEnabled(false);
  platform::Vendors::crashReporter().SetCollectionEnabled(false);
  ZarnothUtils::Log::SetBreadcrumbSink({});
  auto fresh = std::make_shared<UserDataRunState>();
  UserDataObjects::Edit([&](UserDataObjects& r) { r.run = fresh; });
  return *fresh;
}

}  // namespace glimra::testkit
