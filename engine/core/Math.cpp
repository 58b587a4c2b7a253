// Quaternion, matrix and angle helpers.
#include "engine/core/Math.h"

namespace engine {

// The quaternion holds the sine and cosine of half the angle, so 90 degrees about Y gives about
// (0, 0.707, 0, 0.707).
Quat Quat::AxisAngle(Vec3 axis, float degrees) {
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    Vec3 a = axis.Normalized();
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
    if (d.x == 0 && d.y == 0 && d.z == 0) {
        return Identity();
    }
    // The rightmost factor acts first. ToEuler inverts exactly this order, so the two must change
    // together.
    return AxisAngle({0, 1, 0}, d.y) * AxisAngle({1, 0, 0}, d.x) * AxisAngle({0, 0, 1}, d.z);
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Equals q * v * q^-1 for a unit quaternion, at the cost of two cross products. A quaternion of
// another length would distort the vector.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = q.Cross(v) * 2.0f;
    return v + t * w + q.Cross(t);
}

Vec3 Quat::ToEuler() const {
    // Inverse of q = Qy * Qx * Qz.
    float sinX = 2.0f * (w * x - y * z);
    Vec3 e;
    // Near a pitch of 90 degrees yaw and roll turn about the same axis, so roll is set to 0 and
    // yaw carries both: (90, 30, 10) comes back as (90, 20, 0). The branch also keeps asin from a
    // rounded argument above 1.
    if (std::fabs(sinX) >= 0.99999f) {
        e.x = std::copysign(90.0f, sinX);
        e.y = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
        e.z = 0;
    } else {
        e.x = std::asin(sinX) * kRad2Deg;
        e.y = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
        e.z = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    return {Repeat360(e.x), Repeat360(e.y), Repeat360(e.z)};
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += at(row, k) * o.at(k, col);
            }
            r.at(row, col) = s;
        }
    }
    return r;
}

Mat4::Vec4 Mat4::Transform(Vec4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

// The columns are the rotated axes times their scale, so a point is scaled, then rotated, then
// moved. The bottom row stays as the identity left it.
Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
    Mat4 m;
    Vec3 ax = r * Vec3{1, 0, 0} * s.x;
    Vec3 ay = r * Vec3{0, 1, 0} * s.y;
    Vec3 az = r * Vec3{0, 0, 1} * s.z;
    m.at(0, 0) = ax.x, m.at(1, 0) = ax.y, m.at(2, 0) = ax.z;
    m.at(0, 1) = ay.x, m.at(1, 1) = ay.y, m.at(2, 1) = ay.z;
    m.at(0, 2) = az.x, m.at(1, 2) = az.y, m.at(2, 2) = az.z;
    m.at(0, 3) = t.x, m.at(1, 3) = t.y, m.at(2, 3) = t.z;
    return m;
}

// Left-handed perspective (camera looks along +Z), depth mapped to [-1, 1].
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    Mat4 m;
    float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    // A new Mat4 is the identity; its 1 at (3, 3) must go so that w becomes the plain view depth.
    for (float& v : m.m) {
        v = 0;
    }
    m.at(0, 0) = f / aspect;
    m.at(1, 1) = f;
    // With near 1 and far 3 these two terms are 2 and -3: depth 1 gives -1 / 1 = -1, depth 3 gives
    // 3 / 3 = 1.
    m.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    m.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    m.at(3, 2) = 1.0f;
    return m;
}

Mat4 Mat4::Inverse() const {
    // Gauss-Jordan elimination with partial pivoting.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = at(r, c);
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest entry left in the column avoids dividing by a zero or tiny diagonal
        // and limits rounding error.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        for (int k = 0; k < 8; ++k) {
            std::swap(a[c][k], a[pivot][k]);
        }
        double p = a[c][c];
        // A matrix without an inverse, such as one with a zero scale, yields the identity.
        if (p == 0) {
            return Mat4{};
        }
        for (int k = 0; k < 8; ++k) {
            a[c][k] /= p;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != c) {
                double f = a[r][c];
                for (int k = 0; k < 8; ++k) {
                    a[r][k] -= f * a[c][k];
                }
            }
        }
    }
    Mat4 inv;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            inv.at(r, c) = static_cast<float>(a[r][c + 4]);
        }
    }
    return inv;
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) {
        r += 360.0f;
    }
    // A tiny negative such as -0.000001 plus 360 rounds to 360 itself, which must read as 0.
    if (r >= 360.0f) {
        r -= 360.0f;
    }
    return r;
}

// From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
float DeltaAngle(float a, float b) {
    float d = Repeat360(b - a);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

// Returns the target as given once it is in reach. Otherwise the sum isn't wrapped: 358 toward 10
// by 5 gives 363.
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (std::fabs(delta) <= maxDelta) {
        return target;
    }
    return current + std::copysign(maxDelta, delta);
}

} // namespace engine
