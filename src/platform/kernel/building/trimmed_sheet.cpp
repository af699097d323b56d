// A one-face sheet from SP-curves. They come as other systems bound faces, with seams and with curves
// along poles; the face that is made has neither.
#include "building/building.h"
#include "check/check.h"
#include "geometry/box_tree.h"
#include "store/disjoint_sets.h"
#include "topology/assemble.h"

namespace mil {
namespace {

// Edges and vertices get no more than this unless a gap asks for it, however much the caller allows.
constexpr double usualTolerance = 1e-6;
constexpr double gapMargin = 1.05;
constexpr double smoothCosine = 0.9999;

struct Trim {
  Tag curve = 0;
  Path path;  // the way the loop runs
  Vec3 from, to;
  double extent = 0;        // how far it gets from its start
  int next = 0, twin = -1;  // the twin runs back along it
  bool dropped = false;

  void turn() {
    path = path.reversed();
    std::swap(from, to);
  }
  Vec3 tangent(double fraction) const {
    return unit(path.curve->derivative(path.parameterAt(fraction))) * (path.forward ? 1 : -1);
  }
  UV uv(double t) const { return untrimmed(*path.curve).as<SPCurve>()->uv(t); }
};

Trim readTrim(Tag curve, Interval interval) {
  Trim trim{curve, pathOver(curve, interval)};
  require(untrimmed(*trim.path.curve).as<SPCurve>());
  trim.from = trim.path.at(0);
  trim.to = trim.path.at(1);
  for (double fraction : {0.25, 0.5, 0.75, 1.0})
    trim.extent = std::max(trim.extent, distance(trim.from, trim.path.at(fraction)));
  require(std::isfinite(trim.extent + length(trim.from)));
  return trim;
}

double worstGap(const std::vector<Trim>& loop) {
  double worst = 0;
  for (std::size_t i = 0; i < loop.size(); ++i)
    worst = std::max(worst, distance(loop[i].to, loop[(i + 1) % loop.size()].from));
  return worst;
}

// Turns the curves so that each leads to the next: as they are if that serves, else all of them, else
// one by one.
void chain(std::vector<Trim>& loop, double tolerance) {
  if (worstGap(loop) <= tolerance) return;
  std::vector<Trim> backwards = loop, mixed = loop;
  std::ranges::for_each(backwards, &Trim::turn);
  for (std::size_t i = 0; i < mixed.size(); ++i) {
    const Trim &before = mixed[(i + mixed.size() - 1) % mixed.size()], &after = mixed[(i + 1) % mixed.size()];
    const auto misfit = [&](const Vec3& from, const Vec3& to) {
      return std::min(distance(before.to, from), i ? VORNMILLimits::infinity : distance(before.from, from)) +
             std::min(distance(to, after.from), distance(to, after.to));
    };
    if (misfit(mixed[i].to, mixed[i].from) < misfit(mixed[i].from, mixed[i].to) - tolerance) mixed[i].turn();
  }
  for (const std::vector<Trim>* other : {&backwards, &mixed})
    if (worstGap(*other) < worstGap(loop) / 2) loop = *other;
}

// A curve that is shorter than the gaps beside it would leave an edge without room between its vertices.
void dropCurvesInGaps(std::vector<Trim>& loop, double tolerance) {
  for (std::size_t i = loop.size(); i-- > 0 && loop.size() > 2;) {
    const Vec3 &before = loop[(i + loop.size() - 1) % loop.size()].to,
               &after = loop[(i + 1) % loop.size()].from;
    if (loop[i].extent <= gapMargin * (distance(before, loop[i].from) + distance(loop[i].to, after)) &&
        loop[i].extent <= 2 * tolerance && distance(before, after) <= tolerance)
      loop.erase(loop.begin() + i);
  }
}

class SheetTrimmer {
 public:
  SheetTrimmer(Tag surface, double tolerance)
      : body_(makeBody()),
        face_(makeFace()),
        surface_(surfaceAt(surface)),
        poles_(polesOf(*surface_)),
        tolerance_(tolerance),
        snug_(std::min(tolerance, usualTolerance)) {
    setSurface(face_, geometryFor(body_, surface), true);
    const Tag shell = makeShell(get<Body>(body_).regions[0]);
    setShells(face_, shell, shell);
  }

  TrimmedSheet make(const VORNMILSurfaceTrimDataDef& data) {
    readLoops(data);
    findTwins();
    dropSeams();
    makeCorners();
    makeLoops();
    arrangeShells(body_, {{face_}}, Filling::Void);
    return {body_, judge()};
  }

 private:
  const Pole* poleAt(const Vec3& point) const {
    const auto found = std::ranges::find_if(
        poles_, [&](const Pole& pole) { return distance(pole.position, point) <= snug_; });
    return found == poles_.end() ? nullptr : &*found;
  }

  // A curve within the tolerance of one point, as along a pole, is no more than a gap.
  void readLoops(const VORNMILSurfaceTrimDataDef& data) {
    std::vector<Trim> loop;
    bool hasPoleLoop = false;
    for (std::size_t i = 0; i < data.curves.size(); ++i) {
      const Trim trim = readTrim(data.curves[i], data.domains[i]);
      if (trim.extent > snug_) loop.push_back(trim);
      if (i + 1 < data.curves.size() && data.loopNumbers[i + 1] == data.loopNumbers[i]) continue;

      const Pole* pole = poleAt(trim.from);
      if (loop.empty() && pole && pole->needsVertex) makeIsolatedLoop(face_, makeVertex(pole->position));
      hasPoleLoop |= loop.empty() && pole;
      chain(loop, snug_);
      dropCurvesInGaps(loop, tolerance_);
      const int first = static_cast<int>(trims_.size()), count = static_cast<int>(loop.size());
      for (int k = 0; k < count; ++k) trims_.emplace_back(loop[k]).next = first + (k + 1) % count;
      loop.clear();
    }
    swallowed_ = trims_.empty() && !hasPoleLoop;
  }

  bool areTwins(const Trim& a, const Trim& b) const {
    if (distance(a.from, b.to) > snug_ || distance(a.to, b.from) > snug_) return false;
    for (double fraction : {0.5, 0.2, 0.8}) {
      const Vec3 point = a.path.at(fraction);
      const double t = b.path.curve->invertWithin(point, b.path.interval);
      const Vec3 back = b.path.curve->derivative(t) * (b.path.forward ? 1 : -1);
      if (distance(b.path.curve->at(t), point) > std::min(snug_, a.extent / 4) ||
          dot(back, a.tangent(fraction)) > 0)
        return false;
      // The two sides of a surface that only nearly closes are true boundaries.
      UV between = (a.uv(a.path.parameterAt(fraction)) + b.uv(t)) * 0.5;
      for (int direction : {0, 1})
        if (surface_->parameter(direction).closed()) between[direction] = b.uv(t)[direction];
      if (distance(surface_->at(between), point) > 2 * snug_) return false;
    }
    return true;
  }

  void findTwins() {
    std::vector<Box> boxes;
    for (const Trim& trim : trims_)
      boxes.push_back(Box{(trim.from + trim.to) / 2, (trim.from + trim.to) / 2}.grown(snug_));
    for (const auto& [i, j] : BoxTree(std::move(boxes)).overlappingPairs())
      if (trims_[i].twin < 0 && trims_[j].twin < 0 && areTwins(trims_[i], trims_[j])) {
        trims_[i].twin = j;
        trims_[j].twin = i;
      }
  }

  // Whether the twins are the two sides of a seam: a period apart in a closed parameter. Twins that are
  // not, such as two rings round a cylinder closer than the tolerance, bound a sliver.
  bool liesAcrossSeam(const Trim& a, const Trim& b) const {
    const Vec3 point = a.path.at(0.5);
    const UV here = a.uv(a.path.parameterAt(0.5)),
             there = b.uv(b.path.curve->invertWithin(point, b.path.interval));
    for (int direction : {0, 1}) {
      const ParamDef parameter = surface_->parameter(direction);
      if (parameter.closed() && std::abs(here[direction] - there[direction]) > parameter.range.length() / 2)
        return true;
    }
    return false;
  }

  // Whether a boundary of nothing but twins cuts open a whole sphere or torus, rather than being a sliver.
  bool isWholeSurface() const {
    return std::ranges::all_of(trims_, [&](const Trim& trim) {
      return (trim.next != trim.twin || poleAt(trim.to)) && liesAcrossSeam(trim, trims_[trim.twin]);
    });
  }

  void dropSeams() {
    if (!trims_.empty() && std::ranges::all_of(trims_, [](const Trim& trim) { return trim.twin >= 0; }) &&
        !isWholeSurface()) {
      swallowed_ = true;
      return;
    }
    // Where the way on is a seam, the loop carries on with what follows the seam's other side.
    for (Trim& trim : trims_) {
      trim.dropped = trim.twin >= 0;
      while (!trim.dropped && trims_[trim.next].twin >= 0) trim.next = trims_[trims_[trim.next].twin].next;
    }
  }

  bool isRing(int index) const {
    const Trim& trim = trims_[index];
    return trim.next == index && distance(trim.from, trim.to) <= snug_ / 2 && !poleAt(trim.to) &&
           dot(trim.tangent(0), trim.tangent(1)) > smoothCosine;
  }

  // Corner i lies at the end of curve i. Where the boundary touches itself, corners share a vertex.
  void makeCorners() {
    std::vector<Box> boxes(trims_.size());
    for (std::size_t i = 0; i < trims_.size(); ++i) {
      const Trim& trim = trims_[i];
      if (!trim.dropped && std::min(trim.extent, trims_[trim.next].extent) > 4 * snug_)
        boxes[i] = Box{trim.to, trim.to}.grown(snug_ / 2);
    }
    DisjointSets corners(trims_.size());
    for (const auto& [i, j] : BoxTree(std::move(boxes)).overlappingPairs()) corners.unite(i, j);

    ends_.resize(trims_.size());
    starts_.resize(trims_.size());
    for (const std::vector<int>& set : corners.sets()) {
      if (trims_[set[0]].dropped || (set.size() == 1 && isRing(set[0]))) continue;
      const Tag vertex = makeCorner(set);
      for (int i : set) ends_[i] = starts_[trims_[i].next] = vertex;
    }
  }

  Tag makeCorner(const std::vector<int>& set) const {
    Box ends;
    double least = snug_;
    for (int i : set) {
      const Trim &before = trims_[i], &after = trims_[before.next];
      ends.add(before.to);
      ends.add(after.from);
      least = std::min({least, toleranceOf(before), toleranceOf(after)});
    }
    const Pole* pole = poleAt(ends.centre());
    const Tag vertex = makeVertex(pole ? pole->position : ends.centre());
    const double gap = ends.diagonal() / 2 + distance(positionOf(vertex), ends.centre());
    edit<Vertex>(vertex).tolerance = std::clamp(gapMargin * gap, least, std::max(least, tolerance_));
    return vertex;
  }

  double toleranceOf(const Trim& trim) const {
    return std::max(resolution, std::min(snug_, trim.extent / 4));
  }

  void makeLoops() {
    Tags edges(trims_.size());
    for (int first = 0; first < std::ssize(trims_); ++first) {
      if (trims_[first].dropped || edges[first]) continue;
      const Tag loop = makeLoop(face_);
      for (int i = first; !edges[i]; i = trims_[i].next) {
        const Trim& trim = trims_[i];
        const Tag shared = trim.twin < 0 ? 0 : edges[trim.twin];
        edges[i] = shared ? shared : makeTrimEdge(i);
        const Tag fin = appendFin(loop, edges[i], !shared);
        setFinCurve(fin, curveOver(geometryFor(body_, trim.curve), trim.path.interval), trim.path.forward);
      }
    }
  }

  Tag makeTrimEdge(int index) const {
    const Trim& trim = trims_[index];
    const Tag edge = makeEdge(starts_[index], ends_[index]);
    double tolerance = toleranceOf(trim);
    for (Tag vertex : verticesOf(edge)) tolerance = std::min(tolerance, get<Vertex>(vertex).tolerance);
    edit<Edge>(edge).tolerance = tolerance;
    return edge;
  }

  static bool has(const Faults& faults, FaultState state) {
    return std::ranges::find(faults, state, &Fault::state) != faults.end();
  }

  // A point of the surface that lies inside the face gets its vertex here.
  Faults completeAndCheck() const {
    const CheckOptions options{.geometryLevel = checkSwitches().selfIntersection
                                                    ? VORNMILGeometryLevelEnm::SelfIntersection
                                                    : VORNMILGeometryLevelEnm::Validity};
    const Faults faults = check(face_, options);
    if (!has(faults, FaultState::MissingVertex)) return faults;
    for (const Fault& fault : faults)
      if (fault.state == FaultState::MissingVertex) makeIsolatedLoop(face_, makeVertex(fault.point));
    return check(face_, options);
  }

  bool soundOnceTurned() const {
    const Savepoint trial;
    reverseFace(face_);
    edit<Face>(face_).sense = true;
    return !has(completeAndCheck(), FaultState::BadLoops);
  }

  FaultState judge() const {
    if (swallowed_) return FaultState::SheetCurveSwallowed;
    const Faults faults = completeAndCheck();
    if (has(faults, FaultState::BadLoops) && soundOnceTurned()) return FaultState::SheetLoopsReversed;
    if (has(faults, FaultState::BoundaryCrosses)) return FaultState::BoundaryCrosses;
    if (has(faults, FaultState::CurveCannotSpan) || has(faults, FaultState::EdgeReversed))
      return FaultState::SheetBadEdge;
    return faults.empty() ? FaultState::SheetGood : FaultState::SheetBad;
  }

  Tag body_, face_;
  SurfacePtr surface_;
  std::vector<Pole> poles_;
  double tolerance_, snug_;
  std::vector<Trim> trims_;
  Tags starts_, ends_;
  bool swallowed_ = false;  // the whole face is
};

}  // namespace

TrimmedSheet makeTrimmedSheet(Tag surface, const VORNMILSurfaceTrimDataDef& trim, double tolerance) {
  require(!trim.curves.empty() && trim.domains.size() == trim.curves.size() &&
          trim.loopNumbers.size() == trim.curves.size() && tolerance > 0);
  return SheetTrimmer(surface, std::max(tolerance, resolution)).make(trim);
}

}  // namespace mil
