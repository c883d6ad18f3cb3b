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

struct GetPublishedLevelsFromUser
    : Servlet<GetPublishedLevelsFromUser, GetPublishedLevelsFromUserRequest, GetPublishedLevelsFromUserResponse> {
    std::string servletPath() const override { return "glimra/getpublishedlevelsfromuser"; }
    bool isEnabled() const override { return true; }
};

// Switched off: they fail with the client's disabled-endpoint failure and send nothing.
struct GetRandomPublishedLevel : Servlet<GetRandomPublishedLevel, GetRandomPublishedLevelResponse> {
    std::string servletPath() const override { return "keltrin/getrandompublishedlevel"; }
};
struct GetRandomLevelFromPack
    : Servlet<GetRandomLevelFromPack, GetRandomLevelFromPackRequest, GetRandomPublishedLevelResponse> {
    std::string servletPath() const override { return "keltrin/getrandomlevelfrompack"; }
};

struct DownloadLevel : DownloadServlet<DownloadLevel, DownloadLevelRequest> {
    std::string servletPath() const override { return "glimra/downloadlevel"; }
};

}  // namespace ZarnNet::API

// A meta made from a backend record.
LevelMeta MetaFromPublishedLevel(const ZarnNet::API::PublishedLevel& level);
