/*
 * Creates curves and surfaces from definition records and reads them back. Creation builds a
 * shape, tests it where its definition could be degenerate, and stores it with addLooseGeometry
 * together with the tags of the geometry it was built on. Reading goes mostly through readShape,
 * which checks the class and hands over the shape and those base tags. The order of the base tags
 * therefore has to agree between the function that stores a shape and the one that reads it.
 */
#include "vornmil/geometry.h"

#include <utility>

#include "api/spline_records.h"
#include "geometry/approximate.h"
#include "geometry/parameters.h"
#include "geometry/transform.h"
#include "topology/assemble.h"

using namespace mil;

namespace {

// For shapes that need no bases. The shape is constructed inside call, so a refusal by its
// constructor becomes the returned result and the tag stays unassigned.
template <class T, class... Arguments>
Result createShape(int& tag, const Arguments&... arguments) {
  return call([&] { tag = addLooseGeometry(std::make_shared<T>(arguments...)); });
}

// Hands the shape, which must be a T, and the tags of its bases to `read`.
template <class T, class Read>
Result readShape(int tag, Read read) {
  return call([&] {
    const auto& record = get<GeometryRecord>(tag);
    // A tag of another class is refused here, so the readers can use the shape without testing it.
    require(record.shape->as<T>() != nullptr);
    read(*record.shape->as<T>(), record.bases);
  });
}

const GeometryRecord& untrimmedRecord(int curve) {
  const auto& record = get<GeometryRecord>(curve);
  // A trimmed curve keeps its basis as base 0. Just one level of trimming is taken off.
  return record.shape->as<TrimmedCurve>() ? get<GeometryRecord>(record.bases[0]) : record;
}

// A 2D B-curve with the shape of a curve in the plane z = 0.
BCurvePtr flatCopy(const Curve& curve, Interval interval) {
  constexpr double tolerance = 1e-9;
  require(interval.length() > 0 && usable(interval.length()), Result::BadInterval);
  // A B-curve wanted over its whole range is used as it stands, which avoids an approximation;
  // anything else is converted within the tolerance.
  const auto* whole = interval == curve.parameter().range ? curve.as<BCurve>() : nullptr;
  const BCurvePtr made = whole ? nullptr : toBCurve(curve, interval, tolerance);
  // Refers either to the given curve or to the one made above, so both have to outlive its use
  // below.
  const BCurve& spline = whole ? *whole : *made;
  std::vector<Vec3> poles = spline.poles;
  // The exchange tests the old z and flattens the pole in one go. A pole further from the plane
  // than the resolution ends the work.
  for (Vec3& pole : poles) require(std::abs(std::exchange(pole.z, 0)) <= resolution);
  return std::make_shared<BCurve>(spline.knots, std::move(poles), spline.weights, 2);
}

// Samples the range and compares each sample with the start. This catches a curve in parameter
// space that the surface maps to a single place.
bool isPoint(const Curve& curve) {
  const Interval range = curve.parameter().range;
  return std::ranges::all_of(inEqualParts({range.low, range.high}, 7),
                             [&](double t) { return curve.at(t) == curve.at(range.low); });
}

// Points along the profile, as seen along the axis from a point on it; those on the axis are left out.
std::vector<Vec3> armsOf(const SpunSurface& spun) {
  std::vector<Vec3> arms;
  for (double u : inEqualParts(spun.pieces(0, spun.parameter(0).range), 4)) {
    // The cross product drops the part along the axis and turns the rest by a quarter, the same
    // for every point, so angles between arms are kept. For the axis z through the origin, the
    // point (2, 0, 5) gives (0, 2, 0), whose length is its distance from the axis.
    const Vec3 arm = cross(spun.axis, spun.profile->at(u) - spun.origin);
    constexpr double onAxis = 100 * resolution;  // a point of the profile this near the axis has no arm
    if (length(arm) > onAxis) arms.push_back(unit(arm));
  }
  return arms;
}

int makeSpun(int profile, const VORNMILAxisDef& axis, const VORNMILCurveSpinOpt& options) {
  CurvePtr curve = curveAt(profile);
  if (options.confine) {
    require(options.interval.length() > 0, Result::BadInterval);
    // Trimming first means that the tests below judge only the part that is spun.
    curve = std::make_shared<TrimmedCurve>(curve, options.interval);
  }
  const auto spun = std::make_shared<SpunSurface>(curve, axis.location, axis.direction);
  std::vector<Vec3> arms = armsOf(*spun);
  // A profile lying wholly on the axis has no arms and would sweep out no surface.
  require(!arms.empty());
  // Repeating the first arm lets the loop below compare the last sample with the first, across the
  // point where the profile closes.
  if (curve->parameter().closed()) arms.push_back(arms.front());
  constexpr double opposed = -1 + 1e-9;  // the cosine between arms on either side of the axis
  int crossings = 0;
  // Neighbouring arms that point opposite ways mean that the profile has passed through the axis.
  // Arms +, +, -, - count one crossing and are accepted; +, -, + count two and are refused. A
  // closed profile that goes over must also come back, so it is refused as well.
  for (std::size_t i = 1; i < arms.size(); ++i) crossings += dot(arms[i - 1], arms[i]) < opposed;
  require(crossings <= 1);
  return addLooseGeometry(spun, {profile});
}

bool isAnalytic(const Surface& surface) {
  // Relies on the order of the Class enumerators: whatever stands from Plane to Torus is taken as
  // analytic.
  return surface.type() >= Class::Plane && surface.type() <= Class::Torus;
}

}  // namespace

Result VORNMILCreateLine(const VORNMILLineDef& line, int& curve) {
  return createShape<Line>(curve, line.location, line.direction);
}

Result VORNMILCreateCircle(const VORNMILCircleDef& circle, int& curve) {
  return createShape<Circle>(curve, circle.axes, circle.radius);
}

Result VORNMILCreateEllipse(const VORNMILEllipseDef& ellipse, int& curve) {
  return createShape<Ellipse>(curve, ellipse.axes, ellipse.majorRadius, ellipse.minorRadius);
}

Result VORNMILCreateBSplineCurve(const VORNMILBSplCrvDef& spline, int& curve) {
  return call([&] { curve = addLooseGeometry(splineFrom(spline)); });
}

Result VORNMILCreateBSplineCurve_2(int dimension, const std::vector<double>& vertices,
                                   const VORNMILKnotList& knots, int& curve) {
  return call([&] { curve = addLooseGeometry(splineFrom(dimension, vertices, knots)); });
}

Result VORNMILCreateTrimCurve(int basis, Interval interval, int& curve) {
  return call([&] {
    const auto trimmed = std::make_shared<TrimmedCurve>(curveAt(basis), interval);
    const ParamDef whole = trimmed->basis->parameter();
    // Slack in proportion to the range, so that ends which differ from the curve's own by rounding
    // are still accepted.
    const double slack = sameParameter * whole.range.length();
    // Comes before the range test, so a descending or zero-length interval is reported as
    // BadInterval even when its ends lie on the curve.
    require(interval.length() > 0, Result::BadInterval);
    // On a closed curve the interval may start anywhere and run over the seam, but may not exceed
    // one turn: with a range of [0, 6.28], [6, 7] passes. On an open curve with range [0, 1],
    // [0.5, 1.2] gives IntervalOffCurve.
    require(whole.closed()
                ? interval.length() <= whole.range.length() + slack
                : whole.range.contains(interval.low, slack) && whole.range.contains(interval.high, slack),
            Result::IntervalOffCurve);
    curve = addLooseGeometry(trimmed, {basis});
  });
}

Result VORNMILPCurveCreate(const VORNMILPCurveDef& pcurve, int& curve) {
  return call([&] {
    const CurvePtr given = curveAt(pcurve.curve);
    const auto* spline = given->as<BCurve>();
    // A spline that is already 2D is used directly. The two-argument pointer shares ownership with
    // the given curve while pointing at its spline, so no copy is made and the curve stays alive.
    const BCurvePtr flat = spline && spline->dimension == 2 ? BCurvePtr(given, spline)
                                                            : flatCopy(*given, given->parameter().range);
    curve = addLooseGeometry(std::make_shared<SPCurve>(surfaceAt(pcurve.surface), flat),
                             {pcurve.curve, pcurve.surface});
  });
}

Result VORNMILCurveEmbedOnSurface(int curve, int surface, Tags& spCurves) {
  return call([&] {
    const Result result =
        VORNMILCurveEmbedOnSurface(curve, curveAt(curve)->parameter().range, surface, spCurves);
    // The other overload reports failure through its return value, so it has to be raised again
    // for the outer call to pass it on.
    require(ok(result), result);
  });
}

Result VORNMILCurveEmbedOnSurface(int curve, Interval interval, int surface, Tags& spCurves) {
  return call([&] {
    const auto embedded = std::make_shared<SPCurve>(surfaceAt(surface), flatCopy(*curveAt(curve), interval));
    // Tested before anything is stored, so a curve that shrinks to a point on the surface leaves
    // no geometry behind.
    require(!isPoint(*embedded), Result::NoSPCurve);
    spCurves = {addLooseGeometry(embedded, {surface})};
  });
}

Result VORNMILReverseCurve(int curve, int& reversed) {
  return call([&] { reversed = addLooseGeometry(reversedCurve(*curveAt(curve)), {curve}); });
}

Result VORNMILGetLine(int curve, VORNMILLineDef& line) {
  return readShape<Line>(curve, [&](const Line& shape, const Tags&) {
    line = {shape.origin, shape.direction};
  });
}

Result VORNMILGetCircle(int curve, VORNMILCircleDef& circle) {
  return readShape<Circle>(curve, [&](const Circle& shape, const Tags&) {
    circle = {shape.frame, shape.radius};
  });
}

Result VORNMILGetEllipse(int curve, VORNMILEllipseDef& ellipse) {
  return readShape<Ellipse>(curve, [&](const Ellipse& shape, const Tags&) {
    ellipse = {shape.frame, shape.xRadius, shape.yRadius};
  });
}

Result VORNMILGetBSplineCurve(int curve, VORNMILBSplCrvDef& spline) {
  return readShape<BCurve>(curve, [&](const BCurve& shape, const Tags&) { spline = recordOf(shape); });
}

Result VORNMILGetTrimCurveData(int curve, int& basis, Interval& interval) {
  return readShape<TrimmedCurve>(curve, [&](const TrimmedCurve& shape, const Tags& bases) {
    interval = shape.parameter().range;
    basis = bases[0];
  });
}

Result VORNMILPCurveGetData(int curve, VORNMILPCurveDef& pcurve) {
  return call([&] {
    const GeometryRecord& record = untrimmedRecord(curve);
    require(record.shape->type() == Class::SPCurve);
    pcurve = {record.bases[1], record.bases[0]};
  });
}

Result VORNMILCurveGetPoints(int curve, Interval interval, std::vector<Vec3>& points,
                             std::vector<double>& parameters) {
  return readShape<IntersectionCurve>(curve, [&](const IntersectionCurve& shape, const Tags&) {
    require(interval.length() > 0 && usable(interval.length()), Result::BadInterval);
    // Positions are computed from the chart in its own order, so points[k] belongs to
    // parameters[k]. Both outputs are set only after the last evaluation.
    std::vector<double> chart = shape.pieces(interval);
    std::vector<Vec3> positions;
    for (double t : chart) positions.push_back(shape.at(t));
    points = std::move(positions);
    parameters = std::move(chart);
  });
}

Result VORNMILGetCurveCommonSurfs(int curve, Tags& surfaces) {
  return call([&] {
    // Looks through a trim to the intersection curve beneath it. Any other curve gives an empty
    // list and still succeeds.
    surfaces = untrimmed(*curveAt(curve)).as<IntersectionCurve>() ? untrimmedRecord(curve).bases : Tags{};
  });
}

Result VORNMILCreatePlane(const VORNMILPlaneDef& plane, int& surface) {
  return createShape<Plane>(surface, plane.axes);
}

Result VORNMILCreateCylinder(const VORNMILCylinderDef& cylinder, int& surface) {
  return createShape<Cylinder>(surface, cylinder.axes, cylinder.radius);
}

Result VORNMILCreateCone(const VORNMILConeDef& cone, int& surface) {
  // Tested outside call, before the shape is built. A radius of zero passes.
  if (cone.radius < 0) return Result::BadArgument;
  return createShape<Cone>(surface, cone.axes, cone.radius, std::sin(cone.halfAngle),
                           std::cos(cone.halfAngle));
}

Result VORNMILCreateSphere(const VORNMILSphereDef& sphere, int& surface) {
  return createShape<Sphere>(surface, sphere.axes, sphere.radius);
}

Result VORNMILCreateTorus(const VORNMILTorusDef& torus, int& surface) {
  return createShape<Torus>(surface, torus.axes, torus.majorRadius, torus.minorRadius);
}

Result VORNMILCreateBSplSurface(const VORNMILBSplSrfDef& spline, int& surface) {
  return call([&] { surface = addLooseGeometry(splineFrom(spline)); });
}

Result VORNMILCreateBSplSurface_2(int dimension, const std::vector<double>& vertices,
                                  const VORNMILKnotList& u, const VORNMILKnotList& v, int& surface) {
  return call([&] { surface = addLooseGeometry(splineFrom(dimension, vertices, u, v)); });
}

Result VORNMILCreateOffsetSurface(const VORNMILOffsetDef& offset, int& surface) {
  return call([&] {
    const auto shape = std::make_shared<OffsetSurface>(surfaceAt(offset.surface), offset.distance);
    // The distance may have either sign but must exceed the resolution. Over an analytic base the
    // offset must also have a simplified form; other bases need none.
    require(std::abs(offset.distance) > resolution && (shape->simplified() || !isAnalytic(*shape->base)));
    surface = addLooseGeometry(shape, {offset.surface});
  });
}

Result VORNMILCreateSweptSurface(const VORNMILSweptDef& swept, int& surface) {
  return call([&] {
    const auto shape = std::make_shared<SweptSurface>(curveAt(swept.profile), swept.direction);
    const auto* line = untrimmed(*shape->section).as<Line>();
    // A straight profile along the sweep direction would slide along itself and cover no area. The
    // untrimmed section is examined, so a trimmed line is caught as well.
    require(!line || length(cross(line->direction, shape->sweep)) > VORNMILLimits::angularResolution);
    surface = addLooseGeometry(shape, {swept.profile});
  });
}

Result VORNMILCreateSpunSurface(const VORNMILSpunDef& spun, int& surface) {
  return VORNMILSpinCurveWithOptions(spun.profile, spun.axis, {}, surface);
}

Result VORNMILSpinCurveWithOptions(int profile, const VORNMILAxisDef& axis,
                                   const VORNMILCurveSpinOpt& options, int& surface) {
  // Assigned only once the profile has passed the tests in makeSpun.
  return call([&] { surface = makeSpun(profile, axis, options); });
}

Result VORNMILGetPlane(int surface, VORNMILPlaneDef& plane) {
  return readShape<Plane>(surface, [&](const Plane& shape, const Tags&) { plane = {shape.frame}; });
}

Result VORNMILGetCylinder(int surface, VORNMILCylinderDef& cylinder) {
  return readShape<Cylinder>(surface, [&](const Cylinder& shape, const Tags&) {
    cylinder = {shape.frame, shape.radius};
  });
}

Result VORNMILGetCone(int surface, VORNMILConeDef& cone) {
  return readShape<Cone>(surface, [&](const Cone& shape, const Tags&) {
    // The shape holds the sine and cosine of the half angle, as given at creation, and atan2
    // recovers it with its sign: 0.5 and 0.866 give 0.524, or 30 degrees.
    cone = {shape.frame, shape.radius, std::atan2(shape.sinHalfAngle, shape.cosHalfAngle)};
  });
}

Result VORNMILGetSphere(int surface, VORNMILSphereDef& sphere) {
  return readShape<Sphere>(surface, [&](const Sphere& shape, const Tags&) {
    sphere = {shape.frame, shape.radius};
  });
}

Result VORNMILGetTorus(int surface, VORNMILTorusDef& torus) {
  return readShape<Torus>(surface, [&](const Torus& shape, const Tags&) {
    torus = {shape.frame, shape.majorRadius, shape.minorRadius};
  });
}

Result VORNMILGetBSplineSurface(int surface, VORNMILBSplSrfDef& spline) {
  return readShape<BSurface>(surface, [&](const BSurface& shape, const Tags&) { spline = recordOf(shape); });
}

Result VORNMILGetOffsetSurface(int surface, VORNMILOffsetDef& offset) {
  return readShape<OffsetSurface>(surface, [&](const OffsetSurface& shape, const Tags& bases) {
    offset = {shape.distance, bases[0]};
  });
}

Result VORNMILGetSweptSurface(int surface, VORNMILSweptDef& swept) {
  return readShape<SweptSurface>(surface, [&](const SweptSurface& shape, const Tags& bases) {
    swept = {bases[0], shape.sweep};
  });
}

Result VORNMILGetSpunSurface(int surface, VORNMILSpunDef& spun) {
  return readShape<SpunSurface>(surface, [&](const SpunSurface& shape, const Tags& bases) {
    spun = {bases[0], {shape.origin, shape.axis}};
  });
}

Result VORNMILGetBlendSurface(int surface, VORNMILBlendDef& blend) {
  return readShape<BlendSurface>(surface, [&](const BlendSurface& shape, const Tags& bases) {
    blend = {{bases[0], bases[1]}, shape.data.ranges, bases[2]};
    // The sign of a radius depends on its own support: a range of 2 is reported as -2 when that
    // support is marked reversedInFile, and the other radius is unaffected.
    for (int k : {0, 1})
      if (shape.data.supports[k]->reversedInFile) blend.radii[k] = -blend.radii[k];
  });
}
