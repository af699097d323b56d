#include "face_loops.h"

#include <BRep_Tool.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TopExp.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>

namespace step {
namespace {

using Edges = std::vector<TopoDS_Edge>;

TopoDS_Vertex startOf(const TopoDS_Edge& edge) { return TopExp::FirstVertex(edge, true); }
TopoDS_Vertex endOf(const TopoDS_Edge& edge) { return TopExp::LastVertex(edge, true); }

bool isChain(const Edges& edges) {
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (!endOf(edges[i]).IsSame(startOf(edges[(i + 1) % edges.size()]))) return false;
  return true;
}

// Some files give some edges their two vertices the wrong way round. The edges that have to be read so for
// the list to be a chain; none when that does not make it one.
Edges withEndsSwapped(const Edges& edges) {
  const auto touches = [](const TopoDS_Edge& edge, const TopoDS_Vertex& vertex) {
    return startOf(edge).IsSame(vertex) || endOf(edge).IsSame(vertex);
  };
  if (edges.size() < 3) return {};
  Edges swapped;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const TopoDS_Edge &before = edges[(i + edges.size() - 1) % edges.size()],
                      &after = edges[(i + 1) % edges.size()];
    if (touches(before, startOf(edges[i])) && touches(after, endOf(edges[i]))) continue;
    if (!touches(before, endOf(edges[i])) || !touches(after, startOf(edges[i]))) return {};
    swapped.push_back(edges[i]);
  }
  return 2 * swapped.size() <= edges.size() ? swapped : Edges{};
}

// Others list a loop's edges in another order than they are walked in.
Edges inOrder(Edges edges, Edges& swappedEnds) {
  for (bool backwards : {false, true}) {
    if (backwards) std::ranges::reverse(edges);
    if (isChain(edges)) return edges;
    if (const Edges swapped = withEndsSwapped(edges); !swapped.empty()) {
      swappedEnds.insert(swappedEnds.end(), swapped.begin(), swapped.end());
      return edges;
    }
  }
  for (auto edge = edges.begin(); edge + 1 < edges.end(); ++edge) {
    const auto follows = [end = endOf(*edge)](const TopoDS_Edge& other) {
      return startOf(other).IsSame(end);
    };
    if (const auto next = std::find_if(edge + 1, edges.end(), follows); next != edges.end())
      std::iter_swap(edge + 1, next);
  }
  return edges;
}

FaceLoops loopsAsGiven(const TopoDS_Face& face) {
  FaceLoops given;
  for (TopoDS_Iterator wire(face); wire.More(); wire.Next()) {
    Edges edges;
    TopoDS_Vertex pole;
    for (TopoDS_Iterator member(wire.Value()); member.More(); member.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(member.Value());
      if (BRep_Tool::Degenerated(edge))
        pole = startOf(edge);
      else
        edges.push_back(edge);
    }
    if (wire.Value().Orientation() == TopAbs_REVERSED) std::ranges::reverse(edges);
    if (!edges.empty())
      given.loops.push_back(inOrder(std::move(edges), given.swappedEnds));
    else if (!pole.IsNull())
      given.poles.push_back(pole);
  }
  return given;
}

// The uses of edges by all loops of a face, and which of them walk a seam.
struct Uses {
  static constexpr int none = -1;
  Edges edges;
  std::vector<int> next, opposite;

  explicit Uses(const std::vector<Edges>& loops) {
    TopTools_DataMapOfShapeInteger firstUse;
    for (const Edges& loop : loops) {
      const int first = static_cast<int>(edges.size());
      for (const TopoDS_Edge& edge : loop) {
        const int use = static_cast<int>(edges.size());
        edges.push_back(edge);
        next.push_back(&edge == &loop.back() ? first : use + 1);
        opposite.push_back(none);
        if (int other = 0; !firstUse.Find(edge, other))
          firstUse.Bind(edge, use);
        else if (opposite[other] == none && edges[other].Orientation() != edge.Orientation())
          opposite[opposite[other] = use] = other;
      }
    }
  }

  // Turns round the vertex, past any seams.
  int following(int use) const {
    for (use = next[use]; opposite[use] != none;) use = next[opposite[use]];
    return use;
  }
};

void removeSeams(FaceLoops& boundary) {
  const Uses uses(boundary.loops);
  boundary.loops.clear();
  std::vector<bool> walked(uses.edges.size());
  for (int first = 0; first < std::ssize(uses.edges); ++first) {
    if (uses.opposite[first] == uses.next[first]) boundary.poles.push_back(endOf(uses.edges[first]));
    if (walked[first] || uses.opposite[first] != Uses::none) continue;
    Edges& loop = boundary.loops.emplace_back();
    for (int use = first; !walked[use]; use = uses.following(use)) {
      walked[use] = true;
      loop.push_back(uses.edges[use]);
    }
  }
}

}  // namespace

FaceLoops loopsOf(const TopoDS_Face& face) {
  FaceLoops boundary = loopsAsGiven(face);
  TopLoc_Location location;
  const GeomAdaptor_Surface surface(BRep_Tool::Surface(face, location));
  // A face can wrap round its surface only where that is periodic.
  const bool periodic = surface.IsUPeriodic() || surface.IsVPeriodic();
  if (periodic && surface.IsUPeriodic() == surface.IsUClosed() &&
      surface.IsVPeriodic() == surface.IsVClosed())
    removeSeams(boundary);
  if (surface.GetType() == GeomAbs_Sphere ||
      (surface.GetType() == GeomAbs_Torus && surface.Torus().MajorRadius() > surface.Torus().MinorRadius()))
    boundary.poles.clear();
  return boundary;
}

}  // namespace step
