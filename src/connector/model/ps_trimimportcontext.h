// What the import of one trimmed face knows of its surface.
#pragma once

#include "model/ps_surfacetag.h"
#include "vorn/representation.h"
#include "vorn/surfaces.h"

class Ps_TrimImportContext {
 public:
  explicit Ps_TrimImportContext(Gk_ImportContext* context) : context_(context) {}
  Ps_TrimImportContext(Ps_SurfaceTag surface, const Gk_BiLinMap& map, Gk_SurfApproxInfoHandle approximation,
                       Gk_ImportContext* context)
      : map_(map), approximation_(std::move(approximation)), surface_(surface), context_(context) {}

  // From the kernel surface's parameters to the source's.
  const Gk_BiLinMap& getMap() const { return map_; }
  Gk_SurfApproxInfoHandle getApproxInfo() const { return approximation_; }
  Ps_SurfaceTag getSurface() const { return surface_; }
  Gk_ImportContext* getImportContext() const { return context_; }

 private:
  Gk_BiLinMap map_;
  Gk_SurfApproxInfoHandle approximation_;
  Ps_SurfaceTag surface_;
  Gk_ImportContext* context_;
};
