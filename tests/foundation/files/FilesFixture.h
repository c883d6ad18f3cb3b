/*
 * Gives each test a private folder tree and points the engine's data, cache and content paths into
 * it, then puts the former paths back. GamePaths is refreshed after each such change, and the
 * engine is reset at both ends so that no object of one test runs in the next. A typical test
 * builds a stream from text, starts a save, hands its promise to a watcher and steps frames until
 * the outcome's flags change. It then reads the file back and lists the folder for leftovers.
 */
#pragma once
// A fresh data and content folder per test, a clean engine and no disk-full hook, with small
// helpers for saves, streams and nested errors. The disk-full tests (tests/userdata) wire the
// hook to the player-data flags on top of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/FoundationServices.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/binary/Stream.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

class FilesTest : public ::testing::Test {
 protected:
  // A fresh foundation record per test: its seams (the writer, the retry wait) start empty.
  ServicesScope<ZarnothUtils::FoundationServices> services;
  void SetUp() override {
    namespace fs = std::filesystem;
    root = dir_.string();
    fs::create_directories(root + "/data");
    fs::create_directories(root + "/content");
    // The old paths must be read before the setters below replace them, since TearDown restores
    // from these copies.
    oldData = engine::Application::PersistentDataPath();
    oldContent = engine::Application::ContentPath();
    oldCache = engine::Application::TemporaryCachePath();
    engine::Application::SetPersistentDataPath(root + "/data");
    // Unlike data and content, the cache folder is only named here and not created.
    engine::Application::SetTemporaryCachePath(root + "/cache");
    engine::Application::SetContentPath(root + "/content");
    GamePaths::RefreshFixed();
    ZarnothUtils::FoundationServices::Edit([](auto& s) { s.signedInUserId = nullptr; });
    engine::Engine::Reset();
    ZarnothUtils::FoundationServices::Edit([](auto& s) { s.onDiskFull = nullptr; });
  }
  void TearDown() override {
    // Reset comes first, so the engine's objects are cleared while the paths still lead to this
    // test's folder.
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(oldData);
    engine::Application::SetContentPath(oldContent);
    engine::Application::SetTemporaryCachePath(oldCache);
    GamePaths::RefreshFixed();
    ZarnothUtils::FoundationServices::Edit([](auto& s) { s.onDiskFull = nullptr; });
  }

  static void WriteText(const std::string& path, const std::string& text) {
    ZarnothUtils::FileIO::WriteAllBytes(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  static std::string ReadText(const std::string& path) {
    auto b = ZarnothUtils::FileIO::ReadAllBytes(path);
    return std::string(b.begin(), b.end());
  }
  // Sorted because a directory iterator gives no fixed order and callers compare whole lists.
  // Lists one level only, folders included, and throws if the folder is missing.
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Matches ".tmp" anywhere in a name, so a ".atomic" file does not count as a leftover here.
  static std::vector<std::string> TempLeftovers(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& n : Names(dir))
      if (n.find(".tmp") != std::string::npos) out.push_back(n);
    return out;
  }

  static std::shared_ptr<ZarnothUtils::MemoryStream> StreamOf(const std::string& text) {
    return std::make_shared<ZarnothUtils::MemoryStream>(std::vector<uint8_t>(text.begin(), text.end()));
  }

  // The outcome of a promise after stepping frames.
  struct Outcome {
    bool resolved = false;
    bool rejected = false;
    std::string reason;
  };
  // The callbacks keep a reference to `o`, so it has to outlive the promise. The returned value is
  // a copy made at once and does not change later; read `o` instead. A rejection that carries no
  // string sets the flag and leaves the reason empty.
  static Outcome Watch(Tessolt::Promise<> p, Outcome& o) {
    p.Done([&o] { o.resolved = true; });
    p.Fail([&o](const Tessolt::Value& r) {
      o.rejected = true;
      if (const auto* s = std::any_cast<std::string>(&r)) o.reason = *s;
    });
    return o;
  }

  // `inner` wrapped `depth` times with std::throw_with_nested.
  static std::exception_ptr Nested(int depth, std::exception_ptr inner) {
    // With depth 2, "wrapper 1" is outermost, holds "wrapper 0", and that holds the original;
    // depth 0 returns the original itself. `inner` must not be null, as it is rethrown.
    for (int i = 0; i < depth; ++i) {
      try {
        try {
          std::rethrow_exception(inner);
        } catch (...) {
          // Has to run inside a handler: it attaches the exception being handled at that moment.
          std::throw_with_nested(std::runtime_error("wrapper " + std::to_string(i)));
        }
      } catch (...) {
        inner = std::current_exception();
      }
    }
    return inner;
  }
  template <class E>
  static std::exception_ptr Make(E e) {
    return std::make_exception_ptr(e);
  }

  testkit::TempDir dir_{"files"};
  std::string root;
  std::string oldData, oldContent, oldCache;
};
