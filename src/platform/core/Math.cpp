// The non-trivial parts of the math types: vectors' helpers, quaternion conversions, matrices
// and colour parsing.
#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace engine {

// ---- Mathf ----

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed: a target further off than maxChange is replaced
    // below by a nearer one, and the real target is kept for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    // From 0 towards 10 at rest, with the decay of 0.368 above, change and temp are both -10, so
    // output is 10 - 20 * 0.368 = 2.63 and velocity becomes 14.7.
    float output = target + (change + temp) * decay;
    // True when output lies past the target on the side away from current. It also holds when
    // current already equals the target and output is not above it; either way the value lands on
    // the target and velocity ends at zero.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {  // overshot
        output = originalTarget;
        velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed) {
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, Time::deltaTime());
}

// ---- Vector2 ----

Vector2 Vector2::normalized() const {
    const float m = magnitude();
    // Vectors of length 1e-5 or less give zero instead of a direction made of rounding noise;
    // AngleAxis, LookRotation and FromToRotation test for that zero.
    return m > 1e-5f ? *this / m : zero();
}
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float dist = delta.magnitude();
    // The first test prevents overshoot. The second matters for a negative maxDistanceDelta, which
    // moves away from the target: with no distance there is no direction to divide out.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDistanceDelta;
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN, hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// ---- Vector3 ----

Vector3 Vector3::normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}
float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float dist = delta.magnitude();
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + delta / dist * maxDistanceDelta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // The product of both lengths, from one square root, so the inputs need not be unit vectors. A
    // near-zero vector has no direction and yields 0 degrees.
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// The axis only picks the sign: from (1,0,0) to (0,1,0) is +90 about (0,0,1) and -90 about
// (0,0,-1). Exactly opposite vectors have a zero cross product and give +180.
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float angle = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = onNormal.sqrMagnitude();
    if (sqr < 1e-15f) return zero();
    // Dividing by the squared length lets onNormal have any length: (3,4,0) on (2,0,0) is (2,0,0)
    // * 6 / 4 = (3,0,0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

// A zero planeNormal projects to zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

// The normal must have unit length, as nothing here divides by it. With normal (0,1,0), direction
// (1,-1,0) has dot -1 and becomes (1,1,0).
Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    // Comparing squares avoids the root for short vectors, and a zero vector returns here before
    // the division. maxLength should not be negative: its square would pass this test as if
    // positive.
    if (sqr <= maxLength * maxLength) return v;
    return v / std::sqrt(sqr) * maxLength;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The same spring step as Mathf::SmoothDamp, but the speed limit applies to the length of the
// whole offset, so clamping keeps its direction instead of bending the path per axis.
Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 goal = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = goal + (change + temp) * decay;
    // A positive dot means output lies beyond the plane through the target that faces current.
    // Sideways motion from an earlier velocity does not count as overshoot.
    if (Dot(target - current, output - target) > 0.0f) {  // overshot
        output = target;
        velocity = deltaTime > 0.0f ? (output - target) / deltaTime : zero();
    }
    return output;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed) {
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, Time::deltaTime());
}

// ---- Quaternion ----

bool operator==(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negation are the same rotation, so the sign of the dot is dropped. This
    // expects unit quaternions: an all-zero one does not even equal itself. Rotations within about
    // 0.16 degrees compare equal.
    return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // Quaternions hold the half angle: 90 degrees about (0,1,0) gives (0, 0.707, 0, 0.707).
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The rightmost factor acts first: roll about z, then pitch about x, then yaw about y. eulerAngles
// takes angles apart in this same order, so the two must change together.
Quaternion Quaternion::Euler(float x, float y, float z) {
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) *
           AngleAxis(z, Vector3::forward());
}

namespace {

// Maps an angle into [0, 360): -30 becomes 330.
float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Adding 360 to a tiny negative value can round to exactly 360, which must wrap to 0 to stay
    // in range.
    return d >= 360.0f ? 0.0f : d;
}

// The rotation whose matrix has these columns (an orthonormal basis).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& fwd) {
    const float m00 = right.x, m01 = up.x, m02 = fwd.x;
    const float m10 = right.y, m11 = up.y, m12 = fwd.y;
    const float m20 = right.z, m21 = up.z, m22 = fwd.z;
    // The trace is 4w² - 1 for a rotation. Each branch below takes its root from a component that
    // is large enough, so no division is by nearly zero.
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        // For the identity the trace is 3, s is 0.5 / 2 = 0.25 and w is 0.25 / 0.25 = 1.
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        // A half turn about x has diagonal (1, -1, -1) and trace -1, so it comes here: s is 2 *
        // sqrt(4) = 4 and x is 1.
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    // Removes the drift left by rounding or by a basis that is not quite orthonormal.
    return Quaternion::Normalize(q);
}

}  // namespace

namespace {

// The sine of the pitch, clamped: at +-1 (within 1e-5) the rotation looks straight up or down.
float PitchSine(const Quaternion& q) {
    // The same matrix element that TRS writes at row 1, column 2, before scaling; for Euler angles
    // it equals minus the sine of the pitch.
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    return Mathf::Clamp(-m12, -1.0f, 1.0f);
}

// The negated less-than makes a NaN sine count as straight up or down too.
bool LooksStraightUpOrDown(float pitchSine) { return !(std::fabs(pitchSine) < 0.99999f); }

// Looking straight up or down, the roll folds into the yaw.
float YawRadians(const Quaternion& q, float pitchSine) {
    // Away from the poles, yaw is read from the x and z parts of the rotated forward axis. At a
    // pole both are near zero, so the other formula reads the rotated right axis instead.
    if (!LooksStraightUpOrDown(pitchSine)) {
        return std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    }
    return std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

}  // namespace

Vector3 Quaternion::eulerAngles() const {
    const float sx = PitchSine(*this);
    const float ex = std::asin(sx);
    const float ey = YawRadians(*this, sx);
    // At a pole yaw and roll turn about the same line and only their combination is known;
    // YawRadians has taken all of it, so roll must be 0 here or it would count twice.
    const float ez = LooksStraightUpOrDown(sx)
                         ? 0.0f
                         : std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    // Every angle lands in [0, 360), so a pitch of -30 degrees is reported as 330; callers
    // comparing signed angles must allow for that.
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}

// Shares its helpers with eulerAngles so both give the same yaw, while skipping the pitch and roll
// arithmetic.
float Quaternion::yaw() const { return WrapDegrees(YawRadians(*this, PitchSine(*this)) * Mathf::Rad2Deg); }

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // up need not be perpendicular to forward: this cross product gives the right axis, and the
    // true up is rebuilt from it below.
    Vector3 r = Vector3::Cross(up, f);
    // When up is zero or parallel to forward there is no right axis, so the shortest turn from the
    // default forward is used and the roll is whatever that turn leaves.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    r = r.normalized();
    // f and r are perpendicular unit vectors, so their cross product is already of unit length, as
    // FromBasis needs.
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions have no single shortest turn: the cross product vanishes and 1 + d nears
    // zero. Any axis perpendicular to a will do for the half turn.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // Needed when a lies along the right axis, which makes the first cross product zero.
        // AngleAxis normalizes whichever axis is chosen.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and w is 1 + cos, whose ratio is the tangent of the half
    // angle, so normalizing gives the rotation without trigonometry. At 90 degrees both are 1 and
    // become 0.707.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Negating b keeps its rotation but picks the shorter way round. It also keeps the blend of
    // two unit quaternions away from zero length, so Normalize has something to work on.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Normalize({a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                      a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // The dot of unit quaternions is the cosine of half the angle between the rotations; a
    // negative one means the negated b is nearer.
    float d = Dot(a, b);
    Quaternion e = b;
    if (d < 0.0f) {
        d = -d;
        e = {-b.x, -b.y, -b.z, -b.w};
    }
    // This branch also keeps sinTheta below from nearing zero, and acos from seeing a dot rounded
    // above 1.
    if (d > 0.9995f) {  // nearly equal: a straight blend is exact enough and stable
        return Normalize({a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t, a.z + (e.z - a.z) * t,
                          a.w + (e.w - a.w) * t});
    }
    const float theta = std::acos(d);
    const float sinTheta = std::sin(theta);
    // The sine weights turn at constant speed. For rotations 90 degrees apart theta is 45 degrees,
    // and at t = 0.5 both weights are 0.383 / 0.707 = 0.541.
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Normalize({a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb,
                      a.w * wa + e.w * wb});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // The dot is the cosine of the half angle, hence the doubling: 0.707 gives 45 * 2 = 90
    // degrees. Near 1 acos magnifies rounding, so differences under about 0.16 degrees report 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Avoids dividing by zero, and snaps to the exact goal once Angle can no longer tell the two
    // apart.
    if (angle == 0.0f) return to;
    // Turning 90 degrees with maxDegrees 30 uses t = 1/3. The cap at 1 prevents overshoot; a
    // negative maxDegrees gives a negative t and turns away from the goal.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 r;
    // Only the diagonal is written, here as in Scale, so a default-constructed matrix has to be
    // all zero.
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 r = identity();
    // Storage is column by column: elements 12 to 14 are the top of the last column, the cells TRS
    // reaches as (0, 3) to (2, 3).
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) { return TRS(Vector3::zero(), q, Vector3::one()); }

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    r.m[15] = 1.0f;
    return r;
}

// Scale multiplies whole columns, so a point is scaled first, then rotated, then moved. q must be
// of unit length, or the rotation part picks up a scale of its own.
Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r(0, 0) = (1 - 2 * (y * y + z * z)) * s.x;
    r(1, 0) = 2 * (x * y + w * z) * s.x;
    r(2, 0) = 2 * (x * z - w * y) * s.x;
    r(0, 1) = 2 * (x * y - w * z) * s.y;
    r(1, 1) = (1 - 2 * (x * x + z * z)) * s.y;
    r(2, 1) = 2 * (y * z + w * x) * s.y;
    r(0, 2) = 2 * (x * z + w * y) * s.z;
    r(1, 2) = 2 * (y * z - w * x) * s.z;
    r(2, 2) = (1 - 2 * (x * x + y * y)) * s.z;
    r(0, 3) = pos.x;
    r(1, 3) = pos.y;
    r(2, 3) = pos.z;
    r(3, 3) = 1.0f;
    return r;
}

// The field of view is vertical, since aspect divides only x. The camera looks down -z and depth
// maps to -1..1: with near 1 and far 3, z = -1 gives (2 - 3) / 1 = -1 and z = -3 gives (6 - 3) / 3
// = 1. The planes must differ and aspect must not be zero.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Copies -z into w, which makes the later division by w shrink distant points.
    r(3, 2) = -1.0f;
    return r;
}

// Maps the box to -1..1 on each axis, with -zNear going to -1 and -zFar to 1. For left 0 and right
// 800, x = 800 becomes 800 * 0.0025 - 1 = 1. Opposite sides must not coincide.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    Matrix4x4 r = identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

// Places something at `from` with its +z axis towards `to`, so it maps local space to world space;
// a view matrix would be the inverse of such a placement. Equal points leave the rotation at
// identity.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

// In the product b acts on a vector first, then a. The result is built in a separate matrix, so
// assigning it back to an operand works.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r(row, c) = a(row, 0) * b(0, c) + a(row, 1) * b(1, c) + a(row, 2) * b(2, c) +
                        a(row, 3) * b(3, c);
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // Projection matrices leave w different from 1 and need this division; for TRS matrices w is 1
    // and nothing changes. A w of 0 has no finite point, so the coordinates are left undivided.
    const float inv = r.w != 0.0f ? 1.0f / r.w : 1.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) r(row, c) = (*this)(c, row);
    }
    return r;
}

namespace {

// Cofactors of the 4x4 matrix `m` (any storage order: the adjugate follows it).
void Adjugate(const float* m, float* inv) {
    // inv must not be the same array as m: elements of m are still read after the first results
    // are written.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
}

}  // namespace

float Matrix4x4::determinant() const {
    float adj[16];
    Adjugate(m, adj);
    // Expands along the first four stored elements, each times its cofactor; the adjugate is
    // transposed, so those cofactors sit at 0, 4, 8 and 12.
    return m[0] * adj[0] + m[1] * adj[4] + m[2] * adj[8] + m[3] * adj[12];
}

Matrix4x4 Matrix4x4::inverse() const {
    Matrix4x4 r;
    Adjugate(m, r.m);
    // Repeats the expansion from determinant() on the adjugate already at hand, rather than
    // computing all the cofactors twice.
    const float det = m[0] * r.m[0] + m[1] * r.m[4] + m[2] * r.m[8] + m[3] * r.m[12];
    // Only an exact zero counts as singular, and the caller gets a default matrix instead of
    // infinities. A nearly singular matrix still goes through and yields very large elements.
    if (det == 0.0f) return Matrix4x4{};
    for (float& v : r.m) v /= det;
    return r;
}

// ---- Color ----

Color Color::Lerp(const Color& a, const Color& b, float t) {
    // t is clamped, so the result never leaves the range between a and b; alpha blends like the
    // other channels.
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    // Checking the length first keeps text[0] in range, and an even number of digits after the '#'
    // keeps text[i + 1] in range in the loop.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 1, so the six-digit form, which never reaches channel 3, is opaque.
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "#FF8000" reads FF as 15 * 16 + 15 = 255, giving 1, then 80 as 128, giving 0.502, then
        // 00 as 0.
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

// The tolerance absorbs rounding yet is far below one 8-bit step (1/255, about 0.0039), so
// neighbouring hex colours still differ.
bool operator==(const Color& x, const Color& y) {
    return std::fabs(x.r - y.r) < 1e-5f && std::fabs(x.g - y.g) < 1e-5f &&
           std::fabs(x.b - y.b) < 1e-5f && std::fabs(x.a - y.a) < 1e-5f;
}

}  // namespace engine
