// Making bodies, giving them geometry, and taking them apart.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

// ---- bare topology from lists

enum class VORNMILTplgySenseEnm { With = 0, Against = 1, None = 2 };

// Parent and child are indices among the classes. The sense counts from a loop to an edge only.
struct VORNMILTplgyRelation {
  int parent = 0, child = 0;
  VORNMILTplgySenseEnm sense = VORNMILTplgySenseEnm::None;
};

// A loop lists its edges in order, or one vertex; an edge its start and end, one vertex when it is
// closed, or none when it is a ring.
struct VORNMILTplgyDef {
  std::vector<VORNMILEntityClassEnm> classes;
  std::vector<VORNMILTplgyRelation> relations;
};

enum class VORNMILTplgyStateEnm { Accepted = 0, Refused = 1 };

// Lists that describe no such body give Ok with the state Refused, and no body.
struct VORNMILCreatedTplgy {
  int body = 0;
  VORNMILTags tags;  // by index
  VORNMILTplgyStateEnm state = VORNMILTplgyStateEnm::Refused;
  int faultyIndex = -1;  // the entity at which the lists were refused
};

// The first closed set of faces is taken as the outside and the others as its cavities. Where that is
// not certain, call VORNMILBodyRepairShells once the geometry is attached.
VORNMIL_EXPORT VORNMILResult VORNMILCreateSolidTplgy(const VORNMILTplgyDef& topology,
                                                     VORNMILCreatedTplgy& created);
// Open or closed.
VORNMIL_EXPORT VORNMILResult VORNMILCreateSheetTplgy(const VORNMILTplgyDef& topology,
                                                     VORNMILCreatedTplgy& created);
// Faces and loops only serve to list the edges; their tags are 0.
VORNMIL_EXPORT VORNMILResult VORNMILBodyCreateWireTplgy(const VORNMILTplgyDef& topology,
                                                        VORNMILCreatedTplgy& created);

struct VORNMILCreateTopology2Opt {
  VORNMILBodyTypeEnm bodyType = VORNMILBodyTypeEnm::Unspecified;  // from the content
};
// Any type; a body and a region alone give the empty body. Refused lists are CannotDo.
VORNMIL_EXPORT VORNMILResult VORNMILBodyCreateTopology2(const VORNMILTplgyDef& topology,
                                                        const VORNMILCreateTopology2Opt& options,
                                                        VORNMILCreatedTplgy& created);

// ---- attaching geometry: the very tag when it is loose or of the same body, else a copy. Nothing is
// checked.

VORNMIL_EXPORT VORNMILResult VORNMILFacesAttachSurfaces(const VORNMILTags& faces, const VORNMILTags& surfaces,
                                                        const std::vector<bool>& senses);
// Each edge runs with its curve, and is exact from now on.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeAttachCurves(const VORNMILTags& edges, const VORNMILTags& curves);
// SP-curves, running either way, for coedges whose edges have no curve.
VORNMIL_EXPORT VORNMILResult VORNMILCoedgesAttachCurves(const VORNMILTags& coedges, const VORNMILTags& curves,
                                                        const std::vector<VORNMILDomain>& domains);
VORNMIL_EXPORT VORNMILResult VORNMILVertexAttachPoint(const VORNMILTags& vertices, const VORNMILTags& points);

// ---- sheets

// UnsuitableSurface when the span is empty, collapses or leaves the size box.
VORNMIL_EXPORT VORNMILResult VORNMILSurfaceMakeSheetBody(int surface, const VORNMILSpan& span, int& body);

// One entry for each SP-curve. A new loop number starts a new loop, which runs in the order of its curves,
// or where that does not tell (one or two curves) the way its first curve does.
struct VORNMILSurfaceTrimDataDef {
  VORNMILTags curves;
  std::vector<VORNMILDomain> domains;
  std::vector<int> loopNumbers, setNumbers;
};
// One face with the surface's own normal, whose coedges carry the very curves. Gaps are closed up to the
// tolerance; a faulty sheet is handed back too. Curves that run along a pole, or up and down a seam, are
// not needed and stay loose.
VORNMIL_EXPORT VORNMILResult
VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves(int surface, const VORNMILSurfaceTrimDataDef& trim,
                                              double tolerance, int& body, VORNMILCheckResultEnm& outcome);

// Edges that other faces use become boundary edges. The body may be left empty.
VORNMIL_EXPORT VORNMILResult VORNMILFaceDeleteFromSheetBody(int face);
// Fills holes that no other face borders on.
VORNMIL_EXPORT VORNMILResult VORNMILLoopRemoveFromSheet(const VORNMILTags& loops);

// ---- sewing

struct VORNMILSewBodiesOpt {
  bool keepAsSheet = false;        // closed results do not become solids
  std::vector<double> tolerances;  // tried in rising order, before the sewing tolerance itself
  // Free edges that the source had as one edge: joined before any others, if they lie within the sewing
  // tolerance of each other. Pairs of other entities are passed over.
  std::vector<std::pair<int, int>> sameEdges;
};

enum class VORNMILSewProblemEnm { NonManifold = 1, Other = 2 };
struct VORNMILBodyProblemGroup {
  VORNMILSewProblemEnm kind = VORNMILSewProblemEnm::Other;
  VORNMILTags edges;  // that meet but could not be joined
};

struct VORNMILSewResult {
  VORNMILTags sewn;    // each has the tag of its first input; the other inputs are gone
  VORNMILTags unsewn;  // as they were. A single input always counts as sewn
  std::vector<VORNMILBodyProblemGroup> problems;
};
// Joins the boundary edges of sheets, turning faces to agree. What closes becomes a solid, the right way
// out, and takes in the closed sheets inside it as its cavities.
VORNMIL_EXPORT VORNMILResult VORNMILStitchBodies(const VORNMILTags& bodies, double tolerance,
                                                 const VORNMILSewBodiesOpt& options,
                                                 VORNMILSewResult& result);

// ---- wires and points. A wire does not depend on the curves it is made from.

// A whole periodic curve gives a ring edge. BadInterval when low > high.
VORNMIL_EXPORT VORNMILResult VORNMILCreateWireBodyFromCurve(int curve, const VORNMILDomain& domain,
                                                            int& body);

struct VORNMILCreateWireBodyFromCurveOpt {
  bool allowDisjoint = false, allowBranches = false;
};
// Ends that meet share a vertex. Edge i is made from curve indices[i]; curves without length give none.
VORNMIL_EXPORT VORNMILResult
VORNMILCreateWireBodyFromCurve_2(const VORNMILTags& curves, const std::vector<VORNMILDomain>& domains,
                                 const VORNMILCreateWireBodyFromCurveOpt& options, int& body,
                                 VORNMILTags& edges, std::vector<int>& indices);
// products[i] is the copy of edges[i]; an edge named twice is copied once.
VORNMIL_EXPORT VORNMILResult VORNMILCreateWireBodyFromEdges(const VORNMILTags& edges, int& body,
                                                            VORNMILTags& products);
// Adds the curve to the region's body as wire edges, which end at the body's vertices where they meet them.
VORNMIL_EXPORT VORNMILResult VORNMILRegionImprintCurveOn(int region, int curve, const VORNMILDomain& domain,
                                                         VORNMILTags& newEdges);

VORNMIL_EXPORT VORNMILResult VORNMILCreatePointMinimumBody(int point, int& body);

// The sheet that a wire sweeps out, which takes the wire's place. CannotSweep leaves the wire.
VORNMIL_EXPORT VORNMILResult VORNMILExtrudeBody(int profile, const VORNMILVector& direction, double distance,
                                                int& body);

// ---- bodies from copies of faces, with their attributes. A face named twice is copied once.

VORNMIL_EXPORT VORNMILResult VORNMILFaceMakeSheetBody(const VORNMILTags& faces, int& body);
// One for each connected set.
VORNMIL_EXPORT VORNMILResult VORNMILFaceMakeSheetBodies(const VORNMILTags& faces, VORNMILTags& bodies);

enum class VORNMILFaceRepairOptEnm {
  None = 0,
  Cap = 1,  // an opening is closed with a plane, where what was left out lay in that plane
};
// One for each lump. CannotDo when the faces do not close.
VORNMIL_EXPORT VORNMILResult VORNMILFacesMakeSolidBodies(const VORNMILTags& faces,
                                                         VORNMILFaceRepairOptEnm repair, VORNMILTags& bodies);

// The solids, sheets, wires and points that the body is made of, as new bodies with its attributes.
VORNMIL_EXPORT VORNMILResult VORNMILBodyExtractManifoldBodies(int body, VORNMILTags& bodies);

// ---- regions and shells

// Moves all of `body` into a void region of another, and deletes it. The two must not meet.
VORNMIL_EXPORT VORNMILResult VORNMILRegionCombineBodies(int region, int body);
// One body for each lump or connected piece, the given body first; all have its attributes.
VORNMIL_EXPORT VORNMILResult VORNMILBodyDisjoin(int body, VORNMILTags& bodies);

struct VORNMILUnhookResult {
  VORNMILTags remaining, unhooked;  // the faces' body, unless nothing is left of it; the new bodies
  bool opened = false;              // faces of a solid were parted from their neighbours, leaving sheets
};
// Takes faces of one body out of it. A cavity's faces give a solid that is inside out.
VORNMIL_EXPORT VORNMILResult VORNMILBodyUnhookFaces(const VORNMILTags& faces, VORNMILUnhookResult& result);

// Not for the outer void. Faces are turned so that the material lies behind them.
VORNMIL_EXPORT VORNMILResult VORNMILRegionMakeSolid(int region);
VORNMIL_EXPORT VORNMILResult VORNMILRegionMakeVoid(int region);

VORNMIL_EXPORT VORNMILResult VORNMILReverseBodyOrientation(int body);
// Works out shells and regions afresh from the geometry, and turns cavities that face the wrong way.
VORNMIL_EXPORT VORNMILResult VORNMILBodyRepairShells(int body);
