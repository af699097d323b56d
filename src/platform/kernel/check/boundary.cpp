// Whether a face's loops keep clear of each other and bound one region.
#include <set>

#include "check/faults.h"

namespace mil {
namespace {

// An arc of a fin, or a part of one.
struct Piece {
  const FinTrace* fin;
  TracePoint from, to;
};

struct Contact {
  double gap;
  std::array<double, 2> fractions;  // along the two chords
};

Contact nearestOfChords(const Piece& a, const Piece& b) {
  const Vec3 &p = a.from.position, &q = b.from.position;
  const Vec3 d = a.to.position - p, e = b.to.position - q, normal = cross(d, e);
  double s = dot(normal, normal) > 0
                 ? std::clamp(dot(cross(q - p, e), normal) / dot(normal, normal), 0.0, 1.0)
                 : 0.5;
  const double t = fractionAlong(p + s * d, q, b.to.position);
  s = fractionAlong(q + t * e, p, a.to.position);
  return {distance(p + s * d, q + t * e), {s, t}};
}

// Whether two pieces that start or end at one vertex head away from each other at a clear angle.
bool partAtOnce(const Piece& a, const Piece& b) {
  for (bool aEnds : {false, true})
    for (bool bEnds : {false, true}) {
      const TracePoint &p = aEnds ? a.to : a.from, &q = bEnds ? b.to : b.from;
      const auto vertexAt = [](const FinTrace& fin, const TracePoint& point, bool end) {
        return point.t != (end ? fin.points.back() : fin.points[0]).t ? 0
               : end                                                  ? endOfFin(fin.fin)
                                                                      : startOfFin(fin.fin);
      };
      const bool continues = a.fin == b.fin && aEnds != bEnds && p.position == q.position;
      if (const Tag vertex = vertexAt(*a.fin, p, aEnds);
          !continues && (!vertex || vertex != vertexAt(*b.fin, q, bEnds)))
        continue;
      const Vec3 d = (aEnds ? a.from : a.to).position - p.position,
                 e = (bEnds ? b.from : b.to).position - q.position;
      const double angle = std::atan2(length(cross(d, e)), dot(d, e));
      if (continues || angle > 0.01 + 3 * (a.to.sag / length(d) + b.to.sag / length(e))) return true;
    }
  return false;
}

// Looks for a place where two fins meet and should not.
class Meeting {
 public:
  Meeting(const LoopTrace* commonLoop, const FinTrace& a, const FinTrace& b, std::int64_t& faceBudget)
      : commonLoop_(commonLoop), fins_{&a, &b}, faceBudget_(faceBudget) {}

  std::optional<Vec3> find(const Piece& a, const Piece& b) {
    const Contact contact = nearestOfChords(a, b);
    if (!(contact.gap <= a.to.sag + b.to.sag + resolution) || --budget_ < 0 || --faceBudget_ < 0 ||
        partAtOnce(a, b))
      return {};
    if (a.to.sag + b.to.sag < resolution) {
      const auto pointOf = [](const Piece& piece, double f) {
        return TracePoint{std::lerp(piece.from.t, piece.to.t, f),
                          piece.from.uv + f * (piece.to.uv - piece.from.uv),
                          piece.from.position + f * (piece.to.position - piece.from.position)};
      };
      const std::array points{pointOf(a, contact.fractions[0]), pointOf(b, contact.fractions[1])};
      if (contact.gap > resolution || isExcused(points)) return {};
      return points[0].position;
    }
    const bool splitFirst = a.to.sag >= b.to.sag;
    const Piece& whole = splitFirst ? a : b;
    const auto [middle, end] = whole.fin->halve(whole.from, whole.to);
    for (const Piece& half : {Piece{whole.fin, whole.from, middle}, Piece{whole.fin, middle, end}})
      if (const auto place = splitFirst ? find(half, b) : find(a, half)) return place;
    return {};
  }

 private:
  // One end of a fin.
  struct End {
    Tag vertex;
    const TracePoint* point;
    double reach;  // of the vertex, whether or not its tolerance says so yet
  };

  std::array<End, 2> endsOf(int which) const {
    const FinTrace& fin = *fins_[which];
    std::array<End, 2> ends{{{startOfFin(fin.fin), &fin.points[0]}, {endOfFin(fin.fin), &fin.points.back()}}};
    for (End& end : ends)
      end.reach = end.vertex ? std::max(toleranceOf(end.vertex),
                                        distance(positionOf(end.vertex), end.point->position))
                             : toleranceOf(get<Fin>(fin.fin).edge);
    return ends;
  }

  // A face that goes right round its surface meets itself along its two sides.
  bool isAcrossSeam(const std::array<TracePoint, 2>& points) const {
    return commonLoop_ && commonLoop_->winding == std::array{0, 0} &&
           length(fins_[0]->layout->shiftTowards(points[0].uv, points[1].uv)) > 0;
  }

  // Whether the fins are one within their tolerances all the way from the end to the contact.
  bool runTogether(const End& end, const TracePoint& contact, double reach) const {
    for (const FinTrace* fin : fins_) reach += toleranceOf(get<Fin>(fin->fin).edge) + fin->standOff.size;
    return std::ranges::all_of(std::array{0.25, 0.5, 0.75}, [&](double f) {
      const Vec3 p = fins_[0]->path.curve->at(std::lerp(end.point->t, contact.t, f));
      return distance(p, fins_[1]->path.curve->at(fins_[1]->nearest(p))) <= reach;
    });
  }

  // Where a surface narrows to a point, a curve fitted along it may turn back on itself for a fraction of a
  // micrometre and go on. The stretch between the meeting points then lies along one line, within the fin's
  // tolerance of it, and bounds nothing; a loop that holds any area is a crossing.
  bool doublesBackBesidePole(const std::array<TracePoint, 2>& points, double allowance) const {
    constexpr double longestFold = 1e-6, besidePole = 1e-4;
    constexpr int samples = 32;
    const FinTrace& fin = *fins_[0];
    const Vec3& place = points[0].position;
    if (std::ranges::none_of(fin.layout->poles, [&](const SurfaceLayout::Pole& pole) {
          return distance(pole.position, place) <= besidePole;
        }))
      return false;
    std::array<Vec3, samples - 1> stretch;
    for (int i = 1; i < samples; ++i)
      stretch[i - 1] = fin.path.curve->at(std::lerp(points[0].t, points[1].t, double(i) / samples));
    const Vec3 far =
        *std::ranges::max_element(stretch, {}, [&](const Vec3& p) { return distance(p, place); });
    if (!(distance(far, place) <= longestFold)) return false;
    const Vec3 along = unit(far - place);
    return std::ranges::all_of(stretch, [&](const Vec3& p) {
      const Vec3 aside = p - place;
      return length(aside - dot(aside, along) * along) <= allowance;
    });
  }

  bool isExcused(const std::array<TracePoint, 2>& points) const {
    if (isAcrossSeam(points)) return true;
    const Vec3& place = points[0].position;
    const bool oneFin = fins_[0] == fins_[1];
    const double allowance = 4 * toleranceOf(get<Fin>(fins_[0]->fin).edge) + fins_[0]->standOff.size;
    if (oneFin && (distance(fins_[0]->path.curve->at((points[0].t + points[1].t) / 2), place) <= allowance ||
                   doublesBackBesidePole(points, allowance)))
      return true;

    const std::array ends{endsOf(0), endsOf(1)};
    bool together = false;
    for (const End& a : ends[0])
      for (const End& b : ends[1]) {
        const double reach = a.reach + b.reach;
        if (a.vertex != b.vertex && !areJoined(a, b)) continue;
        if (a.vertex == b.vertex && !a.vertex && !oneFin) continue;
        if (distance(place, a.point->position) <= 2 * reach) return true;
        together = together || (!oneFin && runTogether(a, points[0], reach));
      }
    // Edges may leave a vertex side by side, but one that stays so to its other end is a spike.
    constexpr double atEnd = 2 * resolution;
    const auto endsHere = [&](const End& end) { return distance(place, end.point->position) <= atEnd; };
    return together && std::ranges::none_of(ends[0], endsHere) && std::ranges::none_of(ends[1], endsHere);
  }

  // By an edge that hardly leaves them.
  static bool areJoined(const End& a, const End& b) {
    if (!a.vertex || !b.vertex || distance(a.point->position, b.point->position) > 3 * (a.reach + b.reach))
      return false;
    return std::ranges::any_of(get<Vertex>(a.vertex).edges, [&](Tag tag) {
      const Edge& edge = get<Edge>(tag);
      return (edge.start == b.vertex || edge.end == b.vertex) && isPlaced(tag) &&
             distance(edgePath(tag).at(0.5), a.point->position) <= 3 * (a.reach + b.reach);
    });
  }

  const LoopTrace* commonLoop_;
  std::array<const FinTrace*, 2> fins_;
  int budget_ = 2000;  // bounds the search between curves that run side by side
  std::int64_t& faceBudget_;
};

Box boxOf(const Arc& arc) {
  Box box{arc.from->position, arc.from->position};
  box.add(arc.to->position);
  return box.grown(arc.to->sag + resolution);
}

// Lines and conics cannot meet themselves.
bool mayMeetItself(const FinTrace& fin) {
  const Class type = untrimmed(*fin.path.curve).type();
  return type != Class::Line && type != Class::Circle && type != Class::Ellipse;
}

// As most holes are.
bool isLoneRing(const FaceDomain& domain, const LoopTrace& loop) {
  return loop.fins.size() == 1 && !mayMeetItself(loop.fins[0]) &&
         domain.finsNear(loop.fins[0].box).size() == 1;
}

// The pairs of arcs whose boxes overlap, and the steps of the search between them, that a face may take.
// A sound boundary needs a few for each arc; one that folds over itself everywhere could need the square
// of their number.
std::int64_t workFor(std::size_t arcs) {
  constexpr std::int64_t perArc = 4, least = 100'000;
  return least + perArc * static_cast<std::int64_t>(arcs);
}

Faults findCrossings(const FaceDomain& domain) {
  constexpr std::size_t mostFaults = 1000;
  std::vector<std::pair<const LoopTrace*, const Arc*>> arcs;
  std::vector<Box> boxes;
  for (const LoopTrace& loop : domain.loops)
    for (const Arc& arc : isLoneRing(domain, loop) ? std::span<const Arc>() : loop.arcs)
      if (arc.fin) {
        arcs.emplace_back(&loop, &arc);
        boxes.push_back(boxOf(arc));
      }

  Faults faults;
  std::set<std::pair<Tag, Tag>> reported;
  // Arc by arc: in a damaged face nearly all overlap, and a list of the pairs would fill the memory.
  const BoxTree tree(boxes);
  std::int64_t work = workFor(arcs.size());
  for (int i = 0; i < std::ssize(boxes); ++i)
    for (int k : tree.overlapping(boxes[i])) {
      if (k <= i) continue;
      const Arc &a = *arcs[i].second, &b = *arcs[k].second;
      // Past its share of work the boundary cannot be shown to keep clear of itself, which is a fault.
      const auto givesUp = [&] {
        if (work >= 0) return false;
        faults.push_back({a.fin->fin, b.fin->fin, a.from->position, FaultState::BoundaryCrosses});
        return true;
      };
      --work;
      if (givesUp()) return faults;
      if (a.fin == b.fin ? !mayMeetItself(*a.fin) : get<Fin>(a.fin->fin).edge == get<Fin>(b.fin->fin).edge)
        continue;
      if (reported.contains({a.fin->fin, b.fin->fin})) continue;
      Meeting meeting(arcs[i].first == arcs[k].first ? arcs[i].first : nullptr, *a.fin, *b.fin, work);
      if (const auto place = meeting.find({a.fin, *a.from, *a.to}, {b.fin, *b.from, *b.to})) {
        reported.emplace(a.fin->fin, b.fin->fin);
        faults.push_back({a.fin->fin, b.fin->fin, *place, FaultState::BoundaryCrosses});
        if (faults.size() == mostFaults) return faults;
      } else if (givesUp()) {
        return faults;
      }
    }
  return faults;
}

bool isWinding(const LoopTrace& loop) {
  return loop.type == LoopType::Winding || loop.type == LoopType::WindingAway;
}

// Loops may touch, so a few places are tried.
bool liesInRest(const FaceDomain& domain, int index) {
  const LoopTrace& loop = domain.loops[index];
  if (loop.fins.empty())
    return domain.contains(loop.end.uv) ||
           std::ranges::any_of(
               domain.finsNear({loop.end.position, loop.end.position}), [&](const FinTrace* fin) {
                 return distance(fin->path.curve->at(fin->nearest(loop.end.position)), loop.end.position) <=
                        domain.tolerance;
               });
  return std::ranges::any_of(std::array{0.3, 0.6, 0.05, 0.85}, [&](double fraction) {
    return domain.cover(loop.arcs[static_cast<std::size_t>(fraction * loop.arcs.size())].to->uv, index) == 1;
  });
}

// One outer loop, or up to two that wind opposite ways, or a closed surface; and all holes within that.
bool boundOneRegion(const FaceDomain& domain) {
  const SurfaceLayout& layout = *domain.layout;
  const int along = domain.along, across = 1 - along;
  int outer = 0, unclear = 0, winding = 0;
  for (const LoopTrace& loop : domain.loops) {
    if (loop.type == LoopType::WindingAway || std::abs(loop.winding[across]) > 1) return false;
    outer += loop.type == LoopType::Outer;
    unclear += loop.type == LoopType::Unclear;
    winding += isWinding(loop);
  }
  const int endsHeld = domain.holdsEnd[0] + domain.holdsEnd[1];
  if (outer > 1 || (outer && winding) || (winding && winding + endsHeld != 2)) return false;
  if (outer + unclear + winding + endsHeld == 0) return false;
  // Of the span's area: a band that is less negative than this is the rounding of an empty one.
  constexpr double emptyBand = 1e-3;
  if (winding == 2 && domain.bandArea < -emptyBand * domain.span.u.length() * domain.span.v.length())
    return false;

  for (bool high : {false, true}) {
    const bool isPole = std::ranges::any_of(layout.poles, [&](const SurfaceLayout::Pole& pole) {
      return pole.direction == along && pole.high == high;
    });
    const bool closes = layout.period[across] > 0 && (layout.period[along] > 0 ? endsHeld == 2 : isPole);
    if (domain.holdsEnd[high] && !closes) return false;
  }
  for (int i = 0; i < std::ssize(domain.loops); ++i) {
    const LoopType type = domain.loops[i].type;
    const bool hole = type == LoopType::Inner || type == LoopType::InnerOnClosed || type == LoopType::Vertex;
    if (hole && !liesInRest(domain, i)) return false;
  }
  return true;
}

}  // namespace

void checkBoundary(Tag face, Faults& faults) {
  addFaceFaults(face, faults, [](const FaceDomain& domain) { return findCrossings(domain); });
}

void checkLoops(Tag face, Faults& faults) {
  addFaceFaults(face, faults, [&](const FaceDomain& domain) {
    return boundOneRegion(domain) ? Faults{} : Faults{{face, 0, {}, FaultState::BadLoops}};
  });
}

}  // namespace mil
