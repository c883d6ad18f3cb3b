#pragma once
// The backend's level endpoints and records the level manager uses.
#include <string>

#include "level/LevelMeta.h"
#include "level/manager/LevelRecords.h"
#include "net/Servlet.h"

namespace ZarnNet::API {

struct GetPublishedLevelsFromIds
    : Servlet<GetPublishedLevelsFromIds, GetPublishedLevelsFromIdsRequest, GetPublishedLevelsFromIdsResponse> {
    std::string servletPath() const override { return "glimra/getpublishedlevelsfromids"; }
    bool isEnabled() const override { return true; }
};

struct DownloadLevel : DownloadServlet<DownloadLevel, DownloadLevelRequest> {
    std::string servletPath() const override { return "glimra/downloadlevel"; }
};

}  // namespace ZarnNet::API

// A meta made from a backend record.
LevelMeta MetaFromPublishedLevel(const ZarnNet::API::PublishedLevel& level);
