#pragma once
// Helpers of the physics tests: a log capture, constraints that journal their calls.
#include <string>
#include <vector>

#include "physics/Interfaces.h"
#include "physics/PhysicsLog.h"

namespace physics_test {

// Collects the engine's log lines for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() {
    VerletPhysics::PhysicsLog::SetSink([this](VerletPhysics::PhysicsLogLevel level, std::string_view text) {
      (level == VerletPhysics::PhysicsLogLevel::Error ? errors : infos).emplace_back(text);
    });
  }
  ~LogCapture() { VerletPhysics::PhysicsLog::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors;
  std::vector<std::string> infos;
};

// Appends its id to a shared journal whenever it is satisfied.
template <class Base>
class JournalConstraint : public Base {
 public:
  JournalConstraint(std::vector<std::string>* journal, std::string id) : journal_(journal), id_(std::move(id)) {}
  void BeforePhysicsStep(double) override {}
  void Satisfy(double) override { journal_->push_back(id_); }
  bool isActive() const override { return true; }
  void isActive(bool) override {}
  void Restart() override {}

 private:
  std::vector<std::string>* journal_;
  std::string id_;
};

}  // namespace physics_test
