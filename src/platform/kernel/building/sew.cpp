// Sewing. Each step of the ladder sees only the edges that the finer ones left free, so that the two
// sides of a thin wall find their own neighbours before they could find each other.
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "building/building.h"
#include "building/rims.h"
#include "check/check.h"
#include "measure/measure.h"
#include "operations/remove_faces.h"
#include "store/attributes.h"
#include "store/disjoint_sets.h"
#include "store/links.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "topology/euler.h"

namespace mil {
namespace {

constexpr int mostRounds = 4;           // of cutting and joining at one tolerance
constexpr double thinnestSolid = 1e-8;  // volume over area
// Each side of a tolerant edge lies within its tolerance of the edge, so the two sides within twice it.
constexpr double finsApart = 2;

bool isFree(Tag edge) { return is<Edge>(edge) && get<Edge>(edge).fins.size() == 1; }

// Of two entities that merge, the attributes of the first that has any are kept.
void takeOverAttributes(Tag kept, Tag gone) {
  if (entity(kept).attributes.empty()) copyAttributes(gone, kept);
}

void settleVertex(Tag vertex) {
  const double tolerance = leastVertexTolerance(vertex);
  edit<Vertex>(vertex).tolerance = tolerance;
}

// An edge that is shorter than the gaps at its ends becomes one vertex, unless that would cost a face.
bool collapseSwallowed(Tag edge) {
  const Tag kept = get<Edge>(edge).start, gone = get<Edge>(edge).end;
  if (std::ranges::any_of(loopsOf(edge), [](Tag loop) { return get<Loop>(loop).fins.size() <= 2; }))
    return false;
  const double reach =
      distance(positionOf(kept), positionOf(gone)) / 2 + std::max(toleranceOf(kept), toleranceOf(gone));
  setPosition(kept, (positionOf(kept) + positionOf(gone)) / 2);
  edit<Vertex>(kept).tolerance = reach;
  collapseEdge(edge, gone);
  settleVertex(kept);
  return true;
}

// A face that is left with two edges, both sewn, goes when it lies within the tolerance of its vertices:
// the faces on either side then meet on one edge. Answers the face that takes its place.
Tag zipSwallowed(Tag face) {
  const Tags loops = loopsOf(face), edges = edgesOf(face), vertices = verticesOf(face);
  if (loops.size() != 1 || get<Loop>(loops[0]).fins.size() != 2 || edges.size() != 2 ||
      vertices.size() != 2 ||
      !std::ranges::all_of(edges, [](Tag edge) { return get<Edge>(edge).fins.size() == 2; }))
    return 0;
  const Tag neighbour = faceOfFin(otherFin(finsOf(face)[0]));
  zipSliver(face, edges[0], edges[1], std::min(toleranceOf(vertices[0]), toleranceOf(vertices[1])));
  return neighbour;
}

void giveOwnCurve(const Rim& rim, double gap) {
  if (!get<Edge>(rim.edge).curve) return;
  projectFin(rim.fin, rim.path, std::max(gap / 4, resolution));
  makeTolerant(rim.edge, gap);
}

class EdgeJoiner {
 public:
  explicit EdgeJoiner(const Tags& faces) : faces_(faces), sides_(2 * faces.size()) {
    for (int i = 0; i < std::ssize(faces); ++i) indexOf_[faces[i]] = i;
    for (Tag face : faces)
      for (Tag fin : finsOf(face)) {
        const Edge& edge = get<Edge>(get<Fin>(fin).edge);
        if (edge.fins.size() == 1) addRim(edge.tag);
        if (edge.fins.size() == 2 && edge.fins[0] == fin)
          relate(face, faceOfFin(edge.fins[1]), get<Fin>(fin).sense != get<Fin>(edge.fins[1]).sense);
      }
  }

  // Edges that the source had as one are joined first, wherever they lie within the widest tolerance or the
  // source edge's own, if wider: the two sides of a thin wall whose end is an edge as wide as the wall would
  // be kept apart by geometry alone, and the source vouches for its own tolerant edges. Pieces of one such
  // edge are cut where the other side's pieces end, within that tolerance, so that they pair up.
  void joinAsSourceDid(const std::vector<std::pair<Tag, Tag>>& sameEdges, const std::vector<double>& sourced,
                       double widest) {
    std::set<Tag> wide;
    for (SourceEdge& edge : sourceEdges(sameEdges, sourced)) {
      const double reach = finsApart * edge.tolerance;
      if (reach <= widest) continue;
      cutAlong(edge.pieces, reach);
      for (std::size_t a = 0; a < edge.pieces.size(); ++a)
        for (std::size_t b = a + 1; b < edge.pieces.size(); ++b)
          joinSourced(edge.pieces[a], edge.pieces[b], reach, edge.tolerance);
      wide.insert(edge.pieces.begin(), edge.pieces.end());
    }
    for (const auto& [first, second] : sameEdges)
      if (!wide.contains(first)) joinSourced(first, second, widest, 0);
    forgetJoined();
  }

  void sewAt(double tolerance, double widest) {
    for (int round = 0; round < mostRounds && !rims_.empty(); ++round) {
      const bool joined = joinMatches(tolerance), cut = cutRims(tolerance, widest);
      if (!joined && !cut) break;
    }
  }

  void finish() {
    settleTolerances();
    for (const Tags& set : connectedSets(faces_)) turnMinority(set);
  }

  const std::vector<std::pair<Tag, Tag>>& absorbed() const { return absorbed_; }

  std::vector<VORNMILBodyProblemGroup> problems() const {
    std::vector<VORNMILBodyProblemGroup> groups;
    std::set<Tag> told;
    for (VORNMILBodyProblemGroup group : refused_) {
      std::erase_if(group.edges, [](Tag edge) { return !is<Edge>(edge); });
      if (std::ranges::count_if(group.edges,
                                [&](Tag edge) { return isFree(edge) && told.insert(edge).second; }))
        groups.push_back(std::move(group));
    }
    return groups;
  }

 private:
  struct SourceEdge {
    Tags pieces;
    double tolerance = 0;
  };

  // Pairs that share an edge belong to one edge of the source.
  static std::vector<SourceEdge> sourceEdges(const std::vector<std::pair<Tag, Tag>>& sameEdges,
                                             const std::vector<double>& sourced) {
    std::vector<SourceEdge> edges;
    std::unordered_map<Tag, std::size_t> edgeOf;
    for (std::size_t i = 0; i < sameEdges.size(); ++i) {
      const auto [first, second] = sameEdges[i];
      if (first == second) continue;
      const auto found = edgeOf.find(edgeOf.contains(first) ? first : second);
      const std::size_t index = found == edgeOf.end() ? edges.size() : found->second;
      if (index == edges.size()) edges.emplace_back();
      for (Tag piece : {first, second})
        if (edgeOf.try_emplace(piece, index).second) edges[index].pieces.push_back(piece);
      const double own = i < sourced.size() && std::isfinite(sourced[i]) ? sourced[i] : 0;
      edges[index].tolerance = std::max(edges[index].tolerance, own);
    }
    return edges;
  }

  void joinSourced(Tag first, Tag second, double reach, double tolerance) {
    if (first == second || !rims_.contains(first) || !rims_.contains(second) || !isFree(first) ||
        !isFree(second))
      return;
    const auto match = matchAlong(rims_.at(first), rims_.at(second), reach);
    if (!match) return;
    joinOne(*match, std::max(match->gap, resolution));
    if (tolerance > 0 && !isFree(match->first)) sourceTolerance_[match->first] = tolerance;
  }

  // Cuts the pieces where the others end, and adds the new pieces to them.
  void cutAlong(Tags& pieces, double tolerance) {
    std::vector<const Rim*> list;
    for (Tag piece : pieces)
      if (rims_.contains(piece) && isFree(piece)) list.push_back(&rims_.at(piece));
    for (const RimCut& cut : findCuts(list, tolerance, tolerance))
      for (Tag made : cutAt(cut))
        if (std::ranges::find(pieces, made) == pieces.end()) pieces.push_back(made);
  }

  // The pieces of the cut edge, which become rims; none when it could not be cut.
  Tags cutAt(const RimCut& cut) {
    Tags pieces{cut.edge};
    const bool done = attempt([&] {
      for (const Vec3& place : cut.places)
        if (const Tag rest = splitEdge(pieces.back(), place).newEdge) pieces.push_back(rest);
      return true;
    });
    if (!done) return {};
    for (Tag edge : pieces) addRim(edge);
    return pieces;
  }

  // An edge that cannot be followed stays free.
  void addRim(Tag edge) {
    rims_.erase(edge);
    attempt([&] {
      return get<Face>(faceOfFin(get<Edge>(edge).fins[0])).surface && rims_.emplace(edge, edge).second;
    });
  }

  std::vector<const Rim*> rims() const {
    std::vector<const Rim*> list;
    for (const auto& [edge, rim] : rims_) list.push_back(&rim);
    return list;
  }

  // Side 2 i is face i as it stands, 2 i + 1 the same turned round; sides in one set go together.
  int side(Tag face, bool turned) const { return 2 * indexOf_.at(face) + turned; }
  void relate(Tag a, Tag b, bool agree) {
    sides_.unite(side(a, false), side(b, !agree));
    sides_.unite(side(a, true), side(b, agree));
  }

  void turnMinority(const Tags& set) {
    std::array<Tags, 2> camps;
    for (Tag face : set)
      camps[sides_.find(side(face, false)) != sides_.find(side(set[0], false))].push_back(face);
    std::ranges::for_each(camps[camps[1].size() <= camps[0].size()], reverseFace);
  }

  bool joinMatches(double tolerance) {
    const std::size_t before = rims_.size();
    for (const RimMatch& match : findMatches(rims(), tolerance)) {
      if (isFree(match.first) && isFree(match.second))
        joinOne(match, tolerance);
      else if (match.gap <= coincident)
        refused_.push_back({VORNMILSewProblemEnm::NonManifold, {match.first, match.second}});
    }
    return forgetJoined() < before;
  }

  std::size_t forgetJoined() {
    std::erase_if(rims_, [](const auto& entry) { return !isFree(entry.first); });
    return rims_.size();
  }

  void joinOne(const RimMatch& match, double tolerance) {
    const Tag a = rims_.at(match.first).face, b = rims_.at(match.second).face;
    const bool twisted = sides_.find(side(a, false)) == sides_.find(side(b, match.opposed));
    if (!twisted && attempt([&] { return join(match, tolerance); })) {
      relate(a, b, match.opposed);
      joined_.push_back(match.first);
    } else if (match.gap <= coincident) {
      refused_.push_back({VORNMILSewProblemEnm::Other, {match.first, match.second}});
    }
  }

  bool join(const RimMatch& match, double tolerance) {
    const Rim &kept = rims_.at(match.first), &gone = rims_.at(match.second);
    if (match.gap > resolution || !get<Edge>(kept.edge).curve || !get<Edge>(gone.edge).curve)
      for (const Rim* rim : {&kept, &gone}) giveOwnCurve(*rim, match.gap);
    for (int end : {0, 1})
      if (!mergeEnds(kept.vertex(end), gone.vertex(end ^ match.opposed), match, tolerance)) return false;
    setFinEdge(gone.fin, kept.edge, get<Fin>(kept.fin).sense != match.opposed);
    takeOverAttributes(kept.edge, gone.edge);
    destroy(gone.edge);
    return true;
  }

  // A short free edge between the two lies in the gap, and goes with it.
  bool mergeEnds(Tag kept, Tag gone, const RimMatch& match, double tolerance) {
    if (kept == gone) return true;
    const double apart = distance(positionOf(kept), positionOf(gone));
    for (Tag edge : Tags(get<Vertex>(gone).edges)) {
      if (get<Edge>(edge).start != kept && get<Edge>(edge).end != kept) continue;
      // Once its vertices have moved, a short arc could be taken for the rest of its circle.
      const double length = rims_.contains(edge) ? rims_.at(edge).length() : edgeLength(edge);
      if (length > std::max(4 * apart, 2 * tolerance)) continue;
      if (!isFree(edge) || edge == match.first || edge == match.second || length > 2 * tolerance ||
          (get<Loop>(get<Fin>(get<Edge>(edge).fins[0]).loop).fins.size() <= 2 && !closesRing(edge, match)))
        return false;
      destroy(edge);
    }
    Box& places = placesOf(kept);
    places.add(placesOf(gone));
    const double reach = std::max(get<Vertex>(kept).tolerance, get<Vertex>(gone).tolerance + apart);
    edit<Vertex>(kept).tolerance = apart > resolution || get<Vertex>(gone).tolerance > 0
                                       ? reach + resolution
                                       : get<Vertex>(kept).tolerance;
    takeOverAttributes(kept, gone);
    mergeVertices(kept, gone);
    return true;
  }

  // A short edge that forms a loop with one of the two edges being joined may go with the gap when the other
  // is a ring: the joined edge closes on itself and is that loop alone. Either side may be the ring, since
  // which edge is kept follows only the order of the source's pairs or of the tags.
  bool closesRing(Tag shortEdge, const RimMatch& match) const {
    const auto ring = [](Tag tag) {
      const Edge& edge = get<Edge>(tag);
      return edge.start && edge.start == edge.end;
    };
    const Tags loop = edgesOf(get<Fin>(get<Edge>(shortEdge).fins[0]).loop);
    return (ring(match.first) || ring(match.second)) && loop.size() == 2 &&
           std::ranges::any_of(loop, [&](Tag edge) { return edge == match.first || edge == match.second; });
  }

  Box& placesOf(Tag vertex) {
    return places_.try_emplace(vertex, Box{positionOf(vertex), positionOf(vertex)}).first->second;
  }

  bool cutRims(double tolerance, double widest) {
    bool any = false;
    for (const RimCut& cut : findCuts(rims(), tolerance, widest)) any |= !cutAt(cut).empty();
    return any;
  }

  void settleTolerances() {
    std::set<Tag> vertices;
    for (Tag edge : joined_)
      for (Tag vertex : verticesOf(edge)) vertices.insert(vertex);
    for (Tag vertex : vertices)
      if (const Box& places = placesOf(vertex); places.diagonal() > resolution) {
        edit<Vertex>(vertex).tolerance += distance(positionOf(vertex), places.centre());
        setPosition(vertex, places.centre());
      }
    for (Tag edge : joined_) {
      if (get<Edge>(edge).curve) {
        const double gap = edgeGap(edge).size;
        if (gap <= toleranceOf(edge)) continue;
        makeTolerant(edge, gap);
      }
      edit<Edge>(edge).tolerance = resolution;  // a gap that about fits a tolerance is not measured closely
      const double tolerance = leastEdgeTolerance(edge);
      edit<Edge>(edge).tolerance = std::max(tolerance, sourceToleranceOf(edge));
    }
    std::ranges::for_each(vertices, settleVertex);
    for (Tag edge : swallowedEdgesAt({vertices.begin(), vertices.end()}))
      attempt([&] { return collapseSwallowed(edge); });
    for (Tag face : faces_) {
      Tag neighbour = 0;
      if (attempt([&] { return (neighbour = zipSwallowed(face)) != 0; }))
        absorbed_.emplace_back(face, neighbour);
    }
    std::erase_if(faces_, [](Tag face) { return !is<Face>(face); });
  }

  double sourceToleranceOf(Tag edge) const {
    const auto found = sourceTolerance_.find(edge);
    return found == sourceTolerance_.end() ? 0 : found->second;
  }

  static constexpr double coincident = 1e-6;  // edges this near that stay apart are reported

  Tags faces_;
  std::unordered_map<Tag, int> indexOf_;
  DisjointSets sides_;
  std::map<Tag, Rim> rims_;
  std::unordered_map<Tag, Box> places_;  // of all the vertices that have become this one
  Tags joined_;
  std::unordered_map<Tag, double> sourceTolerance_;  // of joined edges that the source had as one
  std::vector<VORNMILBodyProblemGroup> refused_;
  std::vector<std::pair<Tag, Tag>> absorbed_;  // faces that went, and a face that took their place
};

// Sorts the sewn faces into bodies. The faces of one input stay together.
class Gatherer {
 public:
  explicit Gatherer(const Tags& sheets) : sheets_(sheets), groups_(sheets.size()), freeEdges_(sheets.size()) {
    for (int i = 0; i < std::ssize(sheets); ++i) {
      contents_.push_back(contentOf(sheets[i]));
      for (Tag face : contents_[i].faces) {
        faces_.push_back(face);
        inputOf_[face] = i;
      }
      freeEdges_[i] = countFreeEdges(i);
    }
  }

  const Tags& faces() const { return faces_; }

  // The bodies that are new or changed. A face that went joins its input to that of the face in its place.
  std::set<Tag> gather(bool keepAsSheet, const std::vector<std::pair<Tag, Tag>>& absorbed) {
    for (const auto& [gone, kept] : absorbed) groups_.unite(inputOf_.at(gone), inputOf_.at(kept));
    const auto dead = [](Tag face) { return !is<Face>(face); };
    std::erase_if(faces_, dead);
    for (BodyContent& content : contents_) std::erase_if(content.faces, dead);
    for (const Tags& set : connectedSets(faces_)) keepTogether(set);
    const Tag scratch = makeBody();
    if (!keepAsSheet) findSolids(scratch);

    std::set<Tag> sewn;
    for (const std::vector<int>& group : groups_.sets()) {
      const BodyContent content = contentOfGroup(group);
      const bool solid = !content.faces.empty() && solidFaces_.contains(content.faces[0]);
      if (group.size() == 1 && !solid && countFreeEdges(group[0]) == freeEdges_[group[0]] &&
          bodyOf(content.faces[0]) != scratch)
        continue;
      arrangeShells(sheets_[group[0]], content, solid ? Filling::Solid : Filling::Void);
      sewn.insert(sheets_[group[0]]);
      for (std::size_t k = 1; k < group.size(); ++k) destroy(sheets_[group[k]]);
    }
    destroy(scratch);
    return sewn;
  }

 private:
  int countFreeEdges(int input) const {
    int count = 0;
    for (Tag face : contents_[input].faces)
      count += static_cast<int>(std::ranges::count_if(edgesOf(face), isFree));
    return count;
  }

  void keepTogether(const Tags& faces) {
    for (Tag face : faces) groups_.unite(inputOf_.at(faces[0]), inputOf_.at(face));
  }

  BodyContent contentOfGroup(const std::vector<int>& group) const {
    BodyContent content;
    for (int input : group)
      for (Tags BodyContent::*list :
           {&BodyContent::faces, &BodyContent::wireEdges, &BodyContent::loneVertices})
        appendTags(content.*list, contents_[input].*list);
    return content;
  }

  // All that has closed is nested in one scratch body, whose lumps then tell what belongs together.
  void findSolids(Tag scratch) {
    Tags closed;
    for (const std::vector<int>& group : groups_.sets())
      if (std::ranges::all_of(group, [&](int input) { return countFreeEdges(input) == 0; }))
        appendTags(closed, contentOfGroup(group).faces);
    attempt([&] {
      turnCavities(closed);
      return true;
    });
    arrangeShells(scratch, {closed}, Filling::Solid);
    for (const Tags& lump : lumpsOf(scratch)) {
      Mass mass;
      const bool measured = attempt([&] {
        mass = massOf(lump);
        return true;
      });
      if (!measured || !(std::abs(mass.volume) > thinnestSolid * mass.area)) continue;
      if (mass.volume < 0) std::ranges::for_each(lump, reverseFace);
      solidFaces_.insert(lump.begin(), lump.end());
      keepTogether(lump);
    }
  }

  const Tags& sheets_;
  DisjointSets groups_;
  std::vector<BodyContent> contents_;
  std::vector<int> freeEdges_;
  Tags faces_;
  std::unordered_map<Tag, int> inputOf_;
  std::set<Tag> solidFaces_;
};

}  // namespace

VORNMILSewResult sew(const Tags& bodies, const std::vector<double>& ladder, bool keepAsSheet,
                     const std::vector<std::pair<Tag, Tag>>& sameEdges,
                     const std::vector<double>& sameEdgeTolerances) {
  require(!bodies.empty() && std::set<Tag>(bodies.begin(), bodies.end()).size() == bodies.size());
  Tags sheets;
  for (Tag body : bodies)
    if (fillingOf(body) == Filling::Void && !facesOf(body).empty()) sheets.push_back(body);

  Gatherer gatherer(sheets);
  EdgeJoiner joiner(gatherer.faces());
  joiner.joinAsSourceDid(sameEdges, sameEdgeTolerances, ladder.back());
  for (double tolerance : ladder) joiner.sewAt(tolerance, ladder.back());
  joiner.finish();
  const std::set<Tag> sewn = gatherer.gather(keepAsSheet, joiner.absorbed());

  VORNMILSewResult result{.problems = joiner.problems()};
  for (Tag body : bodies)
    if (is<Body>(body))
      (sewn.contains(body) || bodies.size() == 1 ? result.sewn : result.unsewn).push_back(body);
  return result;
}

}  // namespace mil
