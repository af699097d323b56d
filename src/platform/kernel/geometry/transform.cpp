/*
 * Builds the image of a curve or surface under a move, scale or mirror, and separately builds
 * reversed curves. The constructor splits the transform into a shift, one scale and three unit
 * axes; `imageOf` then dispatches by class and recurses into bases, keeping each result in one map
 * so that shared bases get shared images. Besides the shape, each result tells how parameters
 * change and whether the natural normal turned, and the shapes built on top use this to adapt
 * their own trims, poles and distances. `reversedCurve` needs no transform and recurses only
 * through trimmed curves.
 */
#include "geometry/transform.h"

#include "geometry/approximate.h"
#include "geometry/parameters.h"

namespace mil {
namespace {

template <class T, class... Arguments>
std::shared_ptr<const T> make(Arguments&&... arguments) {
  return std::make_shared<T>(std::forward<Arguments>(arguments)...);
}

// The factor must be positive, or low and high would change places. The factors of curve images
// are 1 or the scale, so [1, 3] at scale 2 becomes [2, 6].
Interval mapped(Interval interval, double factor) { return {factor * interval.low, factor * interval.high}; }

std::optional<double> mapped(std::optional<double> t, double factor) {
  return t ? std::optional(factor * *t) : std::nullopt;
}

// Makes t become -t. Swapping the surfaces flips the cross product of their normals, and with it
// the direction of the curve, so the chart's points and the two limits must change ends as well.
CurvePtr reversedIntersection(const IntersectionCurve& curve) {
  Chart chart = curve.chart;
  std::ranges::reverse(chart.points);
  const Interval range = curve.parameter().range;
  constexpr double beforeEnd = 1e-12;  // of the range: where the derivative is still the last piece's
  const double last = curve.invert(chart.points[0], range.high);
  // The reversed chart begins at the old last point, so its first parameter is that point's
  // negated: a chart that ended at 5 now starts at -5.
  chart.baseParameter = -last;
  if (chart.points.size() > 1) {
    // The first chord of the reversed chart is the old last one, so the scale comes from the speed
    // along it: a rate of 0.5 gives a scale of 2. A single point has no chord and keeps the old
    // scale, as does a rate that is not positive.
    const double rate =
        dot(curve.derivative(last - beforeEnd * range.length()), unit(chart.points[0] - chart.points[1]));
    if (rate > 0) chart.baseScale = 1 / rate;
  }
  return make<IntersectionCurve>(std::array{curve.surfaces[1], curve.surfaces[0]}, chart, curve.end,
                                 curve.start);
}

// With the reference kept and the axis negated, the frame's Y flips, so the angle t becomes -t
// while the start point stays.
Frame turnedOver(Frame frame) { return {frame.location, -frame.axis, frame.reference}; }

}  // namespace

Similarity::Similarity(const Morph& morph, double tolerance)
    : shift_(morph.mapPoint({})),
      scale_(std::cbrt(std::abs(morph.determinant()))),
      mirrors_(morph.determinant() < 0) {
  // A flattening transform has determinant 0 and so scale 0; it is refused here, before anything
  // is divided by the scale.
  require(usable(shift_) && usable(scale_) && scale_ > 0, Result::CannotDo);
  constexpr double roundedUnit = 1e-14;  // a scale that misses 1 by rounding only is 1
  constexpr double exactAxis = 1e-12;    // what an axis may be out by where the tolerance is smaller
  // An exact 1 matters later: `curveImage` compares factors with 1 to decide whether a curve in
  // parameter space can be shared unchanged.
  if (std::abs(scale_ - 1) < roundedUnit) scale_ = 1;
  const std::array given{morph.mapVector({1, 0, 0}), morph.mapVector({0, 1, 0}), morph.mapVector({0, 0, 1})};
  // The axes are made perpendicular one after another, and the third takes its sign from the
  // determinant. Comparing them with the given vectors then exposes shear and uneven scaling:
  // stretching by 2, 2 and 1 gives a scale of about 1.587, and the first vector divided by it
  // misses unit length by 0.26.
  axes_[0] = unit(given[0]);
  axes_[1] = unit(given[1] - dot(given[1], axes_[0]) * axes_[0]);
  axes_[2] = (mirrors_ ? -1 : 1) * cross(axes_[0], axes_[1]);
  for (int k = 0; k < 3; ++k)
    require(distance(axes_[k], given[k] / scale_) <= std::max(tolerance, exactAxis), Result::CannotDo);
}

const Similarity::Image& Similarity::imageOf(const Geometry& shape) {
  // The key is the address, so an original must outlive this object, or another shape at the same
  // address would get its image.
  if (const auto known = images_.find(&shape); known != images_.end()) return known->second;
  const auto* surface = dynamic_cast<const Surface*>(&shape);
  Image image = surface ? surfaceImage(*surface) : curveImage(shape);
  // The recorded sense follows the mirror, which keeps the ranges of blends right. Nobody shares it yet.
  if (surface)
    const_cast<Surface&>(static_cast<const Surface&>(*image.shape)).reversedInFile =
        surface->reversedInFile != image.turned;
  return images_[&shape] = std::move(image);
}

std::vector<Vec3> Similarity::points(std::vector<Vec3> all) const {
  for (Vec3& p : all) p = point(p);
  return all;
}

Limit Similarity::limit(Limit original) const {
  original.points = points(std::move(original.points));
  return original;
}

// X and Y go to their images.
Frame Similarity::flatFrame(const Frame& frame) const {
  // A mirror reverses cross products, so the image of the axis is negated to keep Y on its own
  // image.
  return {point(frame.location), direction(mirrors_ ? -frame.axis : frame.axis), direction(frame.reference)};
}

Similarity::Image Similarity::curveImage(const Geometry& shape) {
  if (const auto* line = shape.as<Line>())
    return {make<Line>(point(line->origin), direction(line->direction)), {scale_}};
  if (const auto* circle = shape.as<Circle>())
    return {make<Circle>(flatFrame(circle->frame), scale_ * circle->radius)};
  if (const auto* ellipse = shape.as<Ellipse>())
    return {make<Ellipse>(flatFrame(ellipse->frame), scale_ * ellipse->xRadius, scale_ * ellipse->yRadius)};
  if (const auto* spline = shape.as<BCurve>())
    return {make<BCurve>(spline->knots, points(spline->poles), spline->weights)};

  if (const auto* curve = shape.as<SPCurve>()) {
    // This reference survives later insertions, since an unordered_map doesn't move its elements
    // when it grows.
    const Image& surface = imageOf(*curve->surface);
    BCurvePtr flat = curve->uvCurve;
    // Testing the factors is enough, because an offset occurs only together with a factor of -1.
    // On a cylinder mirrored at scale 2, the pole (pi/2, 3) moves to (3pi/2, 6).
    if (surface.factor.u != 1 || surface.factor.v != 1) {
      std::vector<Vec3> poles = flat->poles;
      for (Vec3& pole : poles)
        for (int d : {0, 1}) pole[d] = surface.factor[d] * pole[d] + surface.offset[d];
      flat = make<BCurve>(flat->knots, std::move(poles), flat->weights, flat->dimension);
    }
    return {make<SPCurve>(shapeOf(curve->surface), flat)};
  }
  if (const auto* trimmed = shape.as<TrimmedCurve>()) {
    const UV factor = imageOf(*trimmed->basis).factor;
    const Interval interval = mapped(trimmed->recorded, factor.u);
    const auto& ends = trimmed->recordedEnds;
    return {ends ? make<TrimmedCurve>(shapeOf(trimmed->basis), interval,
                                      std::array{point((*ends)[0]), point((*ends)[1])})
                 : make<TrimmedCurve>(shapeOf(trimmed->basis), interval),
            factor};
  }

  const auto& curve = *shape.as<IntersectionCurve>();
  Chart chart = curve.chart;
  chart.points = points(std::move(chart.points));
  chart.baseParameter *= scale_;
  if (chart.chordalError > 0) chart.chordalError *= scale_;
  // A mirror reverses the product of the normals.
  const std::array surfaces{shapeOf(curve.surfaces[mirrors_]), shapeOf(curve.surfaces[!mirrors_])};
  return {make<IntersectionCurve>(surfaces, std::move(chart), limit(curve.start), limit(curve.end)),
          {scale_}};
}

// Under a mirror the axis keeps its place and the normal stays outwards, so the angle runs the other way.
Similarity::Image Similarity::analyticImage(const Surface& surface) const {
  const auto frameOf = [&](const Frame& frame) {
    return Frame{point(frame.location), direction(frame.axis), direction(frame.reference)};
  };
  // The angle u becomes 2pi - u, which keeps it within one turn: pi/2 goes to 3pi/2.
  const auto round = [&](GeometryPtr shape, double vFactor) {
    return Image{std::move(shape), {mirrors_ ? -1.0 : 1.0, vFactor}, {mirrors_ ? twoPi : 0, 0}};
  };
  if (const auto* plane = surface.as<Plane>())
    return {make<Plane>(flatFrame(plane->frame)), {scale_, scale_}, {}, mirrors_};
  if (const auto* cylinder = surface.as<Cylinder>())
    return round(make<Cylinder>(frameOf(cylinder->frame), scale_ * cylinder->radius), scale_);
  if (const auto* cone = surface.as<Cone>())
    return round(
        make<Cone>(frameOf(cone->frame), scale_ * cone->radius, cone->sinHalfAngle, cone->cosHalfAngle),
        scale_);
  if (const auto* sphere = surface.as<Sphere>())
    return round(make<Sphere>(frameOf(sphere->frame), scale_ * sphere->radius), 1);
  // Only the torus is left by now; a new class of surface needs its own branch before this point.
  const auto& torus = *surface.as<Torus>();
  return round(make<Torus>(frameOf(torus.frame), scale_ * torus.majorRadius, scale_ * torus.minorRadius), 1);
}

// Arcs always turn left-handed about the spine, so under a mirror they start at the other support.
Similarity::Image Similarity::blendImage(const BlendSurface& blend) {
  BlendSurface::Data data = blend.data;
  for (SurfacePtr& support : data.supports) support = shapeOf(support);
  for (double& range : data.ranges) range *= scale_;
  for (auto* end : {&data.start, &data.end})
    if (*end) **end = limit(**end);
  data.spine = shapeOf(data.spine);
  // The supports keep their order and the sense flips instead, so v becomes 1 - v: 0.25 goes to
  // 0.75. The ranges keep their signs because `imageOf` adjusts the supports' recorded sense.
  data.spineSense = data.spineSense != mirrors_;
  return {make<BlendSurface>(std::move(data)),
          {imageOf(*blend.data.spine).factor.u, mirrors_ ? -1.0 : 1.0},
          {0, mirrors_ ? 1.0 : 0.0}};
}

Similarity::Image Similarity::surfaceImage(const Surface& surface) {
  if (const auto* spline = surface.as<BSurface>()) {
    auto image = std::make_shared<BSurface>(spline->knots, points(spline->poles), spline->weights);
    // The knots are unchanged, so this parameter range carries over unscaled.
    image->extended = spline->extended;
    return {.shape = image, .turned = mirrors_};
  }
  if (const auto* offset = surface.as<OffsetSurface>()) {
    // A copy, because the base's own entry must keep its shape. Parameters and turning are
    // inherited from the base, and the distance changes sign if the normal turned: under a mirror
    // at scale 2, a distance of 3 becomes -6 over a plane but 6 over a cylinder.
    Image image = imageOf(*offset->base);
    image.shape =
        make<OffsetSurface>(shapeOf(offset->base), (image.turned ? -scale_ : scale_) * offset->distance);
    return image;
  }
  if (const auto* swept = surface.as<SweptSurface>())
    return {make<SweptSurface>(shapeOf(swept->section), direction(swept->sweep)),
            {imageOf(*swept->section).factor.u, scale_},
            {},
            mirrors_};
  if (const auto* spun = surface.as<SpunSurface>()) {
    const double factor = imageOf(*spun->profile).factor.u;
    // A mirror reverses the sense of rotation, so negating the axis keeps v as it was. The bounds
    // on u scale with the profile's parameter.
    return {make<SpunSurface>(shapeOf(spun->profile), point(spun->origin),
                              direction(mirrors_ ? -spun->axis : spun->axis),
                              mapped(spun->startParameter, factor), mapped(spun->endParameter, factor)),
            {factor, 1},
            {},
            mirrors_};
  }
  if (const auto* blend = surface.as<BlendSurface>()) return blendImage(*blend);
  if (const auto* boundary = surface.as<BlendBoundary>())
    return {make<BlendBoundary>(shapeOf(boundary->blend), boundary->boundary),
            {imageOf(*boundary->blend).factor.u, 1}};
  return analyticImage(surface);
}

CurvePtr reversedCurve(const Curve& curve) {
  if (const auto* line = curve.as<Line>()) return make<Line>(line->origin, -line->direction);
  if (const auto* circle = curve.as<Circle>()) return make<Circle>(turnedOver(circle->frame), circle->radius);
  if (const auto* ellipse = curve.as<Ellipse>())
    return make<Ellipse>(turnedOver(ellipse->frame), ellipse->xRadius, ellipse->yRadius);
  if (const auto* spline = curve.as<BCurve>()) return reversed(*spline);
  if (const auto* onSurface = curve.as<SPCurve>())
    return make<SPCurve>(onSurface->surface, reversed(*onSurface->uvCurve));
  if (const auto* intersection = curve.as<IntersectionCurve>()) return reversedIntersection(*intersection);

  const Curve& basis = untrimmed(curve);
  const Interval range = curve.parameter().range;
  // B-curves and SP-curves reverse within their own range, so t becomes low + high - t; elsewhere
  // it becomes -t. A trim [2, 5] turns into [5, 8] on a B-curve over [0, 10], but into [-5, -2] on
  // a line.
  const double mirror = basis.as<BCurve>() || basis.as<SPCurve>() ? 2 * basis.parameter().range.middle() : 0;
  return make<TrimmedCurve>(reversedCurve(basis), Interval{mirror - range.high, mirror - range.low});
}

}  // namespace mil
