#include "face_loops.h"

#include <BRep_Tool.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>

#include "shape_key.h"
#include "vorn/containers.h"

namespace step {
namespace {

// An edge as a loop uses it, with its ends as it runs: found in one walk of the edge, not at every
// comparison.
struct Use {
  explicit Use(const TopoDS_Edge& used) : edge(used) {
    // The first of each orientation, as TopExp's first and last vertex would give.
    for (TopoDS_Iterator vertex(edge, true); vertex.More() && (start.IsNull() || end.IsNull());
         vertex.Next()) {
      const TopAbs_Orientation orientation = vertex.Value().Orientation();
      if (orientation == TopAbs_FORWARD && start.IsNull()) start = TopoDS::Vertex(vertex.Value());
      if (orientation == TopAbs_REVERSED && end.IsNull()) end = TopoDS::Vertex(vertex.Value());
    }
  }
  TopoDS_Edge edge;
  TopoDS_Vertex start, end;
};
using Uses = std::vector<Use>;

bool isChain(const Uses& uses) {
  for (std::size_t i = 0; i < uses.size(); ++i)
    if (!uses[i].end.IsSame(uses[(i + 1) % uses.size()].start)) return false;
  return true;
}

// Some files give some edges their two vertices the wrong way round. The edges that have to be read so for
// the list to be a chain; none when that does not make it one.
std::vector<TopoDS_Edge> withEndsSwapped(const Uses& uses) {
  const auto touches = [](const Use& use, const TopoDS_Vertex& vertex) {
    return use.start.IsSame(vertex) || use.end.IsSame(vertex);
  };
  if (uses.size() < 3) return {};
  std::vector<TopoDS_Edge> swapped;
  for (std::size_t i = 0; i < uses.size(); ++i) {
    const Use &before = uses[(i + uses.size() - 1) % uses.size()], &after = uses[(i + 1) % uses.size()];
    if (touches(before, uses[i].start) && touches(after, uses[i].end)) continue;
    if (!touches(before, uses[i].end) || !touches(after, uses[i].start)) return {};
    swapped.push_back(uses[i].edge);
  }
  return 2 * swapped.size() <= uses.size() ? swapped : std::vector<TopoDS_Edge>{};
}

// Others list a loop's edges in another order than they are walked in.
Uses inOrder(Uses uses, std::vector<TopoDS_Edge>& swappedEnds) {
  for (bool backwards : {false, true}) {
    if (backwards) std::ranges::reverse(uses);
    if (isChain(uses)) return uses;
    if (const auto swapped = withEndsSwapped(uses); !swapped.empty()) {
      swappedEnds.insert(swappedEnds.end(), swapped.begin(), swapped.end());
      return uses;
    }
  }
  for (auto use = uses.begin(); use + 1 < uses.end(); ++use) {
    const auto follows = [&end = use->end](const Use& other) { return other.start.IsSame(end); };
    if (const auto next = std::find_if(use + 1, uses.end(), follows); next != uses.end())
      std::iter_swap(use + 1, next);
  }
  return uses;
}

// The boundary while it is worked on.
struct Boundary {
  std::vector<Uses> loops;
  std::vector<TopoDS_Vertex> poles;
  std::vector<TopoDS_Edge> swappedEnds;
};

Boundary loopsAsGiven(const TopoDS_Face& face) {
  Boundary given;
  for (TopoDS_Iterator wire(face); wire.More(); wire.Next()) {
    Uses uses;
    TopoDS_Vertex pole;
    for (TopoDS_Iterator member(wire.Value()); member.More(); member.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(member.Value());
      if (BRep_Tool::Degenerated(edge))
        pole = TopExp::FirstVertex(edge, true);
      else
        uses.emplace_back(edge);
    }
    if (wire.Value().Orientation() == TopAbs_REVERSED) std::ranges::reverse(uses);
    if (!uses.empty())
      given.loops.push_back(inOrder(std::move(uses), given.swappedEnds));
    else if (!pole.IsNull())
      given.poles.push_back(pole);
  }
  return given;
}

// The uses of edges by all loops of a face, and which of them walk a seam.
struct Seams {
  static constexpr int none = -1;
  Uses uses;
  std::vector<int> next, opposite;

  explicit Seams(std::vector<Uses>& loops) {
    VORNHashMap<ShapeKey, int> firstUse;
    for (Uses& loop : loops) {
      const int first = static_cast<int>(uses.size());
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const int use = static_cast<int>(uses.size());
        next.push_back(i + 1 == loop.size() ? first : use + 1);
        opposite.push_back(none);
        const TopoDS_Edge& edge = loop[i].edge;
        if (const int* other = firstUse.find(edge); !other)
          firstUse.insert(edge, use);
        else if (opposite[*other] == none && uses[*other].edge.Orientation() != edge.Orientation())
          opposite[opposite[*other] = use] = *other;
        uses.push_back(std::move(loop[i]));
      }
    }
  }

  // Turns round the vertex, past any seams.
  int following(int use) const {
    for (use = next[use]; opposite[use] != none;) use = next[opposite[use]];
    return use;
  }
};

void removeSeams(Boundary& boundary) {
  const Seams seams(boundary.loops);
  boundary.loops.clear();
  std::vector<bool> walked(seams.uses.size());
  for (int first = 0; first < std::ssize(seams.uses); ++first) {
    if (seams.opposite[first] == seams.next[first]) boundary.poles.push_back(seams.uses[first].end);
    if (walked[first] || seams.opposite[first] != Seams::none) continue;
    Uses& loop = boundary.loops.emplace_back();
    for (int use = first; !walked[use]; use = seams.following(use)) {
      walked[use] = true;
      loop.push_back(seams.uses[use]);
    }
  }
}

FaceLoops asFaceLoops(Boundary boundary) {
  FaceLoops loops{.poles = std::move(boundary.poles), .swappedEnds = std::move(boundary.swappedEnds)};
  loops.loops.reserve(boundary.loops.size());
  for (const Uses& uses : boundary.loops) {
    std::vector<TopoDS_Edge>& edges = loops.loops.emplace_back();
    edges.reserve(uses.size());
    for (const Use& use : uses) edges.push_back(use.edge);
  }
  return loops;
}

}  // namespace

FaceLoops loopsOf(const TopoDS_Face& face) {
  Boundary boundary = loopsAsGiven(face);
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
  return asFaceLoops(std::move(boundary));
}

}  // namespace step
