/*
 * Finds the stretches of a parameter line that lie inside a face. The contacts of the line with
 * the loops go one of two ways: a closed line is opened in its widest free gap, while an open one
 * may start or end at a pole. Either way it is first settled whether the line starts inside, then
 * entries are paired with exits, and the pairs are split where a loop only touches. Stretches too
 * short for an edge are dropped last.
 */
#include "operations/iso_line.h"

#include "operations/iso_contacts.h"

namespace mil {
namespace {

using Contacts = std::vector<Contact>;

// The longest stretch of a closed or pole-to-pole line that no contact covers.
Interval longestGap(const Contacts& contacts, const IsoLine& line) {
  std::vector<Interval> covered;
  for (const Contact& contact : contacts) covered.push_back({contact.low.along, contact.high.along});
  if (line.alongPeriod == 0 || covered.empty()) {
    covered.push_back({line.range.low, line.range.low});
    covered.push_back({line.range.high, line.range.high});
  }
  std::ranges::sort(covered, {}, &Interval::low);

  double reached = covered.front().high;
  // A piece that runs over the end of the period also covers the start of the next one. With
  // period 10 and pieces 1 to 2 and 8 to 13, the search starts from 3 instead of 2 and finds the
  // gap 3 to 8.
  if (line.alongPeriod > 0)
    for (const Interval& piece : covered) reached = std::max(reached, piece.high - line.alongPeriod);
  if (line.alongPeriod > 0 && !contacts.empty()) covered.push_back({covered.front().low + line.alongPeriod});

  Interval best;
  for (const Interval& piece : covered) {
    if (piece.low - reached > best.length()) best = {reached, piece.low};
    reached = std::max(reached, piece.high);
  }
  return best;
}

// Moves each contact by whole periods, to start in the period that begins at `origin`.
void shiftIntoPeriod(Contacts& contacts, double origin, double period) {
  for (Contact& contact : contacts) {
    // Both ends move alike, so a contact may reach beyond the period. With origin 5 and period 10,
    // 1 to 2 becomes 11 to 12.
    const double shift = origin + wrapped(contact.low.along - origin, period) - contact.low.along;
    contact.low.along += shift;
    contact.high.along += shift;
  }
}

// The end of a crossing that faces the inside, where a cut starts or stops; a stretch along the
// boundary is thereby left out.
const Station& openEnd(const Contact& contact) { return contact.crossing > 0 ? contact.high : contact.low; }

// How often the face is entered, less how often it is left, below `along`.
int depthAt(const Contacts& contacts, double along) {
  int depth = 0;
  for (const Contact& contact : contacts) depth += openEnd(contact).along < along ? contact.crossing : 0;
  return depth;
}

// Crossings tell it exactly, where they lie apart: the rest of the line is then on average deeper in the
// face, or less deep. Only otherwise is the polygon asked.
bool liesInFace(double along, const Contacts& contacts, Interval range, const FaceDomain& domain,
                const IsoLine& line) {
  constexpr double clearShare = 1e-4;
  // Sums up, over the range, the depth relative to that at `along`. In a range of 0 to 10 with an
  // entry at 2 and an exit at 6, `along` = 0 gives 8 - 4 = 4 and lies outside, while `along` = 4
  // has depth 1, gives -10 + 4 = -6 and lies inside.
  double excess = -depthAt(contacts, along) * range.length();
  for (const Contact& contact : contacts)
    excess += contact.crossing * (range.high - Interval{contact.low.along, contact.high.along}.middle());
  return std::abs(excess) > clearShare * range.length() ? excess < 0 : domain.contains(line.uv(along));
}

// The k-th entry goes with the k-th exit, so that an entry and an exit at one place may come in any order.
std::vector<Cut> pairCrossings(const Contacts& contacts, bool startsInside, const Station& start,
                               const std::optional<Station>& end) {
  std::vector<Station> entries, exits;
  for (const Contact& contact : contacts)
    if (contact.crossing) (contact.crossing > 0 ? entries : exits).push_back(openEnd(contact));
  std::ranges::stable_sort(entries, {}, &Station::along);
  std::ranges::stable_sort(exits, {}, &Station::along);
  // The start goes in after the sort, and the end only if an entry still lacks its exit. Any other
  // surplus means that the crossings contradict each other.
  if (startsInside) entries.insert(entries.begin(), start);
  if (end && entries.size() > exits.size()) exits.push_back(*end);
  require(entries.size() == exits.size(), Result::CannotDo);

  std::vector<Cut> cuts;
  for (std::size_t i = 0; i < entries.size(); ++i) cuts.push_back({entries[i], exits[i]});
  return cuts;
}

// Whether the tolerances at its ends would leave nothing of an edge between the two.
bool tooShort(const Station& from, const Station& to, const IsoLine& line) {
  if (to.along <= from.along) return true;
  const Vec3 a = line.at(from.along), b = line.at(to.along), middle = line.at((from.along + to.along) / 2);
  const auto slack = [](const Station& s, const Vec3& onLine) {
    // A station is as loose as the vertex or edge that holds it, or as its distance from the line
    // if that is more. Slacks of 0.01 at both ends rule out stretches up to 0.025.
    const Tag holder = s.vertex ? s.vertex : s.fin ? get<Fin>(s.fin).edge : 0;
    return std::max(holder ? toleranceOf(holder) : resolution, distance(s.position, onLine));
  };
  return distance(a, middle) + distance(middle, b) <= 1.25 * (slack(from, a) + slack(to, b));
}

// A loop that touches the line from within the face interrupts the cut.
std::vector<Cut> interruptAtTouches(const std::vector<Cut>& cuts, Contacts contacts, const IsoLine& line) {
  std::erase_if(contacts, [](const Contact& contact) { return contact.crossing != 0; });
  std::ranges::stable_sort(contacts, {},
                           [](const Contact& c) { return std::pair(c.low.along, -c.high.along); });
  std::vector<Cut> result;
  auto touch = contacts.begin();
  for (Cut cut : cuts) {
    for (; touch != contacts.end() && touch->low.along < cut.to.along; ++touch) {
      // This also passes over touches below the cut, since tooShort holds whenever the end is not
      // above the start.
      if (tooShort(cut.from, touch->low, line) || tooShort(touch->high, cut.to, line)) continue;
      result.push_back({cut.from, touch->low});
      cut.from = touch->high;
    }
    result.push_back(cut);
  }
  return result;
}

Station poleStation(const FaceDomain& domain, const IsoLine::Pole& pole) {
  for (const LoopTrace& loop : domain.loops) {
    const Tag vertex = get<Loop>(loop.loop).vertex;
    if (vertex && distance(positionOf(vertex), pole.position) <= toleranceOf(vertex) + resolution)
      return {pole.along, positionOf(vertex), vertex};
  }
  return {pole.along, pole.position};
}

// Of the line's range.
constexpr double negligibleGap = 1e-6;

bool isNegligible(Interval gap, const IsoLine& line) {
  return gap.length() <= negligibleGap * line.range.length();
}

// The line is opened where it is furthest from any contact, and the two loose ends are joined afterwards.
Cuts cutsOfClosedLine(const FaceDomain& domain, const IsoLine& line, Contacts contacts) {
  shiftIntoPeriod(contacts, line.range.low, line.alongPeriod);
  const Interval gap = longestGap(contacts, line);
  if (isNegligible(gap, line)) return {};
  // With the seam in the middle of the gap, no contact reaches across it after the second shift.
  const Interval range{gap.middle(), gap.middle() + line.alongPeriod};
  shiftIntoPeriod(contacts, range.low, line.alongPeriod);

  const bool inside = liesInFace(range.low, contacts, range, domain, line);
  const Station start{range.low, line.at(range.low)}, end{range.high, start.position};
  std::vector<Cut> cuts = interruptAtTouches(
      pairCrossings(contacts, inside, start, inside ? std::optional(end) : std::nullopt), contacts, line);
  if (!inside) return {cuts};
  require(cuts.back().to.along == range.high, Result::CannotDo);
  if (cuts.size() == 1) return {.ring = true};
  // The last cut runs on over the seam to where the first one ends, a period higher. With period
  // 10, cuts 0 to 3 and 6 to 10 become the one cut 6 to 13.
  cuts.back().to = cuts.front().to;
  cuts.back().to.along += line.alongPeriod;
  cuts.erase(cuts.begin());
  return {cuts};
}

Cuts cutsOfOpenLine(const FaceDomain& domain, const IsoLine& line, const Contacts& contacts) {
  std::array<std::optional<Station>, 2> ends;
  for (int i = 0; i < 2; ++i)
    if (line.poles[i]) ends[i] = poleStation(domain, *line.poles[i]);

  bool startsInside = ends[0] && depthAt(contacts, VORNMILLimits::infinity) < 0;
  if (ends[0] && ends[1] && depthAt(contacts, VORNMILLimits::infinity) == 0) {
    // Entries and exits balance both when the line starts and ends inside and when it does
    // neither. At a place clear of contacts the true depth is compared with the counted one:
    // inside at depth 0, or outside at depth -1, means that the line started inside.
    const Interval gap = longestGap(contacts, line);
    if (isNegligible(gap, line)) return {};
    startsInside =
        liesInFace(gap.middle(), contacts, line.range, domain, line) > depthAt(contacts, gap.middle());
  }
  return {interruptAtTouches(pairCrossings(contacts, startsInside, ends[0].value_or(Station{}), ends[1]),
                             contacts, line)};
}

}  // namespace

// The sign keeps the face to the left of its loops in (across, along): direction 1 exchanges the
// parameters and so mirrors the plane, a reversed face does the same, and both together cancel
// out.
IsoLine::IsoLine(const FaceDomain& domain, int direction, double value)
    : surface(domain.surface),
      direction(direction),
      value(value),
      handedness((direction == 0) == domain.sense ? 1 : -1) {
  const ParamDef acrossDef = surface->parameter(direction), alongDef = surface->parameter(1 - direction);
  range = alongDef.range;
  if (alongDef.closed()) alongPeriod = range.length();
  if (acrossDef.closed()) {
    acrossPeriod = acrossDef.range.length();
    this->value = acrossDef.range.low + wrapped(value - acrossDef.range.low, acrossPeriod);
  }
  if (alongDef.lowLimit == VORNMILParamLimitEnm::Pole) poles[0] = {range.low, at(range.low)};
  if (alongDef.highLimit == VORNMILParamLimitEnm::Pole) poles[1] = {range.high, at(range.high)};
}

Cuts findCuts(const FaceDomain& domain, const IsoLine& line) {
  const Contacts contacts = findContacts(domain, line);
  Cuts cuts = line.alongPeriod > 0 ? cutsOfClosedLine(domain, line, contacts)
                                   : cutsOfOpenLine(domain, line, contacts);
  cuts.complete =
      std::erase_if(cuts.stretches, [&](const Cut& cut) { return tooShort(cut.from, cut.to, line); }) == 0;
  return cuts;
}

}  // namespace mil
