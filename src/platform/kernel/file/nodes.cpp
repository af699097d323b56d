/*
 * Reads and sets the fields of nodes with checks, and builds the table that holds them. Rows only
 * note where their cells start in two arrays shared by all nodes, so a row has to be started
 * before its numbers are added. Links come in three grades, each built on the last: looseLink
 * refuses a wrong type, link also an index without a node, and need also null. For a file that was
 * read, indexRows maps its indices to rows once they are all in place.
 */
#include "file/nodes.h"

#include <limits>

namespace mil::xt {

void Node::failField(Name field, const char* complaint) const {
  refuse(title() + ": " + field.text() + " " + complaint);
}

void Node::failTarget(Name field, Node target) const {
  const Type type = target.type();
  // Only a field that holds geometry gets the message on facets. It counts on the faceted types
  // being numbered from FirstFaceted upwards.
  const bool shape = field.id == Name("surface").id || field.id == Name("curve").id;
  if (type == Type::ForeignSurface || type == Type::ForeignCurve)
    fail("has foreign geometry, which only the program that wrote the file can evaluate");
  if (shape && type >= Type::FirstFaceted) fail("has faceted geometry, which is not supported");
  refuse(title() + ": " + field.text() + " points at " + target.title());
}

std::optional<double> Node::optionalReal(Name field, std::size_t at) const {
  // The raw number is tested first, so real is only asked for a value that is set.
  if (number(field, at) == unsetReal) return {};
  return real(field, at);
}

bool Node::sense() const {
  const char sign = letter("sense");
  // A letter that add filled in and nobody set is a question mark, and is refused here too.
  if (sign != '+' && sign != '-') failField("sense", "is neither + nor -");
  return sign == '+';
}

// `at` counts vectors, not reals: 2 stands for the reals 6, 7 and 8.
Vec3 Node::vector(Name field, std::size_t at) const {
  return {real(field, 3 * at), real(field, 3 * at + 1), real(field, 3 * at + 2)};
}

std::string Node::text(Name field) const {
  std::string text(count(field), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(integer(field, i));
  return text;
}

Node Node::looseLink(Name field, const Types& types, std::size_t at) const {
  // A node that is not found comes back empty and is not refused, which leaves the choice to the
  // caller.
  const Node found = table_->find(integer(field, at));
  if (found && !types.has(found.type())) failTarget(field, found);
  return found;
}

Node Node::link(Name field, const Types& types, std::size_t at) const {
  const Node found = looseLink(field, types, at);
  if (!found && number(field, at) != 0) failField(field, "points at a node that is not in the file");
  return found;
}

Node Node::need(Name field, const Types& types, std::size_t at) const {
  const Node found = link(field, types, at);
  if (!found) failField(field, "is null");
  return found;
}

void Node::set(Name field, const Vec3& value, std::size_t at) const {
  const Layout::Slot& slot = layout().slots[field.id];
  if (!slot.real) {
    for (int i = 0; i < 3; ++i) set(field, value[i], 3 * at + i);
    return;
  }
  // Looks up the last component and steps back two, so one lookup serves all three.
  const std::size_t first = cell(slot, field, 3 * at + 2) - 2;
  for (int i = 0; i < 3; ++i) table_->reals[first + i] = value[i];
}

Node Node::target(Name field) const {
  const int index = integer(field);
  // Takes index - 1 as the row, which holds for nodes made by add. Indices read from a file can
  // have gaps and have to go through find.
  return index ? table_->at(index - 1) : Node();
}

const Layout& NodeTable::adopt(Layout layout) {
  const auto at = static_cast<std::size_t>(layout.type);
  if (layouts_.size() <= at) layouts_.resize(at + 1);
  // Rows keep the address of their layout. The vector holds pointers, so its growth leaves them
  // valid, but adopting a type again would destroy the layout in use; callers therefore ask
  // layoutFor first.
  return *(layouts_[at] = std::make_unique<Layout>(std::move(layout)));
}

NodeTable::Row NodeTable::startRow(const Layout& layout, int index, int length) const {
  constexpr std::size_t reach = std::numeric_limits<std::uint32_t>::max();
  if (integers.size() > reach || reals.size() > reach) refuse("the file holds too many numbers");
  return {&layout, static_cast<std::uint32_t>(integers.size()), static_cast<std::uint32_t>(reals.size()),
          index, length};
}

const Layout& NodeTable::layoutToWrite(Type type) {
  const Layout* layout = layoutFor(type);
  return layout ? *layout : adopt(layoutOf(type, writtenSchema).value());
}

Node NodeTable::add(Type type, std::size_t length) {
  const Layout* layout = &layoutToWrite(type);
  // The index is the row plus one, as 0 means null.
  rows.push_back(startRow(*layout, static_cast<int>(rows.size()) + 1, static_cast<int>(length)));
  for (const FieldLayout& field : layout->fields) {
    const std::size_t elements = field.count == FieldLayout::variable ? length : std::max(field.count, 1);
    if (field.isReal())
      for (std::size_t i = elements * field.width(); i > 0; --i) reals.push_back(unsetReal);
    else
      for (std::size_t i = elements; i > 0; --i) integers.push_back(field.code == 'c' ? '?' : 0);
  }
  return at(rows.size() - 1);
}

namespace {

// At least doubles what it grows, as pushing does, so that many small reservations cost no more.
template <class Vector>
void makeRoom(Vector& numbers, std::size_t more) {
  if (numbers.size() + more > numbers.capacity())
    numbers.reserve(std::max(numbers.size() + more, 2 * numbers.capacity()));
}

}  // namespace

void NodeTable::reserve(std::initializer_list<std::pair<Type, std::size_t>> counts) {
  std::size_t moreRows = 0, moreIntegers = 0, moreReals = 0;
  for (const auto& [type, count] : counts) {
    moreRows += count;
    for (const FieldLayout& field : layoutToWrite(type).fields) {
      // The lengths of variable fields are not known here, so they count as nothing and fall to
      // the spare room.
      const std::size_t elements = field.count == FieldLayout::variable ? 0 : std::max(field.count, 1);
      if (field.isReal())
        moreReals += count * elements * field.width();
      else
        moreIntegers += count * elements;
    }
  }
  // With room to spare for what is not reckoned: attributes, dummy fins, the curves of fins.
  const auto spare = [](std::size_t more) { return more + more / 4; };
  makeRoom(rows, spare(moreRows));
  makeRoom(integers, spare(moreIntegers));
  makeRoom(reals, spare(moreReals));
}

void NodeTable::indexRows() {
  constexpr std::size_t gapsPerNode = 4;
  std::size_t reach = 0;  // beyond the highest index
  for (const Row& row : rows) reach = std::max(reach, static_cast<std::size_t>(row.index) + 1);
  // Indices 1, 2 and 1000000 in three rows give min(4 * 4, 1000001) = 16 dense entries, and the
  // last goes to the sparse map. One huge index thus cannot force a huge array.
  denseRows_.assign(std::min(gapsPerNode * (rows.size() + 1), reach), 0);
  for (std::uint32_t row = 0; row < rows.size(); ++row) {
    const int index = rows[row].index;
    std::uint32_t& known = std::size_t(index) < denseRows_.size() ? denseRows_[index] : sparseRows_[index];
    at(row).expect(known == 0, "has the index of an earlier node");
    // Stored plus one, so that 0 can mean no node, which the test for duplicates relies on.
    known = row + 1;
  }
}

}  // namespace mil::xt
