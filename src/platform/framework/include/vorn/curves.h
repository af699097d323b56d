// Neutral curves. A connector shows its own curves by deriving from VORNBaseCurve3D or VORNBaseCurve2D.
#pragma once

#include <memory>

#include "vorn/bspline.h"
#include "vorn/export.h"
#include "vorn/identifier.h"

class VORNGeometryExporter;
class VORNStreamFormatter;

enum class VORNCurveType {
  None = 0,
  Line = 1,
  Ellipse = 2,
  Circle = 3,
  BSpline = 4,
  Intersection = 5,
  SPCurve = 6
};

// root + t * direction, which is not normalised.
template <int N>
struct VORNLineDef {
  VORNPoint<N> rootPoint, direction;
};
using VORNLineDef2D = VORNLineDef<2>;
using VORNLineDef3D = VORNLineDef<3>;

// center + majorAxis * cos t + minorAxis * sin t.
template <int N>
struct VORNEllipseDef {
  VORNPoint<N> center, majorAxis, minorAxis;

  VORNPoint<N> normal() const requires(N == 3) {
    return VORNPoint3D::VectorProduct(majorAxis, minorAxis).Normalize();
  }
};
using VORNEllipseDef2D = VORNEllipseDef<2>;
using VORNEllipseDef3D = VORNEllipseDef<3>;

using VORNBSCurveDef2D = VORNBSplineDef2D;
using VORNBSCurveDef3D = VORNBSplineDef3D;

// Says only that the receiver is to take the coedge's pcurve.
struct VORNSPCurveDef3D {};

struct VORNIntersectionCurveDef3D {
  enum class LimitType { None = 0, Closed = 72, Open = 76, Terminator = 84 };
  struct Point {
    VORNPoint3D position;
    double parameter = 0;
    std::optional<VORNPoint3D> tangent;
  };
  struct Limit {
    LimitType type = LimitType::None;
    Point point;
  };

  std::vector<Point> points;
  Limit start, end;
};

struct VORN_EXPORT VORNLineUtil2D {
  // From the first sample towards the last, of unit speed; nothing when a sample lies further off it
  // than the tolerance.
  static std::optional<VORNLineDef2D> fitLine(const std::vector<VORNPoint2D>& samples, double tolerance);
};

// The point, then its derivatives: as many entries are filled as the caller made.
using VORNCurveDerivatives2D = std::vector<VORNPoint2D>;
using VORNCurveDerivatives3D = std::vector<VORNPoint3D>;

template <int N>
class VORNBaseCurve;

// Receives the definition of a curve that it traverses. Definitions it has no use for are ignored.
template <int N>
class VORNCurveCallback {
 public:
  explicit VORNCurveCallback(const Gk_Domain& domain = {}, double tolerance = Gk_Def::FuzzPos,
                             const VORNMorph<N>& morph = {})
      : domain_(domain), tolerance_(tolerance), morph_(morph) {}
  virtual ~VORNCurveCallback() = default;

  virtual void doCallback(const VORNSPCurveDef3D&) {}
  virtual void doCallback(const VORNIntersectionCurveDef3D&) {}
  virtual void doCallback(const VORNBSplineDef<N>&) {}
  virtual void doCallback(const VORNEllipseDef<N>&) {}
  virtual void doCallback(const VORNLineDef<N>&) {}
  virtual void doDefaultCallback(const VORNBaseCurve<N>*) {}

  const Gk_Domain& getDomain() const { return domain_; }
  // Takes the definition's parameter to that of the curve traversed.
  Gk_LinMap& getMap() { return map_; }
  const VORNMorph<N>& getMorph() const { return morph_; }

 protected:
  Gk_Domain domain_;
  double tolerance_;
  VORNMorph<N> morph_;
  Gk_LinMap map_;
};
using VORNCurveCallback2D = VORNCurveCallback<2>;
using VORNCurveCallback3D = VORNCurveCallback<3>;

template <int N>
class VORNBaseCurve {
 public:
  using Derivatives = std::vector<VORNPoint<N>>;
  virtual ~VORNBaseCurve() = default;

  virtual std::shared_ptr<VORNBaseCurve> clone() const = 0;
  virtual VORNCurveType GetVORNCurveType() const { return VORNCurveType::BSpline; }
  virtual bool GetParamScale(double&) const { return false; }
  virtual VORNPoint<N> eval(double t, Derivatives* derivatives = nullptr) const = 0;
  virtual double invert(const VORNPoint<N>& p, Derivatives* derivatives = nullptr) const = 0;
  virtual double length(const Gk_Domain& domain) const = 0;
  virtual Gk_Domain principalRange() const = 0;
  virtual Gk_Domain getDomain() const { return principalRange(); }
  virtual void apply(const VORNMorph<N>& morph) = 0;
  virtual VORNResult GetBoundingBox(const Gk_Domain& domain, VORNBox<N>& box) const = 0;
  virtual VORNBSplineDef<N> bspline(const Gk_Domain& domain) const = 0;
  // Over the range that the curve stands for.
  virtual VORNBSplineDef<N> bspline() const { return bspline(getDomain()); }
  virtual void traverse(VORNCurveCallback<N>* callback) const = 0;
  virtual void dump(VORNStreamFormatter&) const {}
};
using VORNBaseCurve2D = VORNBaseCurve<2>;
using VORNBaseCurve3D = VORNBaseCurve<3>;
using VORNBaseCurve2DHandle = std::shared_ptr<VORNBaseCurve2D>;
using VORNBaseCurve3DHandle = std::shared_ptr<VORNBaseCurve3D>;

// A B-spline in a surface's parameters that belongs to no kernel.
class VORN_EXPORT VORNBSCurve2D : public VORNBaseCurve2D {
 public:
  explicit VORNBSCurve2D(VORNBSCurveDef2D spline) : spline_(std::move(spline)) {}

  VORNBaseCurve2DHandle clone() const override { return std::make_shared<VORNBSCurve2D>(spline_); }
  VORNPoint2D eval(double t, Derivatives* derivatives = nullptr) const override;
  double invert(const VORNPoint2D& p, Derivatives* derivatives = nullptr) const override;
  double length(const Gk_Domain& domain) const override;
  Gk_Domain principalRange() const override { return spline_.domain(); }
  void apply(const VORNMorph2D& morph) override { spline_.apply(morph); }
  VORNResult GetBoundingBox(const Gk_Domain& domain, VORNBox2D& box) const override;
  VORNBSplineDef2D bspline(const Gk_Domain&) const override { return spline_; }
  using VORNBaseCurve2D::bspline;
  void traverse(VORNCurveCallback2D* callback) const override { callback->doCallback(spline_); }

 private:
  VORNBSplineDef2D spline_;
};
using VORNBSCurve2DHandle = std::shared_ptr<VORNBSCurve2D>;

// A base curve under a map, which takes the base's parameter to this curve's own.
template <int N>
class VORN_EXPORT VORNCurve : public std::enable_shared_from_this<VORNCurve<N>> {
 public:
  using Base = std::shared_ptr<VORNBaseCurve<N>>;
  VORNCurve(Base base, const Gk_LinMap& map) : base_(std::move(base)), map_(map) {}
  // Null for a null base.
  static std::shared_ptr<VORNCurve> Create(Base base, const Gk_LinMap& map = {}) {
    return base ? std::make_shared<VORNCurve>(std::move(base), map) : nullptr;
  }
  std::shared_ptr<VORNCurve> Copy() const { return Create(base_->clone(), map_); }

  const Base& getBase() const { return base_; }
  const Gk_LinMap& getMap() const { return map_; }
  VORNPoint<N> eval(double t) const { return base_->eval(map_.inverse()(t)); }
  Gk_Domain getDomain() const;
  // With this curve's own parameter.
  VORNBSplineDef<N> bspline() const;
  void traverse(VORNCurveCallback<N>* callback) const;
  // Names this object, which must outlive the identifier's use, to a VORNGkGeometryExporter.
  VORNIdentifier GetIdentifier(VORNGeometryExporter* exporter) const;

 private:
  Base base_;
  Gk_LinMap map_;
};
using VORNCurve2D = VORNCurve<2>;
using VORNCurve3D = VORNCurve<3>;
using VORNCurve2DHandle = std::shared_ptr<VORNCurve2D>;
using VORNCurve3DHandle = std::shared_ptr<VORNCurve3D>;
using VORNPoint3DHandle = std::shared_ptr<VORNPoint3D>;
