// The handle of a coedge. Its pcurve is the one it carries over from trimming its face, else a new one.
// Part of the connector's interface, though nothing in the library calls them: `GetPCurve2`, `getNext`,
// `getPrevious`, `wrappedPCurve`.
#pragma once

#include "model/ps_edgetag.h"
#include "model/ps_facetag.h"
#include "model/ps_pcurvetag.h"
#include "model/ps_surfacetag.h"

class Ps_CoedgeTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  Ps_LoopTag getLoop() const { return Ps_LoopTag(ask(VORNMILCoedgeGetLoop, tag_)); }
  Ps_EdgeTag getEdge() const { return Ps_EdgeTag(ask(VORNMILCoedgeGetEdge, tag_)); }
  Ps_FaceTag getFace() const { return getLoop().getFace(); }
  Ps_CoedgeTag getNext() const { return Ps_CoedgeTag(ask(VORNMILCoedgeGetNext, tag_)); }
  Ps_CoedgeTag getPrevious() const { return Ps_CoedgeTag(ask(VORNMILCoedgeGetPrevious, tag_)); }
  // Whether it runs the way its edge does.
  bool isForward() const { return ask(VORNMILCoedgeIsForward, tag_); }
  // All three are null for the only coedge of an edge.
  Ps_CoedgeTag getPartner() const { return isForward() ? outPartner() : inPartner(); }
  Ps_CoedgeTag inPartner() const;
  Ps_CoedgeTag outPartner() const;
  Ps_VertexTag startVertex() const;
  Ps_VertexTag endVertex() const;
  // The edge's, negated for a reversed coedge.
  Gk_Domain getDomain() const;
  VORNResult GetBoundingBox(VORNBox3D& box) const;

  // In the coedge's direction and over its domain. Null where none is wanted or can be made in one piece.
  VORNCurve2DHandle GetPCurve() const;
  VORNCurve2DHandle wrappedPCurve() const { return GetPCurve(); }
  // Only the carried-over one. Without that, it tries to make a tolerant edge exact, and warns of the
  // outcome.
  VORNCurve2DHandle GetPCurve2() const;
  // Whether it runs with its curve.
  bool GetCoedgePCurveOrientation(bool& forward) const;
  // A new pcurve, which the caller owns, and the surface that it is on.
  Ps_PCurveTag getPCurve(Ps_SurfaceTag& surface) const;
  VORNCurve2DHandle getNatvPCurve(bool& found) const;
  // The edge's curve put on the surface, in the coedge's direction. `made` is only ever cleared.
  VORNDynamicArray<Ps_PCurveTag> getAlternateNatvPCur(VORNDynamicArray<double>& intervals, bool& made) const;

  // ---- carried-over data
  bool extractAttributeSense(bool& found) const;
  VORNDynamicArray<double> extractAttributeInterval(bool& found) const;
  VORNMILTags extractAttributeSPCurv(bool& found) const;
  VORNDynamicArray<Ps_PCurveTag> extractAttributePCurv(bool& found) const;
  // Hands back the SP-curves that it named.
  static VORNMILTags clearFinAttribs(Ps_CoedgeTag coedge);

  void* getPtr(const Gk_Marker& marker) const { return getLoop().getVDCPtr(marker, *this); }
  void setPtr(const Gk_Marker& marker, void* pointer) const { getLoop().setVDCPtr(marker, *this, pointer); }
  void dump(VORNStreamFormatter&) const {}
};
