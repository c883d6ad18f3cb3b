/*
 * Stores a snow mix as five bytes and converts between those bytes and float shares. Float input
 * passes through ToByte, while FromBytes and Lerp write bytes directly. Nothing forces the five
 * shares to add up to one, so callers supply a balanced mix themselves.
 */
#pragma once
// Snow materials of a track and their blended mix.

#include <algorithm>
#include <cstdint>

// The numbers double as the indexes that operator[] takes and as the 0..4 range of
// IsKnownTrackMaterial, so the three must change together.
enum class TrackMaterial : int32_t { Packed = 0, Powder = 1, Ice = 2, Ramp = 3, Water = 4 };

inline bool IsKnownTrackMaterial(int32_t value) { return value >= 0 && value <= 4; }

// A blend of the five materials; each byte is that material's share times 255.
struct TrackMaterialProportions {
  uint8_t packed = 0;
  uint8_t powder = 0;
  uint8_t ice = 0;
  uint8_t ramp = 0;
  uint8_t water = 0;

  constexpr TrackMaterialProportions() = default;
  TrackMaterialProportions(float packedShare, float powderShare, float iceShare, float rampShare, float waterShare)
      : packed(ToByte(packedShare)),
        powder(ToByte(powderShare)),
        ice(ToByte(iceShare)),
        ramp(ToByte(rampShare)),
        water(ToByte(waterShare)) {}

  // Takes bytes as they are, without scaling: 255 here means a full share, which the float
  // constructor writes as 1.0.
  static constexpr TrackMaterialProportions FromBytes(uint8_t p, uint8_t pw, uint8_t i, uint8_t r, uint8_t w) {
    TrackMaterialProportions m;
    m.packed = p;
    m.powder = pw;
    m.ice = i;
    m.ramp = r;
    m.water = w;
    return m;
  }
  static constexpr TrackMaterialProportions AllPacked() { return FromBytes(255, 0, 0, 0, 0); }
  static constexpr TrackMaterialProportions AllRamp() { return FromBytes(0, 0, 0, 255, 0); }

  float packed01() const { return packed / 255.0f; }
  float powder01() const { return powder / 255.0f; }
  float ice01() const { return ice / 255.0f; }
  float ramp01() const { return ramp / 255.0f; }
  float water01() const { return water / 255.0f; }

  // Index 0..4 in material order; any other index gives the packed share.
  float operator[](int index) const {
    switch (index) {
      case 1:
        return powder01();
      case 2:
        return ice01();
      case 3:
        return ramp01();
      case 4:
        return water01();
      default:
        return packed01();
    }
  }

  void Clone(const TrackMaterialProportions& other) { *this = other; }

  static TrackMaterialProportions Lerp(const TrackMaterialProportions& a, const TrackMaterialProportions& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](uint8_t from, uint8_t to) {
      // The cast drops the fraction, so a mix can lose a step: 255 to 0 and 0 to 255 at t = 0.5
      // both give 127, together 254.
      return static_cast<uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
    };
    return FromBytes(mix(a.packed, b.packed), mix(a.powder, b.powder), mix(a.ice, b.ice), mix(a.ramp, b.ramp),
                     mix(a.water, b.water));
  }

  // Four-channel colour: red packed, green powder, blue ice, alpha water (ramp not carried).
  struct Color32 {
    uint8_t r, g, b, a;
  };
  Color32 ToColor32() const { return {packed, powder, ice, water}; }

  friend constexpr bool operator==(const TrackMaterialProportions&, const TrackMaterialProportions&) = default;

 private:
  static uint8_t ToByte(float share) {
    const float v = share * 255.0f;
    // Written as a negated comparison so that NaN also ends up as 0, since casting NaN to a byte
    // is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
  }
};
