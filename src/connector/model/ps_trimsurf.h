// A face as a surface of its own and the SP-curves that trim it.
// Part of the connector's interface, though nothing in the library calls them: `getNatvPCurDoms`,
// `getNatvSPCurves`.
#pragma once

#include "model/ps_facetag.h"

// The kernel entities that it makes belong to the caller.
class Ps_TrimSurf {
 public:
  template <class T>
  using PerLoop = VORNDynamicArray<VORNDynamicArray<T>>;

  // True when the face trims into one region.
  bool prepareTrimSurf(Ps_FaceTag face);
  // Only the surface and the sense.
  void CopySurface(Ps_FaceTag face);

  // These hand each coedge of the loop its SP-curves, as carried data.
  bool processLoop(Ps_LoopTag loop) const;
  bool attacheAttribsToLoop(Ps_LoopTag loop, int index) const;

  int getNatvSurface() const { return surface_; }
  bool getNatvSense() const { return sense_; }
  const PerLoop<int>& getNatvSPCurves() const { return curves_; }
  const PerLoop<int>& getNatvFins() const { return fins_; }
  const PerLoop<Gk_Domain>& getNatvPCurDoms() const { return domains_; }

 private:
  PerLoop<int> curves_, fins_;
  PerLoop<Gk_Domain> domains_;
  std::unordered_map<int, int> listOfFin_;
  int surface_ = 0;
  bool sense_ = true;
};
