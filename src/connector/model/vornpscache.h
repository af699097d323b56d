// What the framework asks of bodies and shells by index, again and again, while it exports. Entries are
// never updated; making or ending any document clears them.
#pragma once

#include "model/ps_bodytag.h"
#include "model/ps_edgetag.h"
#include "model/ps_facetag.h"
#include "model/ps_shelltag.h"

struct VORNPSBodyCache {
  explicit VORNPSBodyCache(Ps_BodyTag body);

  VORNDynamicArray<Ps_FaceTag> faces;
  VORNDynamicArray<Ps_EdgeTag> edges, wireEdges;
  VORNDynamicArray<Ps_VertexTag> vertices, dotVertices, wireVertices;
  VORNDynamicArray<Ps_LumpTag> lumps;
  VORNDynamicArray<Ps_ShellTag> shells, wireFrameShells;
};

struct VORNPSShellCache {
  explicit VORNPSShellCache(Ps_ShellTag shell);

  VORNDynamicArray<Ps_FaceTag> faces;
  VORNDynamicArray<Ps_EdgeTag> wireEdges;
};

using VORNPSCacheMap = VORNHashMap<Ps_BodyTag, VORNPSBodyCache>;
using VORNPSShellCacheMap = VORNHashMap<Ps_ShellTag, VORNPSShellCache>;

class VORNPSCache {
 public:
  static VORNResult FillCache(Ps_BodyTag body);
  static void ClearCache();
  // Null without an entry.
  static const VORNPSBodyCache* find(Ps_BodyTag body) { return _bodyCacheMap.find(body); }
  static const VORNPSShellCache* find(Ps_ShellTag shell) { return _shellCacheMap.find(shell); }

 private:
  static VORNPSCacheMap _bodyCacheMap;
  static VORNPSShellCacheMap _shellCacheMap;
};
