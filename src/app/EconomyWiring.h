#pragma once
// The store economy's answers to the layers below it: the season's battle-pass experience item
// for the wallet and analytics, the boosts' experience multiplier for the rewards' texts, and
// whether a backend prize names a reward of the reward tables, and the race's rewind offers.
// Part of WireServices().

namespace glimra::app {

// Edits the installed UserDataServices, NetServices and RaceServices records.
void WireEconomyServices();

}  // namespace glimra::app
