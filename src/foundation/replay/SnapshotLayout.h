#pragma once
// The stored layout of a replay snapshot: each record's fields in stored order, driving its write,
// its read and (in the race) its blend. A field may be stored only under a condition (tested as
// the record is read, so it may test a field read before it) and a float may be stored quantised.
//
// The layout is written once for any record family shaped like the snapshot (S with
// S::Snowmobile and its SerializedFrame, SerializedNode, SerializedTracks and SerializedWheel,
// S::Rider and S::Input, with the same member names), so the race's snapshot and the plain
// record the server reads (foundation/replay/ReplayFile.h) cannot drift apart.

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/binary/ObjectSerializer.h"

namespace replayfile::layout {

// How a field blends between two snapshots: linearly (a nested record field by field), as an
// angle along the shorter arc, picked whole from the nearer snapshot, or not at all.
enum class Blend { Lerp, Angle, Pick, Keep };

struct Quantized {
  float min = 0, max = 0;
  int bytes = 0;  // 0: stored whole
};

template <Blend B, class R, class T>
struct Field {
  T R::*member;
  bool (*when)(const R&) = nullptr;
  Quantized quantized{};
};

// Flags stored together in one item.
template <Blend B, class R, std::size_t N>
struct Flags {
  std::array<bool R::*, N> members;
};

template <class R, class T>
constexpr auto Lerped(T R::*member, bool (*when)(const R&) = nullptr) {
  return Field<Blend::Lerp, R, T>{member, when};
}
template <class R>
constexpr auto Angular(float R::*member) {
  return Field<Blend::Angle, R, float>{member};
}
template <class R, class T>
constexpr auto Picked(T R::*member, bool (*when)(const R&) = nullptr) {
  return Field<Blend::Pick, R, T>{member, when};
}
template <class R>
constexpr auto Kept(float R::*member, bool (*when)(const R&), Quantized quantized) {
  return Field<Blend::Keep, R, float>{member, when, quantized};
}
template <class R, class... M>
constexpr auto PickedFlags(bool R::*first, M... rest) {
  return Flags<Blend::Pick, R, 1 + sizeof...(M)>{{first, rest...}};
}

template <class S>
bool Racing(const S& s) {
  return !s.hasCrossedFinishLine;
}
template <class S>
bool InStartGate(const S& s) {
  return s.isStuckInStartGate;
}
template <class S>
bool SinceVersion4(const S& s) {
  return s.versionNumber >= 4;
}
template <class S>
bool SinceVersion5(const S& s) {
  return s.versionNumber >= 5;
}

template <class>
inline constexpr bool kNoLayout = false;

template <class S>
struct SnapshotLayout {
  using Sled = typename S::Snowmobile;
  using Frame = typename Sled::SerializedFrame;
  using Node = typename Sled::SerializedNode;
  using Tracks = typename Sled::SerializedTracks;
  using Wheel = typename Sled::SerializedWheel;
  using Rider = typename S::Rider;
  using Input = typename S::Input;

  // The list of one record, in stored order.
  template <class R>
  static constexpr auto Fields() {
    if constexpr (std::is_same_v<R, Frame>) {
      return std::tuple{Lerped(&Frame::position), Lerped(&Frame::velocity), Angular(&Frame::angle),
                        Lerped(&Frame::angularVelocity), Angular(&Frame::snowguardAngle)};
    } else if constexpr (std::is_same_v<R, Node>) {
      return std::tuple{Lerped(&Node::position), Lerped(&Node::velocity), Angular(&Node::angle),
                        Lerped(&Node::angularVelocity)};
    } else if constexpr (std::is_same_v<R, Tracks>) {
      // The rear band keeps its historical item order: rear wheel, band values, front wheel.
      return std::tuple{
          Lerped(&Tracks::rearWheelPosition), Lerped(&Tracks::rearWheelVelocity), Angular(&Tracks::angle),
          Lerped(&Tracks::angularVelocity),   Lerped(&Tracks::rotationSpeed),     Lerped(&Tracks::frontWheelPosition),
          Lerped(&Tracks::frontWheelVelocity)};
    } else if constexpr (std::is_same_v<R, Wheel>) {
      return std::tuple{Lerped(&Wheel::position), Lerped(&Wheel::velocity), Lerped(&Wheel::angularVelocity),
                        Angular(&Wheel::contactAngle)};
    } else if constexpr (std::is_same_v<R, Sled>) {
      return std::tuple{Lerped(&Sled::frame), Lerped(&Sled::frontSki), Lerped(&Sled::rearBand)};
    } else if constexpr (std::is_same_v<R, Rider>) {
      return std::tuple{Lerped(&Rider::position), Lerped(&Rider::velocity), Angular(&Rider::angle),
                        Lerped(&Rider::angularVelocity)};
    } else if constexpr (std::is_same_v<R, Input>) {
      return std::tuple{PickedFlags(&Input::throttle, &Input::brakes, &Input::leanLeft, &Input::leanRight)};
    } else if constexpr (std::is_same_v<R, S>) {
      // versionNumber, airborneForTime and hasContactWithGround belong to the live participant only.
      return std::tuple{
          PickedFlags(&S::hasCrossedFinishLine, &S::isStuckInStartGate, &S::isCrashing, &S::dontInterpolate,
                      &S::hasFrontSkiContact, &S::hasRearBandContact, &S::nitroIsActive),
          Lerped(&S::timestamp),
          Lerped(&S::lap, &Racing<S>),
          Kept(&S::startGateAngle, &InStartGate<S>, Quantized{0.0f, 90.0f, 1}),
          Lerped(&S::centerOfMass),
          Lerped(&S::snowmobile),
          Lerped(&S::rider),
          Picked(&S::input),
          Picked(&S::groundedForTime, &SinceVersion4<S>),
          Picked(&S::landingBonusAmount, &SinceVersion4<S>),
          Picked(&S::trackModVisualActive, &SinceVersion5<S>),
          Picked(&S::skiModVisualActive, &SinceVersion5<S>),
          Picked(&S::frameModVisualActive, &SinceVersion5<S>)};
    } else {
      static_assert(kNoLayout<R>, "not a record of this snapshot family");
    }
  }
  template <class R>
  static constexpr auto fields = Fields<R>();
};

template <class S, class R, class F>
void ForEachField(F&& visit) {
  std::apply([&](const auto&... field) { (visit(field), ...); }, SnapshotLayout<S>::template fields<R>);
}

// One pass over a record's stored items for both directions: `item(values...)` writes or reads
// one item.
template <class S, class Record, class Item>
void StoreFields(Record& record, Item&& item) {
  using R = std::remove_const_t<Record>;
  ForEachField<S, R>([&]<class F>(const F& f) {
    if constexpr (requires { f.members; }) {
      [&]<std::size_t... I>(std::index_sequence<I...>) { item((record.*f.members[I])...); }
      (std::make_index_sequence<std::tuple_size_v<decltype(f.members)>>{});
    } else if (!f.when || f.when(record)) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*f.member)>, float>) {
        if (f.quantized.bytes > 0) return item(record.*f.member, f.quantized.min, f.quantized.max, f.quantized.bytes);
      }
      item(record.*f.member);
    }
  });
}

template <class S, class R>
void WriteFields(const R& record, ZarnothUtils::ObjectSerializerWriter& w) {
  StoreFields<S>(record, [&](const auto&... v) { w.Write(v...); });
}

template <class S, class R>
void ReadFields(R& record, ZarnothUtils::ObjectSerializerReader& r) {
  StoreFields<S>(record, [&](auto&... v) { r.Read(v...); });
}

}  // namespace replayfile::layout
