// Where each kind of record keeps its links, for the code that treats all kinds alike.
#pragma once

#include <algorithm>
#include <type_traits>
#include <unordered_set>

#include "store/entities.h"

namespace mil {

// Calls `visit` with each Tag and each Tags of the record that has a link back.
template <class E, class Visit>
void forEachLink(E& record, Visit&& visit) {
  const auto links = [&]<class T>(std::type_identity<T>, auto... members) {
    auto& typed = static_cast<std::conditional_t<std::is_const_v<E>, const T, T>&>(record);
    (visit(typed.*members), ...);
  };
  using std::type_identity;
  visit(record.attributes);
  visit(record.memberOf);
  switch (record.kind) {
    case Kind::Assembly:
      return links(type_identity<Assembly>{}, &Part::placedBy, &Part::groups, &Part::construction,
                   &Assembly::instances);
    case Kind::Instance:
      return links(type_identity<Instance>{}, &Instance::assembly, &Instance::part, &Instance::transform);
    case Kind::Transform: return links(type_identity<Transform>{}, &Transform::instance);
    case Kind::Body:
      return links(type_identity<Body>{}, &Part::placedBy, &Part::groups, &Part::construction,
                   &Body::regions);
    case Kind::Region: return links(type_identity<Region>{}, &Region::body, &Region::shells);
    case Kind::Shell:
      return links(type_identity<Shell>{}, &Shell::region, &Shell::backFaces, &Shell::frontFaces,
                   &Shell::wireEdges, &Shell::vertex);
    case Kind::Face:
      return links(type_identity<Face>{}, &Face::backShell, &Face::frontShell, &Face::loops, &Face::surface);
    case Kind::Loop: return links(type_identity<Loop>{}, &Loop::face, &Loop::fins, &Loop::vertex);
    case Kind::Fin: return links(type_identity<Fin>{}, &Fin::loop, &Fin::edge, &Fin::curve);
    case Kind::Edge:
      return links(type_identity<Edge>{}, &Edge::start, &Edge::end, &Edge::fins, &Edge::shell, &Edge::curve,
                   &Edge::nominalCurve);
    case Kind::Vertex:
      return links(type_identity<Vertex>{}, &Vertex::point, &Vertex::edges, &Vertex::loops, &Vertex::shell);
    case Kind::Point: return links(type_identity<Point>{}, &Point::owner);
    case Kind::Geometry:
      return links(type_identity<GeometryRecord>{}, &GeometryRecord::bases, &GeometryRecord::owners,
                   &GeometryRecord::dependents);
    case Kind::Group: return links(type_identity<Group>{}, &Group::part, &Group::members);
    case Kind::Attribute: return links(type_identity<Attribute>{}, &Attribute::owner);
    case Kind::Definition: return;
  }
}

// The same with two visitors: one for single links, one for lists.
template <class E, class Single, class List>
void forEachLink(E& record, Single&& single, List&& list) {
  forEachLink(record, [&](auto& link) {
    if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(link)>>)
      single(link);
    else
      list(link);
  });
}

inline void appendTags(Tags& list, const Tags& more) { list.insert(list.end(), more.begin(), more.end()); }

// Each once and without 0. Tags rise, so this is creation order.
inline Tags inCreationOrder(Tags tags) {
  if (!std::ranges::is_sorted(tags)) std::ranges::stable_sort(tags);
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  if (!tags.empty() && tags.front() == 0) tags.erase(tags.begin());
  return tags;
}

// Each once and without 0, where it first comes.
inline Tags withoutRepeats(const Tags& tags) {
  constexpr std::size_t shortList = 64;
  Tags result;
  result.reserve(tags.size());
  std::unordered_set<Tag> seen;
  for (Tag tag : tags) {
    const bool fresh =
        tags.size() <= shortList ? std::ranges::find(result, tag) == result.end() : seen.insert(tag).second;
    if (tag && fresh) result.push_back(tag);
  }
  return result;
}

}  // namespace mil
