/*
 * Builds, compares, blends and takes apart rotations, and converts colours between RGB and HSV.
 * Euler and eulerAngles are a pair and must keep the same axis order, Y * X * Z. Inputs that would
 * divide by zero or leave the domain of acos or asin are caught before the call.
 */
#include "core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign, so -90 becomes 270. A tiny negative can round up to exactly 360 in the
  // sum, which the next line turns into 0.
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 n = axis.normalized();
  // An axis too short to normalise comes back as zero and gives no rotation.
  if (n.sqrMagnitude() == 0) return identity();
  float half = angleDeg * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  Quaternion qx = AngleAxis(xDeg, Vector3::right());
  Quaternion qy = AngleAxis(yDeg, Vector3::up());
  Quaternion qz = AngleAxis(zDeg, Vector3::forward());
  // The rightmost factor acts on a vector first, hence Z, X, Y.
  return (qy * qx * qz).normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence the absolute value; the cap stops rounding above 1 from
  // making acos return NaN.
  float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  // Flipping one end's sign keeps its rotation but takes the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to zero, so they are blended linearly.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float r02 = 2 * (q.x * q.z + q.y * q.w);
  float r10 = 2 * (q.x * q.y + q.z * q.w);
  float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float r12 = 2 * (q.y * q.z - q.x * q.w);
  float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float r20 = 2 * (q.x * q.z - q.y * q.w);
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ax = std::asin(sx);
  float ay, az;
  // Near 90 degrees of X, both arguments of each atan2 below shrink towards zero, and Y and Z turn
  // about the same axis.
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {  // gimbal lock: put the whole turn on y
    ay = std::atan2(-r20, r00);
    az = 0;
  }
  return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
  const float mx = std::max({rgb.r, rgb.g, rgb.b}), mn = std::min({rgb.r, rgb.g, rgb.b});
  const float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 0) {
    h = 0;
    return;
  }
  float sector;
  // For (1, 0, 0.5) the sector is -0.5 + 6 = 5.5, so the hue is about 0.917.
  if (mx == rgb.r)
    sector = (rgb.g - rgb.b) / d + (rgb.g < rgb.b ? 6.0f : 0.0f);
  else if (mx == rgb.g)
    sector = (rgb.b - rgb.r) / d + 2.0f;
  else
    sector = (rgb.r - rgb.g) / d + 4.0f;
  h = sector / 6.0f;
  if (h >= 1.0f) h -= 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  if (!std::isfinite(h)) h = 0;
  // Hue -0.25 becomes 0.75.
  h -= std::floor(h);
  s = std::clamp(s, 0.0f, 1.0f);
  const float sector = h * 6.0f;
  // A tiny negative hue can round to 1 and give sector 6; held at 5 with f = 1, it still yields
  // the red of hue 0.
  const int i = std::min(static_cast<int>(sector), 5);
  const float f = sector - static_cast<float>(i);
  // Hue 0.25 with s = v = 1 gives sector 1.5, so p = 0, q = 0.5 and the colour is (0.5, 1, 0).
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  Color c;
  switch (i) {
    case 0:
      c = {v, t, p};
      break;
    case 1:
      c = {q, v, p};
      break;
    case 2:
      c = {p, v, t};
      break;
    case 3:
      c = {p, q, v};
      break;
    case 4:
      c = {t, p, v};
      break;
    default:
      c = {v, p, q};
      break;
  }
  if (!hdr) c = {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), 1.0f};
  return c;
}

}  // namespace engine
