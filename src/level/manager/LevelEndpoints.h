#pragma once
// The backend's level endpoints and records the level manager uses (the catalogue's own).
#include <string>

#include "level/LevelMeta.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/LevelRecords.h"
#include "net/endpoints/SiblingEndpoints.h"

// A meta made from a backend record.
LevelMeta MetaFromPublishedLevel(const ZarnNet::API::PublishedLevel& level);
