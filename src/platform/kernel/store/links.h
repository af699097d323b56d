// Where each kind of record keeps its links, for the code that treats all kinds alike.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_set>

#include "store/entities.h"

namespace mil {

// Lists that take room only while they hold something, which a visit changes through `change`.
template <class List>
inline constexpr bool isSparse = std::is_same_v<List, SparseTags>;
template <class Owner>
inline constexpr bool isSparse<Attachments::List<Owner>> = true;

// Calls `visit` with each Tag and each Tags of the record that has a link back.
template <class E, class Visit>
void forEachLink(E& record, Visit&& visit) {
  const auto links = [&]<class T>(std::type_identity<T>, auto... members) {
    auto& typed = static_cast<std::conditional_t<std::is_const_v<E>, const T, T>&>(record);
    (visit(typed.*members), ...);
  };
  using std::type_identity;
  auto [attributes, memberOf] = record.attributes.lists();
  visit(attributes);
  visit(memberOf);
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

// The same with two visitors: one for single links, one for lists, each given as Tags or as an InlineTags.
template <class E, class Single, class List>
void forEachLink(E& record, Single&& single, List&& list) {
  forEachLink(record, [&](auto& link) {
    using Link = std::remove_cvref_t<decltype(link)>;
    if constexpr (std::is_integral_v<Link>)
      single(link);
    else if constexpr (!isSparse<Link>)
      list(link);
    else if constexpr (std::is_const_v<E>)
      list(link.list());
    else
      link.change(list);
  });
}

inline void appendTags(Tags& list, std::span<const Tag> more) {
  list.insert(list.end(), more.begin(), more.end());
}
inline void appendTags(Tags& list, std::initializer_list<Tag> more) { list.insert(list.end(), more); }

// Up to this length a list is searched from end to end, which is quicker than anything that sets up first.
inline constexpr std::size_t shortList = 64;

// Marks tags of a close range in one bit each, which stays in cache where a sort or a hash set of a large
// body's tags would not. Tags that are spread too thinly are left to the caller.
class TagBits {
 public:
  static std::optional<TagBits> over(const Tags& tags) {
    constexpr std::size_t tagsPerWord = 64;
    if (tags.size() <= shortList) return std::nullopt;
    // 0 is no tag, and would widen the range from the first tag of the session.
    Tag low = std::numeric_limits<Tag>::max(), high = std::numeric_limits<Tag>::min();
    for (Tag tag : tags)
      if (tag) low = std::min(low, tag), high = std::max(high, tag);
    if (low > high) return std::nullopt;
    const auto span = static_cast<std::size_t>(std::int64_t{high} - low) + 1;
    if (span / tagsPerWord > tags.size()) return std::nullopt;
    return TagBits(low, span);
  }
  // Whether the tag was new; never for 0.
  bool insert(Tag tag) {
    if (!tag) return false;
    const std::size_t at = offset(tag);
    const std::uint64_t bit = std::uint64_t{1} << (at % 64);
    const bool fresh = !(words_[at / 64] & bit);
    words_[at / 64] |= bit;
    return fresh;
  }
  // Whether the tag was marked; none outside the range was.
  bool contains(Tag tag) const {
    const std::size_t at = offset(tag);
    return tag >= low_ && at / 64 < words_.size() && (words_[at / 64] >> (at % 64) & 1);
  }
  // The marked tags, rising, in place of what `tags` held: its room suffices, as they were marked from it.
  void rising(Tags& tags) const {
    tags.clear();
    for (std::size_t word = 0; word < words_.size(); ++word)
      for (std::uint64_t bits = words_[word]; bits; bits &= bits - 1)
        tags.push_back(
            static_cast<Tag>(low_ + static_cast<std::int64_t>(word * 64) + std::countr_zero(bits)));
  }

 private:
  TagBits(Tag low, std::size_t span) : low_(low), words_((span + 63) / 64) {}
  std::size_t offset(Tag tag) const { return static_cast<std::size_t>(std::int64_t{tag} - low_); }
  std::int64_t low_;
  std::vector<std::uint64_t> words_;
};

// The place of each tag in a list. A body's records have tens of thousands of tags from a close range, which
// index one array directly, where a search of a sorted block would miss the cache at every step.
class TagPlaces {
 public:
  explicit TagPlaces(const Tags& tags) {
    constexpr std::size_t spanPerTag = 2;
    if (tags.empty()) return;
    const auto [low, high] = std::ranges::minmax(tags);
    const auto span = static_cast<std::size_t>(std::int64_t{high} - low) + 1;
    if (span <= spanPerTag * tags.size()) {
      low_ = low;
      byOffset_.assign(span, -1);
      for (int i = std::ssize(tags) - 1; i >= 0; --i) byOffset_[offset(tags[i])] = i;
      return;
    }
    sorted_.reserve(tags.size());
    for (int i = 0; i < std::ssize(tags); ++i) sorted_.push_back({tags[i], i});
    if (!std::ranges::is_sorted(sorted_)) std::ranges::sort(sorted_);
  }
  // -1 for a tag outside the list; the first place of one listed twice.
  int find(Tag tag) const {
    if (!byOffset_.empty()) {
      const std::size_t at = offset(tag);
      return tag >= low_ && at < byOffset_.size() ? byOffset_[at] : -1;
    }
    const auto found = std::ranges::lower_bound(sorted_, tag, {}, &std::pair<Tag, int>::first);
    return found != sorted_.end() && found->first == tag ? found->second : -1;
  }
  bool contains(Tag tag) const { return find(tag) >= 0; }
  int at(Tag tag) const {
    const int place = find(tag);
    require(place >= 0);
    return place;
  }

 private:
  std::size_t offset(Tag tag) const { return static_cast<std::size_t>(std::int64_t{tag} - low_); }
  Tag low_ = 0;
  std::vector<int> byOffset_;  // of a close range
  std::vector<std::pair<Tag, int>> sorted_;
};

// Each once and without 0. Tags rise, so this is creation order.
inline Tags inCreationOrder(Tags tags) {
  if (std::ranges::is_sorted(tags)) {
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  } else if (auto bits = TagBits::over(tags)) {
    for (Tag tag : tags) bits->insert(tag);
    bits->rising(tags);
  } else {
    std::ranges::sort(tags);
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  }
  if (!tags.empty() && tags.front() == 0) tags.erase(tags.begin());
  return tags;
}

// Each once and without 0, where it first comes.
inline Tags withoutRepeats(const Tags& tags) {
  Tags result;
  result.reserve(tags.size());
  auto bits = TagBits::over(tags);
  std::unordered_set<Tag> seen;
  for (Tag tag : tags) {
    const bool fresh = bits                       ? bits->insert(tag)
                       : tags.size() <= shortList ? std::ranges::find(result, tag) == result.end()
                                                  : seen.insert(tag).second;
    if (tag && fresh) result.push_back(tag);
  }
  return result;
}

}  // namespace mil
