// The boundary edges of sheets, and which of them lie along each other.
#pragma once

#include "measure/paths.h"

namespace mil {

// An edge that only one face uses, walked the way its fin runs.
class Rim {
 public:
  explicit Rim(Tag edge);

  struct Foot {
    double t = 0, along = 0, distance = 0;  // `along` is the length from the start
    Vec3 position;
  };
  Foot nearest(const Vec3& point) const;
  Foot atLength(double along) const;
  Vec3 tangent(double t) const;
  Vec3 normal(double t) const;  // of the face
  Vec3 inward(double t) const { return cross(normal(t), tangent(t)); }

  double length() const { return samples_.back().along; }
  Vec3 end(int which) const { return (which ? samples_.back() : samples_.front()).position; }
  Tag vertex(int which) const { return which ? endOfFin(fin) : startOfFin(fin); }

  Tag edge, fin, face;
  Path path;
  Box box;

 private:
  std::vector<Foot> samples_;
};

struct RimMatch {
  Tag first = 0, second = 0;  // edges
  bool opposed = true;        // their fins run opposite ways, so the faces agree as they stand
  double gap = 0;
};

// How two rims lie along each other, if they do within the tolerance, whatever lies between them.
std::optional<RimMatch> matchAlong(const Rim& a, const Rim& b, double tolerance);

// Pairs of rims that are the same edge within the tolerance, the likeliest first.
std::vector<RimMatch> findMatches(const std::vector<const Rim*>& rims, double tolerance);

struct RimCut {
  Tag edge = 0;
  std::vector<Vec3> places;  // in the edge's direction
};

// Where rims must be split because others lie along part of them. `widest` is the largest tolerance to
// come: a stump that a later step can take for a gap is not cut off.
std::vector<RimCut> findCuts(const std::vector<const Rim*>& rims, double tolerance, double widest);

}  // namespace mil
