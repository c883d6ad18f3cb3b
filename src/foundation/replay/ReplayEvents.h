#pragma once
// The whip and nitro state changes a recorded run stores after its snapshots (their bytes are
// read and written in ReplayFile.cpp). Apart from the run's file, so what keeps one event needs
// no JSON.
#include <cstdint>

#include "foundation/binary/ObjectSerializer.h"

class WhipEvent : public ZarnothUtils::IObjectSerializable {
 public:
  float timestamp = 0;
  float whipSlideNormalizedAnimation = 0;
  int32_t whipSlideAnimationNumber = 0;
  bool isWhipping = false;
  int32_t versionNumber = 0;

  WhipEvent() = default;
  WhipEvent(const WhipEvent& other) { Copy(other); }
  WhipEvent& operator=(const WhipEvent& other) {
    Copy(other);
    return *this;
  }
  void Copy(const WhipEvent& other);
  void SetVersionNumber(int32_t n) { versionNumber = n; }
  void Serialize(ZarnothUtils::ObjectSerializerWriter& w) const override;
  void Deserialize(ZarnothUtils::ObjectSerializerReader& r) override;
};

class NitroEvent : public ZarnothUtils::IObjectSerializable {
 public:
  float timestamp = 0;
  bool isBurningNitro = false;
  int32_t versionNumber = 0;

  NitroEvent() = default;
  NitroEvent(const NitroEvent& other) { Copy(other); }
  NitroEvent& operator=(const NitroEvent& other) {
    Copy(other);
    return *this;
  }
  void Copy(const NitroEvent& other);
  void SetVersionNumber(int32_t n) { versionNumber = n; }
  void Serialize(ZarnothUtils::ObjectSerializerWriter& w) const override;
  void Deserialize(ZarnothUtils::ObjectSerializerReader& r) override;
};
