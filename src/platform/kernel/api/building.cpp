/*
 * Builds bodies from topology lists, surfaces, curves, edges, faces or points, attaches geometry
 * to existing topology, and sews, splits or refills bodies. Most of the construction happens in
 * the called building functions; the code here checks the input, pairs up parallel lists, removes
 * repeats and hands over results. Wires share `makeWire`, which drops empty edges and checks the
 * size limits, and sheets made from faces share `sheetCopies`. Outputs are assigned late in
 * several functions, so that a failed check leaves the caller's values alone.
 */
#include "building/building.h"

#include "measure/face_domain.h"
#include "store/links.h"
#include "topology/assemble.h"

using namespace mil;

namespace {

VORNMILResult createFromLists(const VORNMILTplgyDef& topology, BodyType type, VORNMILCreatedTplgy& created) {
  return call([&] { created = createTopology(topology, type); });
}

// An open curve's ends tell; a closed one is compared with the fin across the edge.
bool runsWithFin(const Path& path, Tag fin) {
  // With two distinct, placed vertices the chords decide: a path from x = 0 to x = 2 on a fin
  // running from 2 to 0 gives -4, so it runs against the fin.
  const Tag start = startOfFin(fin), end = endOfFin(fin), other = otherFin(fin);
  if (start != end && get<Vertex>(start).point && get<Vertex>(end).point)
    return dot(path.at(1) - path.at(0), positionOf(end) - positionOf(start)) > 0;
  // With nothing across the edge to compare with, the present sense is kept.
  if (!other || !get<Fin>(other).curve) return get<Fin>(fin).curveSense;
  const Path across = finPath(other);
  // Compares tangents at the place on the other curve that matches the middle of this path, since
  // two closed curves may start at different points.
  const Vec3 tangent = across.curve->derivative(across.curve->invertWithin(path.at(0.5), across.interval));
  const bool alike = (dot(tangent, path.curve->derivative(path.interval.middle())) > 0) == across.forward;
  // Fins of opposite sense run opposite ways along the edge, so a curve that runs against the
  // other fin runs with this one.
  return alike == (get<Fin>(other).sense == get<Fin>(fin).sense);
}

// A point that already has an owner stays with it and just lends its position. A free point is
// linked to the vertex in both directions, and the vertex's old point is unlinked, then destroyed.
void attachPoint(Tag vertex, Tag point) {
  if (get<Point>(point).owner) return setPosition(vertex, get<Point>(point).position);
  if (const Tag old = get<Vertex>(vertex).point) {
    edit<Point>(old).owner = 0;
    destroy(old);
  }
  edit<Vertex>(vertex).point = point;
  edit<Point>(point).owner = vertex;
}

Tag makeWire(Tags edges) {
  // A path that yielded no edge shows up as 0. The list is passed by value, so the caller's
  // positions are kept.
  std::erase(edges, 0);
  require(!edges.empty(), Result::CannotDo);
  // A box of no size at the origin, grown to the limit; the vertices are tested against it, not
  // the course of the curves between them.
  const Box limits = Box{{}, {}}.grown(VORNMILLimits::sizeBox);
  for (Tag edge : edges)
    for (Tag vertex : verticesOf(edge)) require(limits.contains(positionOf(vertex)), Result::OutsideSizeBox);
  return makeBody({.wireEdges = edges}, Filling::Void);
}

// A face named twice is taken once: two copies of it would lie on each other.
Tags sheetCopies(const Tags& faces) {
  require(!faces.empty());
  return copyFaces(withoutRepeats(faces));
}

}  // namespace

VORNMILResult VORNMILCreateSolidTplgy(const VORNMILTplgyDef& topology, VORNMILCreatedTplgy& created) {
  return createFromLists(topology, BodyType::Solid, created);
}

VORNMILResult VORNMILCreateSheetTplgy(const VORNMILTplgyDef& topology, VORNMILCreatedTplgy& created) {
  return createFromLists(topology, BodyType::Sheet, created);
}

VORNMILResult VORNMILBodyCreateWireTplgy(const VORNMILTplgyDef& topology, VORNMILCreatedTplgy& created) {
  return createFromLists(topology, BodyType::Wire, created);
}

VORNMILResult VORNMILBodyCreateTopology2(const VORNMILTplgyDef& topology,
                                         const VORNMILCreateTopology2Opt& options,
                                         VORNMILCreatedTplgy& created) {
  return call([&] {
    const VORNMILCreatedTplgy made = createTopology(topology, options.bodyType);
    // No body counts as failure here and `created` is left unchanged, whereas `createFromLists`
    // hands over whatever was made.
    require(made.body, Result::CannotDo);
    created = made;
  });
}

VORNMILResult VORNMILFacesAttachSurfaces(const VORNMILTags& faces, const VORNMILTags& surfaces,
                                         const std::vector<bool>& senses) {
  return call([&] {
    require(surfaces.size() == faces.size() && senses.size() == faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      require(surfaceAt(surfaces[i])->type() != Class::BlendBoundary);
      setSurface(faces[i], geometryFor(bodyOf(faces[i]), surfaces[i]), senses[i]);
    }
  });
}

VORNMILResult VORNMILEdgeAttachCurves(const VORNMILTags& edges, const VORNMILTags& curves) {
  return call([&] {
    require(curves.size() == edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      require(curveAt(curves[i]) != nullptr);
      setEdgeCurve(edges[i], geometryFor(bodyOf(edges[i]), curves[i]), true);
      // The edge's own curve now serves its fins too, so their separate curves are dropped and the
      // tolerance goes back to 0.
      for (Tag fin : Tags(get<Edge>(edges[i]).fins))
        if (get<Fin>(fin).curve) setFinCurve(fin, 0, true);
      edit<Edge>(edges[i]).tolerance = 0;
    }
  });
}

VORNMILResult VORNMILCoedgesAttachCurves(const VORNMILTags& coedges, const VORNMILTags& curves,
                                         const std::vector<VORNMILDomain>& domains) {
  return call([&] {
    require(curves.size() == coedges.size() && domains.size() == coedges.size());
    for (std::size_t i = 0; i < coedges.size(); ++i) {
      const Tag fin = coedges[i], edge = get<Fin>(fin).edge;
      const Path path = pathOver(curves[i], domains[i]);
      // Takes curves that lie on a surface, trimmed or not, and just for edges without a curve of
      // their own.
      require(untrimmed(*path.curve).as<SPCurve>() && !get<Edge>(edge).curve);
      // `runsWithFin` is worked out before the new curve is set. When both fins of a closed edge
      // are listed and neither has a curve, the first keeps its present sense and the second is
      // compared with the first.
      setFinCurve(fin, curveOver(geometryFor(bodyOf(fin), curves[i]), path.interval), runsWithFin(path, fin));
      // Asked for after the fin has its curve, so that the new curve counts.
      edit<Edge>(edge).tolerance = toleranceOf(edge);
    }
  });
}

VORNMILResult VORNMILVertexAttachPoint(const VORNMILTags& vertices, const VORNMILTags& points) {
  return call([&] {
    require(points.size() == vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) attachPoint(vertices[i], points[i]);
  });
}

VORNMILResult VORNMILSurfaceMakeSheetBody(int surface, const VORNMILSpan& span, int& body) {
  return call([&] { body = makeSheet(surface, span); });
}

VORNMILResult VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves(int surface,
                                                            const VORNMILSurfaceTrimDataDef& trim,
                                                            double tolerance, int& body,
                                                            VORNMILCheckResultEnm& outcome) {
  // Set before the work starts, so a failure on the way does not leave an old outcome behind.
  outcome = FaultState::SheetBad;
  return call([&] {
    const TrimmedSheet sheet = makeTrimmedSheet(surface, trim, tolerance);
    body = sheet.body;
    outcome = sheet.outcome;
  });
}

VORNMILResult VORNMILFaceDeleteFromSheetBody(int face) {
  return call([&] { deleteFromSheet(face); });
}

VORNMILResult VORNMILLoopRemoveFromSheet(const VORNMILTags& loops) {
  return call([&] {
    for (Tag loop : loops) {
      const Tag face = get<Loop>(loop).face, body = bodyOf(face);
      // Collected first, because they cannot be reached through the loop once it is destroyed.
      const Tags edges = edgesOf(loop), vertices = verticesOf(loop);
      require(get<Body>(body).type == BodyType::Sheet, Result::CannotDo);
      // An edge that another loop uses as well would still be needed there.
      for (Tag edge : edges) require(loopsOf(edge).size() == 1, Result::CannotDo);
      const auto domain = FaceDomain::of(face);
      // The outer loop bounds the face and has to stay. The domain is computed afresh for each
      // loop, since removing the previous one may have changed the same face.
      require(std::ranges::find(domain->loops, loop, &LoopTrace::loop)->type != LoopType::Outer,
              Result::CannotDo);
      destroy(loop);
      destroyUnused(edges, vertices);
      // The shells are arranged again from what is left in the body.
      arrangeShells(body, contentOf(body), Filling::Void);
    }
  });
}

VORNMILResult VORNMILStitchBodies(const VORNMILTags& bodies, double tolerance,
                                  const VORNMILSewBodiesOpt& options, VORNMILSewResult& result) {
  return call([&] {
    require(std::isfinite(tolerance) && tolerance > 0);
    constexpr double sameStep = 1 - 1e-9;
    std::vector<double> ladder = options.tolerances;
    // Keeps the positive steps clearly below the final tolerance; the negated test also drops NaN.
    // For tolerance 0.01, the steps {0.05, 0.001, 0, 0.01} leave 0.001, and the ladder becomes
    // {0.001, 0.01}.
    std::erase_if(ladder, [&](double step) { return !(step > 0 && step < sameStep * tolerance); });
    std::ranges::sort(ladder);
    // Added after sorting as the largest step, so the ladder rises and is not empty even without
    // options.
    ladder.push_back(tolerance);
    result = sew(bodies, ladder, options.keepAsSheet, options.sameEdges);
  });
}

VORNMILResult VORNMILCreateWireBodyFromCurve(int curve, const VORNMILDomain& domain, int& body) {
  return call([&] { body = makeWire(makeWireEdges({pathOver(curve, domain)})); });
}

VORNMILResult VORNMILCreateWireBodyFromCurve_2(const VORNMILTags& curves,
                                               const std::vector<VORNMILDomain>& domains,
                                               const VORNMILCreateWireBodyFromCurveOpt& options, int& body,
                                               VORNMILTags& edges, std::vector<int>& indices) {
  return call([&] {
    require(domains.size() == curves.size());
    std::vector<Path> paths;
    for (std::size_t i = 0; i < curves.size(); ++i) paths.push_back(pathOver(curves[i], domains[i]));
    const Tags made = makeWireEdges(paths);
    const Tag wire = makeWire(made);
    // Both options are judged on the finished body: several shells mean it is disjoint, and a type
    // other than Wire is taken as branched.
    require(options.allowDisjoint || shellsOf(wire).size() == 1, Result::CannotDo);
    require(options.allowBranches || get<Body>(wire).type == BodyType::Wire, Result::CannotDo);
    body = wire;
    edges = {};
    indices = {};
    // Keeps the link to the input when a curve gave no edge: made {7, 0, 9} gives edges {7, 9} and
    // indices {0, 2}.
    for (int i = 0; i < std::ssize(made); ++i)
      if (made[i]) {
        edges.push_back(made[i]);
        indices.push_back(i);
      }
  });
}

VORNMILResult VORNMILCreateWireBodyFromEdges(const VORNMILTags& edges, int& body, VORNMILTags& products) {
  return call([&] {
    // Refuses tags that are not edges before anything is copied.
    for (Tag edge : edges) get<Edge>(edge);
    const Tags distinct = withoutRepeats(edges);  // two copies of one edge would lie on each other
    const Tags copies = copyAsWireEdges(distinct);
    std::unordered_map<Tag, Tag> copyOf;
    for (std::size_t i = 0; i < distinct.size(); ++i) copyOf[distinct[i]] = copies[i];
    Tags made;
    // Gives one product per input edge, repeats included: edges {4, 6, 4} with copies {11, 12}
    // give {11, 12, 11}.
    for (Tag edge : edges) made.push_back(copyOf.at(edge));
    body = makeWire(copies);
    products = made;
  });
}

VORNMILResult VORNMILRegionImprintCurveOn(int region, int curve, const VORNMILDomain& domain,
                                          VORNMILTags& newEdges) {
  return call([&] { newEdges = imprintOnRegion(region, pathOver(curve, domain)); });
}

VORNMILResult VORNMILCreatePointMinimumBody(int point, int& body) {
  return call([&] {
    const Tag vertex = makeVertex();
    // If the point already belongs to something, the new vertex takes over its position instead.
    attachPoint(vertex, point);
    body = makeBody({.loneVertices = {vertex}}, Filling::Void);
  });
}

VORNMILResult VORNMILExtrudeBody(int profile, const VORNMILVector& direction, double distance, int& body) {
  // The length of `direction` does not matter: (0, 0, 5) with distance 2 sweeps by (0, 0, 2).
  return call([&] { body = extrude(profile, unit(direction) * distance); });
}

VORNMILResult VORNMILFaceMakeSheetBody(const VORNMILTags& faces, int& body) {
  return call([&] { body = makeBody({sheetCopies(faces)}, Filling::Void); });
}

// Makes one sheet per connected set of faces, where the function above puts them all into a single
// body.
VORNMILResult VORNMILFaceMakeSheetBodies(const VORNMILTags& faces, VORNMILTags& bodies) {
  return call([&] {
    Tags made;
    for (const Tags& set : connectedSets(withoutRepeats(faces)))
      made.push_back(makeBody({sheetCopies(set)}, Filling::Void));
    // No faces means no sets, which counts as bad input.
    require(!made.empty());
    bodies = made;
  });
}

VORNMILResult VORNMILFacesMakeSolidBodies(const VORNMILTags& faces, VORNMILFaceRepairOptEnm repair,
                                          VORNMILTags& bodies) {
  // Cap is singled out; other repair choices are handled alike, as no capping.
  return call([&] { bodies = makeSolids(withoutRepeats(faces), repair == VORNMILFaceRepairOptEnm::Cap); });
}

VORNMILResult VORNMILBodyExtractManifoldBodies(int body, VORNMILTags& bodies) {
  return call([&] { bodies = extractManifoldBodies(body); });
}

VORNMILResult VORNMILRegionCombineBodies(int region, int body) {
  return call([&] { combineInto(region, body); });
}

VORNMILResult VORNMILBodyDisjoin(int body, VORNMILTags& bodies) {
  // Going through `get` refuses a tag that is not a body before `disjoin` sees it.
  return call([&] { bodies = disjoin(get<Body>(body).tag); });
}

VORNMILResult VORNMILBodyUnhookFaces(const VORNMILTags& faces, VORNMILUnhookResult& result) {
  return call([&] { result = unhook(withoutRepeats(faces)); });
}

VORNMILResult VORNMILRegionMakeSolid(int region) {
  return call([&] { fillRegion(region, true); });
}

VORNMILResult VORNMILRegionMakeVoid(int region) {
  return call([&] { fillRegion(region, false); });
}

VORNMILResult VORNMILReverseBodyOrientation(int body) {
  return call([&] { reverseBody(body); });
}

VORNMILResult VORNMILBodyRepairShells(int body) {
  return call([&] { repairShells(body); });
}
