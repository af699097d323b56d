/*
 * Copies the fin order of each loop a caller touches into `links_`, lets it be changed there, and
 * writes it back to the model in `apply`. A loop is copied whole when one of its fins is first
 * asked for, and is noted in `loops_`. `apply` comes last and once, since it leaves its marks in
 * `links_`.
 */
#include "topology/relink.h"

#include <unordered_set>

#include "topology/assemble.h"

namespace mil {

Relinking::Links& Relinking::linksOf(Tag fin) {
  if (const auto known = links_.find(fin); known != links_.end()) return known->second;
  loops_.push_back(get<Fin>(fin).loop);
  const Tags& fins = get<Loop>(loops_.back()).fins;
  const std::size_t count = fins.size();
  // Adding `count` before stepping back keeps the unsigned index from wrapping: of three fins, the
  // first has (0 + 3 - 1) % 3 = 2 as its previous.
  for (std::size_t i = 0; i < count; ++i)
    links_[fins[i]] = {fins[(i + 1) % count], fins[(i + count - 1) % count]};
  return links_.at(fin);
}

Tag Relinking::next(Tag fin) { return linksOf(fin).next; }

Tag Relinking::previous(Tag fin) { return linksOf(fin).previous; }

void Relinking::link(Tag fin, Tag next) {
  linksOf(fin).next = next;
  linksOf(next).previous = fin;
}

std::array<Tag, 2> Relinking::addFins(Tag face, Tag edge) {
  const Tag loop = makeLoop(face);
  const std::array fins{appendFin(loop, edge, true), appendFin(loop, edge, false)};
  for (const Tag fin : fins) link(fin, fin);
  return fins;
}

void Relinking::drop(Tag fin) { linksOf(fin).done = true; }

Tags Relinking::apply() {
  std::ranges::sort(loops_);
  std::vector<std::pair<Tag, Tags>> cycles;
  std::unordered_set<Tag> reused;
  for (const Tag loop : loops_)
    for (const Tag first : get<Loop>(loop).fins) {
      Tags fins;
      Tag fin = first;
      for (; !links_[fin].done; fin = links_[fin].next) {
        fins.push_back(fin);
        links_[fin].done = true;
      }
      if (fins.empty()) continue;
      // A walk that stops at another fin has run into a dropped one or a cycle already taken: with
      // a leading to b and b to itself, it stops at b.
      require(fin == first, Result::CannotDo);
      cycles.push_back({reused.insert(loop).second ? loop : makeLoop(get<Loop>(loop).face), std::move(fins)});
    }

  // Emptied first, so that no fin has to be searched for in its old loop.
  for (const Tag loop : loops_) setFins(loop, {});
  Tags result;
  for (const auto& [loop, fins] : cycles) {
    setFins(loop, fins);
    result.push_back(loop);
  }
  for (const Tag loop : loops_)
    if (!reused.contains(loop)) destroy(loop);
  return result;
}

}  // namespace mil
