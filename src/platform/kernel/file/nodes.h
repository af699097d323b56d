// The nodes of one file, between its bytes and the store. A field's numbers are held by the code that the
// file's layout gives it, reals as doubles and the rest as integers, and every accessor answers either kind,
// so that no layout a file may describe can make a field be read as what it is not.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <unordered_map>

#include "core.h"
#include "file/schema.h"

namespace mil::xt {

inline constexpr double unsetReal = -3.14158e13;
inline constexpr int unsetInteger = -32764;

[[noreturn]] inline void refuse(std::string reason) { throw Failure{Result::BadFile, std::move(reason)}; }

// The node types that a pointer may lead to.
class Types {
 public:
  constexpr Types(std::initializer_list<Type> types) {
    for (Type type : types) bits_.at(static_cast<unsigned>(type) / 64) |= bitOf(type);
  }
  constexpr Types(Type type) : Types({type}) {}
  constexpr bool has(Type type) const {
    const unsigned word = static_cast<unsigned>(type) / 64;
    return word < bits_.size() && (bits_[word] & bitOf(type));
  }

 private:
  static constexpr std::uint64_t bitOf(Type type) {
    return std::uint64_t{1} << static_cast<unsigned>(type) % 64;
  }
  std::array<std::uint64_t, 3> bits_{};
};

inline constexpr Types partTypes{Type::Body, Type::Assembly};
inline constexpr Types curveTypes{Type::Line,   Type::Circle,  Type::Ellipse,     Type::Intersection,
                                  Type::BCurve, Type::SPCurve, Type::TrimmedCurve};
inline constexpr Types surfaceTypes{Type::Plane,  Type::Cylinder, Type::Cone,  Type::Sphere,
                                    Type::Torus,  Type::BSurface, Type::Blend, Type::BlendBoundary,
                                    Type::Offset, Type::Swept,    Type::Spun};

class NodeTable;

// A handle on one node, or null. What reads a field refuses the file when the value will not do.
class Node {
 public:
  Node() = default;
  Node(NodeTable* table, std::size_t row) : table_(table), row_(row) {}
  explicit operator bool() const { return table_ != nullptr; }
  bool operator==(const Node&) const = default;

  std::size_t row() const { return row_; }
  int index() const;
  const Layout& layout() const;
  Type type() const { return layout().type; }
  int length() const;  // of the variable array
  std::string title() const { return layout().name + " node " + std::to_string(index()); }

  // How many numbers the field has; none when this file's layout lacks it.
  std::size_t count(Name field) const;
  bool has(Name field) const { return count(field) != 0; }
  // As the file has it, whatever it is.
  double number(Name field, std::size_t at) const;
  double real(Name field, std::size_t at = 0) const;
  std::optional<double> optionalReal(Name field, std::size_t at = 0) const;
  int integer(Name field, std::size_t at = 0) const;
  char letter(Name field) const { return static_cast<char>(integer(field)); }
  bool flag(Name field) const { return integer(field) != 0; }
  bool sense() const;
  Vec3 vector(Name field, std::size_t at = 0) const;
  std::string text(Name field) const;

  // Null only for a null pointer.
  Node link(Name field, const Types& types, std::size_t at = 0) const;
  // Never null.
  Node need(Name field, const Types& types, std::size_t at = 0) const;
  // Null also for a pointer to a node that is not in the file, as some producers leave them.
  Node looseLink(Name field, const Types& types, std::size_t at = 0) const;

  [[noreturn]] void fail(const std::string& complaint) const { refuse(title() + " " + complaint); }
  void expect(bool condition, const char* complaint) const {
    if (!condition) fail(complaint);
  }

  // For writing. A real set in a field of whole numbers is cut to one.
  void set(Name field, double value, std::size_t at = 0) const;
  void set(Name field, Node target, std::size_t at = 0) const { put(field, target ? target.index() : 0, at); }
  // The field's numbers from the first on.
  template <class Range>
  void setAll(Name field, const Range& values) const;
  void set(Name field, const Vec3& value, std::size_t at = 0) const;
  void setSense(bool sense) const { set("sense", sense ? '+' : '-'); }
  Node target(Name field) const;

 private:
  // Where the field's numbers start in their array, and how many there are.
  std::pair<std::size_t, std::size_t> place(const Layout::Slot& slot) const;
  // Where the field's number `at` lies in its array.
  std::size_t cell(const Layout::Slot& slot, Name field, std::size_t at) const;
  template <class Value>
  void put(Name field, Value value, std::size_t at) const;
  [[noreturn]] void failField(Name field, const char* complaint) const;
  [[noreturn]] void failTarget(Name field, Node target) const;

  NodeTable* table_ = nullptr;
  std::size_t row_ = 0;
};

class NodeTable {
 public:
  struct Row {
    const Layout* layout;
    std::uint32_t firstInteger, firstReal;  // in `integers` and `reals`
    int index, length;
  };

  NodeTable() = default;
  NodeTable(const NodeTable&) = delete;
  NodeTable& operator=(const NodeTable&) = delete;

  // Null until one is adopted.
  const Layout* layoutFor(Type type) const {
    const auto at = static_cast<std::size_t>(type);
    return at < layouts_.size() ? layouts_[at].get() : nullptr;
  }
  const Layout& adopt(Layout layout);

  // A node of the schema that files are written in, with the next index, null pointers and unset reals.
  Node add(Type type, std::size_t length = 0);
  // Room for so many more nodes of each type without a variable array, so that a large part is not copied
  // again and again as the table grows.
  void reserve(std::initializer_list<std::pair<Type, std::size_t>> counts);
  // Makes the rows that a decoder filled in findable by their indices.
  void indexRows();
  Node find(int index);
  Node at(std::size_t row) { return {this, row}; }

  // Fails when the arrays have grown beyond what a row can address.
  Row startRow(const Layout& layout, int index, int length) const;
  std::size_t numbers() const { return integers.size() + reals.size(); }

  std::vector<Row> rows;
  std::vector<std::int32_t> integers;
  std::vector<double> reals;

 private:
  const Layout& layoutToWrite(Type type);

  std::vector<std::unique_ptr<Layout>> layouts_;  // by type
  // One more than the row, by index. Indices are nearly always dense; the rest must not size the vector.
  std::vector<std::uint32_t> denseRows_;
  std::unordered_map<int, std::uint32_t> sparseRows_;
};

inline constexpr int writtenSchema = 28101;

inline int Node::index() const { return table_->rows[row_].index; }
inline const Layout& Node::layout() const { return *table_->rows[row_].layout; }
inline int Node::length() const { return table_->rows[row_].length; }

inline std::pair<std::size_t, std::size_t> Node::place(const Layout::Slot& slot) const {
  const NodeTable::Row& row = table_->rows[row_];
  return {(slot.real ? row.firstReal : row.firstInteger) + slot.offset,
          slot.size * std::size_t(slot.variable ? row.length : 1)};
}

inline std::size_t Node::count(Name field) const { return place(layout().slots[field.id]).second; }

inline std::size_t Node::cell(const Layout::Slot& slot, Name field, std::size_t at) const {
  const auto [first, size] = place(slot);
  if (at >= size) failField(field, "is missing or too short");
  return first + at;
}

inline double Node::number(Name field, std::size_t at) const {
  const Layout::Slot& slot = layout().slots[field.id];
  const std::size_t found = cell(slot, field, at);
  return slot.real ? table_->reals[found] : table_->integers[found];
}

inline double Node::real(Name field, std::size_t at) const {
  const double found = number(field, at);
  if (found == unsetReal || !std::isfinite(found)) failField(field, "is not a number");
  return found;
}

template <class Range>
void Node::setAll(Name field, const Range& values) const {
  const Layout::Slot& slot = layout().slots[field.id];
  const auto [first, size] = place(slot);
  if (std::ranges::size(values) > size) failField(field, "is missing or too short");
  const auto into = [&](auto& numbers) {
    using Number = typename std::remove_reference_t<decltype(numbers)>::value_type;
    std::ranges::transform(values, numbers.begin() + first,
                           [](auto value) { return static_cast<Number>(value); });
  };
  if (slot.real)
    into(table_->reals);
  else
    into(table_->integers);
}

template <class Value>
inline void Node::put(Name field, Value value, std::size_t at) const {
  const Layout::Slot& slot = layout().slots[field.id];
  const std::size_t found = cell(slot, field, at);
  if (slot.real)
    table_->reals[found] = static_cast<double>(value);
  else
    table_->integers[found] = static_cast<std::int32_t>(value);
}

inline void Node::set(Name field, double value, std::size_t at) const { put(field, value, at); }

inline int Node::integer(Name field, std::size_t at) const {
  const Layout::Slot& slot = layout().slots[field.id];
  const std::size_t found = cell(slot, field, at);
  if (!slot.real) return table_->integers[found];
  const double real = table_->reals[found];
  if (!(real >= INT_MIN && real <= INT_MAX)) failField(field, "is not an integer");
  return static_cast<int>(real);
}

inline Node NodeTable::find(int index) {
  std::uint32_t found = 0;
  if (static_cast<std::size_t>(index) < denseRows_.size())
    found = denseRows_[index];
  else if (const auto sparse = sparseRows_.find(index); sparse != sparseRows_.end())
    found = sparse->second;
  return found ? at(found - 1) : Node();
}

}  // namespace mil::xt
