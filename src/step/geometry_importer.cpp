/*
 * Builds Open CASCADE points, curves, surfaces and pcurves from what a geometry exporter tells
 * about an identifier. The reported type picks a builder, and types without one of their own are
 * asked for as splines. Builders nest: a swept surface imports its profile through `arc`, an
 * offset its base through `surface`, and both fall back to `splineSurface`. Lengths, points and
 * directions go through a few small helpers that apply the scale and its mirror, while `arc` and
 * `surface` settle the orientation afterwards. `surface` also works out the parameter map that a
 * caller hands to `pcurve`.
 */
#include "geometry_importer.h"

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>

#include "answers.h"
#include "degenerate_torus.h"

namespace step {
namespace {

using Id = VORNIdentifier;
constexpr double pi = std::numbers::pi;

// `what` ends the sentence of the message, so it is a bare noun: "the source gives no cone".
void need(VORNResult result, const char* what) {
  if (!result.IsSuccess()) throw std::runtime_error(std::string("the source gives no ") + what);
}

// Views of the partition's own arrays.
TColStd_Array1OfReal knotsOf(const Gk_Partition& knots) {
  // This constructor wraps the memory that starts at the given element and copies nothing. The
  // partition must therefore outlive the array and hold at least one value. Indices run from 1 to
  // the count.
  return {knots.values().front(), 1, countOf(knots.values())};
}
TColStd_Array1OfInteger multiplicitiesOf(const Gk_Partition& knots) {
  return {knots.multiplicities().front(), 1, countOf(knots.multiplicities())};
}

// Open CASCADE, as a reader, does not see the knots under an offset or an extrusion, and where they are many
// it measures the face wrongly, by a fifth in real models. Such a surface is written as a spline itself.
constexpr int mostHiddenKnots = 8;

// Distinct knots count, whatever their multiplicity: 8 still pass, 9 are too many. A curve that is
// no spline casts to null and is not intricate.
bool isIntricate(const Handle(Geom_Curve) & curve) {
  const auto spline = Handle(Geom_BSplineCurve)::DownCast(curve);
  return spline && spline->NbKnots() > mostHiddenKnots;
}

// One crowded direction is enough: 2 by 9 knots is intricate, 8 by 8 is not.
bool isIntricate(const Handle(Geom_Surface) & surface) {
  const auto spline = Handle(Geom_BSplineSurface)::DownCast(surface);
  return spline && std::max(spline->NbUKnots(), spline->NbVKnots()) > mostHiddenKnots;
}

// Cuts a piece, which may run over the seam, out of a closed curve.
void cutRound(Geom_BSplineCurve& curve, const Gk_Domain& piece) {
  // Only a periodic curve can be cut beyond its last knot. At most one turn is kept: on a curve
  // over [0, 1], the piece [0.8, 1.3] is cut as it is, while [0.8, 2] ends at 1.8.
  curve.SetPeriodic();
  curve.Segment(piece.low, std::min(piece.high, piece.low + curve.Period()));
}

}  // namespace

gp_Pnt GeometryImporter::position(const VORNPoint3D& p) const {
  // One test of the length catches a NaN or an infinity in whichever coordinate it sits.
  if (!std::isfinite(p.Length())) throw std::runtime_error("a coordinate is not finite");
  return toOpenCascade(p * scale_);
}

gp_Dir GeometryImporter::direction(const VORNPoint3D& d) const {
  // Written as a negation so that a NaN length is refused too.
  if (!(d.Length() > 0)) throw std::runtime_error("a direction has no length");
  // Going through `position` lets a negative scale reverse the direction as well; the size of the
  // scale drops out, as gp_Dir normalizes. With a scale of -1000, (0, 0, 2) becomes (0, 0, -1).
  return position(d).XYZ();
}

gp_Ax3 GeometryImporter::frame(const VORNPlacement& placement, double axisSign) const {
  // The main axis is d2, the X axis d1, and only the sign of `axisSign` matters. A mirror reverses
  // both, but Y, being their cross product, stays where it was instead of being mirrored. Angles
  // round the axis therefore change sign, which `parametersFromSource` makes up for.
  return {position(placement.origin), direction(placement.d2 * axisSign), direction(placement.d1)};
}

gp_Pnt GeometryImporter::point(const Id& id) const {
  VORNPoint3D p;
  need(source_.GetCartesianPointData(id, p), "point");
  return position(p);
}

Arc GeometryImporter::arc(const Id& id, Gk_Domain domain) const {
  VORN3DCurveType type{};
  Gk_LinMap map;
  bool sense = true;
  need(source_.GetCurveType(id, type), "curve");
  source_.GetCurveParameterization(id, map, sense);
  // An empty domain is left as it is, because the builders below read it as the whole curve.
  if (domain.length() > 0) domain.apply(map);
  Arc made = type == VORN3DCurveType::Line      ? line(id, domain)
             : type == VORN3DCurveType::Circle  ? conic(id, true, domain)
             : type == VORN3DCurveType::Ellipse ? conic(id, false, domain)
                                                : spline(id, domain);
  // Two reversals cancel: a false sense with a reversing map gives a forward arc, and either one
  // alone a backward one.
  made.forward = sense != map.isReversed();
  return made;
}

Arc GeometryImporter::line(const Id& id, const Gk_Domain& domain) const {
  VORNPoint3D root, velocity;
  need(source_.GetLinearCurveData(id, root, velocity), "line");
  // Geom_Line is measured by length, the source's line by multiples of its velocity. With a
  // velocity of length 2 and a scale of 1000, [0, 3] becomes [0, 6000].
  const double speed = length(velocity.Length());
  return {new Geom_Line(position(root), direction(velocity)), domain.low* speed, domain.high* speed};
}

// A mirror turns both axes of a conic round, and so leaves its normal alone.
Arc GeometryImporter::conic(const Id& id, bool isCircle, const Gk_Domain& domain) const {
  double r1 = 0, r2 = 0;
  VORNPlacement placement;
  need(isCircle ? source_.GetCircularCurveData(id, r1, placement)
                : source_.GetEllipticalCurveData(id, r1, r2, placement),
       "conic");
  // The scale enters here and again in `direction`, so its sign cancels for the normal but not for
  // X. Y then turns along with X, and the parameters stay valid under a mirror.
  gp_Ax2 axes = frame(placement, scale_).Ax2();
  Arc made{nullptr, domain.low, domain.length() > 0 ? domain.high : 2 * pi};
  // Geom_Ellipse wants the major radius first. The old Y becomes X, which lies a quarter turn
  // further on, so parameters drop by pi / 2: the point at pi / 2 is now at 0. A circle leaves r2
  // at 0 and does not come here.
  if (r2 > r1) {
    std::swap(r1, r2);
    axes.SetXDirection(axes.YDirection());
    made.first -= pi / 2;
    made.last -= pi / 2;
  }
  if (isCircle)
    made.curve = new Geom_Circle(axes, length(r1));
  else
    made.curve = new Geom_Ellipse(axes, length(r1), length(r2));
  return made;
}

// Only the piece that is used is kept, so that a reader cannot mistake another for it.
Arc GeometryImporter::spline(const Id& id, const Gk_Domain& domain) const {
  VORNBSplineDef3D data;
  need(source_.GetNurbsCurveData(id, data), "spline");
  need(VORNResult::Of(data.isValid()), "valid spline");
  const int count = countOf(data.controlPoints());
  TColgp_Array1OfPnt poles(1, count);
  TColStd_Array1OfReal weights(1, count);
  for (int i = 0; i < count; ++i) {
    poles(i + 1) = position(data.controlPoints()[i].GetCoords());
    weights(i + 1) = data.controlPoints()[i].GetWeight();
  }
  const Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(
      poles, weights, knotsOf(data.knots()), multiplicitiesOf(data.knots()), data.degree());

  constexpr double slack = 1e-7;  // of the whole range
  // Taken before any cutting, from the range in which the curve is defined; with unclamped ends
  // that is less than the range of its knots.
  const Gk_Domain whole(curve->FirstParameter(), curve->LastParameter(), slack * data.domain().length());
  const Gk_Domain piece = domain.length() > 0 ? domain : whole;
  // The poles are already scaled, so the tolerance has to be scaled as well.
  const bool closed =
      data.isPeriodic() || curve->StartPoint().Distance(curve->EndPoint()) <= length(Gk_Def::FuzzReal);
  // Cutting a curve to its own range keeps its shape and gives the end knots full multiplicity, so
  // that it starts and ends on a pole.
  if (!data.knots().isClampedEnds()) curve->Segment(whole.low, whole.high);
  // On a closed curve a piece that sticks out of the range runs over the seam. On an open one it
  // is trimmed to the range: [-0.1, 0.5] of [0, 1] becomes [0, 0.5].
  if (closed && !whole.covers(piece))
    cutRound(*curve, piece);
  else if (!whole.isSame(piece))
    curve->Segment(std::max(piece.low, whole.low), std::min(piece.high, whole.high));
  // The ends are read back from the curve, since the cut may have trimmed the piece that was asked
  // for.
  return {curve.get(), curve->FirstParameter(), curve->LastParameter()};
}

OrientedSurface GeometryImporter::surface(const Id& id) const {
  VORNSurfaceType type{};
  Gk_BiLinMap map;
  bool forward = true;
  need(source_.GetSurfaceType(id, type), "surface");
  source_.GetSurfaceParameterization(id, map, forward);
  OrientedSurface made;
  switch (type) {
    case VORNSurfaceType::Plane:
    case VORNSurfaceType::Cylinder:
    case VORNSurfaceType::Cone:
    case VORNSurfaceType::Sphere: made = {analytic(id, type)}; break;
    case VORNSurfaceType::Torus: made = torus(id); break;
    case VORNSurfaceType::Revolved:
    case VORNSurfaceType::Extruded: made = swept(id, type, map); break;
    case VORNSurfaceType::Offset: made = offset(id, map); break;
    default: made = splineSurface(id, map);
  }
  // The flag and the map are compared, not added up: where both say reversed, the orientation the
  // builder found stands.
  if (map.isForward() != forward) made.forward = !made.forward;
  // This has to follow the switch, as it depends on the class really built: an extrusion may have
  // come back as a spline.
  made.fromSource = parametersFromSource(id, type, map, made.surface);
  return made;
}

// The source's parameters are those of the surface as an importer builds it, taken by `toSource`; Open
// CASCADE's differ from those by the units, and for the angle round an axis by a mirror, which turns it. A
// plane's map gives the lengths of its axes instead.
std::optional<Gk_BiLinMap> GeometryImporter::parametersFromSource(const Id& id, VORNSurfaceType type,
                                                                  const Gk_BiLinMap& toSource,
                                                                  const Handle(Geom_Surface) & made) const {
  const double turn = scale_ < 0 ? -1 : 1, units = std::abs(scale_);
  // Such a map has no inverse, so there is no way back from the source's parameters.
  if (toSource.determinant() == 0) return {};
  if (type == VORNSurfaceType::Plane)
    return Gk_BiLinMap{{units * toSource.uRow.u, 0, 0}, {0, turn * units * toSource.vRow.v, 0}};
  Gk_BiLinMap own;  // from the importer's parameters to Open CASCADE's: the same for a spline
  // Asked before the types, because a swept or offset surface may have been built as a spline.
  if (made->IsKind(STANDARD_TYPE(Geom_BSplineSurface))) {
    own = {};
  } else if (type == VORNSurfaceType::Cylinder) {
    // The angle has no unit, the height has: with a scale of -1000, (0.5, 2) becomes (-0.5, 2000).
    own = {{turn, 0, 0}, {0, units, 0}};
  } else if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(made)) {
    // Its axis is -d2 where it widens along -d2, and its second parameter runs along its side.
    double radius = 0, halfAngle = 0;
    VORNPlacement placement;
    // Asked for again because the surface was built with the absolute half angle, and the sign is
    // needed here.
    need(source_.GetConicalSurfaceData(id, radius, halfAngle, placement), "cone");
    // Has to agree with the choice of axis in `analytic`. Where the axis is d2 instead of -d2,
    // both the angle and the height run the other way.
    const double along = halfAngle > 0 ? 1 : -1;
    // Dividing by the cosine turns a height into a length along the side: at a half angle of 60
    // degrees, a height of 1 is 2 along the side.
    own = {{along * turn, 0, 0}, {0, along * units / std::cos(cone->SemiAngle()), 0}};
  } else if (type == VORNSurfaceType::Sphere || made->IsInstance(STANDARD_TYPE(Geom_ToroidalSurface))) {
    // Both parameters are angles, so no unit enters, and a mirror turns only the one round the
    // axis.
    own = {{turn, 0, 0}, {0, 1, 0}};
  } else {
    // Extrusions, revolutions and offsets that were built as such end here, without a map.
    return {};
  }
  // The inverse acts first: from the source's parameters to the importer's, then on to Open
  // CASCADE's.
  own.compose(toSource.inverse());
  return own;
}

Handle(Geom2d_BSplineCurve) GeometryImporter::pcurve(const Id& id, const Gk_BiLinMap& fromSource) const {
  VORN2DCurveType type{};
  Gk_LinMap map;
  bool sense = true;
  VORNBSplineDef2D data;
  // Unlike the other builders, this one answers with null instead of an exception. A pcurve
  // running against its parameterization is turned down, and so is a scale of 0, which could not
  // be inverted below.
  if (!source_.GetPCurveType(id, type).IsSuccess() || type != VORN2DCurveType::Nurbs ||
      !source_.GetPCurveParameterization(id, map, sense).IsSuccess() || !sense || map.scale == 0 ||
      !source_.GetNurbsPCurveData(id, data).IsSuccess() || !data.isValid())
    return nullptr;
  data.apply(map.inverse());
  const int count = countOf(data.controlPoints());
  TColgp_Array1OfPnt2d poles(1, count);
  TColStd_Array1OfReal weights(1, count);
  for (int i = 0; i < count; ++i) {
    // Moving the poles by an affine map moves the whole spline exactly, with weights and knots
    // unchanged.
    const VORNPoint2D uv = fromSource.apply(data.controlPoints()[i].GetCoords());
    poles(i + 1) = {uv[0], uv[1]};
    weights(i + 1) = data.controlPoints()[i].GetWeight();
  }
  const Handle(Geom2d_BSplineCurve) curve = new Geom2d_BSplineCurve(
      poles, weights, knotsOf(data.knots()), multiplicitiesOf(data.knots()), data.degree());
  if (!data.knots().isClampedEnds()) curve->Segment(data.domain().low, data.domain().high);
  return curve;
}

Handle(Geom_Surface) GeometryImporter::analytic(const Id& id, VORNSurfaceType type) const {
  VORNPlacement placement;
  double radius = 0, halfAngle = 0;
  switch (type) {
    case VORNSurfaceType::Plane:
      need(source_.GetPlanarSurfaceData(id, placement), "plane");
      return new Geom_Plane(frame(placement));
    case VORNSurfaceType::Cylinder:
      need(source_.GetCylindricalSurfaceData(id, radius, placement), "cylinder");
      // The angle is counted round -d2, which is why `parametersFromSource` needs no further sign
      // for a cylinder.
      return new Geom_CylindricalSurface(frame(placement, -1), length(radius));
    case VORNSurfaceType::Cone:
      need(source_.GetConicalSurfaceData(id, radius, halfAngle, placement), "cone");
      // With a positive half angle Open CASCADE's cone widens along its axis, so the sign goes
      // into the axis: 0.3 gives -d2, -0.3 gives d2, both with a half angle of 0.3.
      return new Geom_ConicalSurface(frame(placement, halfAngle > 0 ? -1 : 1), std::abs(halfAngle),
                                     length(radius));
    default:
      need(source_.GetSphericalSurfaceData(id, radius, placement), "sphere");
      return new Geom_SphericalSurface(frame(placement), length(radius));
  }
}

OrientedSurface GeometryImporter::torus(const Id& id) const {
  VORNPlacement placement;
  double major = 0, minor = 0;
  VORNTorusKind kind{};
  need(source_.GetToroidalSurfaceData(id, major, minor, kind, placement), "torus");
  const gp_Ax3 axes = frame(placement);
  // A lemon goes to DegenerateTorus whatever its radii; otherwise only a tube wider than the major
  // radius does, such as major 2 with minor 3.
  if (kind != VORNTorusKind::Lemon && major >= minor)
    return {new Geom_ToroidalSurface(axes, length(major), length(minor))};
  return {new DegenerateTorus(axes, length(major), length(minor), kind != VORNTorusKind::Lemon)};
}

// The cross product of two mirrored derivatives is not mirrored, so a mirror turns the normal of these
// surfaces.
OrientedSurface GeometryImporter::swept(const Id& id, VORNSurfaceType type, const Gk_BiLinMap& map) const {
  VORNPoint3D origin, along;
  Id profile;
  if (type == VORNSurfaceType::Extruded) {
    need(source_.GetExtrudedSurfaceData(id, along, profile), "extrusion");
    const Arc section = arc(profile, {});
    // The same identifier is asked for again, this time as a spline, so the source must be able to
    // give it in that form.
    if (isIntricate(section.curve)) return splineSurface(id, map);
    // A backward section and a mirror cancel: false == false makes the surface forward.
    return {new Geom_SurfaceOfLinearExtrusion(section.curve, direction(along)),
            section.forward == (scale_ > 0)};
  }
  need(source_.GetRevolvedSurfaceData(id, origin, along, profile), "surface of revolution");
  Gk_Span span;
  source_.GetSurfaceSpan(id, span);
  // The source's first parameter runs along the profile, so span.u limits the meridian; if empty,
  // the whole profile is used.
  const Arc meridian = arc(profile, span.u);
  // With the angle as its first parameter, Open CASCADE's normal is the opposite one.
  return {new Geom_SurfaceOfRevolution(meridian.curve, gp_Ax1(position(origin), direction(along * scale_))),
          meridian.forward != (scale_ > 0)};
}

OrientedSurface GeometryImporter::offset(const Id& id, const Gk_BiLinMap& map) const {
  double distance = 0;
  Id baseId;
  need(source_.GetOffsetSurfaceData(id, distance, baseId), "offset surface");
  // The base may itself be an offset or a swept surface. Its orientation matters below, where the
  // distance changes sign if the base's normal is the opposite one: 2 becomes -2.
  const OrientedSurface base = surface(baseId);
  // Readers refuse to offset a spline whose knots allow a crease, however smooth it is.
  if (base.surface->Continuity() == GeomAbs_C0 || isIntricate(base.surface)) return splineSurface(id, map);
  // The last argument skips Open CASCADE's own check for C0 bases, which the test above has
  // already turned away.
  return {new Geom_OffsetSurface(base.surface, length(base.forward ? distance : -distance), true),
          base.forward};
}

OrientedSurface GeometryImporter::splineSurface(const Id& id, const Gk_BiLinMap& map) const {
  VORNBSplineNetDef3D net;
  need(source_.GetNurbsSurfaceData(id, net), "spline surface");
  need(VORNResult::Of(net.isValid()), "valid spline surface");
  net.apply(map);
  TColgp_Array2OfPnt poles(1, net.uSize(), 1, net.vSize());
  TColStd_Array2OfReal weights(1, net.uSize(), 1, net.vSize());
  for (int i = 0; i < net.uSize(); ++i)
    for (int j = 0; j < net.vSize(); ++j) {
      poles(i + 1, j + 1) = position(net.controlPoint(i, j).GetCoords());
      weights(i + 1, j + 1) = net.controlPoint(i, j).GetWeight();
    }
  const Handle(Geom_BSplineSurface) spline = new Geom_BSplineSurface(
      poles, weights, knotsOf(net.uKnots()), knotsOf(net.vKnots()), multiplicitiesOf(net.uKnots()),
      multiplicitiesOf(net.vKnots()), net.uDegree(), net.vDegree());
  // One unclamped direction is enough to cut both to the span; for a clamped one this changes
  // nothing.
  if (const Gk_Span span = net.span(); !net.isUClampedEnds() || !net.isVClampedEnds())
    spline->Segment(span.u.low, span.u.high, span.v.low, span.v.high);
  // The poles are mirrored one by one, so the normal turns here as it does for swept surfaces.
  return {spline.get(), scale_ > 0};
}

}  // namespace step
