/*
 * Mends bodies and faces first by fitting tolerances, then by changing topology where no tolerance
 * will do. closeGaps fits edges and vertices and collapses what they swallow; repairBody runs it
 * and then tries each fault that is left on its own, while repairBoundary runs it and then covers
 * crossings round by round. Vertices, edges and even the face may vanish on the way, so tags held
 * across a collapse are tested before they are used again.
 */
#include "repair/mend.h"

#include <set>

#include "check/check.h"
#include "measure/face_domain.h"
#include "operations/split_face.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "topology/euler.h"

namespace mil {
namespace {

constexpr double widestGap = 1e-3;         // that is closed when the caller sets no limit
constexpr double longestCollapsed = 1e-4;  // of an edge that may be removed unasked
constexpr double apexReach = 1e-4;         // a vertex this near a point was meant to be on it
constexpr int maxRounds = 8;

// The base for the narrower checks here: callers copy it and switch single tests back on. The
// fault limit is lifted so that no fault is left out of the list.
CheckOptions onlyFit() {
  return {.maxFaults = std::numeric_limits<int>::max(),
          .geometryLevel = VORNMILGeometryLevelEnm::None,
          .skipContinuity = true,
          .skipSizeBox = true,
          .skipBoundary = true,
          .skipLoops = true,
          .skipFacePairs = true,
          .skipShells = true,
          .skipStructure = true,
          .skipAttributes = true};
}

Faults crossingsOf(Tag face) {
  CheckOptions options = onlyFit();
  options.skipFit = true;
  options.skipBoundary = false;
  return check(face, options);
}

bool isTiny(Tag edge) { return isSwallowed(edge) && edgeLength(edge) <= longestCollapsed; }

// Leaves one vertex in place of the edge's two. Tiny edges between them go; a long one closes.
void uniteEnds(Tag edge) {
  const Tag gone = get<Edge>(edge).start, kept = get<Edge>(edge).end;
  Tags tiny;
  for (Tag other : get<Vertex>(gone).edges)
    if (std::minmax(get<Edge>(other).start, get<Edge>(other).end) == std::minmax(gone, kept) && isTiny(other))
      tiny.push_back(other);
  require(gone != kept || !tiny.empty(), Result::CannotDo);
  setPosition(kept, (positionOf(gone) + positionOf(kept)) / 2);
  mergeVertices(kept, gone);
  for (Tag other : tiny) collapseEdge(other, kept);
  require(is<Vertex>(kept) && fitVertex(kept, widestGap), Result::CannotDo);
}

// A vertex that takes over from another needs more tolerance, which may swallow the next edge.
void collapseSwallowed(Tags vertices) {
  for (int round = 0; round < maxRounds; ++round) {
    std::erase_if(vertices, [](Tag vertex) { return !is<Vertex>(vertex); });
    Tags survivors;
    for (Tag edge : swallowedEdgesAt(vertices)) {
      if (!is<Edge>(edge)) continue;
      // Read before uniteEnds, which may remove the edge. The end vertex is the one that survives,
      // and only survivors are looked at in the next round, as only their tolerance can have
      // grown.
      const Tag kept = get<Edge>(edge).end;
      const bool united = attempt([&] {
        if (!isTiny(edge)) return false;
        uniteEnds(edge);
        return true;
      });
      if (united) survivors.push_back(kept);
    }
    vertices = std::move(survivors);
  }
}

// The crossing counts as part of a vertex once the vertex's tolerance reaches it.
bool coverCrossing(Tag face, const Vec3& crossing) {
  const Tags vertices = verticesOf(face);
  if (vertices.empty()) return false;
  const auto away = [&](Tag vertex) { return distance(positionOf(vertex), crossing); };
  const Tag nearest = std::ranges::min(vertices, {}, away);
  const double tolerance = toleranceFor(away(nearest));
  // Refuses when the vertex reaches the crossing already, because widening would then change
  // nothing. Together with the upper limit of 1e-4 this keeps repairBoundary from going round
  // without progress.
  if (tolerance <= toleranceOf(nearest) || tolerance > longestCollapsed) return false;
  edit<Vertex>(nearest).tolerance = tolerance;
  collapseSwallowed({nearest});
  return true;
}

// Flips the sense and keeps the curve. Success means only that the edge is no longer reported as
// reversed; other faults on it do not count.
bool turnCurve(Tag edge) {
  const Edge& record = get<Edge>(edge);
  if (!record.curve) return false;
  setEdgeCurve(edge, record.curve, !record.sense);
  const auto isReversal = [](const Fault& fault) { return fault.state == FaultState::EdgeReversed; };
  return std::ranges::none_of(check(edge, onlyFit()), isReversal);
}

// The faults that no tolerance cures.
bool mendTopology(const Fault& fault) {
  switch (fault.state) {
    case FaultState::EdgeReversed: return turnCurve(fault.entity);
    case FaultState::MissingVertex: return imprintVertex(fault.entity, fault.point) != 0;
    case FaultState::VerticesTouch: {
      const Edge& edge = get<Edge>(fault.entity);
      // The ends must lie within the sum of their tolerances, but never more than 1e-4 apart:
      // tolerances of 2e-5 and 3e-5 allow 5e-5, while two of 8e-5 allow 1e-4 and not 1.6e-4.
      if (distance(positionOf(edge.start), positionOf(edge.end)) >
          std::min(longestCollapsed, toleranceOf(edge.start) + toleranceOf(edge.end)))
        return false;
      uniteEnds(fault.entity);
      return true;
    }
    default: return false;
  }
}

// Pulls the vertex onto the position, if its edges can follow, or stretches its tolerance that far.
void coverPosition(Tag vertex, const Vec3& position) {
  const double away = distance(positionOf(vertex), position);
  if (away <= toleranceOf(vertex)) return;
  // Only a vertex without edges moves. One that has edges stays where it is and widens, so that
  // its edges still end on it.
  if (get<Vertex>(vertex).edges.empty())
    setPosition(vertex, position);
  else
    edit<Vertex>(vertex).tolerance = toleranceFor(away);
}

}  // namespace

void closeGaps(const Tags& edges, const Tags& vertices) {
  // The edges' own vertices are added to those given, each once. They are fitted after all the
  // edges, because fitting an edge can change what its vertices have to reach.
  std::set<Tag> touched(vertices.begin(), vertices.end());
  for (Tag edge : edges) {
    fitEdge(edge, widestGap);
    for (Tag vertex : verticesOf(edge)) touched.insert(vertex);
  }
  for (Tag vertex : touched) fitVertex(vertex, widestGap);
  collapseSwallowed({touched.begin(), touched.end()});
}

Tag imprintVertex(Tag face, const Vec3& position) {
  const SurfacePtr surface = surfaceOf(face);
  const UV uv = surface->invert(position);
  require(surface->at(uv) == position, Result::CannotDo);

  const Tags vertices = verticesOf(face);
  const auto away = [&](Tag vertex) { return distance(positionOf(vertex), position); };
  if (const Tag nearest = vertices.empty() ? 0 : std::ranges::min(vertices, {}, away)) {
    const SurfacePoint there = surface->evaluate(uv, 1);
    // Where the two derivatives are parallel or one vanishes, as at the tip of a cone, the surface
    // has no proper normal. There a vertex up to 1e-4 away is taken as meant for the point, even
    // if its tolerance is smaller.
    const bool atApex = length(cross(there.du, there.dv)) <= resolution * length(there.du + there.dv);
    if (away(nearest) <= std::max(toleranceOf(nearest), atApex ? apexReach : 0)) {
      coverPosition(nearest, position);
      return nearest;
    }
  }
  // Edges are tried only after the vertices, or a point close to an edge's end would split off a
  // sliver.
  for (Tag edge : edgesOf(face)) {
    const Path path = edgePath(edge);
    if (distance(path.curve->at(path.curve->invertWithin(position, path.interval)), position) <=
        toleranceOf(edge))
      return splitEdge(edge, position).vertex;
  }
  const auto isMissing = [&](const Fault& fault) {
    return fault.state == FaultState::MissingVertex && fault.point == position;
  };
  // A point that the checker itself reports as missing a vertex is accepted even if the domain
  // does not count it as inside.
  require(FaceDomain::of(face)->contains(uv) || std::ranges::any_of(check(face, onlyFit()), isMissing),
          Result::CannotDo);
  const Tag vertex = makeVertex(position);
  makeIsolatedLoop(face, vertex);
  return vertex;
}

void repairBoundary(Tag face) {
  closeGaps(edgesOf(face), verticesOf(face));
  for (int round = 0; is<Face>(face); ++round) {
    const Faults crossings = crossingsOf(face);
    if (crossings.empty()) return;
    bool covered = false;
    // The |= does not short-circuit, so each crossing gets its turn. The face is tested every time
    // because covering one crossing may collapse it.
    for (const Fault& crossing : crossings) covered |= is<Face>(face) && coverCrossing(face, crossing.point);
    // Fails as soon as a round covers nothing, or when crossings are still there after eight
    // rounds that did.
    require(covered && round < maxRounds, Result::CannotDo);
  }
}

void repairTangentBreaks(Tag face) {
  CheckOptions options = onlyFit();
  options.skipFit = true;
  options.skipContinuity = false;
  if (!check(face, options).empty()) splitAtTangentBreaks(bodyOf(face));
}

void repairBody(Tag body) {
  if (check(body, onlyFit()).empty()) return;
  closeGaps(edgesOf(body), verticesOf(body));
  // The second check lists just what fitting did not cure. Each fault has its own attempt, so one
  // that cannot be mended, or that an earlier mend has overtaken, does not stop the rest.
  for (const Fault& fault : check(body, onlyFit())) attempt([&] { return mendTopology(fault); });
}

}  // namespace mil
