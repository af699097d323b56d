// The classes of surface; docs/platform.md gives their parametrisations.
#pragma once

#include "geometry/curves.h"

namespace mil {

class Interpolant;

class Plane : public OfClass<Class::Plane, Surface> {
 public:
  explicit Plane(Frame frame);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  Vec3 normal(UV uv) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  Box box(const Span& span) const override;

  Frame frame;
};

class Cylinder : public OfClass<Class::Cylinder, Surface> {
 public:
  Cylinder(Frame frame, double radius);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  Vec3 normal(UV uv) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  Box box(const Span& span) const override;

  Frame frame;
  double radius;
};

// Widens along its axis; v is the distance along the axis, and its range starts at the apex.
class Cone : public OfClass<Class::Cone, Surface> {
 public:
  Cone(Frame frame, double radius, double sinHalfAngle, double cosHalfAngle);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  Vec3 normal(UV uv) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  Box box(const Span& span) const override;

  Frame frame;
  double radius, sinHalfAngle, cosHalfAngle;
};

class Sphere : public OfClass<Class::Sphere, Surface> {
 public:
  Sphere(Frame frame, double radius);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  Vec3 normal(UV uv) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  Box box(const Span& span) const override;

  Frame frame;
  double radius;
};

// A ring; an apple when 0 < major <= minor; a lemon when major < 0.
class Torus : public OfClass<Class::Torus, Surface> {
 public:
  Torus(Frame frame, double majorRadius, double minorRadius);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  Vec3 normal(UV uv) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  Box box(const Span& span) const override;

  Frame frame;
  double majorRadius, minorRadius;
};

class BSurface : public OfClass<Class::BSurface, Surface> {
 public:
  BSurface(std::array<Knots, 2> knots, std::vector<Vec3> poles, std::vector<double> weights = {});
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  Span reach() const override;
  Span extent() const override;

  std::array<Knots, 2> knots;
  std::vector<Vec3> poles;       // v runs fastest; not multiplied by their weights
  std::vector<double> weights;   // empty unless rational
  std::optional<Span> extended;  // the range, beyond the knots, that a file lets faces use

 private:
  Lazy<std::array<std::vector<double>, 2>> flatKnots_, cuts_;
  Lazy<std::array<ParamDef, 2>> parameters_;
  Lazy<Span> extent_;
};
using BSurfacePtr = std::shared_ptr<const BSurface>;

bool meetsItself(const BSurface& surface, int direction);

class OffsetSurface : public OfClass<Class::Offset, Surface> {
 public:
  OffsetSurface(SurfacePtr base, double distance);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  Vec3 normal(UV uv) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  Box box(const Span& span) const override;
  Span reach() const override;
  Span extent() const override;
  // The same surface with the same parameters in a simpler form, as an offset cylinder is; else null.
  const SurfacePtr& simplified() const;
  std::vector<GeometryPtr> bases() const override { return {base}; }

  SurfacePtr base;
  double distance;  // along the base's natural normal

 private:
  Lazy<SurfacePtr> simplified_;
  Lazy<std::array<ParamDef, 2>> parameters_;
  Lazy<Span> extent_;
};

class SweptSurface : public OfClass<Class::Swept, Surface> {
 public:
  SweptSurface(CurvePtr section, Vec3 sweep);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  Box box(const Span& span) const override;
  std::vector<GeometryPtr> bases() const override { return {section}; }

  CurvePtr section;
  Vec3 sweep;

 private:
  Lazy<CurvePtr> shadow_;
};

// u follows the profile and v is the angle.
class SpunSurface : public OfClass<Class::Spun, Surface> {
 public:
  // The parameters at which the profile meets the axis bound u, where given.
  SpunSurface(CurvePtr profile, Vec3 origin, Vec3 axis, std::optional<double> startParameter = {},
              std::optional<double> endParameter = {});
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  std::vector<GeometryPtr> bases() const override { return {profile}; }

  CurvePtr profile;
  Vec3 origin, axis;
  std::optional<double> startParameter, endParameter;

 private:
  Lazy<CurvePtr> meridian_;
  Lazy<ParamDef> along_;
};

// The envelope of a ball that rolls on two supports, with its centre on the spine.
class BlendSurface : public OfClass<Class::Blend, Surface> {
 public:
  struct Data {
    std::array<SurfacePtr, 2> supports;
    std::array<double, 2> ranges{};  // the spine's distance along each normal, `reversedInFile` applied
    CurvePtr spine;
    bool spineSense = true;  // true: v = 0 lies on supports[1]
    bool cliffEdge = false;
    std::optional<Limit> start, end;
  };

  explicit BlendSurface(Data data);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  Vec3 normal(UV uv) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  // The values of v that faces are allowed. They overstep the lines of contact, where the arcs go on round
  // the spine; but a point beside a support is nearer to the blend's own range, so `invert` looks there.
  Interval overstepped() const;
  double radius() const { return std::abs(data.ranges[0]); }
  // The value of v at which the ball touches that support.
  double sideOf(int support) const { return (support == 0) == data.spineSense ? 1 : 0; }
  std::vector<GeometryPtr> bases() const override { return {data.supports[0], data.supports[1], data.spine}; }

  Data data;

 private:
  const Interpolant& arcs() const;
  Lazy<Interpolant> arcs_;
  Lazy<ParamDef> along_;
  Lazy<Interval> overstepped_;
};

// Cuts the support `supports[1 - boundary]` of a blend along its line of contact. It is the ruled
// surface from the spine (v = 0) through that line (v = 1).
class BlendBoundary : public OfClass<Class::BlendBoundary, Surface> {
 public:
  BlendBoundary(std::shared_ptr<const BlendSurface> blend, int boundary);
  ParamDef parameter(int direction) const override;
  SurfacePoint evaluate(UV uv, int order) const override;
  UV invert(const Vec3& p, std::optional<UV> hint = {}) const override;
  std::vector<double> pieces(int direction, Interval interval) const override;
  std::vector<GeometryPtr> bases() const override { return {blend}; }

  std::shared_ptr<const BlendSurface> blend;
  int boundary;
};

}  // namespace mil
