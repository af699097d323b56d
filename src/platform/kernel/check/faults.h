// The parts of the checker. Each adds to a list of faults; what is costly is remembered.
#pragma once

#include "check/check.h"
#include "measure/face_domain.h"

namespace mil {

// A flaw of a surface or curve this near a face's boundary or an edge's end, or this far off an edge, lies
// where no face or edge uses it.
inline constexpr double unusedBeyond = 100 * resolution;

// Whether the edge has its curve or curves, and its vertices their points.
bool isPlaced(Tag edge);

// ---- structure.cpp

bool isWellLinked(Tag body);
void checkAttributes(Tag body, Faults& faults);
// `measurable`: no geometry is missing.
void checkShells(Tag body, bool measurable, Faults& faults);

// ---- shapes.cpp

// Of a curve or surface, as far as `isUsed` says that a place on it matters.
void checkShape(Tag geometry, VORNMILGeometryLevelEnm level, const std::function<bool(const Vec3&)>& isUsed,
                Faults& faults);
void checkEdgeContinuity(Tag edge, Faults& faults);
void checkFaceContinuity(Tag face, Faults& faults);

// ---- fit.cpp

// Of a placed edge: against its vertices and all its faces.
void checkEdgeFit(Tag edge, Faults& faults);
// Of a traceable face: its isolated vertices, its corners and its singular points.
void checkFaceFit(Tag face, Faults& faults);

// ---- within.cpp

// Of a traceable face: whether its tolerances swallow it.
void checkFaceWithinBoundary(Tag face, Faults& faults);

// ---- boundary.cpp

void checkBoundary(Tag face, Faults& faults);
void checkLoops(Tag face, Faults& faults);

// Adds the faults that `find` gives for the face, which it is asked only once while the face stays as it is.
template <class Find>
void addFaceFaults(Tag face, Faults& faults, const Find& find) {
  struct Kept {
    Faults faults;
  };
  const auto domain = FaceDomain::of(face);
  const auto kept = remembered<Kept>(domain->memo, Stamp(), [&] { return Kept{find(*domain)}; });
  faults.insert(faults.end(), kept->faults.begin(), kept->faults.end());
}

}  // namespace mil
