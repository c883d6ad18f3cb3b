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
// Takes the data folder's lock, an exclusive flock on "<path>/.lock", for the rest of the
// process: one game or writing tool per folder. Waits up to waitSeconds while another process
// holds it. The problem ("... is in use by another ...") when it stays held, or none; a folder
// this process locked already is none.
std::optional<std::string> LockDataFolder(const std::string& path, double waitSeconds = 0);
// How long a tool waits for the game or another tool to let go of the folder.
inline constexpr double kToolLockWaitSeconds = 30;
// The content folder must hold the shipped content (its built-in level list). The problem, or none.
std::optional<std::string> CheckContentFolder(const std::string& path);

// The backend's base address: none (offline), or an http or https URL with a host. The problem,
// naming the address, or none.
std::optional<std::string> CheckBackendUrl(const std::string& url);

// Reads the shipped level table ("Player Levels.csv") into the progression section's table; a
// missing or refused table is the problem, naming the file.
std::optional<std::string> LoadLevelTable(const std::string& contentPath);

}  // namespace glimra::app
