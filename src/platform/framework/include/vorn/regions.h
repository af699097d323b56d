// A body seen as an envelope of trimmed regions instead of as topology.
#pragma once

#include "vorn/export.h"
#include "vorn/surfaces.h"

enum class VORNCurvePreference { None = 0, PCurves = 1, Curves3D = 2 };

// One boundary curve of a region.
class VORN_EXPORT Gk_Jordon {
 public:
  Gk_Jordon(VORNCurve3DHandle curve, const Gk_Domain& domain, const VORNPoint3D& start,
            const VORNPoint3D& end, Gk_Surface3Handle surface, VORNCurve2DHandle pcurve, std::intptr_t owner)
      : curve(std::move(curve)),
        domain(domain),
        start(start),
        end(end),
        surface(std::move(surface)),
        pcurve(std::move(pcurve)),
        owner(owner) {}
  virtual ~Gk_Jordon() = default;
  VORNResult GetBoundingBox(VORNBox3D& box) const;

  VORNCurve3DHandle curve;
  Gk_Domain domain;
  VORNPoint3D start, end;
  Gk_Surface3Handle surface;
  VORNCurve2DHandle pcurve;
  std::intptr_t owner;
};
using Gk_JordonHandle = std::shared_ptr<Gk_Jordon>;

class VORN_EXPORT Gk_Contour {
 public:
  virtual ~Gk_Contour() = default;
  virtual std::vector<Gk_JordonHandle> getJordons() const = 0;
  virtual bool isOuter() const = 0;
};
using Gk_ContourHandle = std::shared_ptr<Gk_Contour>;

class VORN_EXPORT Gk_Region {
 public:
  virtual ~Gk_Region() = default;
  virtual std::vector<Gk_ContourHandle> getContours() const = 0;
  virtual Gk_Span getSpan() const = 0;
  virtual Gk_Surface3Handle getSurface() const = 0;
};
using Gk_RegionHandle = std::shared_ptr<Gk_Region>;

class VORN_EXPORT Gk_Envelope {
 public:
  virtual ~Gk_Envelope() = default;
  virtual std::vector<Gk_RegionHandle> getRegions() const = 0;
  // Of the boundaries of its regions.
  VORNResult GetBoundingBox(VORNBox3D& box) const;
};
using Gk_EnvelopeHandle = std::shared_ptr<Gk_Envelope>;
