// The body handle. Counts and indexed access read the topology cache where the body has an entry.
// Part of the connector's interface, though nothing in the library calls them: `IsSheetBody`, `getEnvelope`,
// `getNumberOfTrimFaces`, `getPointVertex`, `getTopologyTolerance`, `getTrimFaceAt`, `getTrimFaces`,
// `resetPrecisioninEdges`.
#pragma once

#include "model/ps_entitytag.h"
#include "vorn/regions.h"
#include "vorn/system.h"

using Ps_Bodies = VORNDynamicArray<Ps_BodyTag>;

class Ps_BodyTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  // ---- queries
  Ps_BodyType getBodyType() const { return ask(VORNMILBodyGetType, tag_); }
  bool IsVertexBody() const;
  // General bodies too.
  bool IsWireBody() const;
  bool IsTopologyBody() const;
  // Only for a cached sheet that stands for an unbounded plane.
  bool IsSheetBody() const;
  // Whether it only carries a document's groups.
  bool isFileLevelDataBody() const;

  VORNDynamicArray<Ps_FaceTag> getFaces() const;
  int getNumberOfFaces() const;
  Ps_FaceTag getFaceAt(int i) const;
  // The faces of a sheet.
  VORNDynamicArray<Ps_FaceTag> getTrimFaces() const;
  int getNumberOfTrimFaces() const;
  Ps_FaceTag getTrimFaceAt(int i) const;
  // Without the wire edges.
  VORNDynamicArray<Ps_EdgeTag> getEdges() const;
  int getNumberOfEdges() const;
  Ps_EdgeTag getEdgeAt(int i) const;
  VORNDynamicArray<Ps_EdgeTag> getWireEdges() const;
  int getNumberOfWireEdges() const;
  Ps_EdgeTag getWireEdgeAt(int i) const;
  // The solid regions; of a sheet, its first region.
  VORNDynamicArray<Ps_LumpTag> getLumps() const;
  int getNumberOfLumps() const;
  Ps_LumpTag getLumpAt(int i) const;
  // Of a sheet.
  int getNumberOfShells() const;
  Ps_ShellTag getShellAt(int i) const;
  // From the cache only.
  int getNumberOfWireFrameShells() const;
  Ps_ShellTag getWireFrameShellAt(int i) const;
  VORNDynamicArray<Ps_VertexTag> getDotVertices() const;
  int getNumberOfDotVertices() const;
  Ps_VertexTag getDotVertexAt(int i) const;
  Ps_VertexTag getPointVertex() const;

  double getTopologyTolerance() const;
  Gk_EnvelopeHandle getEnvelope() const;

  // ---- operations
  Ps_BodyTag Copy() const { return Ps_BodyTag(ask(VORNMILCopyEntity, tag_)); }
  void release() const { asserted(VORNMILDeleteEntity(tag_)); }
  Ps_Bodies explode() const;
  void apply(const VORNMorph3D& morph) const;
  static Ps_BodyTag mergeBodies(const Ps_Bodies& bodies);
  bool RemoveFaces(const VORNMILTags& faces) const;
  bool DetectSliverFaces(int edgeCount, VORNMILTags& slivers, double tolerance) const;
  bool DetectAndRemoveSliverFaces() const;
  VORNMILResult SplitRingEdges() const;
  void resetPrecisioninEdges() const;
  void attachFaceIDs(int& counter) const;
  static void transferAttribs(Ps_BodyTag source, const Ps_Bodies& targets);
  static void releaseNativeRegionNodes(Ps_BodyTag body);
  void doRepair() const;
  bool dump(const VORNFilePath& path) const;

  // ---- preparation for export
  void splitPeriodics(bool force, int pieces) const;
  void bspline(bool alreadySplit, bool rational, bool keepAnalytic) const;
  bool regionConverter() const;
  void UnshareSpecificSurfacesForLusk() const;
};

inline bool isSheet(Ps_BodyTag body) { return body.getBodyType() == Ps_BodyType::Sheet; }
