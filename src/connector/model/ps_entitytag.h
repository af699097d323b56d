// A handle is a value holding a kernel tag; 0 is none. Every member asks or edits the kernel, and a
// failing query raises Gk_Exception. An index out of range gives the null handle.
#pragma once

#include <concepts>

#include "session/kernel_call.h"
#include "vorn/math.h"
#include "vorn/strings.h"

class Ps_AssemblyTag;
class Ps_BodyTag;
class Ps_CoedgeTag;
class Ps_CurveTag;
class Ps_EdgeTag;
class Ps_FaceTag;
class Ps_InstanceTag;
class Ps_LoopTag;
class Ps_LumpTag;
class Ps_PCurveTag;
class Ps_ShellTag;
class Ps_SurfaceTag;
class Ps_VertexTag;
class VORNStreamFormatter;

class Ps_EntityTag {
 public:
  Ps_EntityTag() = default;
  explicit Ps_EntityTag(int tag) : tag_(tag) {}
  operator int() const { return tag_; }
  int getDef() const { return tag_; }

  VORNResult GetBoundingBox(VORNBox3D& box) const;
  // Null for what is not topology.
  Ps_BodyTag getBody() const;
  // An assembly goes with every part below it.
  static bool deleteEntity(int tag);

  void* getPtr(const Gk_Marker& marker) const;
  void setPtr(const Gk_Marker& marker, void* pointer) const;

 protected:
  // 0 without geometry.
  static double distanceFrom(int geometry, const VORNPoint3D& point);

  int tag_ = 0;
};

template <std::derived_from<Ps_EntityTag> Handle>
struct std::hash<Handle> {
  std::size_t operator()(Handle handle) const { return std::hash<int>{}(handle); }
};

template <class Handle>
VORNDynamicArray<Handle> handlesOf(const VORNMILTags& tags) {
  return {tags.begin(), tags.end()};
}

template <class Handle>
VORNMILTags tagsOf(const VORNDynamicArray<Handle>& handles) {
  return {handles.begin(), handles.end()};
}
