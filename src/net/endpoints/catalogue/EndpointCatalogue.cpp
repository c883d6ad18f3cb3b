/*
 * Builds the list of endpoint descriptions from the family parts, once, on first use, and formats
 * an entry as one line of text.
 */
#include "net/endpoints/EndpointCatalogue.h"

#include "net/endpoints/catalogue/CatalogueParts.h"

namespace ZarnNet {

// Six columns joined by tabs, with no line end. The parentheses matter, since + binds tighter than
// ?:.
std::string EndpointEntry::ToLine() const {
  return family + '\t' + className + '\t' + path + '\t' + (on ? "on" : "off") + '\t' + kind + '\t' + defaultRequest;
}

const std::vector<EndpointEntry>& EndpointCatalogue() {
  // The order of these calls is the catalogue's order. A part must not call EndpointCatalogue()
  // itself, as the static is still being initialised.
  static const std::vector<EndpointEntry> catalogue = [] {
    std::vector<EndpointEntry> all;
    detail::AddCoreEndpoints(all);
    detail::AddGlimraEndpoints(all);
    detail::AddGlimraEventEndpoints(all);
    detail::AddKeltrinLevelEndpoints(all);
    detail::AddKeltrinTeamEndpoints(all);
    detail::AddKeltrinLevelUpkeepEndpoints(all);
    detail::AddKeltrinVersusEndpoints(all);
    detail::AddKeltrinSeasonEndpoints(all);
    return all;
  }();
  return catalogue;
}

}  // namespace ZarnNet
