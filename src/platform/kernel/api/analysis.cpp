#include "vornmil/analysis.h"

#include "geometry/intersect.h"
#include "geometry/reshape.h"
#include "topology/assemble.h"

using namespace mil;

namespace {

std::optional<Vec3> positionAt(Tag tag) {
  if (is<Vertex>(tag)) return positionOf(tag);
  return is<Point>(tag) ? std::optional(get<Point>(tag).position) : std::nullopt;
}

// Null for another kind of entity.
template <class Shape>
const Shape* shapeAt(Tag tag) {
  entity(tag);
  return is<GeometryRecord>(tag) ? dynamic_cast<const Shape*>(get<GeometryRecord>(tag).shape.get()) : nullptr;
}

Patch patchOf(Tag tag) {
  if (const auto position = positionAt(tag)) return Patch(*position);
  if (const auto* curve = shapeAt<Curve>(tag)) return {*curve, curve->parameter().range};
  return {*surfaceAt(tag), surfaceAt(tag)->span()};
}

Vec3 nearestTo(const Vec3& p, Tag tag) {
  if (const auto position = positionAt(tag)) return *position;
  if (const auto* curve = shapeAt<Curve>(tag))
    return curve->at(curve->invertWithin(p, curve->parameter().range));
  return surfaceAt(tag)->at(surfaceAt(tag)->invert(p));
}

std::array<Vec3, 2> nearestPlaces(Tag first, Tag second) {
  if (const auto p = positionAt(first)) return {*p, nearestTo(*p, second)};
  if (const auto p = positionAt(second)) return {nearestTo(*p, first), *p};
  return nearestApproach(patchOf(first), patchOf(second)).points;
}

template <class Spline, class Mend>
void mendInPlace(Tag tag, const Mend& mend) {
  const auto* spline = get<GeometryRecord>(tag).shape->template as<Spline>();
  const GeometryPtr mended = spline ? mend(*spline) : nullptr;
  require(mended != nullptr, Result::CannotDo);
  replaceShape(tag, mended);
}

}  // namespace

VORNMILResult VORNMILFindG1DiscontinuityOnBSplineCurve(int bCurve, std::vector<double>& parameters) {
  return call([&] {
    require(curveAt(bCurve)->type() == Class::BCurve);
    parameters = tangentBreaks(*curveAt(bCurve));
  });
}

VORNMILResult VORNMILBSurfaceFindG1Discontinuity(int bSurface, std::vector<double>& uParameters,
                                                 std::vector<double>& vParameters) {
  return call([&] {
    const SurfacePtr surface = surfaceAt(bSurface);
    require(surface->type() == Class::BSurface);
    std::tie(uParameters, vParameters) = std::pair(tangentBreaks(*surface, 0), tangentBreaks(*surface, 1));
  });
}

VORNMILResult VORNMILFindCurveDiscontinuity(int curve, const VORNMILCurveDiscontinuityOpt& options,
                                            std::vector<double>& parameters) {
  return call([&] {
    std::vector<double> breaks = tangentBreaks(*curveAt(curve));
    if (options.range) std::erase_if(breaks, [&](double t) { return !options.range->contains(t); });
    parameters = breaks;
  });
}

VORNMILResult VORNMILGeomGetMinDistance(int first, int second, VORNMILRange& range) {
  return call([&] {
    const std::array<Vec3, 2> ends = nearestPlaces(first, second);
    const double gap = distance(ends[0], ends[1]);
    range = std::isfinite(gap) ? VORNMILRange{VORNMILRangeStatusEnm::Found, gap, ends} : VORNMILRange{};
  });
}

VORNMILResult VORNMILGetMinDistance(int first, int second, VORNMILRange& range) {
  return VORNMILGeomGetMinDistance(first, second, range);
}

VORNMILResult VORNMILGeometryIsCoincident(int first, int second, bool& coincident) {
  return call([&] {
    if (shapeAt<Curve>(first))
      coincident = coincide(*curveAt(first), *curveAt(second));
    else if (shapeAt<Surface>(first))
      coincident = coincide(*surfaceAt(first), *surfaceAt(second));
    else
      coincident = get<Point>(first).position == get<Point>(second).position;
  });
}

VORNMILResult VORNMILCurveIntersectCurve(int first, const VORNMILDomain& firstInterval, int second,
                                         const VORNMILDomain& secondInterval,
                                         const VORNMILCurveIntersectCurveOpt&,
                                         std::vector<VORNMILCurveCrossing>& crossings) {
  return call([&] {
    for (Interval interval : {firstInterval, secondInterval})
      require(interval.length() > 0 && std::isfinite(interval.length()), Result::BadInterval);
    std::vector<VORNMILCurveCrossing> found;
    for (const Approach& meeting :
         intersect(*curveAt(first), firstInterval, *curveAt(second), secondInterval))
      found.push_back({meeting.points[0], meeting.parameters[0].u, meeting.parameters[1].u});
    crossings = found;
  });
}

VORNMILResult VORNMILSurfaceIntersectSurface(int first, int second, const VORNMILSurfaceIntersectSurfaceOpt&,
                                             VORNMILTags& curves) {
  return call([&] {
    Tags made;
    for (const CurvePtr& curve : intersect(surfaceAt(first), surfaceAt(second)))
      made.push_back(addLooseGeometry(curve, {first, second}));
    curves = made;
  });
}

VORNMILResult VORNMILFindCurveSelfIntsAndFix(int curve) {
  return call([&] {
    if (findSelfIntersection(*curveAt(curve)) || findDegeneracy(*curveAt(curve)))
      mendInPlace<BCurve>(curve, withoutLoops);
  });
}

VORNMILResult VORNMILFindSurfDegenAndFix(int surface) {
  return call([&] {
    if (findDegeneracy(*surfaceAt(surface))) mendInPlace<BSurface>(surface, withoutDegeneracy);
  });
}

VORNMILResult VORNMILFindSurfSelfIntAndFix(int surface, bool thorough) {
  return call([&] {
    if (!findSelfIntersection(*surfaceAt(surface))) return;
    // How far the control net may move, of its size: a thorough mend may move it further.
    constexpr double thoroughMove = 1e-2, carefulMove = 1e-4;
    mendInPlace<BSurface>(surface, [&](const BSurface& spline) {
      return withoutCrossings(spline, thorough ? thoroughMove : carefulMove);
    });
  });
}
