/*
 * Resets the global engine around each test and supplies two components to watch it with. Recorder
 * appends one line per callback to a list the test owns, so call order can be compared as text,
 * while Probe runs the function the test has put in the matching slot. Both reach into the test's
 * own variables, which have to live as long as callbacks can still come.
 */
#pragma once
// Every engine test starts and ends with a clean scene and clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};

// Writes "<label>.<Callback>" for each callback it receives.
class Recorder : public engine::Component {
 public:
  Recorder(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  void Note(const char* what) { log_->push_back(label_ + "." + what); }
  std::vector<std::string>* log_;
  std::string label_;
};

// A component whose callbacks are set by the test.
class Probe : public engine::Component {
 public:
  using Hook = std::function<void(Probe&)>;
  // An empty slot is skipped. On an active object Awake runs inside AddComponent, so `awake` set
  // on the probe it returns comes too late; the later callbacks can be set that way.
  Hook awake, start, update, lateUpdate, fixedUpdate, onDisable, onDestroy;
  // Set by the destructor and not by OnDestroy, so it tells when the memory goes. The flag must
  // outlive the probe.
  bool* freed = nullptr;
  ~Probe() override {
    if (freed) *freed = true;
  }

 protected:
  void Awake() override { Run(awake); }
  void Start() override { Run(start); }
  void Update() override { Run(update); }
  void LateUpdate() override { Run(lateUpdate); }
  void FixedUpdate() override { Run(fixedUpdate); }
  void OnDisable() override { Run(onDisable); }
  void OnDestroy() override { Run(onDestroy); }

 private:
  void Run(const Hook& h) {
    if (h) h(*this);
  }
};
