// The handles of faces and loops. A face may carry a sense, surface and span of its own for export,
// which hold over the kernel's; the members whose names end in 2 always ask the kernel.
// Part of the connector's interface, though nothing in the library calls them: `extractAttributeSurf`,
// `getLoopAt`, `getNumberOfVertices`, `getShell`, `getTrimCrvPref`, `getTrimLoops`, `getVertexAt`,
// `wrappedSurface2`.
#pragma once

#include "model/ps_entitytag.h"
#include "vorn/regions.h"
#include "vorn/system.h"

class Ps_LoopTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  VORNDynamicArray<Ps_CoedgeTag> getCoedges() const;
  int getNumberOfCoedges() const;
  Ps_CoedgeTag getCoedgeAt(int i) const;
  Ps_FaceTag getFace() const;
  // Whether it is a single vertex, which `getVertex` then gives.
  bool isDegenerate() const { return ask(VORNMILLoopIsIsolated, tag_); }
  Ps_VertexTag getVertex() const;
  bool isOuterLoop() const;

  // The loop keeps its coedges' user pointers beside its own, since they cannot own a marker.
  void* getPtr(const Gk_Marker& marker) const;
  void setPtr(const Gk_Marker& marker, void* pointer) const;
  void* getVDCPtr(const Gk_Marker& marker, Ps_CoedgeTag coedge) const;
  void setVDCPtr(const Gk_Marker& marker, Ps_CoedgeTag coedge, void* pointer) const;
};

class Ps_FaceTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  Ps_SurfaceTag getSurface() const;
  Ps_SurfaceTag getSurface2() const;
  bool isForward() const;
  bool isForward2() const;
  Gk_Span getSpan() const;
  Gk_Span getSpan2() const;

  // With the face's sense.
  Gk_Surface3Handle wrappedSurface() const;
  Gk_Surface3Handle wrappedSurface2() const;
  // With the surface's own sense.
  Gk_Surface3Handle GetSurface() const;
  Gk_Surface3Handle GetSurfaceAnalytic() const;

  VORNDynamicArray<Ps_LoopTag> getLoops() const {
    return handlesOf<Ps_LoopTag>(ask(VORNMILFaceGetLoops, tag_));
  }
  VORNDynamicArray<Ps_LoopTag> getTrimLoops() const { return getLoops(); }
  int getNumberOfLoops() const { return countOf(getLoops()); }
  Ps_LoopTag getLoopAt(int i) const;
  VORNDynamicArray<Ps_EdgeTag> getEdges() const;
  int getNumberOfEdges() const;
  Ps_EdgeTag getEdgeAt(int i) const;
  VORNDynamicArray<Ps_VertexTag> getVertices() const;
  int getNumberOfVertices() const;
  Ps_VertexTag getVertexAt(int i) const;
  Ps_ShellTag getShell() const;

  // From its whole surface.
  double getDistance(const VORNPoint3D& point) const;
  VORNCurvePreference getTrimCrvPref() const { return VORNCurvePreference::PCurves; }
  bool dump(const VORNFilePath& path) const;
  bool dump(VORNStreamFormatter&) const { return false; }

  bool extractAttributeSense(bool& found) const;
  Ps_SurfaceTag extractAttributeSurf(bool& found) const;
  Gk_Span extractAttributeSpan(bool& found) const;
  static void clearFaceAttribs(Ps_FaceTag face);

  // `converted` is set when the body may need healing afterwards.
  static void makeBSpline(Ps_FaceTag face, bool rational, bool& converted);
  bool repair() const;
};
