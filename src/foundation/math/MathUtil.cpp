#include "foundation/math/MathUtil.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace ZarnothUtils {

double MathUtil::Xroot(double a, double x) {
    if (a == 0.0) return 0.0;
    const double s = a < 0.0 ? -1.0 : 1.0;
    return s * std::exp(std::log(s * a) / x);
}

int MathUtil::SolveQuadratic(double a, double b, double c, Complex* solutions) {
    if (a == 0.0) {
        if (b == 0.0) {
            if (c != 0.0) return 0;
            solutions[0] = {0.0, 0.0};
            return 1;
        }
        solutions[0] = {-c / b, 0.0};
        return 1;
    }
    const double disc = b * b - 4.0 * a * c;
    if (disc == 0.0) {
        solutions[0] = {-b / (2.0 * a), 0.0};
        return 1;
    }
    const double r = Xroot(disc, 2.0);
    if (disc > 0.0) {
        solutions[0] = {(r - b) / (2.0 * a), 0.0};
        solutions[1] = {(-b - r) / (2.0 * a), 0.0};
    } else if (disc < 0.0) {
        solutions[0] = {-b / (2.0 * a), r / (2.0 * a)};
        solutions[1] = {-b / (2.0 * a), -r / (2.0 * a)};
    } else {
        // Not a number: nothing was written, so report nothing.
        return 0;
    }
    return 2;
}

int MathUtil::SolveCubic(double a, double b, double c, double d, Complex* solutions) {
    if (a == 0.0) return SolveQuadratic(b, c, d, solutions);

    // Depressed form y^3 + p y + q = 0 with t = y - s.
    const double B = b / a;
    const double s = B / 3.0;
    const double C = c / a;
    const double p = C - B * s;
    const double q = d / a + B * B * B * 0.07407407407407407 - C * s;

    double D = p * p * p / 27.0 + q * q * 0.25;
    if (std::abs(D) < 1e-11) D = 0.0;

    if (D > 1e-20) {
        const double sqrtD = std::sqrt(D);
        const double u = Xroot(-q / 2.0 + sqrtD, 3.0);
        const double v = Xroot(-q / 2.0 - sqrtD, 3.0);
        solutions[0] = {u + v - s, 0.0};
        solutions[1] = {-(u + v) / 2.0 - s, (u - v) * 0.8660254037844386};
        solutions[2] = {-(u + v) / 2.0 - s, -(u - v) * 0.8660254037844386};
        return 3;
    }
    if (std::abs(D) <= 1e-20) {
        const double u = Xroot(-q / 2.0, 3.0);
        solutions[0] = {2.0 * u - s, 0.0};
        solutions[1] = {-u - s, 0.0};
        return 2;
    }
    if (D < -1e-20) {
        double theta = std::atan(2.0 * std::sqrt(-D) / -q);
        if (q > 0.0) theta = std::numbers::pi - theta;
        const double r = Xroot(std::sqrt(-p * p * p / 27.0), 3.0);
        solutions[0] = {2.0 * r * std::cos(theta / 3.0) - s, 0.0};
        solutions[1] = {2.0 * r * std::cos((theta + 2.0 * std::numbers::pi) / 3.0) - s, 0.0};
        solutions[2] = {2.0 * r * std::cos((theta + 4.0 * std::numbers::pi) / 3.0) - s, 0.0};
        return 3;
    }
    return 0;
}

double MathUtil::RoundHalfToEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff > 0.5) return lower + 1.0;
    if (diff < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int64_t MathUtil::Clamp(int64_t value, int64_t min, int64_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

double MathUtil::Clamp(double value, double min, double max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float MathUtil::ShortestSignedDeltaAngle(float fromAngle, float toAngle) {
    const float delta = toAngle - fromAngle;
    return std::atan2(std::sin(delta), std::cos(delta));
}

double MathUtil::ShortestSignedDeltaAngle(double fromAngle, double toAngle) {
    const double delta = toAngle - fromAngle;
    return std::atan2(std::sin(delta), std::cos(delta));
}

float MathUtil::FastInverseSqrt(float number) {
    const uint32_t bits = 0x5F1FFFF9u - (std::bit_cast<uint32_t>(number) >> 1);
    const float y = std::bit_cast<float>(bits);
    const float k1 = std::bit_cast<float>(0x3F343637u);  // 0.70395225
    const float k2 = std::bit_cast<float>(0x4018E962u);  // 2.3892446
    return y * k1 * (k2 - number * y * y);
}

int MathUtil::WrapIndex(int index, int length) {
    if (length == 0) return index;
    const int r = index - length * (index / length);
    return r < 0 ? r + length : r;
}

int MathUtil::RoundToCosestMultipleOf(double value, int multiple) {
    return static_cast<int>(std::round(value / multiple)) * multiple;
}

int MathUtil::RoundToClosestMultiple(float value, int multiple) {
    const float q = value / static_cast<float>(multiple);
    return static_cast<int>(RoundHalfToEven(q)) * multiple;
}

float MathUtil::CenteredList(int index, int count, float spacing) {
    return (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) * spacing;
}

float MathUtil::FloorToDecimals(float number, int decimals) {
    const int d = decimals > 0 ? decimals : 0;
    const float scale = std::pow(10.0f, static_cast<float>(d));
    return std::floor(number * scale) / scale;
}

}  // namespace ZarnothUtils
