#include "vornmil/approximation.h"

#include "geometry/approximate.h"
#include "geometry/fitting.h"
#include "geometry/reshape.h"
#include "topology/assemble.h"

using namespace mil;

namespace {

// Whether the interval lies in the range, or is at most one turn of a closed one.
bool fits(Interval interval, const ParamDef& parameter, double slack) {
  if (!(interval.length() > 0)) return false;
  if (parameter.closed()) return interval.length() <= parameter.range.length() + slack;
  return parameter.range.contains(interval.low, slack) && parameter.range.contains(interval.high, slack);
}

// Room for an end that lies a little beyond an open shape, which evaluation extends.
double slackOf(const ParamDef& parameter, Interval interval) {
  return 0.01 * std::min(parameter.range.length(), interval.length());
}

template <class Make>
auto failingWith(Result result, const Make& make) {
  try {
    return make();
  } catch (const Failure&) {
    throw Failure{result};
  }
}

// Where the spline is less smooth than asked.
std::vector<double> breaksOf(const BCurve& spline, VORNMILContinuityEnm continuity) {
  switch (continuity) {
    case VORNMILContinuityEnm::C1: return derivativeBreaks(spline);
    case VORNMILContinuityEnm::G1: return tangentBreaks(spline);
    default: return {};
  }
}

Result convertCurve(int curve, Interval interval, bool cubic, bool nonRational,
                    VORNMILContinuityEnm continuity, double tolerance, Result failure, int& bCurve,
                    bool& exact) {
  return call([&] {
    const CurvePtr shape = curveAt(curve);
    require(tolerance > 0);
    require(interval.length() > 0 && std::isfinite(interval.length()), Result::BadInterval);
    bool same = hasExactSpline(*shape);
    const BCurvePtr made = failingWith(failure, [&] {
      BCurvePtr spline = toBCurve(*shape, interval, tolerance);
      if ((nonRational && !spline->weights.empty()) || (cubic && spline->knots.degree > 3)) {
        same = false;
        spline = fitCurve(*shape, interval, tolerance);
      } else if (cubic) {
        spline = SplineNet::of(*spline).raised(3).curve(spline->dimension);
      }
      if (breaksOf(*spline, continuity).empty()) return spline;
      same = false;
      spline = fitCurve(*shape, interval, tolerance, true);
      require(breaksOf(*spline, continuity).empty(), failure);
      return spline;
    });
    bCurve = addLooseGeometry(made);
    exact = same;
  });
}

BSurfacePtr raisedToCubic(BSurfacePtr surface) {
  for (int d : {0, 1}) {
    const SplineNet net = SplineNet::of(*surface, d).raised(3);
    surface = net.surface(d, net.distinctKnots(surface->knots[d].periodic), surface->knots[1 - d]);
  }
  return surface;
}

bool convertsExactly(const Surface& surface) {
  const auto* swept = surface.as<SweptSurface>();
  if (swept) return untrimmed(*swept->section).as<Line>() || untrimmed(*swept->section).as<BCurve>();
  return surface.as<BSurface>() || surface.as<Plane>();
}

bool hasLength(const Curve& curve, Interval interval, double least) {
  const Vec3 start = curve.at(interval.low);
  return std::ranges::any_of(std::array{1.0, 0.3, 0.6}, [&](double fraction) {
    return distance(curve.at(interval.at(fraction)), start) > least;
  });
}

std::vector<BCurvePtr> imagesOn(const Curve& curve, Interval interval, const SurfacePtr& surface,
                                double tolerance, bool keepExisting) {
  const auto* existing = untrimmed(curve).as<SPCurve>();
  auto images = keepExisting && existing && existing->surface == surface
                    ? std::vector{projectToSurface(curve, interval, *surface, tolerance)}
                    : projectInPieces(curve, interval, *surface, tolerance);
  constexpr double noLength = resolution / 100;  // an image shorter than this is a point on the surface
  const auto showsNothing = [&](const BCurvePtr& image) {
    return !hasLength(SPCurve(surface, image), image->knots.range(), noLength);
  };
  std::erase_if(images, showsNothing);
  require(!images.empty());
  return images;
}

// Runs the other way over the place that its range has when the whole interval is turned round.
BCurvePtr mirrored(const BCurve& image, Interval whole) {
  SplineNet net = SplineNet::of(image).clamped();
  const Interval own = net.range();
  net.reverse();
  if (own != whole)
    net.reparametrise({whole.low + (whole.high - own.high), whole.high - (own.low - whole.low)});
  return net.curve(2);
}

Result makeIsoCurve(int surface, int direction, double value, int& curve) {
  return call([&] {
    require(std::isfinite(value));
    curve = addLooseGeometry(isoCurve(surfaceAt(surface), direction, value), {surface});
  });
}

Result makeRib(int surface, int direction, double value, int& bCurve) {
  constexpr double tolerance = 1e-7;
  return call([&] {
    require(std::isfinite(value));
    const SurfacePtr shape = surfaceAt(surface);
    const CurvePtr line = isoCurve(shape, direction, value);
    const Interval range = shape->parameter(1 - direction).range;
    BCurvePtr spline = std::dynamic_pointer_cast<const BCurve>(line);
    if (line->as<Line>()) {
      const auto at = [&](double t) { return shape->at(direction == 0 ? UV{value, t} : UV{t, value}); };
      spline = straightCurve(range, at(range.low), at(range.high));
    } else if (!spline || spline->knots.range() != range) {
      spline = toBCurve(*line, range, tolerance);
    }
    bCurve = addLooseGeometry(std::make_shared<Rib>(*spline, direction, value, shape->parameter(direction)));
  });
}

}  // namespace

VORNMILResult VORNMILGetBSplineOfCurve(int curve, const VORNMILDomain& interval, bool cubic, bool nonRational,
                                       double tolerance, int& bCurve, bool& exact) {
  return convertCurve(curve, interval, cubic, nonRational, VORNMILContinuityEnm::Any, tolerance,
                      Result::ToleranceNotMet, bCurve, exact);
}

VORNMILResult VORNMILGetBSplineOfCurve2(int curve, const VORNMILDomain& interval, bool cubic,
                                        bool nonRational, VORNMILContinuityEnm continuity, double tolerance,
                                        int& bCurve, bool& exact) {
  return convertCurve(curve, interval, cubic, nonRational, continuity, tolerance, Result::ConversionFailed,
                      bCurve, exact);
}

VORNMILResult VORNMILSurfaceConvertToBSpline(int surface, const VORNMILSpan& span, bool cubic,
                                             bool nonRational, double tolerance, int& bSurface, bool& exact) {
  return call([&] {
    const SurfacePtr shape = surfaceAt(surface);
    require(tolerance > 0);
    for (int d : {0, 1}) {
      ParamDef parameter = shape->parameter(d);
      parameter.range = shape->reach()[d];
      if (const auto* blend = shape->as<BlendSurface>(); blend && d == 1)
        parameter.range = blend->overstepped();
      require(fits(span[d], parameter, slackOf(parameter, span[d])), Result::BadSpan);
    }
    bool same = convertsExactly(*shape);
    const BSurfacePtr made = failingWith(Result::ConversionFailed, [&] {
      const BSurfacePtr spline = toBSurface(*shape, span, tolerance);
      const int degree = std::max(spline->knots[0].degree, spline->knots[1].degree);
      if ((nonRational && !spline->weights.empty()) || (cubic && degree > 3)) {
        same = false;
        return fitSurface(*shape, span, tolerance);
      }
      return cubic ? raisedToCubic(spline) : spline;
    });
    bSurface = addLooseGeometry(made);
    exact = same;
  });
}

VORNMILResult VORNMILCreatePCurveFromCurveAndSurface_2(int curve, const VORNMILDomain& interval, int surface,
                                                       double tolerance,
                                                       const VORNMILCurveMakeSPCurveOpt& options,
                                                       VORNMILTags& pcurves) {
  return call([&] {
    const CurvePtr shape = curveAt(curve);
    const SurfacePtr support = surfaceAt(surface);
    require(tolerance > 0);
    const ParamDef parameter = untrimmed(*shape).parameter();
    require(fits(interval, parameter, slackOf(parameter, interval)), Result::IntervalOffCurve);
    std::vector<BCurvePtr> images = failingWith(Result::NoSPCurve, [&] {
      return imagesOn(*shape, interval, support, tolerance, options.keepExisting);
    });
    if (!options.sameSense) std::ranges::reverse(images);
    Tags made;
    for (const BCurvePtr& image : images)
      made.push_back(addLooseGeometry(
          std::make_shared<SPCurve>(support, options.sameSense ? image : mirrored(*image, interval)),
          {surface}));
    pcurves = made;
  });
}

VORNMILResult VORNMILCreateBCurvebyFitting(const VORNMILTags& curves,
                                           const std::vector<VORNMILDomain>& domains,
                                           const std::vector<double>& parameters, double tolerance,
                                           int& bCurve) {
  return call([&] {
    require(!curves.empty() && domains.size() == curves.size() && parameters.size() == curves.size() + 1);
    require(tolerance > 0);
    std::vector<Path> pieces;
    for (std::size_t i = 0; i < curves.size(); ++i) {
      require(domains[i].length() > 0 && parameters[i] < parameters[i + 1]);
      pieces.push_back({curveAt(curves[i]), domains[i]});
    }
    bCurve = addLooseGeometry(fitChain(std::move(pieces), parameters, tolerance));
  });
}

VORNMILResult VORNMILSurfaceExtend(int surface, const VORNMILSurfaceExtendOpt& options,
                                   VORNMILExtendStatusEnm& status) {
  using enum VORNMILExtendStatusEnm;
  return call([&] {
    const Span& box = options.box;
    require(box.u.length() >= 0 && box.v.length() >= 0 && std::isfinite(box.u.length() + box.v.length()));
    const SurfacePtr before = surfaceAt(surface), after = extended(before, box);
    const auto holds = [&](int d) {
      const ParamDef parameter = after->parameter(d);
      return parameter.closed() ||
             (parameter.range.contains(box[d].low) && parameter.range.contains(box[d].high));
    };
    const bool grown = after->span().u != before->span().u || after->span().v != before->span().v;
    if (grown) replaceShape(surface, after);
    status = holds(0) && holds(1) ? Done : grown ? Partly : NotDone;
  });
}

VORNMILResult VORNMILSurfaceUIsoparamCurve(int surface, double u, int& curve) {
  return makeIsoCurve(surface, 0, u, curve);
}

VORNMILResult VORNMILSurfaceVIsoparamCurve(int surface, double v, int& curve) {
  return makeIsoCurve(surface, 1, v, curve);
}

VORNMILResult VORNMILCreateBSplSrfUIsoparamBSpline(int surface, double u, int& bCurve) {
  return makeRib(surface, 0, u, bCurve);
}

VORNMILResult VORNMILCreateBSplSrfVIsoparamBSpline(int surface, double v, int& bCurve) {
  return makeRib(surface, 1, v, bCurve);
}

VORNMILResult VORNMILCreateLoftedBSplSrfFromBSplCrv(const VORNMILTags& curves,
                                                    const VORNMILBSplCrvMakeLoftedBSplSrfOpt&,
                                                    int& bSurface) {
  return call([&] {
    std::vector<const BCurve*> splines;
    for (Tag curve : curves) require(splines.emplace_back(curveAt(curve)->as<BCurve>()) != nullptr);
    bSurface = addLooseGeometry(loft(splines));
  });
}
