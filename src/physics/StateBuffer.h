#pragma once
// A flat record of a sled's dynamic state: every number written in one order into one block of
// doubles and read back in the same order. A writer without a block only counts, so a caller can
// size the block exactly first. Doubles hold every stored value exactly (floats, ints, flags).
#include <cstddef>

#include "physics/Vector2d.h"

namespace VerletPhysics {

class StateWriter {
 public:
  // Counting only.
  StateWriter() = default;
  explicit StateWriter(double* out) : out_(out) {}

  void Put(double v) {
    if (out_) out_[count_] = v;
    ++count_;
  }
  void Put(bool v) { Put(v ? 1.0 : 0.0); }
  void Put(int v) { Put(static_cast<double>(v)); }
  void Put(const Vector2d& v) {
    Put(v.x);
    Put(v.y);
  }
  size_t count() const { return count_; }

 private:
  double* out_ = nullptr;
  size_t count_ = 0;
};

class StateReader {
 public:
  StateReader(const double* in, size_t size) : in_(in), size_(size) {}

  // Past the end reads 0 and marks the reader overrun (the caller checks the size first).
  double Get() { return read_ < size_ ? in_[read_++] : (overrun_ = true, 0.0); }
  bool GetBool() { return Get() != 0.0; }
  int GetInt() { return static_cast<int>(Get()); }
  Vector2d GetVector() {
    const double x = Get();
    return Vector2d(x, Get());
  }
  size_t read() const { return read_; }
  bool overrun() const { return overrun_; }

 private:
  const double* in_;
  size_t size_;
  size_t read_ = 0;
  bool overrun_ = false;
};

}  // namespace VerletPhysics
