#include "race/replay/PlayerSnapshot.h"

#include <cmath>
#include <cstdint>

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

// --- Blending -----------------------------------------------------------------------------------

PlayerSnapshot::Snowmobile::SerializedFrame PlayerSnapshot::Snowmobile::SerializedFrame::Interpolate(
    const SerializedFrame& a, const SerializedFrame& b, float c) {
    SerializedFrame r;
    r.position = Lerp(a.position, b.position, c);
    r.velocity = Lerp(a.velocity, b.velocity, c);
    r.angle = LerpAngle(a.angle, b.angle, c);
    r.angularVelocity = Lerp(a.angularVelocity, b.angularVelocity, c);
    r.snowguardAngle = LerpAngle(a.snowguardAngle, b.snowguardAngle, c);
    return r;
}

PlayerSnapshot::Snowmobile::SerializedNode PlayerSnapshot::Snowmobile::SerializedNode::Interpolate(
    const SerializedNode& a, const SerializedNode& b, float c) {
    SerializedNode r;
    r.position = Lerp(a.position, b.position, c);
    r.velocity = Lerp(a.velocity, b.velocity, c);
    r.angle = LerpAngle(a.angle, b.angle, c);
    r.angularVelocity = Lerp(a.angularVelocity, b.angularVelocity, c);
    return r;
}

PlayerSnapshot::Snowmobile::SerializedTracks PlayerSnapshot::Snowmobile::SerializedTracks::Interpolate(
    const SerializedTracks& a, const SerializedTracks& b, float c) {
    SerializedTracks r;
    r.rearWheelPosition = Lerp(a.rearWheelPosition, b.rearWheelPosition, c);
    r.frontWheelPosition = Lerp(a.frontWheelPosition, b.frontWheelPosition, c);
    r.rearWheelVelocity = Lerp(a.rearWheelVelocity, b.rearWheelVelocity, c);
    r.frontWheelVelocity = Lerp(a.frontWheelVelocity, b.frontWheelVelocity, c);
    r.angle = LerpAngle(a.angle, b.angle, c);
    r.angularVelocity = Lerp(a.angularVelocity, b.angularVelocity, c);
    r.rotationSpeed = Lerp(a.rotationSpeed, b.rotationSpeed, c);
    return r;
}

PlayerSnapshot::Snowmobile::SerializedWheel PlayerSnapshot::Snowmobile::SerializedWheel::Interpolate(
    const SerializedWheel& a, const SerializedWheel& b, float c) {
    SerializedWheel r;
    r.position = Lerp(a.position, b.position, c);
    r.velocity = Lerp(a.velocity, b.velocity, c);
    r.angularVelocity = Lerp(a.angularVelocity, b.angularVelocity, c);
    r.contactAngle = LerpAngle(a.contactAngle, b.contactAngle, c);
    return r;
}

void PlayerSnapshot::Interpolate(const PlayerSnapshot& from, const PlayerSnapshot& to, float t) {
    if (from.dontInterpolate) t = 0.0f;
    const PlayerSnapshot& pick = t < 0.5f ? from : to;
    hasCrossedFinishLine = pick.hasCrossedFinishLine;
    isStuckInStartGate = pick.isStuckInStartGate;
    isCrashing = pick.isCrashing;
    dontInterpolate = pick.dontInterpolate;
    hasFrontSkiContact = pick.hasFrontSkiContact;
    hasRearBandContact = pick.hasRearBandContact;
    trackModVisualActive = pick.trackModVisualActive;
    skiModVisualActive = pick.skiModVisualActive;
    frameModVisualActive = pick.frameModVisualActive;
    nitroIsActive = pick.nitroIsActive;
    input = pick.input;
    groundedForTime = pick.groundedForTime;
    landingBonusAmount = pick.landingBonusAmount;

    const float c = Clamp01(t);
    timestamp = Lerp(from.timestamp, to.timestamp, c);
    centerOfMass = Lerp(from.centerOfMass, to.centerOfMass, c);
    const float lapF = static_cast<float>(from.lap) + c * static_cast<float>(to.lap - from.lap);
    const double lapRounded = ZarnothUtils::MathUtil::RoundHalfToEven(lapF);
    lap = lapRounded >= 2147483647.0 ? INT32_MAX : lapRounded <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(lapRounded);

    snowmobile.frame = Snowmobile::SerializedFrame::Interpolate(from.snowmobile.frame, to.snowmobile.frame, c);
    snowmobile.frontSki = Snowmobile::SerializedNode::Interpolate(from.snowmobile.frontSki, to.snowmobile.frontSki, c);
    snowmobile.rearBand = Snowmobile::SerializedTracks::Interpolate(from.snowmobile.rearBand, to.snowmobile.rearBand, c);
    rider.position = Lerp(from.rider.position, to.rider.position, c);
    rider.velocity = Lerp(from.rider.velocity, to.rider.velocity, c);
    rider.angle = LerpAngle(from.rider.angle, to.rider.angle, c);
    rider.angularVelocity = Lerp(from.rider.angularVelocity, to.rider.angularVelocity, c);
}

// --- Records ------------------------------------------------------------------------------------

void PlayerSnapshot::Snowmobile::SerializedFrame::Serialize(Writer& w) const {
    w.Write(position);
    w.Write(velocity);
    w.Write(angle);
    w.Write(angularVelocity);
    w.Write(snowguardAngle);
}
void PlayerSnapshot::Snowmobile::SerializedFrame::Deserialize(Reader& r) {
    r.Read(position);
    r.Read(velocity);
    r.Read(angle);
    r.Read(angularVelocity);
    r.Read(snowguardAngle);
}

void PlayerSnapshot::Snowmobile::SerializedNode::Serialize(Writer& w) const {
    w.Write(position);
    w.Write(velocity);
    w.Write(angle);
    w.Write(angularVelocity);
}
void PlayerSnapshot::Snowmobile::SerializedNode::Deserialize(Reader& r) {
    r.Read(position);
    r.Read(velocity);
    r.Read(angle);
    r.Read(angularVelocity);
}

// The rear band's record keeps its historical item order: rear wheel, band values, front wheel.
void PlayerSnapshot::Snowmobile::SerializedTracks::Serialize(Writer& w) const {
    w.Write(rearWheelPosition);
    w.Write(rearWheelVelocity);
    w.Write(angle);
    w.Write(angularVelocity);
    w.Write(rotationSpeed);
    w.Write(frontWheelPosition);
    w.Write(frontWheelVelocity);
}
void PlayerSnapshot::Snowmobile::SerializedTracks::Deserialize(Reader& r) {
    r.Read(rearWheelPosition);
    r.Read(rearWheelVelocity);
    r.Read(angle);
    r.Read(angularVelocity);
    r.Read(rotationSpeed);
    r.Read(frontWheelPosition);
    r.Read(frontWheelVelocity);
}

void PlayerSnapshot::Snowmobile::SerializedWheel::Serialize(Writer& w) const {
    w.Write(position);
    w.Write(velocity);
    w.Write(angularVelocity);
    w.Write(contactAngle);
}
void PlayerSnapshot::Snowmobile::SerializedWheel::Deserialize(Reader& r) {
    r.Read(position);
    r.Read(velocity);
    r.Read(angularVelocity);
    r.Read(contactAngle);
}

void PlayerSnapshot::Snowmobile::Serialize(Writer& w) const {
    w.Write(frame);
    w.Write(frontSki);
    w.Write(rearBand);
}
void PlayerSnapshot::Snowmobile::Deserialize(Reader& r) {
    r.Read(frame);
    r.Read(frontSki);
    r.Read(rearBand);
}

void PlayerSnapshot::Rider::Serialize(Writer& w) const {
    w.Write(position);
    w.Write(velocity);
    w.Write(angle);
    w.Write(angularVelocity);
}
void PlayerSnapshot::Rider::Deserialize(Reader& r) {
    r.Read(position);
    r.Read(velocity);
    r.Read(angle);
    r.Read(angularVelocity);
}

void PlayerSnapshot::Input::Serialize(Writer& w) const { w.Write(throttle, brakes, leanLeft, leanRight); }
void PlayerSnapshot::Input::Deserialize(Reader& r) { r.Read(throttle, brakes, leanLeft, leanRight); }

void PlayerSnapshot::Serialize(Writer& w) const {
    w.Write(hasCrossedFinishLine, isStuckInStartGate, isCrashing, dontInterpolate, hasFrontSkiContact,
            hasRearBandContact, nitroIsActive);
    w.Write(timestamp);
    if (!hasCrossedFinishLine) w.Write(lap);
    if (isStuckInStartGate) w.Write(startGateAngle, 0.0f, 90.0f, 1);
    w.Write(centerOfMass);
    w.Write(snowmobile);
    w.Write(rider);
    w.Write(input);
    if (versionNumber >= 4) {
        w.Write(groundedForTime);
        w.Write(landingBonusAmount);
    }
    if (versionNumber >= 5) {
        w.Write(trackModVisualActive);
        w.Write(skiModVisualActive);
        w.Write(frameModVisualActive);
    }
}

void PlayerSnapshot::Deserialize(Reader& r) {
    r.Read(hasCrossedFinishLine, isStuckInStartGate, isCrashing, dontInterpolate, hasFrontSkiContact,
           hasRearBandContact, nitroIsActive);
    r.Read(timestamp);
    if (!hasCrossedFinishLine) r.Read(lap);
    if (isStuckInStartGate) r.Read(startGateAngle, 0.0f, 90.0f, 1);
    r.Read(centerOfMass);
    r.Read(snowmobile);
    r.Read(rider);
    r.Read(input);
    if (versionNumber >= 4) {
        r.Read(groundedForTime);
        r.Read(landingBonusAmount);
    }
    if (versionNumber >= 5) {
        r.Read(trackModVisualActive);
        r.Read(skiModVisualActive);
        r.Read(frameModVisualActive);
    }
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
