// The classes of curve. Their data is public and, once shared, constant.
#pragma once

#include "geometry/geometry.h"

namespace mil {

template <Class C, class Base>
class OfClass : public Base {
 public:
  static constexpr Class geometryClass = C;
  Class type() const final { return C; }
};

// The knots of one parameter of a B-spline. Periodic splines are stored unwrapped, so there are always
// sum(multiplicities) - degree - 1 poles; ends need not be clamped.
struct Knots {
  int degree = 1;
  std::vector<double> values;  // distinct, ascending
  std::vector<int> multiplicities;
  bool periodic = false;

  int poleCount() const;
  std::vector<double> expanded() const;
  Interval range() const;
};

class Line : public OfClass<Class::Line, Curve> {
 public:
  Line(Vec3 origin, Vec3 direction);
  ParamDef parameter() const override;
  void evaluate(double t, std::span<Vec3> out) const override;
  double invert(const Vec3& p, std::optional<double> hint = {}) const override;
  std::vector<double> pieces(Interval interval) const override;
  Box box(Interval interval) const override;
  double length(Interval interval) const override;

  Vec3 origin, direction;
};

class Circle : public OfClass<Class::Circle, Curve> {
 public:
  Circle(Frame frame, double radius);
  ParamDef parameter() const override;
  void evaluate(double t, std::span<Vec3> out) const override;
  double invert(const Vec3& p, std::optional<double> hint = {}) const override;
  std::vector<double> pieces(Interval interval) const override;
  Box box(Interval interval) const override;
  double length(Interval interval) const override;

  Frame frame;
  double radius;
};

class Ellipse : public OfClass<Class::Ellipse, Curve> {
 public:
  Ellipse(Frame frame, double xRadius, double yRadius);
  ParamDef parameter() const override;
  void evaluate(double t, std::span<Vec3> out) const override;
  double invert(const Vec3& p, std::optional<double> hint = {}) const override;
  std::vector<double> pieces(Interval interval) const override;
  Box box(Interval interval) const override;

  Frame frame;
  double xRadius, yRadius;  // either may be the larger
};

// In space, or with `dimension` 2 in a surface's parameters, as (u, v, 0).
class BCurve : public OfClass<Class::BCurve, Curve> {
 public:
  BCurve(Knots knots, std::vector<Vec3> poles, std::vector<double> weights = {}, int dimension = 3);
  ParamDef parameter() const override;
  void evaluate(double t, std::span<Vec3> out) const override;
  std::vector<double> pieces(Interval interval) const override;

  Knots knots;
  std::vector<Vec3> poles;      // not multiplied by their weights
  std::vector<double> weights;  // empty unless rational
  int dimension;

 private:
  Lazy<std::vector<double>> flatKnots_, cuts_;
  Lazy<ParamDef> parameter_;
};
using BCurvePtr = std::shared_ptr<const BCurve>;

// False for a spline that is said to be periodic but whose ends do not meet: evaluation would jump there.
bool meetsItself(const BCurve& curve);

class SPCurve : public OfClass<Class::SPCurve, Curve> {
 public:
  SPCurve(SurfacePtr surface, BCurvePtr uvCurve);
  ParamDef parameter() const override;
  void evaluate(double t, std::span<Vec3> out) const override;
  std::vector<double> pieces(Interval interval) const override;
  std::vector<GeometryPtr> bases() const override { return {surface, uvCurve}; }
  // Runs on without a jump where a closed curve's parameter leaves its range.
  UV uv(double t) const;

  SurfacePtr surface;
  BCurvePtr uvCurve;

 private:
  Lazy<std::vector<double>> cuts_;
  Lazy<ParamDef> parameter_;
};

// Has its basis's parameters and direction. The basis is never itself trimmed.
class TrimmedCurve : public OfClass<Class::TrimmedCurve, Curve> {
 public:
  TrimmedCurve(CurvePtr basis, Interval interval);
  // From a file, whose end points (at the low and the high parameter) hold over its parameters where the
  // two disagree. Nothing is evaluated until `parameter` is asked.
  TrimmedCurve(CurvePtr basis, Interval recorded, std::array<Vec3, 2> recordedEnds);
  ParamDef parameter() const override;
  void evaluate(double t, std::span<Vec3> out) const override;
  double invert(const Vec3& p, std::optional<double> hint = {}) const override;
  std::vector<double> pieces(Interval interval) const override;
  Box box(Interval interval) const override;
  double length(Interval interval) const override;
  std::vector<GeometryPtr> bases() const override { return {basis}; }

  CurvePtr basis;
  Interval recorded;  // use parameter().range
  std::optional<std::array<Vec3, 2>> recordedEnds;

 private:
  Lazy<ParamDef> parameter_;
};

// Where an intersection curve or a blend ends. The numbers are the letters that files use.
struct Limit {
  enum class Type : char { Closed = 'H', Open = 'L', Terminator = 'T', Spine = 'B' };
  Type type = Type::Open;
  std::vector<Vec3> points;  // of a terminator: the singular point, then the branch point
  char termUse = '?';        // which surface a file prefers near a terminator; only kept to be written back
};

// Points on an intersection, in its direction, which choose the branch and define the parameter.
struct Chart {
  double baseParameter = 0, baseScale = 1, chordalError = 0, angularError = 0;
  std::vector<Vec3> points;
};

// Runs along N0 x N1, each normal with its surface's `reversedInFile` applied.
class IntersectionCurve : public OfClass<Class::IntersectionCurve, Curve> {
 public:
  IntersectionCurve(std::array<SurfacePtr, 2> surfaces, Chart chart, Limit start, Limit end);
  ParamDef parameter() const override;
  void evaluate(double t, std::span<Vec3> out) const override;
  std::vector<double> pieces(Interval interval) const override;
  std::vector<GeometryPtr> bases() const override { return {surfaces[0], surfaces[1]}; }

  std::array<SurfacePtr, 2> surfaces;
  Chart chart;
  Limit start, end;

 private:
  struct Branch;
  const Branch& branch() const;
  Lazy<Branch> branch_;
};

// The basis of a trimmed curve, else the curve itself.
inline const Curve& untrimmed(const Curve& curve) {
  const auto* trimmed = curve.as<TrimmedCurve>();
  return trimmed ? *trimmed->basis : curve;
}

}  // namespace mil
