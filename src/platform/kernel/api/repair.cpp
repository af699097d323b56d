/*
 * Sets, tightens and repairs tolerances and geometry on edges, vertices, faces and bodies, and
 * makes small topology changes such as splitting an edge or merging its vertices. The public calls
 * run inside call, check their tags with get and report a broken condition by throwing through
 * require. Repairs can remove the very entities they were given, so code that goes on after one
 * tests the tags again with is. Tolerance changes are also guarded against leaving more edges
 * swallowed by their vertices than before.
 */
#include "vornmil/repair.h"

#include "check/check.h"
#include "repair/mend.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "topology/euler.h"

using namespace mil;

namespace {

// Both ends of the range are shut out, and a NaN fails as well because neither comparison holds
// for it.
void requireTolerance(double tolerance) { require(tolerance > 0 && tolerance < VORNMILLimits::sizeBox); }

// An edge that had no room before the change is not held against it.
void withoutSwallowing(const Tags& vertices, const std::function<void()>& change) {
  // Only the number of swallowed edges is compared, so the count must be taken before the change
  // runs. With one swallowed edge before, one after still passes and two fail.
  const std::size_t before = swallowedEdgesAt(vertices).size();
  change();
  require(swallowedEdgesAt(vertices).size() <= before, Result::EdgeTooShort);
}

// An edge within its tolerance still counts as bad when it is swallowed.
bool edgeFits(Tag edge) {
  return attempt([&] { return edgeGap(edge).size <= toleranceOf(edge); }) && !isSwallowed(edge);
}

bool vertexFits(Tag vertex) {
  return attempt([&] { return vertexGap(vertex).size <= toleranceOf(vertex); });
}

// Compares the normals of the first two faces at five points along the edge, and one nearly
// parallel pair is enough. A sine of 0.05 is about 2.9 degrees, and normals that point opposite
// ways pass too, since their cross product also vanishes.
bool surfacesTouchAlong(Tag edge) {
  constexpr double nearlyTangent = 0.05;  // the sine of the angle
  const Tags faces = facesOf(edge);
  if (faces.size() < 2) return false;
  const Path path = edgePath(edge);
  const auto normalAt = [](Tag face, const Vec3& p) {
    return surfaceOf(face)->normal(surfaceOf(face)->invert(p));
  };
  return std::ranges::any_of(std::array{0.0, 0.25, 0.5, 0.75, 1.0}, [&](double fraction) {
    const Vec3 point = path.at(fraction);
    return length(cross(normalAt(faces[0], point), normalAt(faces[1], point))) < nearlyTangent;
  });
}

// A ring has no vertices, so the whole curve must close on itself: the trim is taken off first and
// the curve beneath must be periodic. The ends are cleared before the vertex is offered to
// destroyUnused, because until then the edge still uses it.
void leaveRing(Tag edge, Tag vertex) {
  const CurvePtr curve = edgePath(edge).curve;
  require(untrimmed(*curve).parameter().periodic(), Result::WouldLeaveRing);
  setEnds(edge, 0, 0);
  destroyUnused({}, {vertex});
}

void requireFaces(const Tags& faces) {
  // Called for its check alone; the record it returns is dropped.
  for (Tag face : faces) get<Face>(face);
}

}  // namespace

VORNMILResult VORNMILEdgeSetTolerance(int edge, double tolerance) {
  return call([&] {
    requireTolerance(tolerance);
    withoutSwallowing(verticesOf(get<Edge>(edge).tag), [&] { makeTolerant(edge, tolerance); });
  });
}

VORNMILResult VORNMILVertexSetTolerance(int vertex, double tolerance) {
  return call([&] {
    requireTolerance(tolerance);
    // A tolerance no larger than the resolution is stored as 0, the value that stands for an exact
    // vertex.
    withoutSwallowing({vertex},
                      [&] { edit<Vertex>(vertex).tolerance = tolerance > resolution ? tolerance : 0; });
  });
}

VORNMILResult VORNMILEdgeOptimise(int edge) {
  return call([&] {
    const double present = get<Edge>(edge).tolerance;
    // Can only tighten: with 0.01 present, a least tolerance of 0.002 gives 0.002, while 0.03
    // leaves 0.01. An exact edge, with tolerance 0, is not touched.
    if (present > 0) edit<Edge>(edge).tolerance = std::min(present, leastEdgeTolerance(edge));
  });
}

VORNMILResult VORNMILVertexOptimise(int vertex, double atLeast) {
  return call([&] {
    const double present = get<Vertex>(vertex).tolerance;
    // The caller's floor holds back the tightening but never loosens the vertex. With 0.01 present
    // and 0.002 needed, a floor of 0.005 gives 0.005 and a floor of 0.02 leaves 0.01.
    if (present > 0)
      edit<Vertex>(vertex).tolerance = std::min(present, std::max(leastVertexTolerance(vertex), atLeast));
  });
}

VORNMILResult VORNMILEdgeResetTolerance(int edge, VORNMILTolerResetResultEnm& outcome) {
  using enum VORNMILTolerResetResultEnm;
  return call([&] {
    const Edge& record = get<Edge>(edge);
    // An edge with its own curve and no tolerance is already exact, so nothing is reset. NoCurve
    // answers two cases: an edge without geometry, and a failed reset where the faces are not
    // nearly tangent either.
    if (record.curve && record.tolerance == 0)
      outcome = Exact;
    else if (!hasGeometry(edge))
      outcome = NoCurve;
    else
      outcome = resetTolerance(edge) ? Exact : surfacesTouchAlong(edge) ? NearlyTangent : NoCurve;
  });
}

VORNMILResult VORNMILEdgeRepair(const VORNMILTags& edges, const VORNMILEdgeRepairOpt& options) {
  return call([&] {
    requireTolerance(options.tolerance);
    for (Tag edge : edges) {
      const Tags vertices = verticesOf(get<Edge>(edge).tag);
      // Without protectShortEdges the guard gets no vertices to look at. The edges are fitted in
      // order, and the first that cannot be fitted ends the call with a failure.
      withoutSwallowing(options.protectShortEdges ? vertices : Tags{}, [&] {
        if (!fitEdge(edge, options.tolerance))
          throw Failure{hasGeometry(edge) ? Result::ToleranceNotMet : Result::CannotDo};
      });
    }
  });
}

VORNMILResult VORNMILMenden(const VORNMILTags& edges, VORNMILTags& edgesLeft, VORNMILTags& verticesLeft) {
  return call([&] {
    Tags alive = edges, badEdges, badVertices;
    // Tags that no longer exist are dropped quietly, but a living tag that is not an edge fails in
    // the loop below.
    std::erase_if(alive, [](Tag edge) { return !findEntity(edge); });
    for (Tag edge : alive) get<Edge>(edge);
    closeGaps(alive, {});
    for (Tag edge : alive) {
      // Closing gaps may have removed this edge.
      if (!is<Edge>(edge)) continue;
      if (!edgeFits(edge)) badEdges.push_back(edge);
      // Neighbouring edges share vertices, so a vertex is looked up before it is added and is
      // reported once.
      for (Tag vertex : verticesOf(edge))
        if (!vertexFits(vertex) && std::ranges::find(badVertices, vertex) == badVertices.end())
          badVertices.push_back(vertex);
    }
    edgesLeft = badEdges;
    verticesLeft = badVertices;
  });
}

VORNMILResult VORNMILFaceCloseGaps(int face, VORNMILTags& vertices) {
  return call([&] {
    const Tags all = verticesOf(get<Face>(face).tag);
    std::vector<std::uint64_t> revisions;
    // Kept in step with the vertex list by index, so that a changed revision later shows which
    // vertices the closing touched.
    for (Tag vertex : all) revisions.push_back(entity(vertex).revision);
    closeGaps(edgesOf(face), all);
    // The face itself may be gone after the closing, and then there are no vertices left to check.
    require(!is<Face>(face) || std::ranges::all_of(verticesOf(face), vertexFits), Result::CannotDo);
    vertices.clear();
    // Vertices that were removed are left out, and so are new ones, since only those present at
    // the start are compared.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (is<Vertex>(all[i]) && entity(all[i]).revision != revisions[i]) vertices.push_back(all[i]);
  });
}

VORNMILResult VORNMILFaceRepair(int face, const VORNMILFaceRepairOpt& options) {
  return call([&] {
    repairSurface(face, options.fixSelfIntersection);
    repairBoundary(face);
    if (is<Face>(face)) repairTangentBreaks(face);
  });
}

VORNMILResult VORNMILRepairBody(int body) {
  return call([&] { repairBody(get<Body>(body).tag); });
}

VORNMILResult VORNMILBodySimplifyGeometry(int body, bool dropWeights, int& replaced) {
  return call([&] { replaced = simplifyGeometry(get<Body>(body).tag, dropWeights); });
}

VORNMILResult VORNMILEdgeEulerMergeVertices(int edge, int vertex) {
  return call([&] {
    const Edge& record = get<Edge>(edge);
    // When the edge is closed and is the only one at the vertex, there is no second vertex to
    // merge into, so the edge becomes a ring. In other cases the edge is collapsed.
    if (get<Vertex>(vertex).edges == Tags{edge} && record.start == record.end)
      leaveRing(edge, vertex);
    else
      collapseEdge(edge, vertex);
  });
}

VORNMILResult VORNMILEdgeEtchPoint(int edge, int point, int& vertex, int& newEdge) {
  return call([&] {
    const Vec3 position = get<Point>(point).position;
    // The ends are tested first, so a point within an end's tolerance is answered with
    // PointOnVertex and does not split off a tiny edge. A ring has no ends and goes straight on.
    for (Tag end : verticesOf(get<Edge>(edge).tag))
      require(distance(positionOf(end), position) > toleranceOf(end), Result::PointOnVertex);
    const Path path = edgePath(edge);
    // The point is measured against its foot on the edge's own stretch of curve, not on the curve
    // beyond its ends. The foot serves only this test; the split is given the point itself.
    const Vec3 foot = path.curve->at(path.curve->invertWithin(position, path.interval));
    require(distance(foot, position) <= toleranceOf(edge), Result::PointOffEdge);
    const EdgeSplit split = splitEdge(edge, position);
    vertex = split.vertex;
    newEdge = split.newEdge;
  });
}

VORNMILResult VORNMILFaceImprintPoint(int face, int point, int& vertex) {
  return call([&] { vertex = imprintVertex(face, get<Point>(point).position); });
}

VORNMILResult VORNMILLoopDeleteIsolated(int loop) {
  return call([&] {
    // Read before the loop is destroyed, because the record goes with it. A loop without a vertex
    // of its own is refused.
    const Tag vertex = get<Loop>(loop).vertex;
    require(vertex != 0);
    destroy(loop);
    destroyUnused({}, {vertex});
  });
}

VORNMILResult VORNMILFaceSetApprox(const VORNMILTags& faces) {
  return call([&] { requireFaces(faces); });
}

VORNMILResult VORNMILFaceUnsetApprox(const VORNMILTags& faces) {
  return call([&] { requireFaces(faces); });
}
