// Points, intervals, boxes and transforms as the kernel takes and gives them. Lengths are metres.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "vornmil/export.h"

struct VORNMIL_EXPORT VORNMILLimits {
  // Radius within which two vectors compare equal.
  static constexpr double linearResolution = 1e-8;
  static constexpr double angularResolution = 1e-11;
  static constexpr double exactTolerance = 5e-9;  // answered for an exact edge or vertex
  static constexpr double sizeBox = 500.0;        // a model lies within this of the origin, by coordinate
  // Finite, unlike `infinity`, so the length and middle of such a range can still be computed.
  static constexpr double unlimited = 1e4;        // the ends of an unlimited parameter range
  static constexpr double infinity = std::numeric_limits<double>::infinity();
};

// Equality goes by distance, so it is not transitive: points at x = 0, 0.8e-8 and 1.6e-8 equal
// their neighbours, but the first does not equal the last.
struct VORNMIL_EXPORT VORNMILVector {
  double x = 0, y = 0, z = 0;

  // The index is not checked: anything but 0 or 1 gives z.
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }

  using V = VORNMILVector;
  friend V operator+(const V& a, const V& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend V operator-(const V& a, const V& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend V operator-(const V& a) { return {-a.x, -a.y, -a.z}; }
  friend V operator*(const V& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
  friend V operator*(double k, const V& a) { return a * k; }
  friend V operator/(const V& a, double k) { return {a.x / k, a.y / k, a.z / k}; }
  V& operator+=(const V& b) { return *this = *this + b; }
  V& operator-=(const V& b) { return *this = *this - b; }
  V& operator*=(double k) { return *this = *this * k; }

  friend double dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Right-handed: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1). Swapping the arguments flips the sign.
  friend V cross(const V& a, const V& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  friend double length(const V& a) { return std::sqrt(dot(a, a)); }
  friend double distance(const V& a, const V& b) { return length(a - b); }
  // The zero vector stays zero.
  friend V unit(const V& a) { return dot(a, a) > 0 ? a / length(a) : a; }
  // Some unit vector at right angles.
  friend V perpendicular(const V& a) {
    // The test picks a pair of components that cannot both be zero unless the whole vector is. (0,
    // 0, 5) takes the second form and gives (0, -1, 0); a zero vector stays zero.
    return unit(std::abs(a.x) > std::abs(a.z) ? V{-a.y, a.x, 0} : V{0, -a.z, a.y});
  }
  // The same point, within the linear resolution.
  friend bool operator==(const V& a, const V& b) { return distance(a, b) <= VORNMILLimits::linearResolution; }
};

struct VORNMIL_EXPORT VORNMILUVPoint {
  double u = 0, v = 0;

  double operator[](int i) const { return i == 0 ? u : v; }
  double& operator[](int i) { return i == 0 ? u : v; }

  using P = VORNMILUVPoint;
  friend P operator+(const P& a, const P& b) { return {a.u + b.u, a.v + b.v}; }
  friend P operator-(const P& a, const P& b) { return {a.u - b.u, a.v - b.v}; }
  friend P operator*(const P& a, double k) { return {a.u * k, a.v * k}; }
  friend P operator*(double k, const P& a) { return a * k; }
  friend double dot(const P& a, const P& b) { return a.u * b.u + a.v * b.v; }
  // A signed number, not a vector: positive when b lies counter-clockwise from a, as (1, 0) and
  // (0, 1) give 1.
  friend double cross(const P& a, const P& b) { return a.u * b.v - a.v * b.u; }
  friend double length(const P& a) { return std::sqrt(dot(a, a)); }
};

// Low above high means empty. Nothing enforces the order, so length() is then negative.
struct VORNMIL_EXPORT VORNMILDomain {
  double low = 0, high = 0;

  // Holds nothing, until something is added.
  static VORNMILDomain none() { return {VORNMILLimits::infinity, -VORNMILLimits::infinity}; }
  double length() const { return high - low; }
  // Fractions outside 0 to 1 run on past the ends. On none() the infinities cancel to NaN, so add
  // something before asking.
  double at(double fraction) const { return low + fraction * (high - low); }
  double middle() const { return at(0.5); }
  // The upper end is applied last, so an interval with low above high answers high.
  double clamp(double t) const { return std::min(std::max(t, low), high); }
  bool contains(double t, double slack = 0) const { return t >= low - slack && t <= high + slack; }
  // From none(), the first value becomes both ends. A NaN fails both comparisons and leaves the
  // interval as it was.
  void add(double t) {
    low = std::min(low, t);
    high = std::max(high, t);
  }
  // Exact, with no tolerance, unlike the vectors' comparison.
  bool operator==(const VORNMILDomain&) const = default;
};

// A box in a surface's parameters.
struct VORNMIL_EXPORT VORNMILSpan {
  VORNMILDomain u, v;

  const VORNMILDomain& operator[](int i) const { return i == 0 ? u : v; }
  VORNMILDomain& operator[](int i) { return i == 0 ? u : v; }
  VORNMILUVPoint at(double uFraction, double vFraction) const { return {u.at(uFraction), v.at(vFraction)}; }
  void add(const VORNMILUVPoint& p) {
    u.add(p.u);
    v.add(p.v);
  }
};

// Empty by default.
struct VORNMIL_EXPORT VORNMILBox {
  VORNMILVector low{VORNMILLimits::infinity, VORNMILLimits::infinity, VORNMILLimits::infinity};
  // Relies on `low` being declared first. Giving only `low` in braces would make `high` its
  // negative, so pass both corners.
  VORNMILVector high = -low;

  // One axis is enough for a box built by add(), which widens all three together.
  bool empty() const { return low.x > high.x; }
  // NaN for an empty box; check empty() first.
  VORNMILVector centre() const { return (low + high) / 2; }
  double diagonal() const { return empty() ? 0 : distance(low, high); }
  // An empty box stays empty. A negative amount shrinks, and can turn a box inside out: 0 to 2
  // grown by -3 becomes 3 to -1.
  VORNMILBox grown(double by) const {
    return {low - VORNMILVector{by, by, by}, high + VORNMILVector{by, by, by}};
  }
  void add(const VORNMILVector& p) { add(VORNMILBox{p, p}); }
  // An empty `b` changes nothing, since its infinities lose every comparison.
  void add(const VORNMILBox& b) {
    low = {std::min(low.x, b.low.x), std::min(low.y, b.low.y), std::min(low.z, b.low.z)};
    high = {std::max(high.x, b.high.x), std::max(high.y, b.high.y), std::max(high.z, b.high.z)};
  }
  // Boxes that merely touch count as overlapping.
  bool overlaps(const VORNMILBox& b) const {
    return low.x <= b.high.x && b.low.x <= high.x && low.y <= b.high.y && b.low.y <= high.y &&
           low.z <= b.high.z && b.low.z <= high.z;
  }
  bool contains(const VORNMILVector& p) const { return overlaps({p, p}); }
};

// A right-handed axis system: Z is `axis`, X is `reference`.
struct VORNMIL_EXPORT VORNMILDualAxisDef {
  VORNMILVector location, axis{0, 0, 1}, reference{1, 0, 0};

  // Of unit length only if the axis and reference are perpendicular unit vectors.
  VORNMILVector yAxis() const { return cross(axis, reference); }
};

// 4 x 4 by rows: the translation is in column 3 and element (3, 3) is 1 / scale.
struct VORNMIL_EXPORT VORNMILMorphDef {
  std::array<std::array<double, 4>, 4> matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  VORNMILVector row(int r) const { return {matrix[r][0], matrix[r][1], matrix[r][2]}; }
  VORNMILVector column(int c) const { return {matrix[0][c], matrix[1][c], matrix[2][c]}; }
  VORNMILVector mapVector(const VORNMILVector& d) const {
    // With 0.5 in element (3, 3), (1, 0, 0) under an identity linear part becomes (2, 0, 0). The
    // translation is left out, as suits directions.
    return VORNMILVector{dot(row(0), d), dot(row(1), d), dot(row(2), d)} / matrix[3][3];
  }
  // The translation is divided too: 1 in column 3 with 0.5 in element (3, 3) moves a point by 2.
  VORNMILVector mapPoint(const VORNMILVector& p) const { return mapVector(p) + column(3) / matrix[3][3]; }
  // Of the whole linear part, scale included; negative for a mirror.
  double determinant() const { return dot(row(0), cross(row(1), row(2))) / std::pow(matrix[3][3], 3); }

  // Applies `b` first.
  friend VORNMILMorphDef operator*(const VORNMILMorphDef& a, const VORNMILMorphDef& b) {
    // The inner braces zero the matrix in place of the default identity, which the sums below
    // would otherwise add to.
    VORNMILMorphDef product{{}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) product.matrix[r][c] += a.matrix[r][k] * b.matrix[k][c];
    // Scales multiply through element (3, 3): 0.5 times 0.5 gives 0.25, a scale of 4, when the
    // bottom rows are otherwise zero.
    return product;
  }
};
