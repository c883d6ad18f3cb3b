#pragma once
// A clean engine, data folder and device clock for the cache tests.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeUtil.h"
#include "shared/TempDir.h"

namespace cachetest {

// The device clock: the real one moved by an offset, so file times and "now" agree.
inline ZarnothUtils::TimeSpan& Offset() {
  static ZarnothUtils::TimeSpan offset;
  return offset;
}
inline ZarnothUtils::DateTime RealNow() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return ZarnothUtils::DateTime(ZarnothUtils::DateTime::UnixEpochTicks +
                                    std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10,
                                ZarnothUtils::DateTimeKind::Utc);
}
inline ZarnothUtils::DateTime ShiftedNow() { return RealNow() + Offset(); }

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "tmp").string());
    engine::Preferences::Reload();
    Offset() = ZarnothUtils::TimeSpan();
    ZarnothUtils::DateTime::SetUtcNowSource(&ShiftedNow);
    ZarnothUtils::TimeUtil::ResetState();
    host_ = engine::GameObject::Create("host");
    listener_ = engine::Handle<engine::Component>(host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  }
  void TearDown() override {
    engine::Engine::Reset();
    ZarnothUtils::DateTime::SetUtcNowSource(nullptr);
    ZarnothUtils::TimeUtil::ResetState();
  }
  // Steps frames until the condition holds (file work is done by per-frame workers).
  static bool Frames(const std::function<bool()>& done, int max = 120) { return engine::Engine::StepUntil(done, max); }
  testkit::TempDir dir_{"cache"};
  engine::Handle<engine::GameObject> host_;
  engine::Handle<engine::Component> listener_;
};

}  // namespace cachetest
