// The handles of shells and of lumps, which are the kernel's regions.
// Part of the connector's interface, though nothing in the library calls it: `getLump`.
#pragma once

#include "model/ps_entitytag.h"

class Ps_ShellTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  VORNResult IsShellOpen(bool& open) const;
  // Each once, by ascending tag.
  VORNDynamicArray<Ps_FaceTag> getFaces() const;
  int getNumberOfFaces() const;
  Ps_FaceTag getFaceAt(int i) const;
  // From the cache only.
  int getNumberOfWireEdges() const;
  Ps_EdgeTag getWireEdgeAt(int i) const;
  Ps_LumpTag getLump() const;
  // Moves its faces into a body of their own. Null, with nothing changed, when that fails.
  Ps_BodyTag unhook() const;
};

class Ps_LumpTag : public Ps_EntityTag {
 public:
  using Ps_EntityTag::Ps_EntityTag;

  VORNDynamicArray<Ps_ShellTag> getShells() const {
    return handlesOf<Ps_ShellTag>(ask(VORNMILRegionGetShells, tag_));
  }
  int getNumberOfShells() const { return countOf(getShells()); }
  Ps_ShellTag getShellAt(int i) const { return elementAt(getShells(), i); }
  bool isSolid() const { return ask(VORNMILRegionIsSolid, tag_); }
  void dump(VORNStreamFormatter&) const {}
};
