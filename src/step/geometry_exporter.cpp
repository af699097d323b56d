/*
 * Reshapes Open CASCADE's curves and surfaces into kinds that the framework knows, and answers its
 * questions about them. The constructors of NeutralCurve and NeutralSurface do the reshaping: they
 * convert to splines, recognise a torus in a spun circle and settle which part of a self-crossing
 * torus a face uses. GeometryExporter afterwards only reads these objects through the pointer in
 * an identifier. Profiles and base surfaces are handed out as pointers into their surface, which
 * therefore has to outlive their identifiers.
 */
#include "geometry_exporter.h"

#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_SweptSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "answers.h"

namespace step {
namespace {

using Id = VORNIdentifier;
constexpr double coincidence = 1e-6;  // millimetres

// One infinite end is enough to lose the whole range. describeRevolution recognises the default
// range by its zero length and looks for a better one.
Gk_Domain finite(double first, double last) {
  return Precision::IsInfinite(first) || Precision::IsInfinite(last) ? Gk_Domain() : Gk_Domain(first, last);
}

// Takes four points from each edge: on a range from 0 to 10, those at 0, 3, 7 and 10. Corners turn
// up more than once, which does not matter to the callers. Edges without a curve in space, such as
// degenerate ones, add nothing, so the result can be empty.
std::vector<gp_Pnt> boundaryPoints(const TopoDS_Face& face) {
  std::vector<gp_Pnt> points;
  for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) {
    Gk_Domain range;
    if (const Handle(Geom_Curve) curve =
            BRep_Tool::Curve(TopoDS::Edge(edge.Current()), range.low, range.high))
      for (double fraction : {0.0, 0.3, 0.7, 1.0}) points.push_back(curve->Value(range.locate(fraction)));
  }
  return points;
}

// Open CASCADE forgets which of the two parts of a self-crossing torus a file selects.
bool liesOnLemon(const gp_Torus& torus, const TopoDS_Face& face) {
  // In the half plane through the axis, the apple lies on a circle centred at +major and the lemon
  // on one centred at -major. With radii 3 and 5, a point at radius 2 and height 0 misses the
  // lemon's circle by 0 and the apple's by 4. Points on the axis fit both equally and do not sway
  // the sums.
  double offApple = 0, offLemon = 0;
  for (const gp_Pnt& p : boundaryPoints(face)) {
    const double height = gp_Vec(torus.Location(), p).Dot(torus.Axis().Direction());
    const double radius = gp_Lin(torus.Axis()).Distance(p);
    offApple += std::abs(std::hypot(radius - torus.MajorRadius(), height) - torus.MinorRadius());
    offLemon += std::abs(std::hypot(radius + torus.MajorRadius(), height) - torus.MinorRadius());
  }
  // A tie, as for a face without boundary points, counts as an apple.
  return offLemon < offApple;
}

// Writers disagree on a lemon's normal, but not on the way that loops run: whether they leave the face to
// their left, seen from outside. Nothing for a face without a boundary.
std::optional<bool> facesOutOfLemon(const gp_Torus& torus, const TopoDS_Face& face) {
  // Adds up the signed area that the loops enclose when angle about the axis is plotted against
  // height. With radii 3 and 5 the poles are at height 4 and -4. One anticlockwise turn at height
  // 1 gives 2 pi * 4 - 2 pi * 1, which is positive: the face is the cap above it and faces
  // outwards. Where the loops do not wind round the axis in total, the pole drops out of the sum.
  constexpr int steps = 16;
  gp_Trsf toLocal;
  // In the torus's own frame the axis is Z, so heights and angles can be read straight from the
  // coordinates.
  toLocal.SetTransformation(torus.Position());
  double sweptHeight = 0, turned = 0, heights = 0;
  for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) {
    Gk_Domain range;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edge.Current()), range.low, range.high);
    // Walks the edge the way the loop does. The explorer includes the face's own orientation in
    // that of the edge, so the answer is for the face as it is oriented.
    if (edge.Current().Orientation() == TopAbs_REVERSED) std::swap(range.low, range.high);
    for (int i = 0; curve && i < steps; ++i) {
      const gp_Pnt a = curve->Value(range.locate(1.0 * i / steps)).Transformed(toLocal);
      const gp_Pnt b = curve->Value(range.locate((i + 1.0) / steps)).Transformed(toLocal);
      // The signed angle from a to b about the axis. It needs no care where a full turn ends, as
      // long as one step stays below half a turn. Along a meridian it is zero.
      const double turn = std::atan2(a.X() * b.Y() - a.Y() * b.X(), a.X() * b.X() + a.Y() * b.Y());
      sweptHeight += turn * (a.Z() + b.Z()) / 2;
      turned += turn;
      heights += a.Z();
    }
  }
  // Heights count from the nearer pole, which is the one that the face may close over.
  const double pole = std::sqrt(std::pow(torus.MinorRadius(), 2) - std::pow(torus.MajorRadius(), 2));
  // The sign of the summed heights picks the upper or the lower pole.
  const double area = turned * std::copysign(pole, heights) - sweptHeight;
  return std::abs(area) > coincidence ? std::optional(area > 0) : std::nullopt;
}

// The torus that a circle sweeps about an axis in its plane, which is how writers give one that crosses
// itself.
Handle(Geom_ToroidalSurface) torusOf(const gp_Circ& circle, const gp_Ax1& axis) {
  // The foot of the circle's centre on the axis becomes the centre of the torus, and their
  // distance its major radius.
  const gp_Dir& normal = circle.Axis().Direction();
  const gp_Pnt centre = ElCLib::Value(ElCLib::Parameter(gp_Lin(axis), circle.Location()), gp_Lin(axis));
  gp_Vec outwards(centre, circle.Location());
  // How far the axis is from lying in the circle's plane, in millimetres: by its tilt, measured at
  // the circle's rim, or by its distance from the plane. Both are zero for an exact torus.
  const double miss =
      std::max(std::abs(normal.Dot(axis.Direction())) * circle.Radius(), std::abs(outwards.Dot(normal)));
  if (miss > coincidence) {
    // Spun as it is, a circle that slips past the axis would join the apple and the lemon in one surface.
    constexpr double nearMiss = 5e-3;
    // A near miss is only put right where the circle reaches over the axis; otherwise the surface
    // stays a revolution. A centre within 0.01 of the axis is moved onto it, so a circle of radius
    // 5 that is 0.004 off becomes a torus with major radius 0.
    if (miss > nearMiss || outwards.Magnitude() >= circle.Radius()) return nullptr;
    if (outwards.Magnitude() < 2 * nearMiss) outwards = {};
  }
  // With its centre on the axis the circle gives no outward direction. The cross product then
  // supplies one that lies in the circle's plane and is square to the axis.
  const gp_Dir x = outwards.Magnitude() > coincidence ? gp_Dir(outwards) : axis.Direction() ^ normal;
  return new Geom_ToroidalSurface(gp_Ax3(centre, axis.Direction(), x), outwards.Magnitude(), circle.Radius());
}

// The piece of an endless line that a face uses when it is spun, going by the heights and radii of its
// boundary.
Gk_Domain usedPiece(const gp_Lin& line, const gp_Ax1& axis, const TopoDS_Face& face) {
  // Height gained along the axis per unit of the line's parameter. It is zero for a line square to
  // the axis, whose points can only be told apart by their radius.
  const double climb = line.Direction().Dot(axis.Direction());
  const gp_Vec offset(axis.Location(), line.Location());
  const double waist = -offset.Dot(line.Direction());
  std::vector<double> parameters;
  for (const gp_Pnt& p : boundaryPoints(face)) {
    const double radius = gp_Lin(axis).Distance(p), least = gp_Lin(axis).Distance(ElCLib::Value(waist, line));
    // A line with a climb of 0.5 reaches a point 3 higher than its origin at parameter 6. A flat
    // line that passes the axis at distance 3 reaches radius 5 at 4 beyond its waist; the side
    // beyond the waist is the one taken. The max keeps rounding from putting a negative number
    // under the root.
    parameters.push_back(std::abs(climb) > coincidence
                             ? gp_Vec(line.Location(), p).Dot(axis.Direction()) / climb
                             : waist + std::sqrt(std::max(radius * radius - least * least, 0.0)));
  }
  if (parameters.empty()) return {};
  const auto [low, high] = std::ranges::minmax(parameters);
  // Widens the piece at both ends, so that the boundary does not lie on its very edge: 0 to 10
  // becomes -0.5 to 10.5.
  constexpr double margin = 0.05;
  return {low - margin * (high - low), high + margin * (high - low)};
}

Gk_Partition partitionOf(int degree, const TColStd_Array1OfReal& knots,
                         const TColStd_Array1OfInteger& multiplicities) {
  return {degree, {knots.begin(), knots.end()}, {multiplicities.begin(), multiplicities.end()}};
}

template <class Frame>
VORNPlacement placementOf(const Frame& frame, double axisSign = 1) {
  return {toNeutral(frame.Location().XYZ()), toNeutral(frame.XDirection().XYZ()),
          toNeutral(frame.Direction().XYZ()) * axisSign};
}

// Holds no state: each answer is found through the identifier alone, and one that leads to no
// entity gives a failure. Callers ask for the type first, since a request for the data of another
// kind fails too.
class GeometryExporter : public VORNGeometryExporter {
 public:
  VORNResult GetCartesianPointData(const Id& id, VORNPoint3D& point) override {
    const auto* found = entityOf<VORNPoint3D>(id, VORNGeometryTypePoint);
    return found ? give(point, *found) : failed;
  }

  VORNResult GetCurveType(const Id& id, VORN3DCurveType& type) override {
    if (!curve(id)) return failed;
    switch (GeomAdaptor_Curve(curve(id)->curve).GetType()) {
      case GeomAbs_Line: return give(type, VORN3DCurveType::Line);
      case GeomAbs_Circle: return give(type, VORN3DCurveType::Circle);
      case GeomAbs_Ellipse: return give(type, VORN3DCurveType::Ellipse);
      // The constructor of NeutralCurve has made a B-spline of whatever is not listed above, so
      // GetNurbsCurveData can answer for it.
      default: return give(type, VORN3DCurveType::Nurbs);
    }
  }
  VORNResult GetCurveDomain(const Id& id, Gk_Domain& domain) override {
    return curve(id) ? give(domain, curve(id)->domain) : failed;
  }
  VORNResult GetCurveParameterization(const Id& id, Gk_LinMap& map, bool& sense) override {
    if (!curve(id)) return failed;
    map = {};
    return give(sense, true);
  }
  VORNResult GetLinearCurveData(const Id& id, VORNPoint3D& root, VORNPoint3D& direction) override {
    return with(id, GeomAbs_Line, [&](const GeomAdaptor_Curve& c) {
      root = toNeutral(c.Line().Location().XYZ());
      direction = toNeutral(c.Line().Direction().XYZ());
    });
  }
  VORNResult GetCircularCurveData(const Id& id, double& radius, VORNPlacement& placement) override {
    return with(id, GeomAbs_Circle, [&](const GeomAdaptor_Curve& c) {
      radius = c.Circle().Radius();
      placement = placementOf(c.Circle().Position());
    });
  }
  VORNResult GetEllipticalCurveData(const Id& id, double& r1, double& r2, VORNPlacement& placement) override {
    return with(id, GeomAbs_Ellipse, [&](const GeomAdaptor_Curve& c) {
      r1 = c.Ellipse().MajorRadius();
      r2 = c.Ellipse().MinorRadius();
      placement = placementOf(c.Ellipse().Position());
    });
  }
  VORNResult GetNurbsCurveData(const Id& id, VORNBSplineDef3D& data) override {
    return with(id, GeomAbs_BSplineCurve, [&](const GeomAdaptor_Curve& c) {
      // Unwrapping changes the spline in place, and the original may be shared with the body,
      // hence the copy. The periodic flag below is still read from the original, so the importer
      // learns that the curve was closed in this way.
      const auto spline = Handle(Geom_BSplineCurve)::DownCast(c.BSpline()->Copy());
      spline->SetNotPeriodic();  // which unwraps it
      VORNPolygonWeight3D poles;
      for (int i = 1; i <= spline->NbPoles(); ++i)
        poles.emplace_back(toNeutral(spline->Pole(i).XYZ()), spline->Weight(i));
      data = {partitionOf(spline->Degree(), spline->Knots(), spline->Multiplicities()), poles,
              c.IsPeriodic()};
    });
  }

  VORNResult GetSurfaceType(const Id& id, VORNSurfaceType& type) override {
    if (!surface(id)) return failed;
    switch (GeomAdaptor_Surface(surface(id)->surface).GetType()) {
      case GeomAbs_Plane: return give(type, VORNSurfaceType::Plane);
      case GeomAbs_Cylinder: return give(type, VORNSurfaceType::Cylinder);
      case GeomAbs_Cone: return give(type, VORNSurfaceType::Cone);
      case GeomAbs_Sphere: return give(type, VORNSurfaceType::Sphere);
      case GeomAbs_Torus: return give(type, VORNSurfaceType::Torus);
      case GeomAbs_SurfaceOfRevolution: return give(type, VORNSurfaceType::Revolved);
      case GeomAbs_SurfaceOfExtrusion: return give(type, VORNSurfaceType::Extruded);
      case GeomAbs_OffsetSurface: return give(type, VORNSurfaceType::Offset);
      default: return give(type, VORNSurfaceType::Nurbs);
    }
  }
  VORNResult GetSurfaceSpan(const Id& id, Gk_Span& span) override {
    return surface(id) ? give(span, spanOf(*surface(id))) : failed;
  }
  VORNResult GetSurfaceParameterization(const Id& id, Gk_BiLinMap& map, bool& forward) override {
    if (!surface(id)) return failed;
    map = {};
    return give(forward, surface(id)->forward);
  }
  VORNResult GetPlanarSurfaceData(const Id& id, VORNPlacement& placement) override {
    return with(id, GeomAbs_Plane,
                [&](const GeomAdaptor_Surface& s) { placement = placementOf(s.Plane().Position()); });
  }
  VORNResult GetCylindricalSurfaceData(const Id& id, double& radius, VORNPlacement& placement) override {
    return with(id, GeomAbs_Cylinder, [&](const GeomAdaptor_Surface& s) {
      radius = s.Cylinder().Radius();
      placement = placementOf(s.Cylinder().Position(), -1);
    });
  }
  VORNResult GetConicalSurfaceData(const Id& id, double& radius, double& halfAngle,
                                   VORNPlacement& placement) override {
    return with(id, GeomAbs_Cone, [&](const GeomAdaptor_Surface& s) {
      radius = s.Cone().RefRadius();
      // The angle is given without its sign, which goes into the axis instead. A semi-angle of 0.3
      // widens along the axis and has it reversed, one of -0.3 narrows already; either way the
      // cone narrows along the axis handed over.
      halfAngle = std::abs(s.Cone().SemiAngle());
      placement = placementOf(s.Cone().Position(), s.Cone().SemiAngle() > 0 ? -1 : 1);
    });
  }
  VORNResult GetSphericalSurfaceData(const Id& id, double& radius, VORNPlacement& placement) override {
    return with(id, GeomAbs_Sphere, [&](const GeomAdaptor_Surface& s) {
      radius = s.Sphere().Radius();
      placement = placementOf(s.Sphere().Position());
    });
  }
  VORNResult GetToroidalSurfaceData(const Id& id, double& major, double& minor, VORNTorusKind& kind,
                                    VORNPlacement& placement) override {
    return with(id, GeomAbs_Torus, [&](const GeomAdaptor_Surface& s) {
      major = s.Torus().MajorRadius();
      minor = s.Torus().MinorRadius();
      // The lemon flag has to be tested first, because its radii alone would pass for an apple's.
      // Equal radii count as an apple.
      kind = surface(id)->lemon ? VORNTorusKind::Lemon
             : major <= minor   ? VORNTorusKind::Apple
                                : VORNTorusKind::Ordinary;
      placement = placementOf(s.Torus().Position());
    });
  }
  VORNResult GetRevolvedSurfaceData(const Id& id, VORNPoint3D& point, VORNPoint3D& axis,
                                    Id& profile) override {
    return with(id, GeomAbs_SurfaceOfRevolution, [&](const GeomAdaptor_Surface& s) {
      point = toNeutral(s.AxeOfRevolution().Location().XYZ());
      axis = toNeutral(s.AxeOfRevolution().Direction().XYZ());
      profile = {surface(id)->profile.get(), VORNGeometryTypeCurve};
    });
  }
  VORNResult GetExtrudedSurfaceData(const Id& id, VORNPoint3D& direction, Id& profile) override {
    return with(id, GeomAbs_SurfaceOfExtrusion, [&](const GeomAdaptor_Surface& s) {
      direction = toNeutral(s.Direction().XYZ());
      profile = {surface(id)->profile.get(), VORNGeometryTypeCurve};
    });
  }
  VORNResult GetOffsetSurfaceData(const Id& id, double& distance, Id& base) override {
    return with(id, GeomAbs_OffsetSurface, [&](const GeomAdaptor_Surface& s) {
      distance = s.OffsetValue();
      base = {surface(id)->base.get(), VORNGeometryTypeSurface};
    });
  }
  VORNResult GetNurbsSurfaceData(const Id& id, VORNBSplineNetDef3D& data) override {
    return with(id, GeomAbs_BSplineSurface, [&](const GeomAdaptor_Surface& s) {
      const auto spline = Handle(Geom_BSplineSurface)::DownCast(s.BSpline()->Copy());
      spline->SetUNotPeriodic();
      spline->SetVNotPeriodic();
      // Sized after the unwrapping, which can add poles.
      VORNPolygonNetWeight3D net(spline->NbUPoles());
      for (int i = 1; i <= spline->NbUPoles(); ++i)
        for (int j = 1; j <= spline->NbVPoles(); ++j)
          net[i - 1].emplace_back(toNeutral(spline->Pole(i, j).XYZ()),
                                  spline->Weights() ? spline->Weight(i, j) : 1);
      data = {partitionOf(spline->UDegree(), spline->UKnots(), spline->UMultiplicities()),
              partitionOf(spline->VDegree(), spline->VKnots(), spline->VMultiplicities()), std::move(net),
              s.IsUPeriodic(), s.IsVPeriodic()};
    });
  }

 private:
  static constexpr VORNResult failed = VORNResult::Failure;
  static const NeutralCurve* curve(const Id& id) { return entityOf<NeutralCurve>(id, VORNGeometryTypeCurve); }
  static const NeutralSurface* surface(const Id& id) {
    return entityOf<NeutralSurface>(id, VORNGeometryTypeSurface);
  }

  // Reads only when the kind matches, so a question about the wrong kind fails and leaves the
  // caller's variables untouched.
  template <class Adaptor, class Kind, class Read>
  static VORNResult readIf(const Adaptor& shape, Kind kind, const Read& read) {
    if (shape.GetType() == kind) read(shape);
    return VORNResult::Of(shape.GetType() == kind);
  }
  // The type of the kind, curve or surface, selects between this overload and the next.
  template <class Read>
  static VORNResult with(const Id& id, GeomAbs_CurveType kind, const Read& read) {
    return curve(id) ? readIf(GeomAdaptor_Curve(curve(id)->curve), kind, read) : failed;
  }
  template <class Read>
  static VORNResult with(const Id& id, GeomAbs_SurfaceType kind, const Read& read) {
    return surface(id) ? readIf(GeomAdaptor_Surface(surface(id)->surface), kind, read) : failed;
  }
};

void describeRevolution(NeutralSurface& neutral, const gp_Ax1& axis, const TopoDS_Face& face) {
  // Open CASCADE has the angle first, an importer the profile.
  neutral.forward = false;
  const GeomAdaptor_Curve profile(neutral.profile->curve);
  // Only an endless line arrives here without a range. The face's boundary shows which part of it
  // is in use.
  if (profile.GetType() == GeomAbs_Line && neutral.profile->domain.length() == 0)
    neutral.profile->domain = usedPiece(profile.Line(), axis, face);
  if (profile.GetType() != GeomAbs_Circle) return;
  const Handle(Geom_ToroidalSurface) torus = torusOf(profile.Circle(), axis);
  if (!torus) return;
  // From here on the surface answers as a torus, no longer as a revolution. The constructor tests
  // for a lemon after this for that reason.
  neutral.surface = torus;
  // The tube of a torus is walked from X towards its axis, about minus Y. A profile circle that
  // runs the same way gives the torus the same normal as the spun surface; one that runs the other
  // way gives the opposite normal.
  neutral.forward = profile.Circle().Axis().Direction().Dot(torus->Position().YDirection()) < 0;
}

}  // namespace

// The adaptor sees through trimmed curves to the curve beneath, while first and last keep the
// range in use.
NeutralCurve::NeutralCurve(const Handle(Geom_Curve) & given, double first, double last)
    : curve(GeomAdaptor_Curve(given).Curve()), domain(finite(first, last)) {
  const GeomAbs_CurveType type = GeomAdaptor_Curve(curve).GetType();
  if (type == GeomAbs_Line || type == GeomAbs_Circle || type == GeomAbs_Ellipse ||
      type == GeomAbs_BSplineCurve)
    return;
  // Trimmed first, so that the spline covers only the range in use. The domain is read back from
  // the spline because its parameters need not be those of the original curve.
  curve = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last));
  domain = {curve->FirstParameter(), curve->LastParameter()};
}

NeutralSurface::NeutralSurface(const Handle(Geom_Surface) & given, const TopoDS_Face& face)
    : surface(GeomAdaptor_Surface(given).Surface()) {
  if (const auto swept = Handle(Geom_SweptSurface)::DownCast(surface)) {
    const Handle(Geom_Curve) curve = swept->BasisCurve();
    // The range is that of the whole basis curve: a full turn for a circle, and none for an
    // endless line until describeRevolution finds one.
    profile = std::make_unique<NeutralCurve>(curve, curve->FirstParameter(), curve->LastParameter());
    if (const auto spun = Handle(Geom_SurfaceOfRevolution)::DownCast(surface))
      describeRevolution(*this, spun->Axis(), face);
  } else if (const auto offset = Handle(Geom_OffsetSurface)::DownCast(surface)) {
    base = std::make_unique<NeutralSurface>(offset->BasisSurface(), face);
  } else if (GeomAdaptor_Surface(surface).GetType() == GeomAbs_BezierSurface) {
    surface = GeomConvert::SurfaceToBSplineSurface(surface);
  } else if (const auto analytic = Handle(Geom_ElementarySurface)::DownCast(surface)) {
    // A left-handed frame turns the normal round. placementOf passes on only the origin, X and the
    // axis, so the handedness would be lost without this flag.
    forward = analytic->Position().Direct();
  }

  // Read anew from the member, since a spun circle may have become a torus above. With equal radii
  // the lemon shrinks to a point, so the major radius has to be truly smaller.
  const auto torus = Handle(Geom_ToroidalSurface)::DownCast(surface);
  lemon = torus && torus->MajorRadius() < torus->MinorRadius() && liesOnLemon(torus->Torus(), face);
  if (!lemon) return;
  // The loops speak for the oriented face, the flag for its surface. A reversed face that looks
  // outwards therefore has a surface normal that points inwards, and forward becomes false.
  const std::optional<bool> outwards = facesOutOfLemon(torus->Torus(), face);
  // Beyond the axis, the normal of a whole torus points into its tube.
  forward = outwards ? *outwards == (face.Orientation() != TopAbs_REVERSED) : !forward;
}

Gk_Span spanOf(const NeutralSurface& neutral) {
  // An offset surface has the parameters of its base, however deeply offsets are nested.
  if (neutral.base) return spanOf(*neutral.base);
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  neutral.surface->Bounds(u0, u1, v0, v1);
  switch (const GeomAdaptor_Surface surface(neutral.surface); surface.GetType()) {
    // Profile first and angle second, the other way round than Open CASCADE has them.
    case GeomAbs_SurfaceOfRevolution: return {neutral.profile->domain, finite(u0, u1)};
    case GeomAbs_Torus: {
      // The tube angle at which the surface meets its axis, counted from the equator. Radii 3 and
      // 5 give about 2.21 either side for an apple and 0.93 for a lemon. An ordinary torus of 8
      // and 5 has a ratio of -1.6, which is raised to -1 and yields the full tube, -pi to pi.
      const double ratio = surface.Torus().MajorRadius() / surface.Torus().MinorRadius();
      const double pole = std::acos(std::max(neutral.lemon ? ratio : -ratio, -1.0));
      return {finite(u0, u1), {-pole, pole}};
    }
    default: return {finite(u0, u1), finite(v0, v1)};
  }
}

std::unique_ptr<VORNGeometryExporter> makeGeometryExporter() { return std::make_unique<GeometryExporter>(); }

}  // namespace step
