// Neutral B-splines and the operations on them. Periodic ones are stored unwrapped, so that there are
// always sum(multiplicities) - degree - 1 control points.
#pragma once

#include <optional>
#include <vector>

#include "vorn/export.h"
#include "vorn/math.h"

// The knots of one parameter.
class VORN_EXPORT Gk_Partition {
 public:
  explicit Gk_Partition(int degree = 0, double tolerance = Gk_Def::FuzzKnot)
      : degree_(degree), tolerance_(tolerance) {}
  // The knots are taken as they are, however close.
  Gk_Partition(int degree, std::vector<double> values, std::vector<int> multiplicities);

  // A knot within the tolerance of a known one adds to its multiplicity.
  void insert(double knot, int multiplicity);

  int degree() const { return degree_; }
  const std::vector<double>& values() const { return values_; }
  const std::vector<int>& multiplicities() const { return multiplicities_; }
  // With `expanded`, each knot as often as its multiplicity says.
  std::vector<double> knotList(bool expanded) const;
  int controlPointCount() const;
  bool isValid() const;
  bool isClampedEnds() const;
  Gk_Domain domain() const;

  // Moves every knot to its image; a reversing map turns the list round.
  void map(const Gk_LinMap& map);
  void reparametrize(const Gk_Domain& to) { map(domain().mapTo(to)); }

 private:
  int degree_;
  double tolerance_ = Gk_Def::FuzzKnot;
  std::vector<double> values_;
  std::vector<int> multiplicities_;
};

using VORNPolygonWeight2D = std::vector<VORNWeightPoint2D>;
using VORNPolygonWeight3D = std::vector<VORNWeightPoint3D>;
using VORNPolygonNetWeight3D = std::vector<VORNPolygonWeight3D>;  // [u][v]

// Empty by default. Operations that compute throw Gk_Exception unless it is valid.
template <int N>
class VORN_EXPORT VORNBSplineDef {
 public:
  using Polygon = std::vector<VORNWeightPoint<N>>;

  VORNBSplineDef() = default;
  VORNBSplineDef(Gk_Partition knots, Polygon controlPoints, bool periodic)
      : knots_(std::move(knots)), points_(std::move(controlPoints)), periodic_(periodic) {}

  const Gk_Partition& knots() const { return knots_; }
  const Polygon& controlPoints() const { return points_; }
  int degree() const { return knots_.degree(); }
  Gk_Domain domain() const { return knots_.domain(); }
  bool isPeriodic() const { return periodic_; }
  void setPeriodicFlag(bool periodic) { periodic_ = periodic; }
  bool isRational() const;
  bool isValid() const { return knots_.isValid() && knots_.controlPointCount() == std::ssize(points_); }

  // The point and its first `order` derivatives.
  std::vector<VORNPoint<N>> derivatives(double t, int order) const;
  VORNPoint<N> eval(double t) const { return derivatives(t, 0)[0]; }

  // new(t) = old(map(t)).
  void apply(const Gk_LinMap& map);
  void apply(const VORNMorph<N>& morph);
  // Over the same domain.
  void reverse() { apply(Gk_LinMap{-1, domain().low + domain().high}); }
  void reparametrize(const Gk_Domain& to) { knots_.reparametrize(to); }

 private:
  Gk_Partition knots_;
  Polygon points_;
  bool periodic_ = false;
};
using VORNBSplineDef2D = VORNBSplineDef<2>;
using VORNBSplineDef3D = VORNBSplineDef<3>;
using VORNBSpline2D = VORNBSplineDef2D;

// Which sides of a net, at the ends of one parameter, are collapsed to a point.
enum class Gk_PoleState { None = 0, Start = 1, End = 2, Both = 3, Unknown = 4 };

class VORN_EXPORT VORNBSplineNetDef3D {
 public:
  VORNBSplineNetDef3D() = default;
  VORNBSplineNetDef3D(Gk_Partition uKnots, Gk_Partition vKnots, VORNPolygonNetWeight3D net, bool uPeriodic,
                      bool vPeriodic)
      : knots_{std::move(uKnots), std::move(vKnots)}, net_(std::move(net)), periodic_{uPeriodic, vPeriodic} {}

  const Gk_Partition& uKnots() const { return knots_[0]; }
  const Gk_Partition& vKnots() const { return knots_[1]; }
  int uDegree() const { return knots_[0].degree(); }
  int vDegree() const { return knots_[1].degree(); }
  int uSize() const { return static_cast<int>(net_.size()); }
  int vSize() const { return net_.empty() ? 0 : static_cast<int>(net_[0].size()); }
  bool isUPeriodic() const { return periodic_[0]; }
  bool isVPeriodic() const { return periodic_[1]; }
  bool isUClampedEnds() const { return knots_[0].isClampedEnds(); }
  bool isVClampedEnds() const { return knots_[1].isClampedEnds(); }
  const VORNPolygonNetWeight3D& controlPoints() const { return net_; }
  const VORNWeightPoint3D& controlPoint(int i, int j) const { return net_[i][j]; }
  bool isRational() const;
  bool isValid() const;
  Gk_Span span() const { return {knots_[0].domain(), knots_[1].domain()}; }
  VORNPoint3D eval(const VORNPoint2D& uv) const;

  Gk_PoleState uPole() const { return poles_[0]; }
  Gk_PoleState vPole() const { return poles_[1]; }
  // Finds the sides whose control points lie within the tolerance of one point, and with `snap` puts them on
  // it.
  void setPoles(bool snap, double tolerance);

  // new(p) = old(map(p)), for a map that keeps the parameters apart or swaps them.
  void apply(const Gk_BiLinMap& map);
  void apply(const VORNMorph3D& morph);
  void reparametrize(const Gk_Span& to) {
    knots_[0].reparametrize(to.u);
    knots_[1].reparametrize(to.v);
  }
  void transpose();

 private:
  std::array<Gk_Partition, 2> knots_;
  VORNPolygonNetWeight3D net_;
  std::array<bool, 2> periodic_{};
  std::array<Gk_PoleState, 2> poles_{Gk_PoleState::Unknown, Gk_PoleState::Unknown};
};

template <int N>
class VORN_EXPORT VORNBSplineSplitUtil {
 public:
  explicit VORNBSplineSplitUtil(const VORNBSplineDef<N>& spline) : spline_(spline) {}
  // Clamped, with the same parameters.
  VORNBSplineDef<N> subset(const Gk_Domain& domain) const;

 private:
  const VORNBSplineDef<N>& spline_;
};
using VORNBSplineSplitUtilWeight2D = VORNBSplineSplitUtil<2>;
using VORNBSplineSplitUtilWeight3D = VORNBSplineSplitUtil<3>;

class VORN_EXPORT VORNBSplineMergeUtil2D {
 public:
  VORNBSplineMergeUtil2D(const VORNBSplineDef2D& first, const VORNBSplineDef2D& second)
      : first_(first), second_(second) {}
  // Joined at whichever ends meet, running as the first does; empty when none meet.
  VORNBSplineDef2D merge(double tolerance) const;

 private:
  const VORNBSplineDef2D &first_, &second_;
};

// Removes discontinuities in place. The shape is kept: a corner is rounded over a minute stretch.
class VORN_EXPORT VORNBSplineDiscUtil3D {
 public:
  VORNBSplineDiscUtil3D(VORNBSplineDef3D& spline, double tolerance)
      : spline_(spline), tolerance_(tolerance) {}
  // Straightens the breaks that a move of one control point within the tolerance mends.
  void makeG1KnotRemoval();
  // The same, and rounds the others.
  void makeG1();
  // Clamps an open curve, and cuts multiplicities that are too high.
  void fixKnotsMuliplicityAtEnds();

 private:
  VORNBSplineDef3D& spline_;
  double tolerance_;
};

class VORN_EXPORT Gk_BSplNetDiscUtil {
 public:
  Gk_BSplNetDiscUtil(VORNBSplineNetDef3D& net, double tolerance) : net_(net), tolerance_(tolerance) {}
  void makeG1();
  // Cuts multiplicities that are too high, joining the patches on either side.
  void makeG0KnotRemoval();

 private:
  VORNBSplineNetDef3D& net_;
  double tolerance_;
};

// Both spread runs of coincident control points, which leave the shape without a tangent, by the tolerance.
struct VORN_EXPORT Gk_SplineUtil {
  static void correctCrvCoincidentVertices(VORNBSplineDef3D& spline, double tolerance);
  static void correctSrfCoincidentVertices(VORNBSplineNetDef3D& net, double tolerance);
};
