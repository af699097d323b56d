#include "measure/face_domain.h"

#include "geometry/surfaces.h"

namespace mil {
namespace {

constexpr double far = 1e30;
constexpr int mostTurns = 1000;  // of a face round its surface
// Of a period: the ray for counting crossings runs this far off the seam, where rounding could count one
// twice.
constexpr double offSeam = 1.2345e-12;
// Of a span's length, at most a unit: how far inside a pole that a loop may run along a point is taken.
constexpr double offPole = 1e-10;

Span emptySpan() { return {Interval::none(), Interval::none()}; }

bool winds(const LoopTrace& loop) { return loop.winding[0] != 0 || loop.winding[1] != 0; }

Span reachOf(const TracePoint& from, const TracePoint& to, UV bulge) {
  Span span = emptySpan();
  for (UV corner : {from.uv, to.uv}) {
    span.add(corner - bulge);
    span.add(corner + bulge);
  }
  return span;
}

Span reachOf(const Arc& arc) { return reachOf(*arc.from, *arc.to, arc.fin ? arc.to->bulge : UV{}); }

Box asBox(const Span& span) { return {{span.u.low, span.v.low, 0}, {span.u.high, span.v.high, 0}}; }

// ---- one loop

void linkArcs(LoopTrace& loop) {
  for (std::size_t i = 0; i < loop.fins.size(); ++i) {
    const std::vector<TracePoint>& points = loop.fins[i].points;
    for (std::size_t k = 1; k < points.size(); ++k)
      loop.arcs.push_back({points[k].straight ? nullptr : &loop.fins[i], &points[k - 1], &points[k]});
    loop.arcs.push_back(
        {nullptr, &points.back(), i + 1 < loop.fins.size() ? &loop.fins[i + 1].points[0] : &loop.end});
  }
  loop.span = emptySpan();
  loop.span.add(loop.end.uv);
  for (const Arc& arc : loop.arcs) loop.span.add(arc.from->uv);
}

UV shiftBetween(const FinTrace& before, const FinTrace& after, bool sense, bool slivers) {
  const double reach = std::max(before.poleReach, after.poleReach);
  const bool turnsBack =
      reach > 0 && (get<Fin>(before.fin).edge == get<Fin>(after.fin).edge
                        ? before.fin != after.fin
                        : !slivers && distance(before.path.at(0.5), after.path.at(0.5)) <= reach);
  return shiftToFollow(*before.layout, before.points.back(), after.points[0], reach, sense, turnsBack);
}

// Fills `trace` in place, since its arcs point into it. Two edges that lie together at a pole are taken for
// an open seam, and for the sides of a sliver if the loop does not close that way.
void traceLoop(LoopTrace& trace, Tag tag, const Surface& surface, bool sense, bool slivers = false) {
  const Loop& loop = get<Loop>(tag);
  trace.loop = tag;
  for (Tag fin : loop.fins) {
    FinTrace next = *FinTrace::of(fin);
    next.fin = fin;
    if (!trace.fins.empty()) next.move(shiftBetween(trace.fins.back(), next, sense, slivers));
    trace.fins.push_back(std::move(next));
  }
  if (trace.fins.empty()) {
    trace.end.position = positionOf(loop.vertex);
    trace.end.uv = surface.invert(trace.end.position);
  } else {
    const FinTrace& first = trace.fins[0];
    const UV shift = shiftBetween(trace.fins.back(), first, sense, slivers), period = first.layout->period;
    trace.end = {first.points[0].t, first.points[0].uv + shift, first.points[0].position, true};
    for (int d : {0, 1})
      if (period[d] > 0)
        trace.winding[d] =
            static_cast<int>(std::lround(std::clamp<double>(shift[d] / period[d], -far, mostTurns)));
    if (!slivers && winds(trace) && first.poleReach > 0)
      return traceLoop(trace = {}, tag, surface, sense, true);
  }
  linkArcs(trace);
}

void moveLoop(LoopTrace& loop, UV by) {
  if (by.u == 0 && by.v == 0) return;
  for (FinTrace& fin : loop.fins) fin.move(by);
  loop.end.uv = loop.end.uv + by;
  for (int d : {0, 1}) loop.span[d] = {loop.span[d].low + by[d], loop.span[d].high + by[d]};
}

// The integral of (a - base) db, where a is the given parameter and b the other. Chords and bows settle it
// for all but slivers.
double sweptArea(const LoopTrace& loop, int a, double base) {
  const int b = 1 - a;
  double area = 0, bowed = 0;
  for (const Arc& arc : loop.arcs) {
    const UV step = arc.to->uv - arc.from->uv, bow = arc.fin ? arc.to->bow : UV{};
    const double lens = (bow[a] * step[b] - bow[b] * step[a]) * 2 / 3;  // of a parabola over the chord
    area += (arc.from->uv[a] + step[a] / 2 - base) * step[b] + lens;
    bowed += std::abs(lens);
  }
  // Where the bows are a large part of it, each arc is integrated along its trace.
  constexpr double bowedShare = 0.5;
  constexpr int parts = 1, points = 5;
  if (std::abs(area) >= bowed * bowedShare) return area;
  area = 0;
  for (const Arc& arc : loop.arcs)
    integrateAlong(arc, parts, points, [&](UV uv, UV step) { area += (uv[a] - base) * step[b]; });
  return area;
}

bool walksEdgesBothWays(const LoopTrace& loop) {
  return std::ranges::all_of(loop.fins, [&](const FinTrace& trace) {
    const Fin& fin = get<Fin>(trace.fin);
    return std::ranges::any_of(get<Edge>(fin.edge).fins, [&](Tag other) {
      return get<Fin>(other).loop == loop.loop && get<Fin>(other).sense != fin.sense;
    });
  });
}

// The area in (u, v) that the tolerances of the loop's edges leave in doubt.
double doubtfulArea(const LoopTrace& loop, const Surface& surface) {
  double strip = 0;
  for (const FinTrace& fin : loop.fins) {
    const double width = toleranceOf(get<Fin>(fin.fin).edge) / 2;
    for (std::size_t i = 1; i < fin.points.size(); ++i)
      strip += width * distance(fin.points[i - 1].position, fin.points[i].position);
  }
  const SurfacePoint middle = surface.evaluate(loop.span.at(0.5, 0.5), 1);
  return strip / std::max(length(cross(middle.du, middle.dv)), 1 / far);
}

void classify(LoopTrace& loop, const Surface& surface, bool sense) {
  if (loop.fins.empty() || winds(loop)) {
    loop.type = loop.fins.empty() ? LoopType::Vertex : LoopType::Winding;
    return;
  }
  loop.area = (sense ? 1 : -1) * sweptArea(loop, 0, loop.end.uv.u);
  const bool slit = walksEdgesBothWays(loop);
  // A slit's area is nothing but doubt, from both sides of each of its edges.
  constexpr double slitDoubt = 4;
  const double doubt = doubtfulArea(loop, surface) * (slit ? slitDoubt : 1);
  if (std::abs(loop.area) > doubt)
    loop.type = loop.area > 0 ? LoopType::Outer : LoopType::Inner;
  else
    loop.type = slit ? LoopType::Wire : LoopType::Unclear;
}

// ---- refinement

// Widens `reached` to the true extremes of an arc, halving it while `spare` lasts; after that, to what its
// bulge allows.
void addExtremes(Span& reached, const FinTrace& fin, const TracePoint& from, const TracePoint& to, int depth,
                 int& spare) {
  constexpr int deepest = 14;
  // Of the span reached so far: an arc within it by this passes it by.
  constexpr double reachedSlack = 1e-10;
  // Of the span reached so far: a bulge below this is noise; the first few halvings look at more.
  constexpr int shallow = 3;
  constexpr double shallowNoise = 1e-7, deepNoise = 1e-10;
  const Span reach = reachOf(from, to, to.bulge);
  const auto mayPass = [&](int d) {
    const double slack = reachedSlack * reached[d].length();
    return !reached[d].contains(reach[d].low, slack) || !reached[d].contains(reach[d].high, slack);
  };
  // A bulge that is next to nothing is noise on a parameter line, all of which would be searched.
  const auto matters = [&](int d) {
    return to.bulge[d] > (depth < shallow ? shallowNoise : deepNoise) * reached[d].length();
  };
  if (depth == deepest || !((mayPass(0) && matters(0)) || (mayPass(1) && matters(1)))) return;
  if (spare-- <= 0) {
    reached.add(reach.at(0, 0));
    reached.add(reach.at(1, 1));
    return;
  }
  auto [middle, end] = fin.halve(from, to);
  reached.add(middle.uv);
  for (int d : {0, 1})
    middle.bulge[d] = end.bulge[d] = std::abs(middle.uv[d] - (from.uv[d] + to.uv[d]) / 2) / 2;
  addExtremes(reached, fin, from, middle, depth + 1, spare);
  addExtremes(reached, fin, middle, end, depth + 1, spare);
}

// Signed by the way the other parameter runs. Away from the arc, its chord crosses the ray just as often.
int rayCrossings(const FinTrace* fin, const TracePoint& from, const TracePoint& to, UV uv, int a, int depth) {
  constexpr int deepest = 20;
  if (fin && depth < deepest && length(to.bulge) > 0) {
    const Span reach = reachOf(from, to, to.bulge);
    const UV step = to.uv - from.uv;
    const double strip = to.bulge.u * std::abs(step.v) + to.bulge.v * std::abs(step.u);
    if (reach.u.contains(uv.u) && reach.v.contains(uv.v) && std::abs(cross(step, uv - from.uv)) < strip) {
      const auto [middle, end] = fin->halve(from, to);
      return rayCrossings(fin, from, middle, uv, a, depth + 1) +
             rayCrossings(fin, middle, end, uv, a, depth + 1);
    }
  }
  const int b = 1 - a;
  if ((from.uv[b] <= uv[b]) == (to.uv[b] <= uv[b])) return 0;
  const double met = std::lerp(from.uv[a], to.uv[a], (uv[b] - from.uv[b]) / (to.uv[b] - from.uv[b]));
  return met <= uv[a] ? 0 : to.uv[b] > from.uv[b] ? 1 : -1;
}

// The other parameter where the arc, whose ends lie on either side, has `value` for the parameter b.
double meet(const Arc& arc, int b, double value) {
  constexpr int halvings = 10;
  TracePoint from = *arc.from, to = *arc.to;
  for (int i = 0; i < halvings && arc.fin && length(to.bulge) > 0; ++i) {
    const auto [middle, end] = arc.fin->halve(from, to);
    if ((middle.uv[b] <= value) == (from.uv[b] <= value)) {
      from = middle;
      to = end;
    } else {
      to = middle;
    }
  }
  return std::lerp(from.uv[1 - b], to.uv[1 - b], (value - from.uv[b]) / (to.uv[b] - from.uv[b]));
}

// Calls `visit` with each value in the interval that differs from `value` by whole periods.
template <class Visit>
void forEachTurn(double value, double period, Interval interval, const Visit& visit) {
  if (!(period > 0)) return visit(value);
  const double first = std::ceil((interval.low - value) / period);
  for (int k = 0; k < mostTurns && value + (first + k) * period <= interval.high; ++k)
    visit(value + (first + k) * period);
}

bool isClosedSurface(const SurfaceLayout& layout) {
  const auto shut = [&](int d) {
    return layout.period[d] > 0 || std::ranges::count(layout.poles, d, &SurfaceLayout::Pole::direction) == 2;
  };
  return shut(0) && shut(1) && length(layout.period) > 0;
}

}  // namespace

FaceDomain::FaceDomain(Tag tag) : surface(surfaceOf(tag)), layout(SurfaceLayout::of(*surface)) {
  const Face& face = get<Face>(tag);
  sense = face.sense;
  loops.resize(face.loops.size());
  for (std::size_t i = 0; i < loops.size(); ++i) {
    traceLoop(loops[i], face.loops[i], *surface, sense);
    classify(loops[i], *surface, sense);
    for (const FinTrace& fin : loops[i].fins)
      tolerance = std::max(tolerance, toleranceOf(get<Fin>(fin.fin).edge));
  }
  chooseRay();
  alignLoops();
  findEndsHeld();
  findSpan();
  indexLoops();
  nameLoopsOfClosedFace();
}

// On an open spline the direction with fewer knots is the cheaper one to integrate in.
void FaceDomain::chooseRay() {
  const UV period = layout->period;
  if (period.u > 0 && period.v > 0)
    along = std::ranges::any_of(loops, [](const LoopTrace& loop) { return loop.winding[1] != 0; }) ? 0 : 1;
  else if (period.u > 0 || period.v > 0)
    along = period.u > 0 ? 1 : 0;
  else if (const auto* spline = surface->as<BSurface>())
    along = spline->knots[0].values.size() < spline->knots[1].values.size() ? 0 : 1;
}

// Brings all loops into the period of the one that bounds the face, or bounds it from below.
void FaceDomain::alignLoops() {
  const UV period = layout->period;
  if (loops.empty() || length(period) == 0) return;
  const int across = 1 - along;
  const auto rank = [&](const LoopTrace& loop) {
    return std::pair(winds(loop) ? (orientation() * loop.winding[across] < 0 ? 2 : 1) : 0, loop.area);
  };
  LoopTrace& lead = *std::ranges::max_element(loops, {}, rank);
  const bool outer = !winds(lead) && lead.type != LoopType::Inner && !lead.fins.empty();

  const Span whole = surface->span();
  const UV margin = period * sameParameter;
  UV target = whole.at(0.5, 0.5), anchor = lead.span.at(0.5, 0.5);
  for (int d : {0, 1})
    if (period[d] > 0 && (outer || (d == along && winds(lead))) &&
        lead.span[d].length() < period[d] - margin[d])
      anchor[d] = lead.span[d].low + margin[d];
  moveLoop(lead, layout->shiftTowards(anchor, target));

  const auto level = [&](const LoopTrace& loop) {
    return loop.winding[across] ? sweptArea(loop, along, 0) / (loop.winding[across] * period[across])
                                : loop.span[along].middle();
  };
  if (outer) target = lead.span.at(0.5, 0.5);
  if (winds(lead)) target[along] = level(lead) + period[along] / 2 + margin[along];
  for (LoopTrace& loop : loops) {
    if (&loop == &lead) continue;
    UV middle = loop.span.at(0.5, 0.5);
    if (period[along] > 0) middle[along] = level(loop);
    moveLoop(loop, layout->shiftTowards(middle, target));
  }
}

void FaceDomain::findEndsHeld() {
  int winding = 0;
  bool bounded = false, mayBeOuter = false;
  for (const LoopTrace& loop : loops) {
    winding += orientation() * loop.winding[1 - along];
    if (winds(loop)) bandArea += orientation() * sweptArea(loop, along, 0);
    bounded |= loop.type != LoopType::Vertex && loop.type != LoopType::Wire;
    mayBeOuter |= loop.type == LoopType::Outer || loop.type == LoopType::Unclear;
  }
  const bool onlyHoles = !mayBeOuter && bandArea <= 0 && isClosedSurface(*layout);
  if (winding != 0)
    holdsEnd = {winding > 0, winding < 0};
  else if (!bounded || onlyHoles)
    holdsEnd = {true, true};
}

void FaceDomain::findSpan() {
  span = emptySpan();
  for (const LoopTrace& loop : loops)
    if (!loop.fins.empty()) {
      span.add(loop.span.at(0, 0));
      span.add(loop.span.at(1, 1));
    }
  // Real faces take a few thousand halvings at most, and those of many arcs fewer than one an arc. On a
  // surface folded over itself the points found never settle, and every arc would be halved to the bottom.
  constexpr int halvings = 8192, halvingsPerArc = 1;
  std::size_t arcs = 0;
  for (const LoopTrace& loop : loops) arcs += loop.arcs.size();
  int spare = halvings + halvingsPerArc * static_cast<int>(std::min<std::size_t>(arcs, 1 << 20));
  for (const LoopTrace& loop : loops)
    for (const Arc& arc : loop.arcs)
      if (arc.fin) addExtremes(span, *arc.fin, *arc.from, *arc.to, 0, spare);

  const Span whole = surface->span();
  if (holdsEnd[0] || holdsEnd[1]) span[1 - along] = whole[1 - along];
  if (holdsEnd[0]) span[along].low = whole[along].low;
  if (holdsEnd[1]) span[along].high = whole[along].high;

  UV shift;
  for (int d : {0, 1}) {
    const double period = layout->period[d], margin = sameParameter * period;
    if (!(period > 0)) continue;
    if (span[d].length() >= period - margin || (d == along && holdsEnd[0] != holdsEnd[1])) {
      span[d] = whole[d];
      continue;
    }
    shift[d] = -period * std::floor((span[d].low + margin - whole[d].low) / period);
    span[d] = {std::max(span[d].low + shift[d], whole[d].low), span[d].high + shift[d]};
  }
  for (LoopTrace& loop : loops) moveLoop(loop, shift);
}

// A closed loop adds nothing for a point outside its box; one that winds does for all points below it.
void FaceDomain::indexLoops() {
  std::vector<Box> boxes;
  hull_ = emptySpan();
  for (const LoopTrace& loop : loops) {
    Box& box = boxes.emplace_back();
    for (const Arc& arc : loop.arcs) box.add(asBox(reachOf(arc)));
    if (box.empty()) continue;
    hull_.add({box.low.x, box.low.y});
    hull_.add({box.high.x, box.high.y});
    if (winds(loop)) box.low[along] = -far;
  }
  loopTree_.emplace(std::move(boxes));
  arcTrees_.resize(loops.size());
}

void FaceDomain::nameLoopsOfClosedFace() {
  const auto atPoleLeftOut = [&](const LoopTrace& loop) {
    if (loop.type != LoopType::Vertex) return false;
    const double reach = toleranceOf(get<Loop>(loop.loop).vertex);
    const SurfaceLayout::Pole* pole = layout->poleAt(loop.end.position, loop.end.uv, reach);
    return pole && !holdsEnd[pole->high] && holdsEnd[!pole->high];
  };
  const bool facesAway = std::ranges::any_of(loops, atPoleLeftOut);
  const bool roundSurface = surface->type() == Class::Sphere || surface->type() == Class::Torus;
  const bool onlyHoles = holdsEnd[0] && holdsEnd[1] && std::ranges::none_of(loops, winds);
  for (LoopTrace& loop : loops) {
    if (loop.type == LoopType::Winding && facesAway) loop.type = LoopType::WindingAway;
    if (loop.type == LoopType::Inner && onlyHoles && roundSurface) loop.type = LoopType::InnerOnClosed;
  }
}

std::shared_ptr<const FaceDomain> FaceDomain::of(Tag face) {
  return remembered<FaceDomain>(get<Face>(face).memo, faceStamp(face),
                                [&] { return std::make_shared<const FaceDomain>(face); });
}

int FaceDomain::crossings(std::size_t index, UV uv) const {
  constexpr std::size_t fewArcs = 48;
  const std::vector<Arc>& arcs = loops[index].arcs;
  int sum = 0;
  const auto count = [&](int i) {
    sum += rayCrossings(arcs[i].fin, *arcs[i].from, *arcs[i].to, uv, along, 0);
  };
  if (arcs.size() <= fewArcs) {
    for (int i = 0; i < std::ssize(arcs); ++i) count(i);
    return sum;
  }
  if (!arcTrees_[index]) {
    std::vector<Box> boxes;
    for (const Arc& arc : arcs) boxes.push_back(asBox(reachOf(arc)));
    arcTrees_[index].emplace(std::move(boxes));
  }
  Box ray{{uv.u, uv.v, 0}, {uv.u, uv.v, 0}};
  ray.high[along] = far;
  arcTrees_[index]->search([&](const Box& box) { return box.overlaps(ray); }, count);
  return sum;
}

int FaceDomain::cover(UV uv, int without) const {
  const UV period = layout->period;
  const int across = 1 - along;
  uv[across] += offSeam * period[across];
  for (const SurfaceLayout::Pole& pole : layout->poles) {
    const double inset = offPole * std::min(span[pole.direction].length(), 1.0);
    double& value = uv[pole.direction];
    value = pole.high ? std::min(value, pole.value - inset) : std::max(value, pole.value + inset);
  }
  int sum = 0;
  forEachTurn(uv.u, period.u, hull_.u, [&](double u) {
    forEachTurn(uv.v, period.v, hull_.v, [&](double v) {
      loopTree_->search(
          [&](const Box& box) {
            return box.contains({u, v, 0});
          },
          [&](int loop) {
            sum += loop == without ? 0 : crossings(loop, {u, v});
          });
    });
  });
  return holdsEnd[1] + orientation() * sum;
}

UV FaceDomain::intoSpan(UV uv) const { return uv + layout->shiftTowards(uv, span.at(0.5, 0.5)); }

// The middle of the longest stretch that the face cuts from a few parameter lines.
UV FaceDomain::interiorPoint() const {
  constexpr std::array lines{0.493, 0.271, 0.737, 0.113, 0.887, 0.381, 0.619, 0.021, 0.979};
  constexpr std::size_t alwaysTried = 3;
  // A later line's stretch must be this much longer to be taken, so that the early lines' are preferred.
  constexpr double clearlyLonger = 1.5;
  const int across = 1 - along;
  UV best = span.at(0.5, 0.5);
  double longest = 0;
  for (std::size_t i = 0; i < lines.size() && (i < alwaysTried || longest == 0); ++i) {
    UV uv = span.at(lines[i], lines[i]);
    std::vector<double> cuts{span[along].low, span[along].high};
    forEachTurn(uv[across], layout->period[across], hull_[across], [&](double line) {
      // A loop whose points all lie to one side of the line has no arc that crosses it, and a face may have
      // thousands of loops far from it.
      for (const LoopTrace& loop : loops) {
        if (line < loop.span[across].low || line >= loop.span[across].high) continue;
        for (const Arc& arc : loop.arcs)
          if ((arc.from->uv[across] <= line) != (arc.to->uv[across] <= line))
            forEachTurn(meet(arc, across, line), layout->period[along], span[along],
                        [&](double cut) { cuts.push_back(cut); });
      }
    });
    std::erase_if(cuts, [](double cut) { return std::isnan(cut); });
    std::ranges::sort(cuts);
    for (std::size_t k = 1; k < cuts.size(); ++k) {
      uv[along] = (cuts[k - 1] + cuts[k]) / 2;
      if (cuts[k] - cuts[k - 1] > clearlyLonger * longest && contains(uv)) {
        best = uv;
        longest = cuts[k] - cuts[k - 1];
      }
    }
  }
  return best;
}

std::vector<const FinTrace*> FaceDomain::finsNear(const Box& box) const {
  if (!finTree_) {
    std::vector<Box> boxes;
    for (const LoopTrace& loop : loops)
      for (const FinTrace& trace : loop.fins) {
        const Edge& edge = get<Edge>(get<Fin>(trace.fin).edge);
        double reach = toleranceOf(edge.tag);
        for (Tag vertex : {edge.start, edge.end})
          if (vertex) reach = std::max(reach, toleranceDiameter * toleranceOf(vertex));
        fins_.push_back(&trace);
        boxes.push_back(trace.box.grown(reach));
      }
    finTree_.emplace(std::move(boxes));
  }
  std::vector<const FinTrace*> found;
  for (int index : finTree_->overlapping(box)) found.push_back(fins_[index]);
  return found;
}

Tag FaceDomain::boundaryAt(const Vec3& position, double margin) const {
  const auto holds = [&](Tag vertex) {
    return vertex && distance(positionOf(vertex), position) <= toleranceOf(vertex) + margin;
  };
  Tag found = 0;
  for (const FinTrace* trace : finsNear(Box{position, position}.grown(margin))) {
    const Edge& edge = get<Edge>(get<Fin>(trace->fin).edge);
    for (Tag vertex : {edge.start, edge.end})
      if (holds(vertex)) return vertex;
    if (!found &&
        distance(trace->path.curve->at(trace->nearest(position)), position) <= toleranceOf(edge.tag) + margin)
      found = edge.tag;
  }
  for (const LoopTrace& loop : loops)
    if (loop.fins.empty() && holds(get<Loop>(loop.loop).vertex)) return get<Loop>(loop.loop).vertex;
  return found;
}

namespace {

Stamp stampOf(const Face& face) {
  Stamp stamp(face.tag, face.sense);
  if (face.surface) stamp.add(*surfaceAt(face.surface));
  for (Tag loopTag : face.loops) {
    const Loop& loop = get<Loop>(loopTag);
    stamp.add(Stamp(loopTag, loop.vertex));
    if (loop.vertex && get<Vertex>(loop.vertex).point)
      stamp.add(Stamp(positionOf(loop.vertex), toleranceOf(loop.vertex)));
    for (Tag finTag : loop.fins) {
      const Fin& fin = get<Fin>(finTag);
      const Edge& edge = get<Edge>(fin.edge);
      stamp.add(Stamp(finTag, fin.sense, fin.edge, edge.start, edge.end, edgeStamp(fin.edge)));
    }
  }
  return stamp;
}

bool isLoopTraceable(Tag tag) {
  const auto placed = [](Tag vertex) { return !vertex || get<Vertex>(vertex).point != 0; };
  const Loop& loop = get<Loop>(tag);
  if (loop.fins.empty()) return loop.vertex && placed(loop.vertex);
  return std::ranges::all_of(loop.fins, [&](Tag fin) {
    const Edge& edge = get<Edge>(get<Fin>(fin).edge);
    return (edge.curve || get<Fin>(fin).curve) && placed(edge.start) && placed(edge.end);
  });
}

}  // namespace

// Every query of what is remembered of a face asks for its stamp, many times over in one check; while nothing
// at all has changed, its loops, edges and their geometry need not be visited again.
Stamp faceStamp(Tag tag) {
  const Face& face = get<Face>(tag);
  return *remembered<Stamp>(face.memo, Stamp(modelEpoch()), [&] { return stampOf(face); });
}

// The stamp covers all that this looks at, and is asked for next by whoever traces the face.
bool isTraceable(Tag tag) {
  struct Traceable {
    bool value;
  };
  const Face& face = get<Face>(tag);
  return remembered<Traceable>(
             face.memo, faceStamp(tag),
             [&] { return Traceable{face.surface && std::ranges::all_of(face.loops, isLoopTraceable)}; })
      ->value;
}

// The other loops are looked at only where they can change the answer: a face may have thousands.
LoopType loopTypeOf(Tag tag) {
  const Loop& loop = get<Loop>(tag);
  const Face& face = get<Face>(loop.face);
  if (loop.fins.empty()) return LoopType::Vertex;
  if (!face.surface || !isLoopTraceable(tag)) return LoopType::Untraceable;
  const SurfacePtr surface = surfaceAt(face.surface);
  LoopTrace alone;
  traceLoop(alone, tag, *surface, face.sense);
  classify(alone, *surface, face.sense);
  const SurfaceLayout& layout = *alone.fins[0].layout;
  const bool depends =
      winds(alone) ? !layout.poles.empty() : alone.type == LoopType::Inner && isClosedSurface(layout);
  if (!depends || !isTraceable(face.tag)) return alone.type;
  const auto domain = FaceDomain::of(face.tag);
  return std::ranges::find(domain->loops, tag, &LoopTrace::loop)->type;
}

}  // namespace mil
