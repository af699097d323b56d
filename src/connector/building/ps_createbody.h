// Makes a bare kernel body, in one call, from flat lists of its entities and of the relations between them.
// Part of the connector's interface, though nothing in the library calls them: `are_edges_open_equal`,
// `rectifyTopology`.
#pragma once

#include "model/ps_cocoontag.h"

class Ps_CreateBody {
 public:
  Ps_CocoonTagHandle getCocoon() const { return cocoon_; }
  void dump(VORNStreamFormatter& out) const;

  // Solids inside another become its voids, and those inside these are joined to it again. The outermost
  // solids come first, then what could not be combined with them, then the bodies that are not solids.
  static Ps_Bodies resolveContainment(const Ps_Bodies& bodies);

 protected:
  Ps_CreateBody() = default;
  Ps_CreateBody(const Ps_CreateBody&) = default;
  Ps_CreateBody& operator=(const Ps_CreateBody&) = default;
  ~Ps_CreateBody() = default;

  virtual bool isSheet() const = 0;
  // Adds faces that close a sheet while it is made, and lists their indices.
  virtual void fillFacesToDelete(VORNDynamicArray<int>& faces) = 0;

  // Answers its index.
  int addEntity(Ps_Class entityClass);
  void addRelation(int parent, int child) { topology_.relations.push_back({parent, child}); }
  void addSensedRelation(int loop, int edge, bool against);

  // Puts the body into the cocoon; false, with nothing made, when the kernel refuses the lists.
  bool cnsrtctBody(bool newRoute);
  // Whether two edges join the same two vertices.
  bool are_edges_open_equal(int e1, int e2) const;
  // Where there is exactly one such pair, merges it and gives each edge left with one loop a face.
  int rectifyTopology(VORNDynamicArray<int>& addedFaces);

  VORNMILTplgyDef topology_;
  VORNMILTags resultTags_;  // by index
  Ps_CocoonTagHandle cocoon_;
  bool rectified_ = false;
  int removedIndex_ = 0;

 private:
  void mergeEdges(int kept, int removed);
};
