#pragma once
// The store economy's answers to the layers below it: the season's battle-pass experience item
// for the wallet and analytics, the boosts' experience multiplier for the rewards' texts, and
// whether a backend prize names a reward of the reward tables. Part of WireServices().

namespace glimra::app {

// Edits the installed UserDataServices and NetServices records.
void WireEconomyServices();

}  // namespace glimra::app
