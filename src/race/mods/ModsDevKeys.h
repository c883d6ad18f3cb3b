#pragma once
// Developer keys in a race (K toggles the roll cage and re-arms a broken one). Off unless the
// command line's --dev-keys turns them on: on a player's keyboard they would be a cheat.
namespace ModsDevKeys {
inline bool enabled = false;
}  // namespace ModsDevKeys
