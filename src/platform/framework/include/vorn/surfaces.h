// Neutral surfaces. docs/platform.md gives the parametrisation of each definition.
#pragma once

#include "vorn/curves.h"
#include "vorn/export.h"

enum class Gk_SurfaceType3 {
  Approximated = 0,
  Plane = 1,
  Cylinder = 2,
  Cone = 3,
  Sphere = 4,
  Torus = 6,
  Spun = 7,
  Offset = 8,
  Swept = 9,
  BSpline = 10,
  Blend = 11,
};

class Gk_BaseSurface3;
class Gk_Surface3;
using Gk_BaseSurface3Handle = std::shared_ptr<Gk_BaseSurface3>;
using Gk_Surface3Handle = std::shared_ptr<Gk_Surface3>;

struct VORN_EXPORT Gk_Plane3Def {
  VORNPoint3D origin, uAxis, vAxis;

  VORNPoint3D normal() const { return VORNPoint3D::VectorProduct(uAxis, vAxis).Normalize(); }
};

// u runs along the slant, against the base's normal; v runs round.
struct Gk_Cone3Def {
  VORNEllipseDef3D base;
  double cosine = 1, sine = 0, scale = 1;
  bool isCylinder = false;
};

struct Gk_Ellipsoid3Def {
  VORNPoint3D center, xAxis, yAxis, zAxis;
};

struct VORN_EXPORT Gk_Torus3Def {
  enum class Type { Ordinary = 0, Lemon = 1, Apple = 2 };

  Gk_Torus3Def() = default;
  // A lemon (`outer` false) keeps its major axis negated.
  Gk_Torus3Def(const VORNPoint3D& center, const VORNPoint3D& axis, const VORNPoint3D& majorAxis,
               double minorRadius, bool outer)
      : center(center),
        axis(axis),
        majorAxis(outer ? majorAxis : -majorAxis),
        minorRadius(minorRadius),
        outer(outer) {}
  Type type() const {
    return !outer ? Type::Lemon : majorAxis.Length() <= minorRadius ? Type::Apple : Type::Ordinary;
  }

  VORNPoint3D center, axis, majorAxis;
  double minorRadius = 0;
  bool outer = true;
};

using Gk_BSSurface3Def = VORNBSplineNetDef3D;

struct Gk_OffsetSurface3Def {
  Gk_Surface3Handle referenceSurface;
  double distance = 0;
};

struct Gk_SpunSurface3Def {
  VORNCurve3DHandle revolvedCurve;
  VORNPoint3D axisPoint, axisDirection;
  Gk_Domain spinCurveDomain;
};

struct Gk_SweptSurface3Def {
  VORNCurve3DHandle sweptCurve;
  VORNPoint3D direction;  // not normalised
};

struct VORNConstRadiusRBBlendDef {
  Gk_Surface3Handle support1, support2;
  VORNCurve3DHandle spine;
  std::array<double, 2> radii{};
};

// A side of the parameter range, from `start` to `end`, that is one point in space.
struct Gk_SurfacePole {
  VORNPoint3D point;
  VORNPoint2D start, end;
};

// The derivatives of a surface: (i, j) is of order i in u and j in v.
class VORN_EXPORT Gk_Flat3 {
 public:
  explicit Gk_Flat3(int size) : size_(size), values_(size * size) {}
  int uSize() const { return size_; }
  VORNPoint3D& operator()(int i, int j) { return values_[i + j * size_]; }

 private:
  int size_;
  std::vector<VORNPoint3D> values_;
};

// How a surface was approximated. Where that moved its parameters, pcurves have to follow.
class VORN_EXPORT Gk_SurfApproxInfo {
 public:
  enum class PCurveState { Kept = 0, Lost = 1, ToCorrect = 2 };

  explicit Gk_SurfApproxInfo(PCurveState state, const Gk_BiLinMap& correction = {})
      : state_(state), correction_(correction) {}
  PCurveState getPCurveState() const { return state_; }
  void correctPoint(VORNWeightPoint2D& p) const { p = {correction_.apply(p.GetCoords()), p.GetWeight()}; }

 private:
  PCurveState state_;
  Gk_BiLinMap correction_;
};
using Gk_SurfApproxInfoHandle = std::shared_ptr<Gk_SurfApproxInfo>;

// Receives the definition of a surface that it traverses. Definitions it has no use for are ignored.
class VORN_EXPORT Gk_SurfaceCallback3 {
 public:
  explicit Gk_SurfaceCallback3(const Gk_Span& span = {}, double tolerance = Gk_Def::FuzzPos,
                               const VORNMorph3D& morph = {})
      : span_(span), tolerance_(tolerance), morph_(morph) {}
  virtual ~Gk_SurfaceCallback3() = default;

  virtual void doCallback(const VORNConstRadiusRBBlendDef&, bool /*isForward*/) {}
  virtual void doCallback(const Gk_OffsetSurface3Def&, bool) {}
  virtual void doCallback(const Gk_SweptSurface3Def&, bool) {}
  virtual void doCallback(const Gk_SpunSurface3Def&, bool) {}
  virtual void doCallback(const Gk_Torus3Def&, bool) {}
  virtual void doCallback(const Gk_Cone3Def&, bool) {}
  virtual void doCallback(const Gk_Ellipsoid3Def&, bool) {}
  virtual void doCallback(const Gk_BSSurface3Def&, bool) {}
  virtual void doCallback(const Gk_Plane3Def&, bool) {}
  virtual void doDefaultCallback(const Gk_BaseSurface3*) {}

  // Takes the definition's parameters to those of the surface traversed.
  Gk_BiLinMap& getMap() { return map_; }
  const VORNMorph3D& getMorph() const { return morph_; }
  bool getSense() const { return sense_; }
  void setSense(bool sense) { sense_ = sense; }

 protected:
  Gk_Span span_;
  double tolerance_;
  VORNMorph3D morph_;
  Gk_BiLinMap map_;
  bool sense_ = true;
};

class VORN_EXPORT Gk_BaseSurface3 {
 public:
  virtual ~Gk_BaseSurface3() = default;

  virtual Gk_BaseSurface3Handle clone() const = 0;
  virtual Gk_SurfaceType3 GetGkSurfaceType3() const = 0;
  virtual bool isAnalytic() const = 0;
  virtual VORNPoint3D eval(const VORNPoint2D& uv, Gk_Flat3* derivatives = nullptr) const = 0;
  virtual VORNPoint2D invert(const VORNPoint3D& p, Gk_Flat3* derivatives = nullptr) const = 0;
  // [0, 0] for an open direction.
  virtual Gk_Domain uPrincipalRange() const = 0;
  virtual Gk_Domain vPrincipalRange() const = 0;
  virtual VORNBSplineNetDef3D bspline(const Gk_Span& span) const = 0;
  // Over the span that the surface stands for.
  virtual VORNBSplineNetDef3D bspline() const = 0;
  virtual VORNResult GetBoundingBox(const Gk_Span& span, VORNBox3D& box) const = 0;
  virtual void apply(const VORNMorph3D& morph) = 0;
  virtual void traverse(Gk_SurfaceCallback3* callback) const = 0;
  virtual std::vector<Gk_SurfacePole> getPoles() const = 0;
  virtual std::uint64_t GetPersistentIdentifier() const = 0;
  virtual Gk_Span GetSpan() const = 0;
  virtual Gk_Span getSpanForAllFaces() const { return GetSpan(); }
};

enum class Gk_SurfaceTplgyClass {
  Open = 1,
  ClosedU = 2,
  ClosedV = 3,
  ClosedUTwoPoles = 4,
  ClosedVTwoPoles = 5,
  ClosedBoth = 6,
};

// A base surface with a sense, under a map that takes the base's parameters to this surface's own.
class VORN_EXPORT Gk_Surface3 : public std::enable_shared_from_this<Gk_Surface3> {
 public:
  Gk_Surface3(Gk_BaseSurface3Handle base, bool sense, const Gk_BiLinMap& map)
      : base_(std::move(base)), sense_(sense), map_(map) {}
  // Null for a null base.
  static Gk_Surface3Handle Create(Gk_BaseSurface3Handle base, bool sense = true,
                                  const Gk_BiLinMap& map = {}) {
    return base ? std::make_shared<Gk_Surface3>(std::move(base), sense, map) : nullptr;
  }
  Gk_Surface3Handle Copy() const { return Create(base_->clone(), sense_, map_); }

  const Gk_BaseSurface3Handle& getBase() const { return base_; }
  bool isForward() const { return sense_; }
  const Gk_BiLinMap& getMap() const { return map_; }
  VORNPoint3D eval(const VORNPoint2D& uv) const { return base_->eval(map_.invert(uv)); }
  Gk_SurfaceTplgyClass getTplgyClass() const;
  // The callback's sense is turned when this surface's is false.
  void traverse(Gk_SurfaceCallback3* callback) const;
  // Names this object, which must outlive the identifier's use, to a VORNGkGeometryExporter.
  VORNIdentifier GetIdentifier(VORNGeometryExporter* exporter) const;

 private:
  Gk_BaseSurface3Handle base_;
  bool sense_;
  Gk_BiLinMap map_;
};
