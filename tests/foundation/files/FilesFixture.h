#pragma once
// A fresh data and content folder per test, a clean engine, and the disk-full hook wired to the
// player-data flags.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/GamePaths.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        root = dir_.string();
        fs::create_directories(root + "/data");
        fs::create_directories(root + "/content");
        oldData = engine::Application::PersistentDataPath();
        oldContent = engine::Application::ContentPath();
        engine::Application::SetPersistentDataPath(root + "/data");
        engine::Application::SetContentPath(root + "/content");
        GamePaths::RefreshFixed();
        GamePaths::signedInUserId = nullptr;
        engine::Engine::Reset();
        UserDataManager::ResetDiskFullState();
        UserDataManager::InstallDiskFullHook();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath(oldData);
        engine::Application::SetContentPath(oldContent);
        GamePaths::RefreshFixed();
        UserDataManager::ResetDiskFullState();
    }

    static void WriteText(const std::string& path, const std::string& text) {
        ZarnothUtils::FileIO::WriteAllBytes(path, std::span<const uint8_t>(
                                                      reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    static std::string ReadText(const std::string& path) {
        auto b = ZarnothUtils::FileIO::ReadAllBytes(path);
        return std::string(b.begin(), b.end());
    }
    static std::vector<std::string> Names(const std::string& dir) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    testkit::TempDir dir_{"files"};
    std::string root;
    std::string oldData, oldContent;
};
