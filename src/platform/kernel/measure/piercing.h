// Where curves and faces pass through a face.
#pragma once

#include "measure/face_domain.h"

namespace mil {

// A curve, with points along it that follow it roughly.
struct Needle {
  std::function<Vec3(double)> at;
  std::vector<TracePoint> points;  // only `t`, `position` and `sag` count
};

struct Piercing {
  Vec3 position;
  bool atBoundary = false;  // too near the face's boundary to say on which side
};

// A face with what it takes to meet it many times.
struct Target {
  explicit Target(Tag face);

  // Where the needle goes through the face, from further than `depth` on one side to as far on the other.
  // Two crossings within 1 / `fineness` of the face's size may both be missed.
  std::vector<Piercing> piercings(const Needle& needle, double depth, int fineness) const;

  Tag face;
  std::shared_ptr<const FaceDomain> domain;
  Box box;
};

// A point at which the faces cut each other by more than their tolerances, or lie on each other, away from
// their boundaries.
std::optional<Vec3> findCut(const Target& first, const Target& second);

// The first such point of each two faces that have one, by their indices, the lower first.
struct FaceCut {
  int first, second;
  Vec3 position;
};
std::vector<FaceCut> findCuts(const Tags& faces);

Box boxOf(const FaceDomain& domain);

}  // namespace mil
