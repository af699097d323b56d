// The handles of edges and vertices.
// Part of the connector's interface, though nothing in the library calls them: `getReferals`, `setTolerance`.
#pragma once

#include "model/ps_entitytag.h"
#include "vorn/curves.h"

class Ps_VertexTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  // A closed edge comes twice.
  VORNDynamicArray<Ps_EdgeTag> getEdges() const;
  int getNumberOfEdges() const;
  Ps_EdgeTag getEdgeAt(int i) const;
  VORNDynamicArray<Ps_FaceTag> getFaces() const;
  VORNPoint3D getPoint() const;
  // The first coedge of each of its edges.
  VORNDynamicArray<Ps_CoedgeTag> getReferals() const;
  // Widens the tolerance to cover its edges and faces. False also when there was nothing to do.
  bool setTolerance() const;
};

class Ps_EdgeTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  // Of a tolerant edge, its first coedge's SP-curve; null for a bare one.
  Ps_CurveTag getCurve() const;
  // Negated when the edge runs against its curve.
  Gk_Domain getDomain() const;
  bool isForward() const;
  // In the curve's own direction.
  VORNCurve3DHandle GetCurve() const;
  // In the edge's direction.
  VORNCurve3DHandle wrappedCurve() const;

  Ps_VertexTag getStartVertex() const { return Ps_VertexTag(ask(VORNMILEdgeGetVertices, tag_)[0]); }
  Ps_VertexTag getEndVertex() const { return Ps_VertexTag(ask(VORNMILEdgeGetVertices, tag_)[1]); }
  Ps_CoedgeTag getCoedge() const;
  VORNDynamicArray<Ps_CoedgeTag> getCoedges() const;
  int getNumberOfCoedges() const;
  Ps_CoedgeTag getCoedgeAt(int i) const;
  bool isWire() const { return ask(VORNMILGetEdgeType, tag_).use == VORNMILEdgeUseEnm::Wire; }

  // From its whole curve.
  double getDistance(const VORNPoint3D& point) const;
  // Widens the tolerance to cover its faces; true when it covers them afterwards.
  bool setTolerance() const;
  // Gives a tolerant edge between two vertices an exact curve, where its faces allow one.
  void resetPrecision() const;
  void dump(VORNStreamFormatter&) const {}
};

using Ps_Edges = VORNDynamicArray<Ps_EdgeTag>;
