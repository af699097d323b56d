// The topology of bodies, as far as it can be told without evaluating geometry. Lists hold each entity once,
// in creation order, but those of a face or loop follow the loops. What is absent is answered as 0.
#pragma once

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

VORNMILResult VORNMILBodyGetType(int body, VORNMILBodyTypeEnm& type);
// All its regions, the outer void first.
VORNMILResult VORNMILBodyGetLumps(int body, VORNMILTags& regions);
VORNMILResult VORNMILBodyGetShells(int body, VORNMILTags& shells);
VORNMILResult VORNMILBodyGetFaces(int body, VORNMILTags& faces);
VORNMILResult VORNMILBodyGetLoops(int body, VORNMILTags& loops);
VORNMILResult VORNMILBodyGetCoedges(int body, VORNMILTags& coedges);
VORNMILResult VORNMILBodyGetEdges(int body, VORNMILTags& edges);
VORNMILResult VORNMILBodyGetVertices(int body, VORNMILTags& vertices);
VORNMILResult VORNMILBodyGetFirstEdge(int body, int& edge);

VORNMILResult VORNMILRegionGetBody(int region, int& body);
VORNMILResult VORNMILRegionGetShells(int region, VORNMILTags& shells);
VORNMILResult VORNMILRegionIsSolid(int region, bool& solid);

VORNMILResult VORNMILShellGetBody(int shell, int& body);
VORNMILResult VORNMILShellGetRegion(int shell, int& region);
VORNMILResult VORNMILShellGetType(int shell, VORNMILShellTypeEnm& type);
// Of a shell that is one lone vertex.
VORNMILResult VORNMILShellGetVertex(int shell, int& vertex);
VORNMILResult VORNMILShellGetWireEdges(int shell, VORNMILTags& edges);
// A face comes once for each side that the shell uses; a side is true where the normal leaves the region.
VORNMILResult VORNMILGetFacesFromShell(int shell, VORNMILTags& faces, std::vector<bool>& sides);

VORNMILResult VORNMILFaceGetBody(int face, int& body);
// The shell behind it, then the one in front.
VORNMILResult VORNMILFaceGetShells(int face, std::array<int, 2>& shells);
VORNMILResult VORNMILFaceGetLoops(int face, VORNMILTags& loops);
VORNMILResult VORNMILFaceGetEdges(int face, VORNMILTags& edges);
VORNMILResult VORNMILFaceGetVertices(int face, VORNMILTags& vertices);
VORNMILResult VORNMILFaceGetSurface(int face, int& surface);
// `sense` is true where the face normal is the surface's.
VORNMILResult VORNMILFaceGetOrientedSurface(int face, int& surface, bool& sense);

VORNMILResult VORNMILLoopGetBody(int loop, int& body);
VORNMILResult VORNMILLoopGetFace(int loop, int& face);
VORNMILResult VORNMILLoopGetCoedges(int loop, VORNMILTags& coedges);
VORNMILResult VORNMILLoopGetVertices(int loop, VORNMILTags& vertices);
// Whether it is a single vertex.
VORNMILResult VORNMILLoopIsIsolated(int loop, bool& isolated);

VORNMILResult VORNMILCoedgeGetBody(int coedge, int& body);
VORNMILResult VORNMILCoedgeGetFace(int coedge, int& face);
VORNMILResult VORNMILCoedgeGetLoop(int coedge, int& loop);
VORNMILResult VORNMILCoedgeGetEdge(int coedge, int& edge);
VORNMILResult VORNMILCoedgeGetNext(int coedge, int& next);
VORNMILResult VORNMILCoedgeGetPrevious(int coedge, int& previous);
// The next and the previous coedge round the edge; the coedge itself when it is the only one.
VORNMILResult VORNMILCoedgeGetOutPartner(int coedge, int& partner);
VORNMILResult VORNMILCoedgeGetInPartner(int coedge, int& partner);
// Whether it runs the way its edge does.
VORNMILResult VORNMILCoedgeIsForward(int coedge, bool& forward);
// Its own curve, which only a tolerant edge's coedge has.
VORNMILResult VORNMILCoedgeGetCurve(int coedge, int& curve);
// How it runs along its own curve, or else its edge's.
VORNMILResult VORNMILCoedgeGetType(int coedge, VORNMILCoedgeTypeEnm& type);

VORNMILResult VORNMILEdgeGetBody(int edge, int& body);
VORNMILResult VORNMILEdgeGetFaces(int edge, VORNMILTags& faces);
VORNMILResult VORNMILEdgeGetCoedges(int edge, VORNMILTags& coedges);
VORNMILResult VORNMILEdgeGetFirstCoedge(int edge, int& coedge);
// Start and end.
VORNMILResult VORNMILEdgeGetVertices(int edge, std::array<int, 2>& vertices);
VORNMILResult VORNMILEdgeGetNextInBody(int edge, int& next);
VORNMILResult VORNMILGetEdgeType(int edge, VORNMILEdgeTypeDef& type);
VORNMILResult VORNMILEdgeGetTolerance(int edge, double& tolerance);
// A tolerant edge in faces has none.
VORNMILResult VORNMILEdgeGetCurve(int edge, int& curve);
VORNMILResult VORNMILEdgeGetOrientedCurve(int edge, int& curve, bool& sense);
// Swaps its ends. Its curves stay, and its coedges run as before.
VORNMILResult VORNMILReverseEdge(int edge);

VORNMILResult VORNMILVertexGetBody(int vertex, int& body);
VORNMILResult VORNMILVertexGetFaces(int vertex, VORNMILTags& faces);
VORNMILResult VORNMILVertexGetPoint(int vertex, int& point);
VORNMILResult VORNMILVertexGetTolerance(int vertex, double& tolerance);
// A closed edge comes twice: leaving, then arriving.
VORNMILResult VORNMILVertexGetOrientedEdges(int vertex, VORNMILTags& edges, std::vector<bool>& leaving);
