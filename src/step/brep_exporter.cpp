/*
 * Answers an importer's questions about bodies, faces, edges and vertices out of one topology held
 * in part_. A topological query typically turns the caller's id back into an entity with as(),
 * reads a member or calls a small helper, and hands back a plain value or a new id. The templates
 * count, at, ask and found carry that pattern, and kindOf ties each entity type to the kind string
 * that its ids bear. Ids are made from addresses of entities in the exporter's data and from the
 * exporter itself, so they are to be used only while it lives and part_ stays unchanged.
 */
#include "answers.h"
#include "document.h"
#include "topology.h"
#include "vorn/brep.h"

namespace step {
namespace {

namespace t = topology;
using Id = VORNIdentifier;

// A type without a specialisation keeps the null kind and still compiles, so a new entity type
// needs its own entry here before ids of it are made or read. The entry must also stand before the
// first use of kindOf for that type.
template <class T>
constexpr const char* kindOf = nullptr;
template <>
constexpr const char* kindOf<t::Body> = VORNBRepExporter::VORNBRepTypeBody;
template <>
constexpr const char* kindOf<t::Lump> = VORNBRepExporter::VORNBRepTypeLump;
template <>
constexpr const char* kindOf<t::Shell> = VORNBRepExporter::VORNBRepTypeShell;
template <>
constexpr const char* kindOf<t::Face> = VORNBRepExporter::VORNBRepTypeFace;
template <>
constexpr const char* kindOf<t::Loop> = VORNBRepExporter::VORNBRepTypeLoop;
template <>
constexpr const char* kindOf<t::Coedge> = VORNBRepExporter::VORNBRepTypeCoedge;
template <>
constexpr const char* kindOf<t::Edge> = VORNBRepExporter::VORNBRepTypeEdge;
template <>
constexpr const char* kindOf<t::Vertex> = VORNBRepExporter::VORNBRepTypeVertex;
// Surfaces, curves and points take their kinds from the geometry exporter's names, since ids of
// them are given out here for use in geometry queries.
template <>
constexpr const char* kindOf<NeutralSurface> = VORNGeometryExporter::VORNGeometryTypeSurface;
template <>
constexpr const char* kindOf<NeutralCurve> = VORNGeometryExporter::VORNGeometryTypeCurve;
template <>
constexpr const char* kindOf<VORNPoint3D> = VORNGeometryExporter::VORNGeometryTypePoint;

// A null result is how the queries below learn that an id is not a T, and they turn it into a
// failed result or false.
template <class T>
const T* as(const Id& id) {
  return entityOf<T>(id, kindOf<T>);
}

// Only bodies and faces carry a look. For ids of other kinds the answer is null. The pointer leads
// into the entity itself, not to a copy.
const Look* lookUp(const Id& id) {
  return as<t::Body>(id) ? &as<t::Body>(id)->look : as<t::Face>(id) ? &as<t::Face>(id)->look : nullptr;
}

// The partner is the next coedge around the edge, wrapping at the end. With three coedges, the one
// at index 2 gets (2 + 1) % 3 = 0, so repeated calls visit the whole ring; with two, each is the
// other's partner. A coedge alone on its edge has none, as the formula would return the coedge
// itself. The coedge must be listed in its own edge's ring.
const t::Coedge* partnerOf(const t::Coedge& coedge) {
  const auto& ring = coedge.edge->coedges;
  return ring.size() < 2 ? nullptr
                         : ring[(std::ranges::find(ring, &coedge) - ring.begin() + 1) % ring.size()];
}

// One coedge without a partner is enough to make a shell open. A seam that a single face uses
// twice counts as joined, because its ring then holds two coedges. A shell without faces comes out
// as not open.
bool isOpen(const t::Shell& shell) {
  for (const t::Face* face : shell.faces)
    for (const t::Loop* loop : face->loops)
      for (const t::Coedge* coedge : loop->coedges)
        if (!partnerOf(*coedge)) return true;
  return false;
}

// The edge spans the whole domain of its curve. An edge without a curve gets a default domain
// instead of a failure.
Gk_Domain domainOf(const t::Edge& edge) { return edge.curve ? edge.curve->domain : Gk_Domain(); }

// Edges are given by their curves in space alone, and none claims a tolerance: the gaps of a file are for the
// importer to find.
class BRepExporter : public VORNBRepExporter {
 public:
  // The document must have free bodies, since they are dereferenced here without a test.
  explicit BRepExporter(Document* document)
      : VORNBRepExporter(document), part_(*document->model.freeBodies) {}

  VORNResult GetRequiredOptions(VORNOptions& options) override {
    options.AddOption("ImportSingleFace2DShellAsTopology", true);  // the faces of a shell are joined already
    return {};
  }
  // Both sub-exporters stay owned by this object; the caller gets a bare pointer that is good only
  // as long as the exporter is.
  VORNResult GetAttributeExporter(VORNAttributeExporter*& out) override { return give(out, &attributes_); }
  VORNResult GetGeometryExporter(VORNGeometryExporter*& out) override { return give(out, geometry_.get()); }
  VORNResult GetNumberOfBodies(int& n) override { return give(n, countOf(part_.bodies)); }
  VORNResult GetBodyAt(int i, Id& out) override { return found(out, elementAt(part_.bodies, i)); }

  // clang-format off
  VORNResult GetNumberOfLumpsFromBody(const Id& id, int& n) override { return count(id, &t::Body::lumps, n); }
  VORNResult GetLumpFromBodyAt(const Id& id, int i, Id& out) override { return at(id, &t::Body::lumps, i, out); }
  // Sheets, wires and the shells of a lump are all read as t::Shell: sheets through its faces,
  // wires through its edges.
  VORNResult GetNumberOfShellsFromBody(const Id& id, int& n) override { return count(id, &t::Body::sheets, n); }
  VORNResult GetShellFromBodyAt(const Id& id, int i, Id& out) override { return at(id, &t::Body::sheets, i, out); }
  VORNResult GetNumberOfWiresFromBody(const Id& id, int& n) override { return count(id, &t::Body::wires, n); }
  VORNResult GetWireFromBodyAt(const Id& id, int i, Id& out) override { return at(id, &t::Body::wires, i, out); }
  VORNResult GetNumberOfAcornsFromBody(const Id& id, int& n) override { return count(id, &t::Body::points, n); }
  VORNResult GetAcornFromBodyAt(const Id& id, int, Id& out) override { return found(out, as<t::Body>(id)); }
  VORNResult GetNumberOfVerticesFromAcorn(const Id& id, int& n) override { return count(id, &t::Body::points, n); }
  VORNResult GetVertexFromAcornAt(const Id& id, int i, Id& out) override { return at(id, &t::Body::points, i, out); }
  // A lump has exactly one volume, and the lump's own id stands for it. That is why the index
  // below is ignored and the volume queries read their id as a lump.
  VORNResult GetNumberOfVolumesFromLump(const Id& id, int& n) override { return as<t::Lump>(id) ? give(n, 1) : failed; }
  VORNResult GetVolumeFromLumpAt(const Id& id, int, Id& out) override { return found(out, as<t::Lump>(id)); }
  VORNResult GetNumberOfShellsFromVolume(const Id& id, int& n) override { return count(id, &t::Lump::shells, n); }
  VORNResult GetShellFromVolumeAt(const Id& id, int i, Id& out) override { return at(id, &t::Lump::shells, i, out); }
  VORNResult GetNumberOfFacesFromShell(const Id& id, int& n) override { return count(id, &t::Shell::faces, n); }
  VORNResult GetFaceFromShellAt(const Id& id, int i, Id& out) override { return at(id, &t::Shell::faces, i, out); }
  VORNResult GetNumberOfEdgesFromWire(const Id& id, int& n) override { return count(id, &t::Shell::edges, n); }
  VORNResult GetEdgeFromWireAt(const Id& id, int i, Id& out) override { return at(id, &t::Shell::edges, i, out); }
  VORNResult GetNumberOfLoopsFromFace(const Id& id, int& n) override { return count(id, &t::Face::loops, n); }
  VORNResult GetLoopFromFaceAt(const Id& id, int i, Id& out) override { return at(id, &t::Face::loops, i, out); }
  VORNResult GetNumberOfCoedgesFromLoop(const Id& id, int& n) override { return count(id, &t::Loop::coedges, n); }
  VORNResult GetCoedgeFromLoopAt(const Id& id, int i, Id& out) override { return at(id, &t::Loop::coedges, i, out); }
  VORNResult GetNumberOfCoedgesFromEdge(const Id& id, int& n) override { return count(id, &t::Edge::coedges, n); }
  VORNResult GetCoedgeFromEdgeAt(const Id& id, int i, Id& out) override { return at(id, &t::Edge::coedges, i, out); }
  VORNResult GetNumberOfEdgesFromVertex(const Id& id, int& n) override { return count(id, &t::Vertex::edges, n); }
  VORNResult GetEdgeFromVertexAt(const Id& id, int i, Id& out) override { return at(id, &t::Vertex::edges, i, out); }

  VORNResult GetFaceFromLoop(const Id& id, Id& out) override { return ask<t::Loop>(id, &t::Loop::face, out); }
  // Meant for loops that IsLoopDegenerate reports as such, those without coedges.
  VORNResult GetVertexFromDegenerateLoop(const Id& id, Id& out) override { return ask<t::Loop>(id, &t::Loop::vertex, out); }
  VORNResult GetLoopFromCoedge(const Id& id, Id& out) override { return ask<t::Coedge>(id, &t::Coedge::loop, out); }
  VORNResult GetEdgeFromCoedge(const Id& id, Id& out) override { return ask<t::Coedge>(id, &t::Coedge::edge, out); }
  // A coedge without a partner is not a failure here: ask does not test for null, so the caller
  // gets an id made from a null entity.
  VORNResult GetCoedgePartner(const Id& id, Id& out) override { return ask<t::Coedge>(id, partnerOf, out); }
  VORNResult GetEdgeStartVertex(const Id& id, Id& out) override { return ask<t::Edge>(id, &t::Edge::start, out); }
  VORNResult GetEdgeEndVertex(const Id& id, Id& out) override { return ask<t::Edge>(id, &t::Edge::end, out); }
  VORNResult IsShellOpen(const Id& id, bool& out) override { return ask<t::Shell>(id, isOpen, out); }
  VORNResult GetFaceSurfaceOrientation(const Id& id, bool& out) override { return ask<t::Face>(id, &t::Face::forward, out); }
  VORNResult GetCoedgeEdgeOrientation(const Id& id, bool& out) override { return ask<t::Coedge>(id, &t::Coedge::forward, out); }
  VORNResult GetEdgeDomain(const Id& id, Gk_Domain& out) override { return ask<t::Edge>(id, domainOf, out); }
  // clang-format on

  VORNResult IsLoopDegenerate(const Id& id, bool& out) override {
    return ask<t::Loop>(
        id, [](const t::Loop& loop) { return loop.coedges.empty(); }, out);
  }
  // The lambda returns the address of the surface inside the face, because ids need an entity that
  // outlives the call.
  VORNResult GetFaceSurface(const Id& id, Id& out) override {
    return ask<t::Face>(
        id, [](const t::Face& face) { return &face.surface; }, out);
  }
  VORNResult GetFaceSpan(const Id& id, Gk_Span& out) override {
    return ask<t::Face>(
        id, [](const t::Face& face) { return spanOf(face.surface); }, out);
  }
  VORNResult GetEdgeGeometryPreferenceFromFace(const Id& id, VORNCurvePreference& out) override {
    return as<t::Face>(id) ? give(out, VORNCurvePreference::Curves3D) : failed;
  }
  // A coedge that runs against its edge gets the negated domain. This has to agree with
  // GetCoedgeEdgeOrientation, which reads the same flag.
  VORNResult GetCoedgeDomain(const Id& id, Gk_Domain& out) override {
    return ask<t::Coedge>(
        id, [](const t::Coedge& c) { return c.forward ? domainOf(*c.edge) : -domainOf(*c.edge); }, out);
  }
  // The curve is tested before it is dereferenced, so an edge without one fails here although
  // GetEdgeDomain still answers for it.
  VORNResult GetEdgeCurve(const Id& id, Id& out) override {
    const t::Edge* edge = as<t::Edge>(id);
    return edge && edge->curve ? found(out, &*edge->curve) : failed;
  }
  // Always true for an edge, which fits domainOf: the edge takes over its curve's domain
  // unreversed.
  VORNResult GetEdgeCurveOrientation(const Id& id, bool& out) override {
    return as<t::Edge>(id) ? give(out, true) : failed;
  }
  VORNResult GetVertexPoint(const Id& id, Id& out) override {
    return ask<t::Vertex>(
        id, [](const t::Vertex& vertex) { return &vertex.point; }, out);
  }
  // A body that has both wires and points answers true to this and to IsVertexBody.
  bool IsWireBody(const Id& id) override { return as<t::Body>(id) && !as<t::Body>(id)->wires.empty(); }
  bool IsVertexBody(const Id& id) override { return as<t::Body>(id) && !as<t::Body>(id)->points.empty(); }

 private:
  // The kind follows from the static type of the pointer, so the id always matches the entity it
  // is made from. Null becomes a failed result and leaves out untouched.
  template <class T>
  VORNResult found(Id& out, const T* entity) {
    return entity ? give(out, Id(entity, kindOf<T>, this)) : failed;
  }

  // The query may be a pointer to member, a function or a lambda, as std::invoke takes them all.
  // When an id is wanted, the query must yield a pointer, whose target type picks the kind; for
  // other outputs the answer is passed on as a value.
  template <class Owner, class Query, class Out>
  VORNResult ask(const Id& id, const Query& query, Out& out) {
    const Owner* owner = as<Owner>(id);
    if (!owner) return failed;
    const auto answer = std::invoke(query, *owner);
    if constexpr (std::is_same_v<Out, Id>)
      return give(out, Id(answer, kindOf<std::remove_cvref_t<decltype(*answer)>>, this));
    else
      return give(out, answer);
  }

  template <class Owner, class List>
  static VORNResult count(const Id& id, List Owner::*list, int& n) {
    return as<Owner>(id) ? give(n, countOf(as<Owner>(id)->*list)) : failed;
  }

  // Two things end in failure: an id that is not an Owner, and a null element from elementAt.
  template <class Owner, class List>
  VORNResult at(const Id& id, List Owner::*list, int index, Id& out) {
    return as<Owner>(id) ? found(out, elementAt(as<Owner>(id)->*list, index)) : failed;
  }

  // Holds the entities behind the ids, so changing its lists after ids are given out could leave
  // those ids pointing at nothing.
  t::Part part_;
  std::unique_ptr<VORNGeometryExporter> geometry_ = makeGeometryExporter();
  AttributeExporter attributes_{lookUp};
};

}  // namespace

VORNExporterHandle makeBRepExporter(Document* document) { return std::make_shared<BRepExporter>(document); }

}  // namespace step
