#pragma once
// The endpoint catalogue's parts, one file per family (or part of one), so no single compile
// instantiates every endpoint class at once. Each appends its classes in catalogue order.

#include <vector>

#include "net/endpoints/EndpointCatalogue.h"

// One line per endpoint class.
#define ZN_ENDPOINT(family, Class) DescribeEndpoint<Class>(family, #Class)

namespace ZarnNet::detail {

void AddCoreEndpoints(std::vector<EndpointEntry>& out);
void AddGlimraEndpoints(std::vector<EndpointEntry>& out);
void AddGlimraEventEndpoints(std::vector<EndpointEntry>& out);
void AddKeltrinLevelEndpoints(std::vector<EndpointEntry>& out);
void AddKeltrinTeamEndpoints(std::vector<EndpointEntry>& out);
void AddKeltrinLevelUpkeepEndpoints(std::vector<EndpointEntry>& out);
void AddKeltrinVersusEndpoints(std::vector<EndpointEntry>& out);
void AddKeltrinSeasonEndpoints(std::vector<EndpointEntry>& out);

}  // namespace ZarnNet::detail
