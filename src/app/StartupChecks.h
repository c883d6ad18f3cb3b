#pragma once
// The folders the game is started with, checked before anything reads or writes them.
#include <optional>
#include <string>

namespace glimra::app {

// The player's data folder must be a folder the game can write in; a missing one is made. The
// problem, naming the folder, or none.
std::optional<std::string> CheckDataFolder(const std::string& path);
// A data folder only to be read: it must already be a folder (nothing is made).
std::optional<std::string> CheckExistingDataFolder(const std::string& path);
// The content folder must hold the shipped content (its built-in level list). The problem, or none.
std::optional<std::string> CheckContentFolder(const std::string& path);

// The backend's base address: none (offline), or an http or https URL with a host. The problem,
// naming the address, or none.
std::optional<std::string> CheckBackendUrl(const std::string& url);

// Reads the shipped level table ("Player Levels.csv") into the progression section's table; a
// missing or refused table is the problem, naming the file.
std::optional<std::string> LoadLevelTable(const std::string& contentPath);

}  // namespace glimra::app
