// `glimra-economy key K`: what a pro-pass key is and what holding it gives.
#include <CLI/CLI.hpp>

#include <iostream>

#include "Commands.h"
#include "progression/economy/PurchaseKeys.h"

namespace economy {

void AddKeyCommand(CLI::App& app, Context&) {
  CLI::App* command = app.add_subcommand("key", "a pro-pass key's form and benefits");
  // Static because CLI11 stores the parsed value through a reference after this function has
  // returned; the captureless callback reads the same string when the command runs.
  static std::string key;
  command->add_option("K", key, "a pass key, short or full")->required();
  // Leaves the exit code alone: a key that is neither regular nor elite is reported by two "no"
  // lines, not as a failure.
  command->callback([] {
    auto yes = [](bool flag) { return flag ? "yes" : "no"; };
    std::cout << "regular " << yes(PurchaseKeys::IsRegularProPass(key)) << "\n";
    std::cout << "elite " << yes(PurchaseKeys::IsEliteProPass(key)) << "\n";
    std::cout << "daily-gold " << SubscriptionTerms::proPassDailyGoldAmount(key) << "\n";
    std::cout << "daily-nitro " << SubscriptionTerms::proPassDailyNitroAmount(key) << "\n";
    std::cout << "gold-stack " << SubscriptionTerms::proPassGoldStackAmount(key) << "\n";
    std::cout << "upgrade-price-multiplier " << SubscriptionTerms::proPassBikeUpgradePriceMultiplier(key) << "\n";
    std::cout << "disable-ads " << yes(SubscriptionTerms::proPassDisableAds(key)) << "\n";
    std::cout << "sale-tag " << SubscriptionTerms::proPassStoreSaleTag(key) << "\n";
    // Does not depend on K: this is the subscription PurchaseKeys currently names.
    std::cout << "offered " << PurchaseKeys::proPassSubscription() << "\n";
  });
}

}  // namespace economy
