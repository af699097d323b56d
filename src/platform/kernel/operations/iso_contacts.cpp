#include "operations/iso_contacts.h"

namespace mil {
namespace {

// Nearer than this to the line, a vertex or a whole edge counts as on it: what lay between the two would be
// too small for other modellers. Small faces get less.
constexpr double largestSnap = 1e-6;
constexpr double snapPerSize = 1e-4;
constexpr int mostRootSteps = 60;
constexpr int extremumSteps = 36;
constexpr int mostTurns = 10000;  // that one step of a trace may go round the surface
// Crossings of the line and bulges towards it that one loop may have solved. A thread crosses once a turn on
// each of its two edges, and real faces need a few hundred at most; a trace that needs far more is folded or
// jumps between the ends of a surface that does not close, and every search on it would fail to settle.
constexpr int mostSearches = 2000;

struct Sample {
  TracePoint point;
  int fin = 0;          // among the loop's
  int copy = 0;         // the nearest of the line's copies, a period apart
  double offset = 0;    // from that copy, roughly in metres
  int zone = 0;         // 2k on copy k, odd between two copies
  bool anchor = false;  // a cut may end here
};
using Samples = std::vector<Sample>;

bool isOn(const Sample& sample) { return sample.zone % 2 == 0; }

// Follows one loop and notes on which side of the line it is.
class LoopWalk {
 public:
  LoopWalk(const LoopTrace& loop, const IsoLine& line, double snap) : loop_(loop), line_(line), snap_(snap) {}

  void addContacts(std::vector<Contact>& contacts) const {
    const Samples samples = sampleLoop();
    for (std::size_t begin = 0; begin < samples.size(); ++begin) {
      if (!isOn(samples[begin])) continue;
      std::size_t end = begin;
      while (end < samples.size() && isOn(samples[end])) ++end;
      const int zone = samples[begin].zone;
      const int before = begin > 0 ? samples[begin - 1].zone - zone : 1;
      const int after = end < samples.size() ? samples[end].zone - zone : 1;
      contacts.push_back(contact({samples.data() + begin, end - begin}, before, after, 2 * int(begin)));
      begin = end;
    }
  }

 private:
  // Once round, without a jump between zones, from and to a point off the line if there is one.
  Samples sampleLoop() const {
    const Samples round = sampleFins();
    const auto start =
        std::ranges::max_element(round, {}, [](const Sample& s) { return isOn(s) ? 0 : std::abs(s.offset); });
    const std::size_t first = start - round.begin();

    Samples result;
    for (std::size_t i = first; i <= first + round.size(); ++i) {
      Sample sample = round[i % round.size()];
      if (i >= round.size()) {
        sample.zone += 2 * line_.handedness * loop_.winding[line_.direction];
        sample.point.uv[1 - line_.direction] += loop_.winding[1 - line_.direction] * line_.alongPeriod;
      }
      // Zones are skipped in the gap at a tolerant vertex, and on the way round a pole.
      require(result.empty() || std::abs(sample.zone - result.back().zone) < mostTurns, Result::CannotDo);
      while (!result.empty() && std::abs(sample.zone - result.back().zone) > 1) {
        Sample between = sample;
        between.zone = result.back().zone + (sample.zone > result.back().zone ? 1 : -1);
        between.anchor = true;
        result.push_back(between);
      }
      result.push_back(sample);
    }
    return result;
  }

  Samples sampleFins() const {
    const int count = std::ssize(loop_.fins);
    std::vector<Samples> fins(count);
    std::vector<bool> alongLine;
    for (int fin = 0; fin < count; ++fin) {
      for (const TracePoint& point : loop_.fins[fin].points) fins[fin].push_back(sample(fin, point));
      alongLine.push_back(runsAlongLine(fins[fin]));
    }
    int searches = 0;
    for (int fin = 0; fin < count; ++fin)
      if (!alongLine[fin]) searches += searchesAlong(fins[fin]);
    require(searches <= mostSearches, Result::CannotDo);

    Samples round;
    for (int fin = 0; fin < count; ++fin) {
      Samples& samples = fins[fin];
      if (alongLine[fin]) {
        const int zone = 2 * samples[samples.size() / 2].copy;
        for (Sample& s : samples) {
          s.zone = zone;
          s.anchor = false;
        }
        samples.front().anchor = samples.back().anchor = true;
        round.insert(round.end(), samples.begin(), samples.end());
        continue;
      }
      settleEnd(samples, true, alongLine[(fin + count - 1) % count]);
      settleEnd(samples, false, alongLine[(fin + 1) % count]);
      round.push_back(samples[0]);
      for (std::size_t i = 1; i < samples.size(); ++i) {
        if (const auto bulge = bulgeBetween(samples[i - 1], samples[i])) extendTo(*bulge, round);
        extendTo(samples[i], round);
      }
    }
    return round;
  }

  double toleranceOfFin(int fin) const { return toleranceOf(get<Fin>(loop_.fins[fin].fin).edge); }

  double across(const Sample& s) const { return line_.across(s.point.uv); }

  double speedAcross(UV uv) const {
    const SurfacePoint at = line_.surface->evaluate(uv, 1);
    return length(line_.direction == 0 ? at.du : at.dv);
  }

  void place(Sample& s, double speed) const {
    const double period = line_.acrossPeriod, x = across(s);
    require(std::isfinite(x) && (period == 0 || std::abs(x) < mostTurns * period), Result::CannotDo);
    s.copy = period > 0 ? int(std::lround(x / period)) : 0;
    s.offset = (x - s.copy * period) * speed;
    s.zone = 2 * s.copy + (std::abs(s.offset) <= toleranceOfFin(s.fin) ? 0 : s.offset > 0 ? 1 : -1);
    s.anchor = std::abs(s.offset) <= resolution;
  }

  Sample sample(int fin, const TracePoint& point) const {
    Sample s{point, fin};
    place(s, speedAcross(point.uv));
    return s;
  }

  bool runsAlongLine(const Samples& samples) const {
    const double reach = std::max(toleranceOfFin(samples[0].fin), snap_);
    if (!std::ranges::all_of(samples, [&](const Sample& s) { return std::abs(s.offset) <= reach; }))
      return false;
    // Two samples may be on different copies, or at the two poles.
    const TracePoint &a = samples[samples.size() / 2 - 1].point, &b = samples[samples.size() / 2].point;
    const Sample middle = sample(samples[0].fin, pointBetween(samples[0].fin, a, b, 0.5));
    return std::abs(middle.offset) <= reach && middle.copy == samples[samples.size() / 2].copy;
  }

  // A pole is on every line, so there the direction in which the fin arrives decides.
  void settleEnd(Samples& samples, bool start, bool neighbourAlongLine) const {
    Sample& end = start ? samples.front() : samples.back();
    const FinTrace& trace = loop_.fins[end.fin];
    const Tag vertex = start ? startOfFin(trace.fin) : endOfFin(trace.fin);
    if (!vertex) return;
    const auto* pole = trace.layout->poleAt(end.point.position, end.point.uv, trace.poleReach);
    if (pole && pole->direction != line_.direction) {
      const double speed = speedAcross(0.5 * (end.point.uv + samples[samples.size() / 2 - !start].point.uv));
      place(end, speed);
      if ((start ? samples[1] : end).point.straight) {
        Sample& beside = start ? samples[1] : samples.end()[-2];
        beside.zone = end.zone;
        beside.anchor = false;
      }
    } else if (neighbourAlongLine ||
               (std::abs(end.offset) <= 3 * toleranceOf(vertex) &&
                distance(positionOf(vertex), line_.at(line_.along(end.point.uv))) <= toleranceOf(vertex))) {
      end.zone = 2 * end.copy;
    }
    end.anchor = isOn(end);
  }

  TracePoint pointBetween(int fin, TracePoint from, TracePoint to, double fraction) const {
    to.bow = {};  // the two need not be neighbours in the trace
    return loop_.fins[fin].pointAt(std::lerp(from.t, to.t, fraction), from, to);
  }

  // Each crossing of a copy of the line and each bulge towards it is searched for along the fin.
  int searchesAlong(const Samples& samples) const {
    const double period = line_.acrossPeriod;
    int searches = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
      if (samples[i].point.straight) continue;
      const double from = across(samples[i - 1]), to = across(samples[i]);
      searches +=
          period > 0 ? int(std::abs(std::floor(to / period) - std::floor(from / period))) : from * to < 0;
      searches += bulgeNear(samples[i - 1], samples[i]) != nullptr;
    }
    return searches;
  }

  // Between two points the fin may bulge up to the line, or over it and back: the end that it bulges from.
  const Sample* bulgeNear(const Sample& from, const Sample& to) const {
    const double bow = line_.handedness * to.point.bow[line_.direction];
    const Sample& nearer = (across(to) > across(from)) == (bow > 0) ? to : from;
    const double gap = std::abs(across(nearer) - nearer.copy * line_.acrossPeriod);
    if (to.point.straight || std::abs(across(to) - across(from)) >= 8 * std::abs(bow) ||
        (!isOn(nearer) && gap > 3 * std::abs(bow)))
      return nullptr;
    return &nearer;
  }

  std::optional<Sample> bulgeBetween(const Sample& from, const Sample& to) const {
    const Sample* nearer = bulgeNear(from, to);
    if (!nearer) return {};
    const double bow = line_.handedness * to.point.bow[line_.direction];
    Sample peak = sample(from.fin, extremum(from, to, bow > 0 ? 1 : -1));
    peak.anchor = true;
    return (peak.offset - nearer->offset) * (bow > 0 ? 1 : -1) > roundingGap ? std::optional(peak)
                                                                             : std::nullopt;
  }

  // By golden section.
  TracePoint extremum(const Sample& from, const Sample& to, int sign) const {
    constexpr double ratio = std::numbers::phi - 1;
    const auto at = [&](double f) { return pointBetween(from.fin, from.point, to.point, f); };
    const auto height = [&](double f) { return sign * line_.across(at(f).uv); };
    double outer = 0, other = 1, best = ratio, bestHeight = height(best);
    for (int step = 0; step < extremumSteps; ++step) {
      const double probe = other + ratio * (outer - other), probeHeight = height(probe);
      if (probeHeight > bestHeight) {
        other = best;
        best = probe;
        bestHeight = probeHeight;
      } else {
        outer = other;
        other = probe;
      }
    }
    return at(best);
  }

  // Appends the sample, after the places where the fin crosses the line on the way to it.
  void extendTo(const Sample& to, Samples& out) const {
    const Sample from = out.back();
    const int way = across(to) > across(from) ? 1 : -1;
    for (int copy = from.copy; !to.point.straight && way * copy <= way * to.copy; copy += way) {
      const double level = copy * line_.acrossPeriod;
      const auto serves = [&](const Sample& s) { return s.anchor && s.zone == 2 * copy; };
      if ((across(from) - level) * (across(to) - level) >= 0 || serves(from) || serves(to)) continue;
      out.push_back({root(from, to, level), from.fin, copy, 0, 2 * copy, true});
    }
    out.push_back(to);
  }

  // By false position, halving the weight of an end that stays.
  TracePoint root(const Sample& from, const Sample& to, double level) const {
    TracePoint kept = from.point, latest = to.point;
    double keptMiss = across(from) - level, latestMiss = across(to) - level;
    const double enough = convergedStep * resolution / std::max(speedAcross(kept.uv), speedAcross(latest.uv));
    for (int step = 0; step < mostRootSteps && std::abs(latestMiss) > enough; ++step) {
      const TracePoint next = pointBetween(from.fin, kept, latest, keptMiss / (keptMiss - latestMiss));
      const double miss = line_.across(next.uv) - level;
      if (miss * latestMiss < 0) {
        kept = latest;
        keptMiss = latestMiss;
      } else {
        keptMiss /= 2;
      }
      latest = next;
      latestMiss = miss;
    }
    return latest;
  }

  // `before` and `after` are the sides from which the loop comes and to which it goes.
  Contact contact(std::span<const Sample> run, int before, int after, int turn) const {
    const bool anchored = std::ranges::any_of(run, &Sample::anchor);
    const Sample *low = nullptr, *high = nullptr;
    for (const Sample& s : run) {
      if (anchored && !s.anchor) continue;
      if (!low || line_.along(s.point.uv) < line_.along(low->point.uv)) low = &s;
      if (!high || line_.along(s.point.uv) > line_.along(high->point.uv)) high = &s;
    }
    Contact result{station(*low), station(*high), (after - before) / 2};
    result.low.turn = turn + (before < 0);
    result.high.turn = turn + (before > 0);
    return result;
  }

  Station station(const Sample& s) const {
    const FinTrace& trace = loop_.fins[s.fin];
    const double along = line_.along(s.point.uv), tolerance = toleranceOfFin(s.fin);
    const bool early =
        std::abs(s.point.t - trace.points.front().t) < std::abs(s.point.t - trace.points.back().t);
    const bool atEnd = s.point.t == trace.points.front().t || s.point.t == trace.points.back().t;
    for (const bool start : {early, !early}) {
      const Tag leaving = start ? trace.fin : loop_.fins[(s.fin + 1) % loop_.fins.size()].fin;
      const Tag vertex = startOfFin(leaving);
      if (!vertex) break;
      const double reach = std::max(snap_, 1.25 * (toleranceOf(vertex) + tolerance));
      if (atEnd || distance(positionOf(vertex), s.point.position) <= reach)
        return {along, positionOf(vertex), vertex, leaving};
    }
    return {along, s.point.position, 0, trace.fin};
  }

  const LoopTrace& loop_;
  const IsoLine& line_;
  double snap_;
};

double snapFor(const FaceDomain& domain) {
  Box box;
  for (const LoopTrace& loop : domain.loops)
    for (const FinTrace& fin : loop.fins)
      for (const TracePoint& point : fin.points) box.add(point.position);
  return std::clamp(snapPerSize * box.diagonal(), resolution, largestSnap);
}

// An isolated vertex at a pole is no obstacle but the place where the line ends.
void addIsolatedContact(Tag vertex, const IsoLine& line, std::vector<Contact>& contacts) {
  const Vec3 position = positionOf(vertex);
  const auto holds = [&](const Vec3& p) { return distance(p, position) <= toleranceOf(vertex) + resolution; };
  if (std::ranges::any_of(line.poles, [&](const auto& pole) { return pole && holds(pole->position); }))
    return;
  const Station station{line.along(line.surface->invert(position)), position, vertex};
  if (holds(line.at(station.along))) contacts.push_back({station, station});
}

}  // namespace

std::vector<Contact> findContacts(const FaceDomain& domain, const IsoLine& line) {
  const double snap = snapFor(domain);
  std::vector<Contact> contacts;
  for (const LoopTrace& loop : domain.loops) {
    if (const Tag vertex = get<Loop>(loop.loop).vertex) {
      addIsolatedContact(vertex, line, contacts);
      continue;
    }
    require(loop.type != LoopType::Untraceable && !loop.fins.empty(), Result::CannotDo);
    LoopWalk(loop, line, snap).addContacts(contacts);
  }
  return contacts;
}

}  // namespace mil
