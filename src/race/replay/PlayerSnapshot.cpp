#include "race/replay/PlayerSnapshot.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/math/MathUtil.h"

using engine::Vector2;

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Lerp(float a, float b, float c) { return a + (b - a) * c; }
Vector2 Lerp(Vector2 a, Vector2 b, float c) { return {Lerp(a.x, b.x, c), Lerp(a.y, b.y, c)}; }

}  // namespace

float PlayerSnapshot::LerpAngle(float from, float to, float c) {
    float d = to - from;
    d = d - std::floor(d / 360.0f) * 360.0f;
    d = d < 0.0f ? 0.0f : (d > 360.0f ? 360.0f : d);
    if (d > 180.0f) d -= 360.0f;
    return from + d * c;
}

const PlayerSnapshot& PlayerSnapshot::zero() {
    static const PlayerSnapshot z;
    return z;
}

void PlayerSnapshot::Copy(const PlayerSnapshot& o) {
    const int32_t keepVersion = versionNumber;
    const float keepAirborne = airborneForTime;
    const bool keepContact = hasContactWithGround;
    *this = o;
    versionNumber = keepVersion;
    airborneForTime = keepAirborne;
    hasContactWithGround = keepContact;
}

// --- Field lists -------------------------------------------------------------------------------
// Each record's fields, in stored order, drive its write, its read and its blend. A field may be
// stored only under a condition (tested as the record is read, so it may test a field read before
// it) and a float may be stored quantised.

namespace {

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
template <Blend B, class R, size_t N>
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

template <class R>
struct FieldsOf;

// The list of one record, in stored order.
#define GLIMRA_SNAPSHOT_FIELDS(Record, ...)                   \
    template <>                                               \
    struct FieldsOf<Record> {                                 \
        static constexpr auto list = std::tuple{__VA_ARGS__}; \
    }

using Snapshot = PlayerSnapshot;
using Sled = PlayerSnapshot::Snowmobile;
using Frame = Sled::SerializedFrame;
using Node = Sled::SerializedNode;
using Tracks = Sled::SerializedTracks;
using Wheel = Sled::SerializedWheel;
using Rider = PlayerSnapshot::Rider;
using Input = PlayerSnapshot::Input;

GLIMRA_SNAPSHOT_FIELDS(Frame, Lerped(&Frame::position), Lerped(&Frame::velocity), Angular(&Frame::angle),
                       Lerped(&Frame::angularVelocity), Angular(&Frame::snowguardAngle));
GLIMRA_SNAPSHOT_FIELDS(Node, Lerped(&Node::position), Lerped(&Node::velocity), Angular(&Node::angle),
                       Lerped(&Node::angularVelocity));
// The rear band keeps its historical item order: rear wheel, band values, front wheel.
GLIMRA_SNAPSHOT_FIELDS(Tracks, Lerped(&Tracks::rearWheelPosition), Lerped(&Tracks::rearWheelVelocity),
                       Angular(&Tracks::angle), Lerped(&Tracks::angularVelocity), Lerped(&Tracks::rotationSpeed),
                       Lerped(&Tracks::frontWheelPosition), Lerped(&Tracks::frontWheelVelocity));
GLIMRA_SNAPSHOT_FIELDS(Wheel, Lerped(&Wheel::position), Lerped(&Wheel::velocity), Lerped(&Wheel::angularVelocity),
                       Angular(&Wheel::contactAngle));
GLIMRA_SNAPSHOT_FIELDS(Sled, Lerped(&Sled::frame), Lerped(&Sled::frontSki), Lerped(&Sled::rearBand));
GLIMRA_SNAPSHOT_FIELDS(Rider, Lerped(&Rider::position), Lerped(&Rider::velocity), Angular(&Rider::angle),
                       Lerped(&Rider::angularVelocity));
GLIMRA_SNAPSHOT_FIELDS(Input, PickedFlags(&Input::throttle, &Input::brakes, &Input::leanLeft, &Input::leanRight));

bool Racing(const Snapshot& s) { return !s.hasCrossedFinishLine; }
bool InStartGate(const Snapshot& s) { return s.isStuckInStartGate; }
bool SinceVersion4(const Snapshot& s) { return s.versionNumber >= 4; }
bool SinceVersion5(const Snapshot& s) { return s.versionNumber >= 5; }

// versionNumber, airborneForTime and hasContactWithGround belong to the live participant only.
GLIMRA_SNAPSHOT_FIELDS(Snapshot,
                       PickedFlags(&Snapshot::hasCrossedFinishLine, &Snapshot::isStuckInStartGate,
                                   &Snapshot::isCrashing, &Snapshot::dontInterpolate, &Snapshot::hasFrontSkiContact,
                                   &Snapshot::hasRearBandContact, &Snapshot::nitroIsActive),
                       Lerped(&Snapshot::timestamp),
                       Lerped(&Snapshot::lap, Racing),
                       Kept(&Snapshot::startGateAngle, InStartGate, Quantized{0.0f, 90.0f, 1}),
                       Lerped(&Snapshot::centerOfMass),
                       Lerped(&Snapshot::snowmobile),
                       Lerped(&Snapshot::rider),
                       Picked(&Snapshot::input),
                       Picked(&Snapshot::groundedForTime, SinceVersion4),
                       Picked(&Snapshot::landingBonusAmount, SinceVersion4),
                       Picked(&Snapshot::trackModVisualActive, SinceVersion5),
                       Picked(&Snapshot::skiModVisualActive, SinceVersion5),
                       Picked(&Snapshot::frameModVisualActive, SinceVersion5));

#undef GLIMRA_SNAPSHOT_FIELDS

template <class R, class F>
void ForEachField(F&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, FieldsOf<R>::list);
}

// One pass over a record's stored items for both directions: `item(values...)` writes or reads
// one item.
template <class Record, class Item>
void StoreFields(Record& record, Item&& item) {
    using R = std::remove_const_t<Record>;
    ForEachField<R>([&]<class F>(const F& f) {
        if constexpr (requires { f.members; }) {
            [&]<size_t... I>(std::index_sequence<I...>) {
                item((record.*f.members[I])...);
            }(std::make_index_sequence<std::tuple_size_v<decltype(f.members)>>{});
        } else if (!f.when || f.when(record)) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*f.member)>, float>) {
                if (f.quantized.bytes > 0) return item(record.*f.member, f.quantized.min, f.quantized.max, f.quantized.bytes);
            }
            item(record.*f.member);
        }
    });
}

template <class R>
void WriteFields(const R& record, PlayerSnapshot::Writer& w) {
    StoreFields(record, [&](const auto&... v) { w.Write(v...); });
}

template <class R>
void ReadFields(R& record, PlayerSnapshot::Reader& r) {
    StoreFields(record, [&](auto&... v) { r.Read(v...); });
}

int32_t LerpLap(int32_t from, int32_t to, float c) {
    // The difference in 64 bits: laps read from a replay may be anything.
    const float lap = static_cast<float>(from) + c * static_cast<float>(static_cast<int64_t>(to) - from);
    const double rounded = ZarnothUtils::MathUtil::RoundHalfToEven(lap);
    return rounded >= 2147483647.0 ? INT32_MAX : rounded <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(rounded);
}

template <class R>
void BlendFields(R& out, const R& from, const R& to, const R& pick, float c);

template <class T>
T LerpValue(const T& from, const T& to, float c) {
    if constexpr (std::is_same_v<T, int32_t>) {
        return LerpLap(from, to, c);
    } else if constexpr (std::is_base_of_v<ZarnothUtils::IObjectSerializable, T>) {
        T out;
        BlendFields(out, from, to, c < 0.5f ? from : to, c);
        return out;
    } else {
        return Lerp(from, to, c);
    }
}

template <Blend B, class R, class T>
void BlendField(R& out, const R& from, const R& to, const R& pick, float c, const Field<B, R, T>& f) {
    const auto m = f.member;
    if constexpr (B == Blend::Lerp) out.*m = LerpValue(from.*m, to.*m, c);
    if constexpr (B == Blend::Angle) out.*m = PlayerSnapshot::LerpAngle(from.*m, to.*m, c);
    if constexpr (B == Blend::Pick) out.*m = pick.*m;
}

template <Blend B, class R, size_t N>
void BlendField(R& out, const R&, const R&, const R& pick, float, const Flags<B, R, N>& f) {
    static_assert(B == Blend::Pick, "flags are picked whole");
    for (bool R::*m : f.members) out.*m = pick.*m;
}

// `pick` is the snapshot nearer to the blend point; c is already clamped to 0..1.
template <class R>
void BlendFields(R& out, const R& from, const R& to, const R& pick, float c) {
    ForEachField<R>([&](const auto& f) { BlendField(out, from, to, pick, c, f); });
}

}  // namespace

#define GLIMRA_SNAPSHOT_RECORD(Type)                                                       \
    void Type::Serialize(Writer& w) const { WriteFields(*this, w); }                       \
    void Type::Deserialize(Reader& r) { ReadFields(*this, r); }

#define GLIMRA_SNAPSHOT_BLENDED_RECORD(Type)                                               \
    GLIMRA_SNAPSHOT_RECORD(Type)                                                           \
    Type Type::Interpolate(const Type& a, const Type& b, float c) { return LerpValue(a, b, c); }

GLIMRA_SNAPSHOT_BLENDED_RECORD(PlayerSnapshot::Snowmobile::SerializedFrame)
GLIMRA_SNAPSHOT_BLENDED_RECORD(PlayerSnapshot::Snowmobile::SerializedNode)
GLIMRA_SNAPSHOT_BLENDED_RECORD(PlayerSnapshot::Snowmobile::SerializedTracks)
GLIMRA_SNAPSHOT_BLENDED_RECORD(PlayerSnapshot::Snowmobile::SerializedWheel)
GLIMRA_SNAPSHOT_RECORD(PlayerSnapshot::Snowmobile)
GLIMRA_SNAPSHOT_RECORD(PlayerSnapshot::Rider)
GLIMRA_SNAPSHOT_RECORD(PlayerSnapshot::Input)
GLIMRA_SNAPSHOT_RECORD(PlayerSnapshot)

#undef GLIMRA_SNAPSHOT_BLENDED_RECORD
#undef GLIMRA_SNAPSHOT_RECORD

void PlayerSnapshot::Interpolate(const PlayerSnapshot& from, const PlayerSnapshot& to, float t) {
    if (from.dontInterpolate) t = 0.0f;
    // The pick uses the raw t, the blend the clamped one.
    BlendFields(*this, from, to, t < 0.5f ? from : to, Clamp01(t));
}

// --- Pool ---------------------------------------------------------------------------------------

std::unordered_set<PlayerSnapshotRef>& PlayerSnapshotPool::snapshotSet() {
    static std::unordered_set<PlayerSnapshotRef> set;
    return set;
}

std::queue<PlayerSnapshotRef>& PlayerSnapshotPool::availableQueue() {
    static std::queue<PlayerSnapshotRef> queue;
    return queue;
}

void PlayerSnapshotPool::Setup(int size) {
    while (static_cast<int64_t>(availableQueue().size()) < size) {
        auto s = std::make_shared<PlayerSnapshot>();
        snapshotSet().insert(s);
        availableQueue().push(s);
    }
}

void PlayerSnapshotPool::Clear() {
    availableQueue() = {};
    snapshotSet().clear();
}

PlayerSnapshotRef PlayerSnapshotPool::TakeInternal() {
    if (availableQueue().empty()) {
        for (int i = 0; i < batchAdd; ++i) {
            auto s = std::make_shared<PlayerSnapshot>();
            snapshotSet().insert(s);
            availableQueue().push(s);
        }
    }
    PlayerSnapshotRef s = availableQueue().front();
    availableQueue().pop();
    snapshotSet().erase(s);
    return s;
}

size_t PlayerSnapshotPool::AvailableCount() { return availableQueue().size(); }
