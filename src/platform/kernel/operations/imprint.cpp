/*
 * Cuts two sets of faces along their common lines with OCCT's general fuse and writes the pieces
 * back into the store. imprint picks the faces whose boxes meet, opens up those that go right
 * round, converts both sets and runs the cutter; Readback then gives each face the boundaries of
 * its pieces. Readback's map from OCCT shapes to tags spans both sets, so a piece that both
 * contain becomes one edge or vertex, and that is what joins them. All faces must be read before
 * finish clears away the old topology and fits the edges.
 */
#include "operations/imprint.h"

#include <BOPAlgo_Builder.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IntTools_Context.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <unordered_set>

#include "geometry/box_tree.h"
#include "measure/measure.h"
#include "operations/occt_faces.h"
#include "operations/split_face.h"
#include "store/attributes.h"
#include "store/links.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "topology/euler.h"

namespace mil {
namespace {

using occt::FaceImages;
using occt::shapeScale;

constexpr double widestGap = 1e-4;  // that a new edge may have to bridge

// The faces of each set that may meet the other; the rest are never converted.
std::array<Tags, 2> nearFaces(const std::array<Tags, 2>& faces) {
  std::vector<Box> boxes;
  constexpr double mayMeet = 2 * resolution;  // of each face's box
  for (const Tag face : faces[1]) boxes.push_back(boxOf(face).grown(mayMeet));
  const BoxTree tree(std::move(boxes));
  std::array<Tags, 2> near;
  for (const Tag face : faces[0])
    for (const int other : tree.overlapping(boxOf(face))) {
      near[0].push_back(face);
      near[1].push_back(faces[1][other]);
    }
  return {inCreationOrder(near[0]), inCreationOrder(near[1])};
}

// Halves the faces that go right round their surface, and gives rings a vertex. The halves are appended.
void unwrap(Tags& faces, Tags& newEdges) {
  // Off the surface's own seam and its axes, where modelled features tend to lie.
  constexpr std::array cuts{0.0437, 0.5437};
  // The loops run over copies because the lists grow. The second direction also sees the halves
  // made in the first.
  for (const int direction : {0, 1})
    for (const Tag face : Tags(faces)) {
      const ParamDef def = surfaceOf(face)->parameter(direction);
      if (!def.closed() || FaceDomain::of(face)->span[direction].length() < 0.99 * def.range.length())
        continue;
      Tags pieces{face};
      // The cuts lie half a period apart: on a range from 0 to 2π, at about 0.27 and 3.42. One cut
      // may merely open a face that goes round, so the second is applied to every piece there is
      // by then.
      for (const double fraction : cuts)
        for (const Tag piece : Tags(pieces)) {
          const FaceSplit split = splitFace(piece, direction, def.range.at(fraction));
          appendTags(pieces, split.newFaces);
          appendTags(faces, split.newFaces);
          appendTags(newEdges, split.newEdges);
        }
    }
  for (const Tag face : faces)
    for (const Tag edge : edgesOf(face))
      if (!get<Edge>(edge).start) splitEdge(edge, edgePath(edge).at(cuts[0]));
}

// Gives our faces the boundaries that their images have been given.
class Readback {
 public:
  Readback(BOPAlgo_Builder& cutter, const FaceImages& images, Imprint& result)
      : cutter_(cutter), images_(images), result_(result) {
    // Vertices that the cutter has merged share a piece, and the first one visited stands for all
    // of them.
    for (const auto& [vertex, image] : images.vertices)
      for (const TopoDS_Shape& piece : piecesOf(image))
        if (!made_.IsBound(piece)) made_.Bind(piece, vertex);
    for (const auto& [edge, image] : images.edges)
      for (const TopoDS_Shape& piece : piecesOf(image.edge)) {
        // Only an uncut edge stands for itself. A cut one is remembered as the origin of its
        // pieces, for which edgeFor makes new edges.
        if (piece.IsSame(image.edge)) made_.Bind(piece, edge);
        if (!origins_.IsBound(piece)) origins_.Bind(piece, edge);
      }
  }

  // Answers the new faces.
  Tags readFace(Tag face) {
    const auto& [image, reversed] = images_.faces.at(face);
    const TopTools_ListOfShape pieces = piecesOf(image);
    Tags faces;
    for (const TopoDS_Shape& shape : pieces) {
      const TopoDS_Face piece = TopoDS::Face(shape.Oriented(TopAbs_FORWARD));
      const bool whole = piece.IsSame(image);
      // Two reversals cancel out: if the image is reversed against our face and the piece against
      // the image, the piece faces our way.
      const bool turned =
          reversed != (!whole && BOPTools_AlgoTools::IsSplitToReverse(piece, image, context_));
      // The first piece takes over the face's own tag, and the others are split off it. The old
      // loops are noted before readLoops adds new ones to the same face. An uncut face keeps its
      // loops.
      if (faces.empty() && !whole) appendTags(oldLoops_, get<Face>(face).loops);
      faces.push_back(faces.empty() ? face : splitOffFace(face, {}));
      if (!whole) readLoops(piece, turned, faces.back());
      noteCoincidence(piece, turned, faces.back());
    }
    return {faces.begin() + 1, faces.end()};
  }

  void finish() {
    // The old loops have to go first, since their fins still use the old edges and vertices. The
    // edges are fitted last, once both sides have added their fins.
    destroyAll(oldLoops_);
    Tags edges, vertices;
    for (const auto& [edge, image] : images_.edges) edges.push_back(edge);
    for (const auto& [vertex, image] : images_.vertices) vertices.push_back(vertex);
    destroyUnused(edges, vertices);
    for (const Tag edge : inCreationOrder(touchedEdges_)) require(fitEdge(edge, widestGap), Result::CannotDo);
  }

 private:
  TopTools_ListOfShape piecesOf(const TopoDS_Shape& shape) {
    TopTools_ListOfShape pieces = cutter_.Modified(shape);
    // The cutter lists nothing for a shape that it left alone. The shape then counts as its own
    // piece, so there is at least one, as readFace requires when it leaves out the first.
    if (pieces.IsEmpty()) pieces.Append(shape);
    return pieces;
  }

  void noteCoincidence(const TopoDS_Face& piece, bool turned, Tag face) {
    turned_[face] = turned;
    // Coincident faces have the same piece, so the second to arrive finds the first here. They
    // face one way if both are turned or neither is; both faces stay in the store, each with an
    // entry.
    if (const Tag* twin = made_.Seek(piece))
      result_.coincident[face] = result_.coincident[*twin] = turned == turned_[*twin];
    else
      made_.Bind(piece, face);
  }

  Tag vertexFor(const TopoDS_Vertex& image) {
    if (!made_.IsBound(image))
      made_.Bind(image, makeVertex(occt::vector(BRep_Tool::Pnt(image).XYZ(), shapeScale)));
    return made_.Find(image);
  }

  // A piece of an exact edge stays on that edge's curve.
  Tag edgeFor(const TopoDS_Edge& image) {
    // The second face to use a piece gets the edge made for the first, whichever set it belongs
    // to.
    if (const Tag* known = made_.Seek(image)) return *known;
    const Tag edge = makeEdge(vertexFor(TopExp::FirstVertex(image)), vertexFor(TopExp::LastVertex(image)));
    made_.Bind(image, edge);
    Interval range;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(image, range.low, range.high);
    require(!curve.IsNull(), Result::CannotDo);

    const Tag origin = origins_.IsBound(image) ? origins_.Find(image) : 0;
    if (origin && get<Edge>(origin).curve) {
      const Tag basis = basisTag(get<Edge>(origin).curve);
      const Curve& own = *curveAt(basis);
      const Vec3 middle = occt::vector(curve->Value(range.middle()).XYZ(), shapeScale);
      // Only the sign of the product matters, so the tangent is left unscaled.
      setEdgeCurve(
          edge, basis,
          dot(own.derivative(own.invert(middle)), occt::vector(curve->DN(range.middle(), 1).XYZ())) > 0);
    } else {
      setEdgeCurve(edge, addGeometry(occt::curveOf(curve, range, resolution / 4, shapeScale)), true);
    }
    if (origin) inheritAfterSplit(origin, edge);
    // Pieces of a spare edge are spare as well, or the cuts made by unwrap would stay behind in
    // part.
    if (std::ranges::count(result_.spareEdges, origin)) result_.spareEdges.push_back(edge);
    return edge;
  }

  void addFin(Tag loop, const TopoDS_Edge& image, bool forward) {
    const Tag edge = edgeFor(image);
    const auto old = images_.edges.find(edge);
    // An old edge may run against its image: a forward use with `path.forward` false gives a fin
    // with sense false. New edges take their direction from the image.
    const Tag fin =
        appendFin(loop, edge, old == images_.edges.end() ? forward : forward == old->second.path.forward);
    // edgeFor gives each new edge a curve, so an edge without one is an old edge and `old` is
    // valid here. Its fin gets its own curve on the surface instead.
    if (!get<Edge>(edge).curve)
      projectFin(fin, get<Fin>(fin).sense ? old->second.path : old->second.path.reversed(),
                 toleranceOf(edge) / 4);
    touchedEdges_.push_back(edge);
  }

  void readLoops(const TopoDS_Face& piece, bool turned, Tag face) {
    result_.grazes |= TopExp_Explorer(piece, TopAbs_VERTEX, TopAbs_EDGE).More();
    for (TopExp_Explorer wire(piece, TopAbs_WIRE); wire.More(); wire.Next()) {
      std::vector<TopoDS_Edge> edges;
      const auto bounds = [](const TopoDS_Shape& edge) {
        return edge.Orientation() != TopAbs_INTERNAL && !BRep_Tool::Degenerated(TopoDS::Edge(edge));
      };
      // The wire explorer can stop early where it finds no way on, so its edges are checked
      // against a plain count. Internal and degenerated edges bound nothing and are left out of
      // both.
      std::size_t expected = 0;
      for (TopExp_Explorer edge(wire.Current(), TopAbs_EDGE); edge.More(); edge.Next()) {
        expected += bounds(edge.Current());
        result_.grazes |= edge.Current().Orientation() == TopAbs_INTERNAL;
      }
      if (expected == 0) continue;
      for (BRepTools_WireExplorer walk(TopoDS::Wire(wire.Current()), piece); walk.More(); walk.Next())
        if (bounds(walk.Current())) edges.push_back(walk.Current());
      require(edges.size() == expected, Result::CannotDo);

      // Turning a loop takes both steps: a, b, c walked forward becomes c, b, a walked backward.
      if (turned) std::ranges::reverse(edges);
      const Tag loop = makeLoop(face);
      for (const TopoDS_Edge& edge : edges)
        addFin(loop, edge, (edge.Orientation() == TopAbs_FORWARD) != turned);
    }
  }

  BOPAlgo_Builder& cutter_;
  const FaceImages& images_;
  Imprint& result_;
  Handle(IntTools_Context) context_ = new IntTools_Context;
  TopTools_DataMapOfShapeInteger made_, origins_;
  std::unordered_map<Tag, bool> turned_;
  Tags oldLoops_, touchedEdges_;
};

Tags verticesOfAll(const std::array<Tags, 2>& faces) {
  Tags vertices;
  for (const Tags& set : faces)
    for (const Tag face : set) appendTags(vertices, verticesOf(face));
  return inCreationOrder(vertices);
}

}  // namespace

Imprint imprint(const std::array<Tags, 2>& faces) {
  Imprint result{faces};
  std::array<Tags, 2> near = nearFaces(faces);
  if (near[0].empty()) return result;
  // Taken before unwrap, so that the vertices it adds also count as spare.
  const Tags oldVertices = verticesOfAll(near);

  Savepoint before;
  FaceImages images;
  BOPAlgo_Builder cutter;
  // Each set is one argument, and the cutter intersects only shapes of different arguments, not
  // the faces within a set.
  for (Tags& set : near) {
    unwrap(set, result.spareEdges);
    TopoDS_Compound argument;
    BRep_Builder().MakeCompound(argument);
    for (const Tag face : set) BRep_Builder().Add(argument, images.add(face));
    cutter.AddArgument(argument);
  }
  cutter.Perform();
  require(!cutter.HasErrors(), Result::CannotDo);
  // Nothing was cut, so the savepoint is not kept, and the answer names the faces as they were
  // given rather than the halves from unwrap.
  if (!cutter.HasModified()) return {faces};

  Readback readback(cutter, images, result);
  for (const int side : {0, 1}) {
    for (const Tag face : Tags(near[side])) appendTags(near[side], readback.readFace(face));
    appendTags(result.faces[side], near[side]);
    result.faces[side] = inCreationOrder(result.faces[side]);
  }
  readback.finish();
  // The difference needs both lists in the same order, which verticesOfAll provides.
  std::ranges::set_difference(verticesOfAll(near), oldVertices, std::back_inserter(result.spareVertices));
  before.keep();
  return result;
}

}  // namespace mil
