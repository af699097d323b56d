/*
 * Merges neighbouring faces whose surfaces agree, and joins edges that carry on through a vertex
 * nothing needs. In removeRedundantEdges, growPatch collects faces round a leader; mergePatch then
 * moves their loops to it, relinks the fins past the edges that go and destroys those edges. The
 * emptied faces stay until all patches are done. removeRedundantVertices takes its vertices one by
 * one: two edges become one, a closed edge becomes a ring, an isolated vertex goes with its loop.
 * What cannot be merged stays, and the work goes on with the next.
 */
#include "operations/redundant.h"

#include <unordered_set>

#include "measure/face_domain.h"
#include "store/attributes.h"
#include "store/links.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "topology/euler.h"
#include "topology/relink.h"

namespace mil {
namespace {

// Shapes that stray apart by no more than this at the probes are the same: a face or edge on one may take
// the other.
constexpr double sameShape = resolution / 2;

// Unevenly spaced, so that no symmetry of a shape can hide a difference.
constexpr std::array probes{0.0, 0.23, 0.59, 0.81, 1.0};

bool isAnalytic(const Geometry& shape) {
  constexpr std::array classes{Class::Plane, Class::Cylinder, Class::Cone,   Class::Sphere,
                               Class::Torus, Class::Line,     Class::Circle, Class::Ellipse};
  return std::ranges::count(classes, shape.type()) > 0;
}

// A face needs a vertex at a pole of its surface, unless that is a sphere.
bool needsVertex(Tag face, Tag vertex) {
  const SurfacePtr surface = surfaceOf(face);
  return surface->type() != Class::Sphere &&
         SurfaceLayout::of(*surface)->poleAt(positionOf(vertex), {}, toleranceDiameter * toleranceOf(vertex));
}

// ---- faces

bool lookAlike(Tag a, Tag b) {
  // A face without the attribute yields an empty list, so it differs from one that has values for
  // it.
  const auto values = [](Tag face, Tag definition) {
    for (const Tag attribute : entity(face).attributes)
      if (answersTo(attribute, definition)) return get<Attribute>(attribute).fields;
    return std::vector<Field>{};
  };
  return std::ranges::all_of(std::array{"ATTRIB_XNORVA_COLOUR", "ATTRIB_XNORVA_TRANSLUCENCY"},
                             [&](auto name) {
                               const Tag definition = findDefinition(name);
                               return values(a, definition) == values(b, definition);
                             });
}

// Compares exactly, without a tolerance, because absorbFace hands curves in (u, v) over to the
// leader's surface unchanged on the strength of this.
bool haveSameParameters(const Surface& a, const Surface& b) {
  const Span span = a.span();
  if (span.u != b.span().u || span.v != b.span().v) return false;
  for (const double u : a.pieces(0, span.u))
    for (const double v : a.pieces(1, span.v))
      if (a.at({u, v}) != b.at({u, v})) return false;
  return a.at(span.at(probes[1], probes[2])) == b.at(span.at(probes[1], probes[2]));
}

bool normalsDifferAt(Tag edge, Tag a, Tag b) {
  const Vec3 point = edgePath(edge).at(0.5);
  const auto normal = [&](Tag face) {
    const SurfacePtr surface = surfaceOf(face);
    return surface->normal(surface->invert(point)) * (get<Face>(face).sense ? 1 : -1);
  };
  constexpr double sameNormal = 1e-6;  // between unit normals
  return distance(normal(a), normal(b)) > sameNormal;
}

// Whether the leader's surface can stand in for that of the face, which has the edge.
bool canAbsorb(Tag leader, Tag face, Tag edge) {
  const Face &kept = get<Face>(leader), &other = get<Face>(face);
  if (!other.surface || kept.backShell != other.backShell || kept.frontShell != other.frontShell)
    return false;
  const SurfacePtr surface = surfaceOf(leader), own = surfaceOf(face);
  if (surface->type() != own->type() || !lookAlike(leader, face)) return false;
  if (surface == own) return kept.sense == other.sense;
  if (!isAnalytic(*surface)) return kept.sense == other.sense && haveSameParameters(*surface, *own);
  // The senses alone do not decide here: a plane facing up under a face of sense false looks the
  // same way as a plane facing down under one of sense true. Their outward normals agree, and
  // those are compared.
  if (normalsDifferAt(edge, leader, face)) return false;
  const Span span = FaceDomain::of(face)->span;
  for (const double u : probes)
    for (const double v : probes) {
      const Vec3 point = own->at(span.at(u, v));
      if (distance(surface->at(surface->invert(point)), point) > sameShape) return false;
    }
  return true;
}

// An edge on a crease, or where a surface merely meets itself, stays.
bool isSmoothAcross(Tag edge, const Surface& surface) {
  if (isAnalytic(surface)) return true;
  const Path path = edgePath(edge);
  for (const int direction : {0, 1}) {
    std::vector<double> lines = tangentBreaks(surface, direction);
    const ParamDef def = surface.parameter(direction);
    if (def.form == VORNMILParamFormEnm::Closed) lines.push_back(def.range.low);
    for (const double value : lines) {
      // One point inside the edge is moved onto the line of the crease or seam. If it hardly moves
      // in space, the edge runs there; an edge that merely crosses the line elsewhere passes.
      UV uv = surface.invert(path.at(probes[2]));
      uv[direction] = value;
      if (distance(surface.at(uv), path.at(probes[2])) <= toleranceDiameter * toleranceOf(edge)) return false;
    }
  }
  return true;
}

// Faces that are to become one, the oldest first, and the edges that go.
struct Patch {
  Tags faces, edges;
};

// The list of faces grows while it is walked, so the patch spreads from neighbour to neighbour.
// `taken` outlives the call and keeps a face from joining two patches.
Patch growPatch(Tag leader, const std::unordered_set<Tag>& candidates, std::unordered_set<Tag>& taken) {
  Patch patch{{leader}};
  std::unordered_set<Tag> members{leader};
  for (std::size_t i = 0; i < patch.faces.size(); ++i)
    for (const Tag fin : finsOf(patch.faces[i])) {
      const Edge& edge = get<Edge>(get<Fin>(fin).edge);
      if (!candidates.contains(edge.tag) || edge.fins.size() != 2) continue;
      const Fin& other = get<Fin>(otherFin(fin));
      const Tag neighbour = faceOfFin(other.tag);
      const bool known = members.contains(neighbour);
      // Fins of equal sense would mean that the two faces are oriented against each other. A
      // neighbour already in this patch is let through, so that further edges between its members
      // go as well.
      if (other.sense == get<Fin>(fin).sense || (!known && taken.contains(neighbour))) continue;
      // Neighbours are compared with the leader, not with the face they were reached from, so that
      // small deviations cannot add up along a chain.
      if (!attempt([&] {
            return (known || canAbsorb(leader, neighbour, edge.tag)) &&
                   isSmoothAcross(edge.tag, *surfaceOf(leader));
          }))
        continue;
      patch.edges.push_back(edge.tag);
      if (!known) {
        members.insert(neighbour);
        taken.insert(neighbour);
        patch.faces.push_back(neighbour);
      }
    }
  // absorbFace and mergePatch look edges up by binary search and need them sorted.
  patch.edges = inCreationOrder(patch.edges);
  return patch;
}

void absorbFace(Tag leader, Tag face, const Tags& goingEdges) {
  const bool sameShape = surfaceOf(leader) == surfaceOf(face);
  // Has to be read before the loops move, as the face has no fins afterwards.
  const Tags fins = finsOf(face);
  for (const Tag loop : Tags(get<Face>(face).loops)) moveLoop(loop, leader);
  for (const Tag tag : fins) {
    const Fin& fin = get<Fin>(tag);
    if (!fin.curve || std::ranges::binary_search(goingEdges, fin.edge)) continue;
    const Path path = finPath(tag);
    const auto* onSurface = untrimmed(*path.curve).as<SPCurve>();
    // The same (u, v) gives the same point on the leader's surface if that is the very same one,
    // or if haveSameParameters has passed it. Analytic surfaces may agree in shape and still place
    // their parameters differently, so there the curve is projected afresh.
    if (onSurface && (sameShape || !isAnalytic(*surfaceOf(leader)))) {
      const auto moved = std::make_shared<SPCurve>(surfaceOf(leader), onSurface->uvCurve);
      const auto trimmed = std::make_shared<TrimmedCurve>(moved, path.interval);
      setFinCurve(tag, addGeometry(trimmed, {get<Face>(leader).surface}), path.forward);
    } else {
      // A twentieth of the edge's tolerance, but no finer than half the resolution: a tolerance of
      // 100 resolutions gives 5, one of 4 gives 0.5 instead of 0.2.
      projectFin(tag, path, std::max(toleranceOf(fin.edge) / 20, resolution / 2));
      require(fitEdge(fin.edge, 2 * toleranceOf(fin.edge)), Result::CannotDo);
    }
  }
}

// The faces absorbed are left without loops.
void mergePatch(const Patch& patch) {
  const Tag leader = patch.faces.front();
  for (const Tag face : std::span(patch.faces).subspan(1)) absorbFace(leader, face, patch.edges);

  const auto goes = [&](Tag fin) { return std::ranges::binary_search(patch.edges, get<Fin>(fin).edge); };
  Relinking boundary;
  Tags vertices;
  for (const Tag edge : patch.edges) {
    appendTags(vertices, verticesOf(edge));
    for (const Tag fin : get<Edge>(edge).fins) {
      boundary.drop(fin);
      // Only a fin that stays needs a new successor. If the one before goes too, the link is made
      // from another fin at the vertex, or there is none to make.
      if (goes(boundary.previous(fin))) continue;
      // Turn round the vertex to the first fin that stays.
      Tag onward = fin;
      for (std::size_t turns = 0; goes(onward); ++turns) {
        // A turn passes over one fin that goes, and there are two for each edge. More turns than
        // that would mean that the walk never meets a fin that stays.
        require(turns <= 2 * patch.edges.size(), Result::CannotDo);
        onward = boundary.next(otherFin(onward));
      }
      boundary.link(boundary.previous(fin), onward);
    }
  }
  boundary.apply();
  destroyAll(patch.edges);

  vertices = inCreationOrder(vertices);
  // A pole's vertex gets its own loop before the clean-up below, which is given all the vertices
  // of the lost edges.
  for (const Tag vertex : vertices)
    if (get<Vertex>(vertex).edges.empty() && needsVertex(leader, vertex)) makeIsolatedLoop(leader, vertex);
  destroyUnused({}, vertices);
}

// ---- edges

const Curve& basisOf(Tag curve) { return untrimmed(*curveAt(curve)); }

bool isSmoothAt(const Curve& curve, Tag vertex) {
  if (isAnalytic(curve)) return true;
  std::vector<double> corners = tangentBreaks(curve);
  // A curve that closes without being periodic may have a corner where its ends meet, so that
  // place counts as one.
  if (!curve.parameter().periodic()) corners.push_back(curve.parameter().range.low);
  return std::ranges::none_of(corners, [&](double t) {
    return distance(curve.at(t), positionOf(vertex)) <= toleranceDiameter * toleranceOf(vertex);
  });
}

bool carries(const Curve& curve, const Path& path) {
  if (&curve == &untrimmed(*path.curve)) return true;
  return curve.type() == untrimmed(*path.curve).type() && isAnalytic(curve) &&
         std::ranges::all_of(probes, [&](double f) {
           return distance(curve.at(curve.invert(path.at(f))), path.at(f)) <= sameShape;
         });
}

// The fin of `gone` that follows or precedes the fin at the vertex; 0 when its neighbour is another edge's.
Tag continuation(Tag fin, Tag vertex, Tag gone) {
  const Tag neighbour = endOfFin(fin) == vertex ? nextFin(fin) : previousFin(fin);
  return get<Fin>(neighbour).edge == gone ? neighbour : 0;
}

bool joinExactEdges(Tag kept, Tag gone, Tag vertex) {
  const Tag curve = basisTag(get<Edge>(kept).curve);
  const Curve& shape = *curveAt(curve);
  if (!carries(shape, edgePath(gone)) || !isSmoothAt(shape, vertex)) return false;
  // The second edge has to carry on, not turn back.
  const bool sameWay = (get<Edge>(kept).end == vertex) == (get<Edge>(gone).start == vertex);
  // If the kept edge runs along the curve and the other continues the same way, that one must run
  // along it too; if the other points the opposite way, it must run against the curve. Otherwise
  // it doubles back over the kept edge.
  if (runsWith(edgePath(gone), shape) != (sameWay == get<Edge>(kept).sense)) return false;
  // The curve is set without its trimming, which could end at the vertex that goes.
  setEdgeCurve(kept, curve, get<Edge>(kept).sense);
  return true;
}

// Only pieces of one SP-curve are joined; anything else would need a new approximation.
bool joinFinCurves(Tag fin, Tag other) {
  const Tag curve = basisTag(get<Fin>(fin).curve);
  Path path = finPath(fin);
  const Path more = finPath(other);
  if (&untrimmed(*more.curve) != curveAt(curve).get() || more.forward != path.forward) return false;
  // The pieces must abut exactly: 0 to 2 and 2 to 5 become 0 to 5. Pieces that meet only over the
  // seam of a closed curve, such as 8 to 10 and 0 to 2, are turned down.
  if (more.interval.low != path.interval.high && more.interval.high != path.interval.low) return false;
  path.interval.add(more.interval.low);
  path.interval.add(more.interval.high);
  setFinCurve(fin, addGeometry(std::make_shared<TrimmedCurve>(curveAt(curve), path.interval), {curve}),
              path.forward);
  return true;
}

bool joinEdges(Tag vertex) {
  const auto [kept, gone] = std::minmax({get<Vertex>(vertex).edges[0], get<Vertex>(vertex).edges[1]});
  const Edge &first = get<Edge>(kept), &second = get<Edge>(gone);
  // An edge that closes on itself has both ends at the vertex, so it would not be clear which of
  // them to join.
  if (first.start == first.end || second.start == second.end || first.fins.size() != second.fins.size() ||
      !first.curve != !second.curve)
    return false;
  for (const Tag fin : first.fins) {
    const Tag other = continuation(fin, vertex, gone);
    if (!other || (!first.curve && !joinFinCurves(fin, other))) return false;
  }
  if (first.curve && !joinExactEdges(kept, gone, vertex)) return false;
  // The joined edge has to cover the looser of the two. The value is taken now because
  // collapseEdge does away with the second edge.
  const double tolerance = std::max(first.tolerance, second.tolerance);
  collapseEdge(gone, vertex);
  edit<Edge>(kept).tolerance = tolerance;
  return true;
}

// Works only if each fin is a whole loop by itself, as a ring has no place where another edge
// could join. A dangling edge is turned down too, since its ends differ.
bool makeRing(Tag vertex) {
  const Edge& edge = get<Edge>(get<Vertex>(vertex).edges[0]);
  if (edge.start != edge.end || !edge.curve || !isSmoothAt(basisOf(edge.curve), vertex) ||
      !basisOf(edge.curve).parameter().periodic() ||
      std::ranges::any_of(edge.fins, [](Tag fin) { return nextFin(fin) != fin; }))
    return false;
  setEdgeCurve(edge.tag, basisTag(edge.curve), edge.sense);
  setEnds(edge.tag, 0, 0);
  destroy(vertex);
  return true;
}

bool removeVertex(Tag tag) {
  const Vertex& vertex = get<Vertex>(tag);
  // Three or more edges branch here. The second test turns down a vertex that has both edges and a
  // loop of its own, or neither.
  if (vertex.edges.size() > 2 || vertex.edges.empty() == vertex.loops.empty()) return false;
  if (std::ranges::any_of(facesOf(tag), [&](Tag face) { return needsVertex(face, tag); })) return false;
  if (!vertex.edges.empty()) return vertex.edges.size() == 2 ? joinEdges(tag) : makeRing(tag);
  if (vertex.loops.size() > 1) return false;
  destroyAll({vertex.loops[0], tag});
  return true;
}

}  // namespace

void removeRedundantEdges(const Tags& edges) {
  Tags faces;
  for (const Tag edge : edges)
    for (const Tag fin : get<Edge>(edge).fins) faces.push_back(faceOfFin(fin));
  const std::unordered_set<Tag> candidates(edges.begin(), edges.end());
  std::unordered_set<Tag> taken;
  Tags absorbed;
  for (const Tag face : inCreationOrder(faces)) {
    // Going by age makes the oldest face of a patch its leader. Faces already absorbed or claimed
    // by an earlier patch are passed over.
    if (!taken.insert(face).second || !get<Face>(face).surface) continue;
    const Patch patch = growPatch(face, candidates, taken);
    if (!patch.edges.empty() && attempt([&] {
          mergePatch(patch);
          return true;
        }))
      absorbed.insert(absorbed.end(), patch.faces.begin() + 1, patch.faces.end());
  }
  destroyAll(absorbed);  // all at once, since each time costs a pass over the shell
}

void removeRedundantVertices(const Tags& vertices) {
  for (const Tag vertex : vertices)
    if (is<Vertex>(vertex)) attempt([&] { return removeVertex(vertex); });
}

}  // namespace mil
