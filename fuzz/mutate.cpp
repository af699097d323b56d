/*
 * Makes fuzz inputs that stay well formed by changing values in the decoded node table rather than
 * in the bytes. The table is decoded, its layouts are matched with the encoder's, one to three
 * numbers are changed, and the result is encoded as text or binary. The same bytes and seed give
 * the same choices.
 */
#include <random>

#include "exercise.h"
#include "file/stream.h"

namespace fuzz {
namespace {

using namespace mil::xt;
using Random = std::mt19937;

// Gives the rows the layouts that the encoder describes. False when the file's own are different.
bool takeWrittenLayouts(NodeTable& nodes, NodeTable& keeper) {
  const auto key = [](const FieldLayout& field) {
    return std::tie(field.code, field.count, field.transmitted);
  };
  // A type is compared once, at its first row, and later rows of it take the kept layout. The rows
  // then point into the keeper, which must live until the table is encoded.
  for (NodeTable::Row& row : nodes.rows) {
    const Type type = row.layout->type;
    if (!keeper.layoutFor(type)) {
      const std::optional<Layout> written = layoutOf(type, writtenSchema);
      if (!written || !std::ranges::equal(row.layout->fields, written->fields, {}, key, key)) return false;
      keeper.adopt(*written);
    }
    row.layout = keeper.layoutFor(type);
  }
  return true;
}

double oneOf(std::initializer_list<double> values, Random& random) {
  return values.begin()[random() % values.size()];
}

double otherReal(double old, Random& random) {
  // Half the time the old value is scaled, which leaves a zero at zero; otherwise it is replaced
  // outright.
  if (random() % 2) return old * oneOf({-1, 0.5, 2, 1 + 1e-9, 1 + 1e-5, 1e-6, 1e3, 1e9}, random);
  return oneOf({0, 1, -1, 1e-300, 1e-12, 1e-8, 1e-3, 499, 1e6, 1e18, 1e150, 1e308, -1e308, NAN}, random);
}

// Mostly one of the same type, which the reader cannot refuse at sight.
int otherNode(NodeTable& nodes, int old, Random& random) {
  constexpr int tries = 40;
  Node found = nodes.at(random() % nodes.rows.size());
  // Three times in four a pointer that resolves looks for its own type, up to 40 draws, then
  // settles for the last. One result in eight is 0 instead of an index.
  if (const Node target = nodes.find(old); target && random() % 4)
    for (int i = 0; i < tries && found.type() != target.type(); ++i)
      found = nodes.at(random() % nodes.rows.size());
  return random() % 8 ? found.index() : 0;
}

void changeOneNumber(NodeTable& nodes, Random& random) {
  const NodeTable::Row& row = nodes.rows[random() % nodes.rows.size()];
  struct Number {
    char code;
    bool real;
    std::size_t at;  // in the array of its kind
  };
  std::vector<Number> numbers;  // of the node
  // Integers and reals lie in separate arrays, so each has its own cursor. With cursors at 10 and
  // 4, one integer, three reals and another integer get cells 10, 4 to 6, and 11.
  std::size_t integers = row.firstInteger, reals = row.firstReal;
  for (const FieldLayout& field : row.layout->fields) {
    const int count =
        field.width() * (field.count == FieldLayout::variable ? row.length : std::max(field.count, 1));
    for (int i = 0; i < count; ++i)
      numbers.push_back({field.code, field.isReal(), field.isReal() ? reals++ : integers++});
  }
  if (numbers.empty()) return;
  const auto [code, real, at] = numbers[random() % numbers.size()];
  if (real) {
    nodes.reals[at] = otherReal(nodes.reals[at], random);
    return;
  }
  std::int32_t& cell = nodes.integers[at];
  switch (code) {
    case 'p': cell = otherNode(nodes, cell, random); break;
    case 'l': cell = !cell; break;
    case 'c':
      cell = static_cast<std::int32_t>(oneOf({'+', '-', 'S', 'V', 'H', 'L', 'T', 'B', 'R', 'E'}, random));
      break;
    default:
      cell = static_cast<std::int32_t>(oneOf({0, 1, 2, 3, 4, 6, 25, -1, 32767, INT_MAX, INT_MIN}, random));
  }
}

}  // namespace

std::optional<std::string> withOtherNumbers(const std::string& bytes, bool text, std::uint32_t seed) try {
  const auto nodes = decode(bytes);
  NodeTable layouts;
  // An empty table must stop here, since picking a row takes a remainder by the row count.
  if (nodes->rows.empty() || !takeWrittenLayouts(*nodes, layouts)) return {};
  Random random(seed);
  for (int changes = 1 + random() % 3; changes > 0; --changes) changeOneNumber(*nodes, random);
  return encode(*nodes, text);
} catch (const mil::Failure&) {
  return {};
}

}  // namespace fuzz
