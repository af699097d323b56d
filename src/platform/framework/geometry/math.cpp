/*
 * Inverts and chains affine maps of (u, v), and carries intervals through one-variable maps with
 * their ends kept in order.
 */
#include "vorn/math.h"

Gk_BiLinMap Gk_BiLinMap::inverse() const {
  const double d = determinant();
  Gk_BiLinMap linear{{vRow.v / d, -uRow.v / d, 0}, {-vRow.u / d, uRow.u / d, 0}};
  // Both offsets must still be 0 here, so that only the linear part acts on the old shift.
  const VORNPoint2D back = linear.apply({uRow.offset, vRow.offset});
  linear.uRow.offset = -back[0];
  linear.vRow.offset = -back[1];
  return linear;
}

void Gk_BiLinMap::compose(const Gk_BiLinMap& first) {
  for (Gk_LinMapExt* row : {&uRow, &vRow})
    *row = {row->u * first.uRow.u + row->v * first.vRow.u, row->u * first.uRow.v + row->v * first.vRow.v,
            (*row)({first.uRow.offset, first.vRow.offset})};
}

void Gk_Domain::apply(const Gk_LinMap& map) {
  low = map(low);
  high = map(high);
  if (!map.isReversed()) return;
  // From 2 to 5 under a factor of -1 gives -2 and -5, which swap to -5 and -2.
  std::swap(low, high);
  if (ends == EndCondition::Low || ends == EndCondition::High)
    ends = ends == EndCondition::Low ? EndCondition::High : EndCondition::Low;
}

Gk_Domain Gk_Domain::operator-() const {
  Gk_Domain negated = *this;
  negated.apply({-1, 0});
  return negated;
}
