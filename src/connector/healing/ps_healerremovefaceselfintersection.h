// Removes one crossing of a face's boundary with itself.
// Part of the connector's interface, though nothing in the library calls them: `CommonVertexBtwTwoEdges`,
// `GetSpikeVertexEdges`.
#pragma once

#include "model/ps_edgetag.h"
#include "model/ps_facetag.h"
#include "session/kernel_call.h"

class Ps_HealerRemoveFaceSelfIntersection {
 public:
  enum class Kind {
    None = 0,
    Spike = 1,  // two edges meet at a vertex and cross again
    Omega = 2,  // a loop is pinched
    Four = 3,   // the crossing leaves a very short edge beside it
  };

  Ps_HealerRemoveFaceSelfIntersection(int face, const VORNMILVector& position);
  ~Ps_HealerRemoveFaceSelfIntersection();
  Ps_HealerRemoveFaceSelfIntersection(const Ps_HealerRemoveFaceSelfIntersection&) = default;
  Ps_HealerRemoveFaceSelfIntersection& operator=(const Ps_HealerRemoveFaceSelfIntersection&) = default;

  // Puts a vertex on each edge through the position, and tells the kind by the vertices round it.
  VORNMILResult ClassifyIntersection(int face, const VORNMILVector& position, const VORNMILCheckError& fault);
  // By the kind found; always Ok.
  VORNMILResult RemoveIntersection();
  // Collapses the two edges beyond the crossing.
  VORNMILResult RemoveSpike();
  // Splits the face along a parameter line through the crossing.
  VORNMILResult RemoveOmega();
  // Merges the new vertex into its nearest neighbour.
  VORNMILResult RemoveFour();
  // Only looks for the edges that hold the position; NotDone when there is none.
  VORNMILResult FixComplexSelfIntersection() const;
  VORNMILTags GetNewFaces() const { return _newFaces; }

  VORNMILResult GetSpikeVertexEdges(int& spikeVertex, VORNHashList<int>& edges) const;
  // Leaves `vertex` alone when they share none.
  static VORNMILResult CommonVertexBtwTwoEdges(int edge1, int edge2, int& vertex);
  static VORNMILResult FixVertNotOnCrv(int edge);
  // By a tenth.
  static VORNMILResult TolerizeVertex(int vertex);

 private:
  bool etchBothEdges(const VORNMILVector& position, const VORNMILCheckError& fault);
  void scanEdges(Ps_FaceTag face, const VORNMILVector& position);
  void addEdgesOf(Ps_VertexTag vertex, bool toSideA);
  bool pinchesHoleToOuterLoop() const;

  int _face;
  VORNMILTags _newFaces;
  int _vertex = 0;  // made at the position
  VORNMILVector _position;
  VORNHashList<int> _sideA, _sideB;  // the edges on the two ways through the crossing
  VORNHashList<int> _vertices;       // of those edges
  Kind _kind = Kind::None;
};
