// A face described as a surface and the curves that trim it.
#include "geometry/approximate.h"
#include "geometry/fitting.h"
#include "measure/face_domain.h"
#include "topology/assemble.h"
#include "vornmil/measuring.h"

using namespace mil;

namespace {

// Weights mark a rational spline. Where those are not wanted, the fit starts again from the face's
// own surface, not from the spline, so that two errors do not add up.
SurfacePtr splineOver(const FaceDomain& domain, const VORNMILOutputTrimmedSurfaceOpt& options) {
  const BSurfacePtr spline = toBSurface(*domain.surface, domain.span, options.surfaceTolerance);
  if (!options.nonRational || spline->weights.empty()) return spline;
  return fitSurface(*domain.surface, domain.span, options.surfaceTolerance);
}

// The stretches of a fin between the poles that it passes, in its direction.
std::vector<std::span<const TracePoint>> stretchesOf(const FinTrace& fin) {
  // A straight point with the same t as the one before marks the step across a pole. Points with t
  // 0, 1, 1, 2, the third straight, give the stretches 0 to 1 and 1 to 2. The turn with i equal to
  // the size closes the last stretch.
  std::vector<std::span<const TracePoint>> stretches;
  std::size_t first = 0;
  for (std::size_t i = 1; i <= fin.points.size(); ++i)
    if (i == fin.points.size() || (fin.points[i].straight && fin.points[i].t == fin.points[i - 1].t)) {
      // A view into the fin's points, which must outlive it.
      stretches.push_back(std::span(fin.points).subspan(first, i - first));
      first = i;
    }
  return stretches;
}

struct Entry {
  const FinTrace* fin;
  Interval interval;
  BCurvePtr uvCurve;
};

// With the region on their left, whatever the face's sense.
std::vector<Entry> entriesOf(const LoopTrace& loop, bool sense, double tolerance) {
  std::vector<Entry> entries;
  for (const FinTrace& fin : loop.fins)
    for (const auto stretch : stretchesOf(fin)) {
      // The end with the smaller t, where the projection starts. A fin that runs against its curve
      // from t 5 to 2 has it at the back, and its interval is 2 to 5.
      const TracePoint& low = fin.path.forward ? stretch.front() : stretch.back();
      const Interval interval{low.t, std::max(stretch.front().t, stretch.back().t)};
      const BCurvePtr curve = projectToSurface(*fin.path.curve, interval, *fin.surface, tolerance, low.uv);
      // The projected curve runs with rising t. It is turned when just one of the fin's direction
      // and the face's sense is reversed; when both are, the two turns cancel.
      entries.push_back({&fin, interval, fin.path.forward == sense ? curve : reversed(*curve)});
    }
  // The curves were turned one by one, so their order must turn too, or the end of one would not
  // meet the start of the next.
  if (!sense) std::ranges::reverse(entries);
  return entries;
}

VORNMILTrimmedSurface trimmedSurfaceOf(Tag face, const VORNMILOutputTrimmedSurfaceOpt& options) {
  // The surface tolerance matters only where a spline replaces the face's own surface.
  require(options.curveTolerance > 0 && (options.ownSurface || options.surfaceTolerance > 0));
  const auto domain = FaceDomain::of(face);
  const SurfacePtr surface = options.ownSurface ? domain->surface : splineOver(*domain, options);
  VORNMILTrimmedSurface result{addLooseGeometry(surface), domain->sense};

  std::vector<const LoopTrace*> loops;
  // Loops without fins give no trimming curve. They are dropped before numbering, so the loop
  // numbers have no gaps.
  for (const LoopTrace& loop : domain->loops)
    if (!loop.fins.empty()) loops.push_back(&loop);
  // Outer and winding loops get the lowest numbers; within both groups the order stays.
  std::ranges::stable_partition(loops, [](const LoopTrace* loop) {
    return loop->type == LoopType::Outer || loop->type == LoopType::Winding;
  });
  for (int number = 0; number < std::ssize(loops); ++number)
    for (const Entry& entry : entriesOf(*loops[number], domain->sense, options.curveTolerance)) {
      const auto curve = std::make_shared<SPCurve>(surface, entry.uvCurve);
      result.trim.curves.push_back(addLooseGeometry(curve, {result.surface}));
      result.trim.domains.push_back(curve->parameter().range);
      result.trim.loopNumbers.push_back(number);
      result.trim.setNumbers.push_back(0);

      // A tolerant edge goes by one curve, whichever fin is asked for.
      const Tag fin = entry.fin->fin;
      const Path path = edgePath(get<Fin>(fin).edge);
      result.curves.push_back(addLooseGeometry(path.curve));
      // The stretch's interval is measured on the fin's curve, so it holds only if the edge goes
      // by that same curve; otherwise the edge's whole interval is given.
      result.intervals.push_back(path.curve == entry.fin->path.curve ? entry.interval : path.interval);
      result.coedges.push_back(fin);
    }
  return result;
}

}  // namespace

VORNMILResult VORNMILFaceSubsetSurface(int face, const VORNMILOutputTrimmedSurfaceOpt& options,
                                       VORNMILTrimmedSurface& trimmed) {
  // Assigned once everything is built, so a failure on the way leaves the caller's value as it
  // was.
  return call([&] { trimmed = trimmedSurfaceOf(face, options); });
}
