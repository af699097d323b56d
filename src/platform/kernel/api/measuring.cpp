/*
 * Measures topology: the geometry of edges and fins, containment, deviation between edges, shell
 * signs, boxes, mass properties and clashes between bodies. The entry points resolve tags and
 * assign results inside call, while the local helpers do the measuring and change nothing in the
 * model. Paths, which pair a curve with an interval, carry the work on edges; lists of faces carry
 * the work on volumes and clashes.
 */
#include "vornmil/measuring.h"

#include "measure/measure.h"
#include "measure/piercing.h"
#include "store/links.h"

using namespace mil;

namespace {

template <class PathOf>
VORNMILBoundedCurve describe(Tag curve, bool sense, bool withInterval, const PathOf& pathOf) {
  // Without a curve the record stays at its defaults and pathOf is not called.
  if (!curve) return {};
  // The basis is reported in place of the trimmed curve; the trim still shows in the interval,
  // which comes from the path.
  if (classOf(curve) == Class::TrimmedCurve) curve = get<GeometryRecord>(curve).bases[0];
  VORNMILBoundedCurve result{.curve = curve, .curveClass = classOf(curve), .sense = sense};
  if (withInterval) {
    const Path path = pathOf();
    result.interval = path.interval;
    // Evaluated on the path's curve, as the interval is in that curve's parameter.
    result.ends = {path.curve->at(path.interval.low), path.curve->at(path.interval.high)};
  }
  return result;
}

VORNMILBoundedCurve describeEdge(const Edge& edge, bool withInterval) {
  const auto pathOf = [&] { return edgePath(edge.tag); };
  // An edge with no curve of its own is described by the first fin that has one. The fin's sense
  // is divided out to get the sense along the edge: curveSense true on a fin of sense false gives
  // false.
  for (Tag tag : edge.fins)
    if (const Fin& fin = get<Fin>(tag); fin.curve && !edge.curve)
      return describe(fin.curve, fin.curveSense == fin.sense, withInterval, pathOf);
  return describe(edge.curve, edge.sense, withInterval, pathOf);
}

Vec3 nearestOn(const Path& path, const Vec3& p) {
  // Inversion is held to the path's interval, so a point beyond the end of an edge is measured to
  // that end and not to the curve running on.
  return path.curve->at(path.curve->invertWithin(p, path.interval));
}

Tag holderOnEdge(const Edge& edge, const Vec3& position) {
  // Vertices are asked first, since a point within a vertex's tolerance may lie on the edge as
  // well. An edge may lack vertices, hence the test for a zero tag.
  for (Tag vertex : {edge.start, edge.end})
    if (vertex && distance(positionOf(vertex), position) <= toleranceOf(vertex)) return vertex;
  const auto holds = [&](const Path& path) {
    return distance(nearestOn(path, position), position) <= toleranceOf(edge.tag);
  };
  if (edge.curve) return holds(edgePath(edge.tag)) ? edge.tag : 0;
  require(hasGeometry(edge.tag), Result::CannotDo);
  // With no curve on the edge, lying near any one of the fins' curves is enough.
  return std::ranges::any_of(edge.fins, [&](Tag fin) { return holds(finPath(fin)); }) ? edge.tag : 0;
}

Tag holderOnFace(Tag face, const Vec3& position, std::optional<UV> known) {
  const auto domain = FaceDomain::of(face);
  // Anything on the boundary is reported as that boundary entity, before the interior is
  // considered.
  if (const Tag boundary = domain->boundaryAt(position)) return boundary;
  // Known parameters are used as given, because inversion may return others where a position has
  // several, as on a closed surface.
  const UV uv = known ? *known : domain->surface->invert(position);
  return domain->surface->at(uv) == position && domain->contains(uv) ? face : 0;
}

// At even steps along the shorter edge, which the longer one may well outrun.
std::vector<VORNMILDeviation> deviationsOf(Tag first, Tag second, bool several) {
  constexpr int steps = 16;
  // On equal lengths the first edge is walked.
  const bool swapped = edgeLength(second) < edgeLength(first);
  const Path walked = edgePath(swapped ? second : first), other = edgePath(swapped ? first : second);
  const auto deviationAt = [&](const Vec3& p) {
    const Vec3 q = nearestOn(other, p);
    // Swaps the points back, so each record holds the point on the first edge before that on the
    // second, whichever was walked.
    return swapped ? VORNMILDeviation{distance(p, q), q, p} : VORNMILDeviation{distance(p, q), p, q};
  };
  std::vector<VORNMILDeviation> found;
  // Both ends are included, which makes 17 samples.
  for (int i = 0; i <= steps; ++i) found.push_back(deviationAt(walked.at(1.0 * i / steps)));
  const auto worst = std::ranges::max_element(found, {}, &VORNMILDeviation::distance);
  const double at = static_cast<double>(worst - found.begin());
  // The true peak may lie between samples, so the search covers one step to either side of the
  // worst, cut off at the ends: sample 5 gives [4/16, 6/16], sample 0 gives [0, 1/16].
  const Gap peak = climb(
      [&](double f) {
        return Gap{deviationAt(walked.at(f)).distance, walked.at(f)};
      },
      std::max(at - 1, 0.0) / steps, std::min<double>(at + 1, steps) / steps);
  // Takes the place of the worst sample, so the count stays the same, and only if it is larger.
  if (peak.size > worst->distance) *worst = deviationAt(peak.place);
  std::ranges::stable_sort(found, std::greater{}, &VORNMILDeviation::distance);
  // Has to follow the sort, which puts the largest deviation in front.
  if (!several) found.resize(1);
  return found;
}

VORNMILShellSignEnm signOf(const Shell& shell) {
  const auto [backs, fronts] = wallsOf(shell.tag);
  const auto hasFreeEdge = [](Tag face) {
    return std::ranges::any_of(edgesOf(face), [](Tag edge) { return get<Edge>(edge).fins.size() < 2; });
  };
  // A shell with no walls, or with a face on an edge used by fewer than two fins, does not close
  // and has no sign.
  if ((backs.empty() && fronts.empty()) || std::ranges::any_of(backs, hasFreeEdge) ||
      std::ranges::any_of(fronts, hasFreeEdge))
    return VORNMILShellSignEnm::Open;
  const Region& region = get<Region>(shell.region);
  // The body's first region never gives a positive shell. In any other region a lone shell is
  // positive at once; where there are several, the sign of the rough volume decides.
  const bool goesRound = region.tag != get<Body>(region.body).regions[0] &&
                         (region.shells.size() == 1 || roughVolume(backs, fronts) > 0);
  return goesRound ? VORNMILShellSignEnm::Positive : VORNMILShellSignEnm::Negative;
}

// Nothing for a body without a solid region.
std::optional<double> solidVolume(const Body& body) {
  // Left empty until a solid region's shell is met, so having no solid differs from a volume that
  // adds up to zero.
  std::optional<double> volume;
  for (Tag region : body.regions) {
    if (!get<Region>(region).solid) continue;
    for (Tag shell : get<Region>(region).shells) {
      const auto [backs, fronts] = wallsOf(shell);
      volume = volume.value_or(0) + massOf(backs, fronts).volume;
    }
  }
  return volume;
}

VORNMILMassProps massProperties(const Tags& entities) {
  Tags faces, wires, rim;
  std::optional<double> volume;
  for (Tag tag : entities) {
    const auto* body = find<Body>(tag);
    if (is<Edge>(tag)) {
      wires.push_back(tag);
    } else if (!body) {
      // A tag that is neither an edge nor a body has to be a face, and get is asked for one before
      // it is used.
      faces.push_back(get<Face>(tag).tag);
      appendTags(rim, edgesOf(tag));
    } else {
      appendTags(faces, facesOf(tag));
      if (const auto own = solidVolume(*body)) volume = volume.value_or(0) + *own;
      // For bodies that are not solid, an edge with no fins is a wire, one with a single fin
      // belongs to the rim, and one with more is interior and is left out.
      for (Tag edge : body->type == BodyType::Solid ? Tags{} : edgesOf(tag))
        if (const std::size_t uses = get<Edge>(edge).fins.size(); uses < 2)
          (uses ? rim : wires).push_back(edge);
    }
  }
  const auto lengthOf = [](const Tags& edges) {
    double sum = 0;
    for (Tag edge : edges) sum += edgeLength(edge);
    return sum;
  };
  const Mass mass = massOf(faces);
  // The amount is volume if there is any, else area, else wire length, and the periphery is one
  // dimension lower. A solid cube of side 2 gives 8 and 24, a square sheet of side 2 gives 4 and
  // 8, and a wire of length 5 gives 5 and 0.
  return {.amount = volume          ? *volume
                    : faces.empty() ? lengthOf(wires)
                                    : mass.area,
          .periphery = volume ? mass.area : lengthOf(rim),
          .volume = volume.value_or(0),
          .area = mass.area,
          .centreOfArea = mass.area != 0 ? mass.areaMoment / mass.area : Vec3{}};
}

bool anyCut(const Tags& faces, const Tags& others) {
  std::vector<Box> boxes;
  // One box for each of the others, in the same order, because the tree's answers are used as
  // indices into that list.
  for (Tag other : others) boxes.push_back(boxOf(other));
  const BoxTree tree(std::move(boxes));
  return std::ranges::any_of(faces, [&](Tag face) {
    return std::ranges::any_of(tree.overlapping(boxOf(face)),
                               [&](int i) { return findCut(Target(face), Target(others[i])).has_value(); });
  });
}

std::vector<VORNMILClashTypeEnm> clashesOf(Tag first, Tag second) {
  // Bodies whose boxes are apart can neither cut nor contain each other, which spares the costly
  // tests.
  if (!boxOf(first).overlaps(boxOf(second))) return {};
  const Tags a = facesOf(first), b = facesOf(second);
  // Containment is asked only once no faces cut, so at most one clash type is returned.
  if (anyCut(a, b)) return {VORNMILClashTypeEnm::Other};
  if (liesWithin(a, b)) return {VORNMILClashTypeEnm::FirstInsideSecond};
  if (liesWithin(b, a)) return {VORNMILClashTypeEnm::SecondInsideFirst};
  return {};
}

}  // namespace

VORNMILResult VORNMILEdgeGetGeometry(int edge, bool withInterval, VORNMILBoundedCurve& geometry) {
  return call([&] { geometry = describeEdge(get<Edge>(edge), withInterval); });
}

VORNMILResult VORNMILCoedgeGetGeom(int coedge, bool withInterval, VORNMILBoundedCurve& geometry) {
  return call([&] {
    const Fin& fin = get<Fin>(coedge);
    const Edge& edge = get<Edge>(fin.edge);
    // The fin's own curve comes with its own sense. The edge's curve is turned to the fin's
    // direction instead: it agrees when the edge and fin senses are equal, so false and false give
    // true.
    geometry =
        describe(fin.curve ? fin.curve : edge.curve, fin.curve ? fin.curveSense : edge.sense == fin.sense,
                 withInterval, [&] { return finPath(coedge); });
  });
}

VORNMILResult VORNMILEdgeGetDomain(int edge, VORNMILDomain& interval) {
  return call([&] { interval = edgePath(edge).interval; });
}

VORNMILResult VORNMILEdgeContainsVector(int edge, const VORNMILVector& position, int& topology) {
  return call([&] { topology = holderOnEdge(get<Edge>(edge), position); });
}

VORNMILResult VORNMILEdgeGetDeviation(int edge, int otherEdge, VORNMILDeviationEnm wanted,
                                      std::vector<VORNMILDeviation>& deviations) {
  return call([&] { deviations = deviationsOf(edge, otherEdge, wanted == VORNMILDeviationEnm::Several); });
}

VORNMILResult VORNMILFaceGetSpan(int face, VORNMILSpan& span) {
  return call([&] { span = FaceDomain::of(face)->span; });
}

VORNMILResult VORNMILLoopGetType(int loop, VORNMILLoopTypeEnm& type) {
  return call([&] { type = loopTypeOf(loop); });
}

VORNMILResult VORNMILFaceContainsVector(int face, const VORNMILVector& position, int& topology) {
  return call([&] { topology = holderOnFace(face, position, {}); });
}

VORNMILResult VORNMILFaceContainsVector(int face, const VORNMILUVPoint& parameters, int& topology) {
  // The position is computed from the parameters, which are then passed along so that they need
  // not be inverted.
  return call([&] { topology = holderOnFace(face, surfaceOf(face)->at(parameters), parameters); });
}

VORNMILResult VORNMILShellGetSign(int shell, VORNMILShellSignEnm& sign) {
  return call([&] { sign = signOf(get<Shell>(shell)); });
}

VORNMILResult VORNMILBounds(int entity, VORNMILBox& box) {
  return call([&] {
    const Box found = boxOf(entity);
    require(!found.empty(), Result::CannotDo);
    const Vec3 size = found.high - found.low;
    // Twice sizeBox is the full width allowed on each axis; the resolution leaves room for
    // rounding at the limit.
    require(std::max({size.x, size.y, size.z}) <= 2 * VORNMILLimits::sizeBox + resolution, Result::TooLarge);
    box = found;
  });
}

VORNMILResult VORNMILEstimateBounds(int part, VORNMILBox& inner, VORNMILBox& outer) {
  return call([&] {
    std::unordered_map<Tag, Box> outerBoxes;
    // The first pass estimates both boxes of a body and stores the outer one. It must run before
    // the second pass, whose lookup with at throws for a body not yet stored.
    const Box least = placedBox(part, [&](Tag body) {
      const Estimate estimate = estimatedBoxes(body);
      outerBoxes.emplace(body, estimate.outer);
      return estimate.inner;
    });
    const Box most = placedBox(part, [&](Tag body) { return outerBoxes.at(body); });
    require(!least.empty(), Result::CannotDo);
    inner = least;
    outer = most;
  });
}

VORNMILResult VORNMILGetMassProps(const VORNMILTags& entities, VORNMILMassProps& properties) {
  return call([&] { properties = massProperties(entities); });
}

VORNMILResult VORNMILFindTplgyClash(int body, int otherBody, std::vector<VORNMILClashTypeEnm>& clashes) {
  return call([&] { clashes = clashesOf(get<Body>(body).tag, get<Body>(otherBody).tag); });
}
