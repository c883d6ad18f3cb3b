#pragma once
// The folders the game is started with, checked before anything reads or writes them.
#include <optional>
#include <string>

namespace glimra::app {

// The player's data folder must be a folder the game can write in; a missing one is made. The
// problem, naming the folder, or none.
std::optional<std::string> CheckDataFolder(const std::string& path);
// The content folder must hold the shipped content (its built-in level list). The problem, or none.
std::optional<std::string> CheckContentFolder(const std::string& path);

}  // namespace glimra::app
