// The topology of bodies, as far as it can be told without evaluating geometry. Lists hold each entity once,
// in creation order, but those of a face or loop follow the loops. What is absent is answered as 0.
#pragma once

#include "vornmil/export.h"
#include "vornmil/types.h"

enum class VORNMILEdgeEndsEnm { Ring = 0, Open = 1, Closed = 2 };
// By the number of its coedges.
enum class VORNMILEdgeUseEnm { Wire = 0, Boundary = 1, Manifold = 2, NonManifold = 3 };
struct VORNMILEdgeTypeDef {
  VORNMILEdgeEndsEnm ends = VORNMILEdgeEndsEnm::Ring;
  VORNMILEdgeUseEnm use = VORNMILEdgeUseEnm::Wire;
};

enum class VORNMILShellTypeEnm { Vertex = 0, Wire = 1, Faces = 2, Mixed = 3 };
enum class VORNMILCoedgeTypeEnm { WithCurve = 0, AgainstCurve = 1 };

VORNMIL_EXPORT VORNMILResult VORNMILBodyGetType(int body, VORNMILBodyTypeEnm& type);
// All its regions, the outer void first.
VORNMIL_EXPORT VORNMILResult VORNMILBodyGetLumps(int body, VORNMILTags& regions);
VORNMIL_EXPORT VORNMILResult VORNMILBodyGetShells(int body, VORNMILTags& shells);
VORNMIL_EXPORT VORNMILResult VORNMILBodyGetFaces(int body, VORNMILTags& faces);
VORNMIL_EXPORT VORNMILResult VORNMILBodyGetLoops(int body, VORNMILTags& loops);
VORNMIL_EXPORT VORNMILResult VORNMILBodyGetCoedges(int body, VORNMILTags& coedges);
VORNMIL_EXPORT VORNMILResult VORNMILBodyGetEdges(int body, VORNMILTags& edges);
VORNMIL_EXPORT VORNMILResult VORNMILBodyGetVertices(int body, VORNMILTags& vertices);
VORNMIL_EXPORT VORNMILResult VORNMILBodyGetFirstEdge(int body, int& edge);

VORNMIL_EXPORT VORNMILResult VORNMILRegionGetBody(int region, int& body);
VORNMIL_EXPORT VORNMILResult VORNMILRegionGetShells(int region, VORNMILTags& shells);
VORNMIL_EXPORT VORNMILResult VORNMILRegionIsSolid(int region, bool& solid);

VORNMIL_EXPORT VORNMILResult VORNMILShellGetBody(int shell, int& body);
VORNMIL_EXPORT VORNMILResult VORNMILShellGetRegion(int shell, int& region);
VORNMIL_EXPORT VORNMILResult VORNMILShellGetType(int shell, VORNMILShellTypeEnm& type);
// Of a shell that is one lone vertex.
VORNMIL_EXPORT VORNMILResult VORNMILShellGetVertex(int shell, int& vertex);
VORNMIL_EXPORT VORNMILResult VORNMILShellGetWireEdges(int shell, VORNMILTags& edges);
// A face comes once for each side that the shell uses; a side is true where the normal leaves the region.
VORNMIL_EXPORT VORNMILResult VORNMILGetFacesFromShell(int shell, VORNMILTags& faces,
                                                      std::vector<bool>& sides);

VORNMIL_EXPORT VORNMILResult VORNMILFaceGetBody(int face, int& body);
// The shell behind it, then the one in front.
VORNMIL_EXPORT VORNMILResult VORNMILFaceGetShells(int face, std::array<int, 2>& shells);
VORNMIL_EXPORT VORNMILResult VORNMILFaceGetLoops(int face, VORNMILTags& loops);
VORNMIL_EXPORT VORNMILResult VORNMILFaceGetEdges(int face, VORNMILTags& edges);
VORNMIL_EXPORT VORNMILResult VORNMILFaceGetVertices(int face, VORNMILTags& vertices);
VORNMIL_EXPORT VORNMILResult VORNMILFaceGetSurface(int face, int& surface);
// `sense` is true where the face normal is the surface's.
VORNMIL_EXPORT VORNMILResult VORNMILFaceGetOrientedSurface(int face, int& surface, bool& sense);

VORNMIL_EXPORT VORNMILResult VORNMILLoopGetBody(int loop, int& body);
VORNMIL_EXPORT VORNMILResult VORNMILLoopGetFace(int loop, int& face);
VORNMIL_EXPORT VORNMILResult VORNMILLoopGetCoedges(int loop, VORNMILTags& coedges);
VORNMIL_EXPORT VORNMILResult VORNMILLoopGetVertices(int loop, VORNMILTags& vertices);
// Whether it is a single vertex.
VORNMIL_EXPORT VORNMILResult VORNMILLoopIsIsolated(int loop, bool& isolated);

VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetBody(int coedge, int& body);
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetFace(int coedge, int& face);
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetLoop(int coedge, int& loop);
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetEdge(int coedge, int& edge);
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetNext(int coedge, int& next);
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetPrevious(int coedge, int& previous);
// The next and the previous coedge round the edge; the coedge itself when it is the only one.
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetOutPartner(int coedge, int& partner);
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetInPartner(int coedge, int& partner);
// Whether it runs the way its edge does.
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeIsForward(int coedge, bool& forward);
// Its own curve, which only a tolerant edge's coedge has.
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetCurve(int coedge, int& curve);
// How it runs along its own curve, or else its edge's.
VORNMIL_EXPORT VORNMILResult VORNMILCoedgeGetType(int coedge, VORNMILCoedgeTypeEnm& type);

VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetBody(int edge, int& body);
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetFaces(int edge, VORNMILTags& faces);
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetCoedges(int edge, VORNMILTags& coedges);
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetFirstCoedge(int edge, int& coedge);
// Start and end.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetVertices(int edge, std::array<int, 2>& vertices);
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetNextInBody(int edge, int& next);
VORNMIL_EXPORT VORNMILResult VORNMILGetEdgeType(int edge, VORNMILEdgeTypeDef& type);
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetTolerance(int edge, double& tolerance);
// A tolerant edge in faces has none.
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetCurve(int edge, int& curve);
VORNMIL_EXPORT VORNMILResult VORNMILEdgeGetOrientedCurve(int edge, int& curve, bool& sense);
// Swaps its ends. Its curves stay, and its coedges run as before.
VORNMIL_EXPORT VORNMILResult VORNMILReverseEdge(int edge);

VORNMIL_EXPORT VORNMILResult VORNMILVertexGetBody(int vertex, int& body);
VORNMIL_EXPORT VORNMILResult VORNMILVertexGetFaces(int vertex, VORNMILTags& faces);
VORNMIL_EXPORT VORNMILResult VORNMILVertexGetPoint(int vertex, int& point);
VORNMIL_EXPORT VORNMILResult VORNMILVertexGetTolerance(int vertex, double& tolerance);
// A closed edge comes twice: leaving, then arriving.
VORNMIL_EXPORT VORNMILResult VORNMILVertexGetOrientedEdges(int vertex, VORNMILTags& edges,
                                                           std::vector<bool>& leaving);
