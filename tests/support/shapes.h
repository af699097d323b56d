// A curve and a surface of every class, awkward ones among them.
#pragma once

#include <string>

#include "geometry/surfaces.h"

namespace samples {

struct NamedCurve {
  std::string name;
  mil::CurvePtr curve;
  mil::Interval interval;  // a part of modest size
};
struct NamedSurface {
  std::string name;
  mil::SurfacePtr surface;
  mil::Span span;
};

std::vector<NamedCurve> everyCurve();
std::vector<NamedSurface> everySurface();

}  // namespace samples
