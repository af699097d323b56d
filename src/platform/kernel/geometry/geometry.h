// Curves and surfaces: immutable, shared, and ignorant of the store. Constructors check their data
// and throw Failure; what is derived from a shape is computed on first use and kept.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "core.h"
#include "geometry/lazy.h"

namespace mil {

// Of the sizes of a surface's first derivatives, multiplied: where their cross product is shorter than
// this, the surface has no tangent plane and its normal no direction.
inline constexpr double noTangentPlane = 1e-9;

class Geometry;
class Curve;
class Surface;
struct CurveSeeds;
struct SurfaceSeeds;
using GeometryPtr = std::shared_ptr<const Geometry>;
using CurvePtr = std::shared_ptr<const Curve>;
using SurfacePtr = std::shared_ptr<const Surface>;

// On a closed parameter, the value that stands for `t` within the range; else `t`.
double reduced(const ParamDef& parameter, double t);
// On a closed parameter, the value that stands for `t` nearest to `near`; else `t`.
double nearestPeriod(const ParamDef& parameter, double t, double near);

class Geometry {
 public:
  virtual ~Geometry() = default;
  virtual Class type() const = 0;
  // The geometry this one is defined by.
  virtual std::vector<GeometryPtr> bases() const { return {}; }

  template <class T>
  const T* as() const {
    return type() == T::geometryClass ? static_cast<const T*>(this) : nullptr;
  }

  // The checker's verdict on this shape, which never changes.
  mutable std::shared_ptr<const void> memo;
};

class Curve : public Geometry {
 public:
  virtual ParamDef parameter() const = 0;
  // Fills `out` with the point and its first out.size() - 1 derivatives. A closed curve's parameter is
  // reduced into its range; an open one is extended beyond it.
  virtual void evaluate(double t, std::span<Vec3> out) const = 0;
  // The parameter of the nearest point. With a hint, the nearest one in that neighbourhood, and on a
  // closed curve in the hint's period.
  virtual double invert(const Vec3& p, std::optional<double> hint = {}) const;
  // Ascending parameters, both ends included, that cut the interval into smooth pieces, each simple
  // enough for a few samples or one Gauss rule.
  virtual std::vector<double> pieces(Interval interval) const;
  virtual Box box(Interval interval) const;
  virtual double length(Interval interval) const;

  // The parameter of the nearest point within the interval.
  double invertWithin(const Vec3& p, Interval interval) const;
  Vec3 at(double t) const;
  Vec3 derivative(double t) const;

 private:
  Lazy<CurveSeeds> seeds_;
};

struct SurfacePoint {
  Vec3 p, du, dv;
  Vec3 duu, duv, dvv;  // from order 2 on
};

class Surface : public Geometry {
 public:
  // Direction 0 is u, 1 is v.
  virtual ParamDef parameter(int direction) const = 0;
  // Order 0, 1 or 2. Closed directions are reduced into their range; open ones are extended beyond it.
  virtual SurfacePoint evaluate(UV uv, int order) const = 0;
  // As Curve::invert. At a pole the free parameter is the hint's. A point that lies on the surface's
  // extension, within 1e-5 of its side, gets its own parameters.
  virtual UV invert(const Vec3& p, std::optional<UV> hint = {}) const;
  // The unit natural normal, du x dv; at a pole, its limit along the given parameter line.
  virtual Vec3 normal(UV uv) const;
  // As Curve::pieces.
  virtual std::vector<double> pieces(int direction, Interval interval) const;
  virtual Box box(const Span& span) const;
  // The span, or more where a file lets faces go beyond it.
  virtual Span reach() const { return span(); }
  // Where faces may lie and `invert` looks: the reach, and for the shapes that real faces overstep, the
  // surface's natural extension as far as it goes within a distance of the surface's size.
  virtual Span extent() const { return reach(); }

  Vec3 at(UV uv) const { return evaluate(uv, 0).p; }
  Span span() const { return {parameter(0).range, parameter(1).range}; }

  // The sense that a file recorded. Only files, and the intersections and blends built on this surface,
  // heed it. Set before the surface is shared.
  bool reversedInFile = false;

 private:
  Lazy<SurfaceSeeds> seeds_;
};

}  // namespace mil
