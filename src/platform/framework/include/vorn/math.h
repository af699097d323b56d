// Points, boxes, transforms, parameter ranges and the maps between them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "vorn/export.h"
#include "vorn/result.h"

struct VORN_EXPORT Gk_Def {
  static constexpr double FuzzReal = 1e-8, FuzzPos = 1e-6, FuzzKnot = 1e-10, FuzzSnap = 1e-6;
  static constexpr double VORNPI = std::numbers::pi, VORNPIBYTWO = VORNPI / 2;
};

struct VORN_EXPORT Gk_Func {
  static bool equal(double a, double b, double fuzz) { return std::abs(a - b) < fuzz; }
  static bool lesseq(double a, double b, double fuzz) { return a < b || equal(a, b, fuzz); }
};

template <int N>
struct VORNMorph;

// A point or a vector.
template <int N>
class VORNPoint {
 public:
  VORNPoint() = default;
  VORNPoint(double x, double y) requires(N == 2) : c_{x, y} {}
  VORNPoint(double x, double y, double z) requires(N == 3) : c_{x, y, z} {}

  double operator[](int i) const { return c_[i]; }
  double& operator[](int i) { return c_[i]; }

  friend VORNPoint operator+(VORNPoint a, const VORNPoint& b) {
    for (int i = 0; i < N; ++i) a[i] += b[i];
    return a;
  }
  friend VORNPoint operator*(VORNPoint a, double k) {
    for (double& c : a.c_) c *= k;
    return a;
  }
  friend VORNPoint operator*(double k, const VORNPoint& a) { return a * k; }
  friend VORNPoint operator/(VORNPoint a, double k) {
    for (double& c : a.c_) c /= k;
    return a;
  }
  friend VORNPoint operator-(const VORNPoint& a) { return a * -1; }
  friend VORNPoint operator-(const VORNPoint& a, const VORNPoint& b) { return a + -b; }
  friend bool operator==(const VORNPoint&, const VORNPoint&) = default;

  double Dot(const VORNPoint& other) const {
    double sum = 0;
    for (int i = 0; i < N; ++i) sum += c_[i] * other[i];
    return sum;
  }
  double Length() const { return std::sqrt(Dot(*this)); }
  double DistanceTo(const VORNPoint& other) const { return (*this - other).Length(); }
  bool IsWithinTolerance(const VORNPoint& other, double tolerance) const {
    return DistanceTo(other) <= tolerance;
  }
  // A copy of length 1; the zero vector stays zero.
  VORNPoint Normalize() const { return Length() > 0 ? *this / Length() : *this; }
  double AngleTo(const VORNPoint& other) const {
    return 2 *
           std::atan2((Normalize() - other.Normalize()).Length(), (Normalize() + other.Normalize()).Length());
  }
  static VORNPoint VectorProduct(const VORNPoint& a, const VORNPoint& b) requires(N == 3) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  }
  void Transform(const VORNMorph<N>& morph, bool asVector) {
    *this = asVector ? morph.mapVector(*this) : morph.mapPoint(*this);
  }

 private:
  std::array<double, N> c_{};
};
using VORNPoint2D = VORNPoint<2>;
using VORNPoint3D = VORNPoint<3>;

// A control point. The index operator gives the coordinates times the weight.
template <int N>
class VORNWeightPoint {
 public:
  VORNWeightPoint(const VORNPoint<N>& coords = {}, double weight = 1) : coords_(coords), weight_(weight) {}
  static VORNWeightPoint FromWeighted(const VORNPoint<N>& weighted, double weight) {
    return {weighted / weight, weight};
  }

  const VORNPoint<N>& GetCoords() const { return coords_; }
  double GetWeight() const { return weight_; }
  double operator[](int i) const { return coords_[i] * weight_; }
  bool IsWithinTolerance(const VORNWeightPoint& other, double tolerance) const {
    return coords_.IsWithinTolerance(other.coords_, tolerance);
  }

 private:
  VORNPoint<N> coords_;
  double weight_;
};
using VORNWeightPoint2D = VORNWeightPoint<2>;
using VORNWeightPoint3D = VORNWeightPoint<3>;

// A linear map; the identity by default.
template <int N>
class VORNAffine {
 public:
  VORNAffine() {
    for (int i = 0; i < N; ++i) columns_[i][i] = 1;
  }
  double GetElement(int row, int column) const { return columns_[column][row]; }
  void SetElement(int row, int column, double value) { columns_[column][row] = value; }
  const VORNPoint<N>& GetColumn(int column) const { return columns_[column]; }
  void SetColumn(int column, const VORNPoint<N>& value) { columns_[column] = value; }
  double Determinant() const requires(N == 3) {
    return columns_[0].Dot(VORNPoint3D::VectorProduct(columns_[1], columns_[2]));
  }
  VORNPoint<N> operator*(const VORNPoint<N>& p) const {
    VORNPoint<N> image;
    for (int i = 0; i < N; ++i) image = image + columns_[i] * p[i];
    return image;
  }
  bool operator==(const VORNAffine&) const = default;

 private:
  std::array<VORNPoint<N>, N> columns_;
};
using VORNAffine3D = VORNAffine<3>;

// A placement as representations pass it: element (r, c) at 3c + r, then the translation. The scale
// applies last, to the translation too.
class VORN_EXPORT VORNAssemblyComponentTransform {
 public:
  using Matrix = std::array<double, 12>;
  static constexpr Matrix identity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

  VORNAssemblyComponentTransform(const Matrix& matrix = identity, double scale = 1)
      : matrix_(matrix), scale_(scale) {}
  const Matrix& Get() const { return matrix_; }
  double GetScale() const { return scale_; }
  bool IsIdentityTransform() const { return matrix_ == identity && scale_ == 1; }

 private:
  Matrix matrix_;
  double scale_;
};

// p goes to scale * (affine * p + translation), as in the kernel's transforms.
template <int N>
struct VORNMorph {
  VORNMorph() = default;
  explicit VORNMorph(double scale) : scale(scale) {}
  VORNMorph(const VORNAffine<N>& affine, const VORNPoint<N>& translation, double scale)
      : affine(affine), translation(translation), scale(scale) {}
  explicit VORNMorph(const VORNAssemblyComponentTransform& transform) requires(N == 3)
      : scale(transform.GetScale()) {
    const auto& m = transform.Get();
    for (int c = 0; c < 3; ++c) affine.SetColumn(c, {m[3 * c], m[3 * c + 1], m[3 * c + 2]});
    translation = {m[9], m[10], m[11]};
  }
  VORNAssemblyComponentTransform toComponentTransform() const requires(N == 3) {
    VORNAssemblyComponentTransform::Matrix m{};
    for (int i = 0; i < 12; ++i) m[i] = i < 9 ? affine.GetElement(i % 3, i / 3) : translation[i % 3];
    return {m, scale};
  }

  const VORNAffine<N>& GetAffine() const { return affine; }
  const VORNPoint<N>& GetTranslation() const { return translation; }
  double scaleFactor() const { return scale; }
  void setScale(double value) { scale = value; }
  // Moves a uniform scale out of the linear part.
  void FixScaleFactor() requires(N == 3) {
    const double size = std::cbrt(std::abs(affine.Determinant()));
    if (size == 0 || Gk_Func::equal(size, 1, Gk_Def::FuzzReal)) return;
    for (int c = 0; c < N; ++c) affine.SetColumn(c, affine.GetColumn(c) / size);
    translation = translation / size;
    scale *= size;
  }
  VORNPoint<N> mapVector(const VORNPoint<N>& v) const { return affine * v * scale; }
  VORNPoint<N> mapPoint(const VORNPoint<N>& p) const { return (affine * p + translation) * scale; }

  VORNAffine<N> affine;
  VORNPoint<N> translation;
  double scale = 1;
};
using VORNMorph2D = VORNMorph<2>;
using VORNMorph3D = VORNMorph<3>;

// Empty by default.
template <int N>
class VORNBox {
 public:
  VORNBox() { Reset(); }
  VORNBox(const VORNPoint<N>& low, const VORNPoint<N>& high, double tolerance = Gk_Def::FuzzKnot)
      : low_(low), high_(high), tolerance_(tolerance) {}
  void Reset() {
    for (int i = 0; i < N; ++i) high_[i] = -(low_[i] = std::numeric_limits<double>::infinity());
  }
  VORNResult Set(const VORNPoint<N>& low, const VORNPoint<N>& high, double tolerance = Gk_Def::FuzzKnot) {
    *this = {low, high, tolerance};
    return {};
  }
  bool ExtendTo(const VORNBox& box) {
    for (int i = 0; i < N; ++i) {
      low_[i] = std::min(low_[i], box.low_[i]);
      high_[i] = std::max(high_[i], box.high_[i]);
    }
    return true;
  }
  bool ExtendTo(const VORNPoint<N>& p) { return ExtendTo({p, p}); }

  const VORNPoint<N>& low() const { return low_; }
  const VORNPoint<N>& high() const { return high_; }
  bool isEmpty() const { return low_[0] > high_[0]; }
  // Whether `box` lies in this one.
  bool isContained(const VORNBox& box) const {
    for (int i = 0; i < N; ++i)
      if (box.low_[i] < low_[i] - tolerance_ || box.high_[i] > high_[i] + tolerance_) return false;
    return true;
  }
  bool isEqual(const VORNBox& box) const { return isContained(box) && box.isContained(*this); }

 private:
  VORNPoint<N> low_, high_;
  double tolerance_ = Gk_Def::FuzzKnot;
};
using VORNBox2D = VORNBox<2>;
using VORNBox3D = VORNBox<3>;

// t goes to scale * t + shift.
struct VORN_EXPORT Gk_LinMap {
  double scale = 1, shift = 0;

  double operator()(double t) const { return scale * t + shift; }
  bool isReversed() const { return scale < 0; }
  // Becomes t -> m(-t).
  void negate() { scale = -scale; }
  // `first` is applied first.
  void compose(const Gk_LinMap& first) { *this = {scale * first.scale, (*this)(first.shift)}; }
  Gk_LinMap inverse() const { return {1 / scale, -shift / scale}; }
  bool operator==(const Gk_LinMap&) const = default;
};

// One row of a Gk_BiLinMap.
struct VORN_EXPORT Gk_LinMapExt {
  Gk_LinMapExt(double u, double v, double offset) : u(u), v(v), offset(offset) {}
  Gk_LinMapExt(const Gk_LinMap& map, bool readsU)
      : Gk_LinMapExt(readsU ? map.scale : 0, readsU ? 0 : map.scale, map.shift) {}
  explicit Gk_LinMapExt(bool readsU) : Gk_LinMapExt({}, readsU) {}
  double operator()(const VORNPoint2D& p) const { return u * p[0] + v * p[1] + offset; }
  bool operator==(const Gk_LinMapExt&) const = default;

  double u, v, offset;
};

struct VORN_EXPORT Gk_BiLinMap {
  Gk_LinMapExt uRow{true}, vRow{false};

  double determinant() const { return uRow.u * vRow.v - uRow.v * vRow.u; }
  bool isForward() const { return determinant() > 0; }
  VORNPoint2D apply(const VORNPoint2D& p) const { return {uRow(p), vRow(p)}; }
  VORNPoint2D invert(const VORNPoint2D& p) const { return inverse().apply(p); }
  Gk_BiLinMap inverse() const;
  // `first` is applied first.
  void compose(const Gk_BiLinMap& first);
  bool operator==(const Gk_BiLinMap&) const = default;
};

// A parameter range; [0, 0] by default.
struct VORN_EXPORT Gk_Domain {
  enum class EndCondition { None = 0, Low = 1, High = 2, Both = 3 };  // which ends are limits

  Gk_Domain() = default;
  Gk_Domain(double low, double high, double tolerance = Gk_Def::FuzzKnot,
            EndCondition ends = EndCondition::Both)
      : low(low), high(high), tolerance(tolerance), ends(ends) {}

  double length() const { return high - low; }
  double locate(double fraction) const { return low + fraction * length(); }
  bool isFinite() const { return ends == EndCondition::Both; }
  bool isDegenerate() const { return std::abs(length()) <= tolerance; }
  bool isInside(double t, double fuzz) const { return t >= low - fuzz && t <= high + fuzz; }
  // A negative `fuzz` stands for this domain's tolerance.
  bool isSame(const Gk_Domain& other, double fuzz = -1) const {
    if (fuzz < 0) fuzz = tolerance;
    return std::abs(low - other.low) <= fuzz && std::abs(high - other.high) <= fuzz;
  }
  bool covers(const Gk_Domain& other) const {
    return isInside(other.low, tolerance) && isInside(other.high, tolerance);
  }
  // Whether `other` lies in this one without being the same.
  bool isContained(const Gk_Domain& other) const { return covers(other) && !isSame(other); }
  void extend(const Gk_Domain& other) {
    low = std::min(low, other.low);
    high = std::max(high, other.high);
  }
  // Becomes its image.
  void apply(const Gk_LinMap& map);
  Gk_Domain operator-() const;
  Gk_LinMap mapTo(const Gk_Domain& other) const {
    return {other.length() / length(), other.low - low * other.length() / length()};
  }

  double low = 0, high = 0, tolerance = Gk_Def::FuzzKnot;
  EndCondition ends = EndCondition::None;
};

struct VORN_EXPORT Gk_Span {
  Gk_Domain u, v;

  bool isDegenerate() const { return u.isDegenerate() || v.isDegenerate(); }
  bool Contains(const Gk_Span& other) const { return u.covers(other.u) && v.covers(other.v); }
  void extend(const Gk_Span& other) {
    u.extend(other.u);
    v.extend(other.v);
  }
};
