// The SP-curves of tolerant edges.
#include <numeric>

#include "geometry/approximate.h"
#include "geometry/spline_net.h"
#include "measure/trace.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"

namespace mil {
namespace {

// An end that misses a pole by a little would swing right round it in (u, v), so the path is bent on to it.
Path pinnedToPoles(const Path& path, const Surface& surface, double accuracy) {
  const auto layout = SurfaceLayout::of(surface);
  if (layout->poles.empty()) return path;
  const double reach = std::min(std::max(likelyGap, 10 * accuracy), distance(path.at(0), path.at(0.5)) / 4);
  const auto wayToPole = [&](double t) {
    const Vec3 end = path.curve->at(t);
    const SurfaceLayout::Pole* pole = layout->poleAt(end, {}, reach);
    return pole ? pole->position - end : Vec3{};
  };
  const Vec3 atLow = wayToPole(path.interval.low), atHigh = wayToPole(path.interval.high);
  if (std::max(length(atLow), length(atHigh)) < accuracy / 10) return path;

  SplineNet net = SplineNet::of(*toBCurve(*path.curve, path.interval, accuracy / 4)).clamped();
  for (int i = 0; i < net.rowCount(); ++i)
    net.at(i).weighted += (atLow + (atHigh - atLow) * (i / (net.rowCount() - 1.0))) * net.at(i).weight;
  return {net.curve(), net.range(), path.forward};
}

// Beside a pole or a corner of its surface, the foot of a curve that stands off jumps about, and cannot be
// followed as closely as elsewhere.
BCurvePtr footOf(const Path& path, const Surface& surface, double accuracy) {
  for (int retries = 3;; --retries, accuracy *= 3) {
    try {
      return projectToSurface(*path.curve, path.interval, surface, accuracy);
    } catch (const Failure&) {
      if (retries == 0) throw;
    }
  }
}

// An edge along the rim of a spline strays over it, where programs differ in how the surface goes on.
BCurvePtr keptWithin(const BCurvePtr& foot, const Surface& surface) {
  const Span span = surface.reach();
  const auto inside = [&](Vec3 uv) {
    for (int d : {0, 1})
      if (!surface.parameter(d).periodic()) uv[d] = span[d].clamp(uv[d]);
    return uv;
  };
  const auto excess = [&](const Vec3& uv) {
    const Vec3 rim = inside(uv);
    const SurfacePoint there = surface.evaluate({rim.x, rim.y}, 1);
    return length(there.du * (uv.x - rim.x) + there.dv * (uv.y - rim.y));
  };
  std::vector<Vec3> poles = foot->poles;
  const std::vector<double> knots = foot->knots.expanded();
  const int degree = foot->knots.degree;
  bool moved = false;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    if (length(inside(poles[i]) - poles[i]) == 0) continue;
    // A control point may lie outside while the curve beside it does not.
    const Vec3 beside = foot->at(std::accumulate(&knots[i + 1], &knots[i + 1] + degree, 0.0) / degree);
    if (length(inside(beside) - beside) == 0) continue;
    if (excess(beside) > likelyGap) return foot;  // it is meant to go on
    poles[i] = inside(poles[i]);
    moved = true;
  }
  return moved ? std::make_shared<BCurve>(foot->knots, poles, foot->weights, 2) : foot;
}

}  // namespace

void projectFin(Tag fin, const Path& path, double accuracy) {
  const Tag surfaceTag = get<Face>(faceOfFin(fin)).surface;
  const SurfacePtr surface = surfaceAt(surfaceTag);
  const BCurvePtr foot = footOf(pinnedToPoles(path, *surface, accuracy), *surface, accuracy);
  const auto onSurface = std::make_shared<SPCurve>(surface, keptWithin(foot, *surface));
  const auto trimmed = std::make_shared<TrimmedCurve>(onSurface, onSurface->parameter().range);
  setFinCurve(fin, addGeometry(trimmed, {surfaceTag}), path.forward);
}

}  // namespace mil
