// The records of the model. They refer to each other by tag, and every link has its link back;
// topology/assemble.h keeps the two in step.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "core.h"
#include "store/inline_tags.h"

namespace mil {

class Geometry;

// Room for a T, made once something is put in it, which stays where it is from then on as a vector would: a
// reference into it stays good when an edit of the record that holds it is undone. A copy of an empty one
// takes no room.
template <class T>
class SparseRoom {
 public:
  SparseRoom() = default;
  SparseRoom(const SparseRoom& other)
      : held_(other.held_ && !other.held_->empty() ? std::make_unique<T>(*other.held_) : nullptr) {}
  SparseRoom(SparseRoom&&) noexcept = default;
  SparseRoom& operator=(const SparseRoom& other) {
    if (this != &other) *this = SparseRoom(other);
    return *this;
  }
  SparseRoom& operator=(SparseRoom&& other) noexcept {
    if (!held_)
      held_ = std::move(other.held_);
    else if (other.held_)
      *held_ = std::move(*other.held_);
    else
      held_->clear();
    return *this;
  }
  ~SparseRoom() = default;

  T* get() const { return held_.get(); }
  T& made() {
    if (!held_) held_ = std::make_unique<T>();
    return *held_;
  }

 private:
  std::unique_ptr<T> held_;
};

// Lets `visit` change a list that has room only while it holds something, as a Tags. One without is given
// a list of the stack, which takes room only if something is put in it: a copy visits every list of every
// record.
template <class Sparse, class Visit>
void changeSparse(Sparse& list, Visit& visit) {
  if (Tags* held = list.ifAny()) return visit(*held);
  Tags made;
  visit(made);
  if (!made.empty()) list.edit() = std::move(made);
}

inline const Tags& noTags() {
  static const Tags empty;
  return empty;
}

// The reading of a Tags, for a holder that gives its list as `list()`.
template <class Holder>
class ReadsAsTags {
 public:
  operator const Tags&() const { return held(); }  // NOLINT(google-explicit-constructor)
  bool empty() const { return held().empty(); }
  std::size_t size() const { return held().size(); }
  auto begin() const { return held().begin(); }
  auto end() const { return held().end(); }
  Tag front() const { return held().front(); }
  Tag back() const { return held().back(); }
  Tag at(std::size_t index) const { return held().at(index); }
  Tag operator[](std::size_t index) const { return held()[index]; }

 private:
  const Tags& held() const { return static_cast<const Holder&>(*this).list(); }
};

// A list that most records leave empty, such as a geometry's bases: it takes one pointer, and room of its own
// only while it holds something, so that a record and its other fields share fewer cache lines. It reads as
// the Tags it holds.
class SparseTags : public ReadsAsTags<SparseTags> {
 public:
  SparseTags& operator=(Tags tags) {
    if (tags_.get() || !tags.empty()) edit() = std::move(tags);
    return *this;
  }

  const Tags& list() const { return tags_.get() ? *tags_.get() : noTags(); }
  using ReadsAsTags::operator[];
  Tag& operator[](std::size_t index) { return (*tags_.get())[index]; }  // of a place in the list
  void push_back(Tag tag) { edit().push_back(tag); }

  // The list to change, with room made for it.
  Tags& edit() { return tags_.made(); }
  template <class Visit>
  void change(Visit&& visit) {
    changeSparse(*this, visit);
  }
  // The list to change in place, or null if it has no room.
  Tags* ifAny() { return tags_.get(); }

 private:
  SparseRoom<Tags> tags_;
};

// The attributes of a record, and in the same block the groups it is a member of. Nearly every record has
// neither, so the two take one pointer, and a block of their own only once either holds something. It reads as
// the list of attributes.
class Attachments : public ReadsAsTags<Attachments> {
  struct Block {
    Tags attributes, memberOf;
    bool empty() const { return attributes.empty() && memberOf.empty(); }
    void clear() { *this = {}; }
  };
  using Which = Tags Block::*;

 public:
  // One of the two lists, as a visit of a record's links takes it: it reads and changes as a SparseTags does.
  template <class Owner>
  class List {
   public:
    List(Owner& owner, Which which) : owner_(owner), which_(which) {}
    const Tags& list() const { return owner_.block_.get() ? (*owner_.block_.get()).*which_ : noTags(); }
    std::size_t size() const { return list().size(); }
    Tags& edit() const
      requires(!std::is_const_v<Owner>)
    {
      return owner_.edit(which_);
    }
    void push_back(Tag tag) const
      requires(!std::is_const_v<Owner>)
    {
      edit().push_back(tag);
    }
    Tags* ifAny() const
      requires(!std::is_const_v<Owner>)
    {
      return owner_.block_.get() ? &((*owner_.block_.get()).*which_) : nullptr;
    }
    template <class Visit>
    void change(Visit&& visit) const
      requires(!std::is_const_v<Owner>)
    {
      changeSparse(*this, visit);
    }

   private:
    Owner& owner_;
    Which which_;
  };

  const Tags& list() const { return List(*this, &Block::attributes).list(); }
  void push_back(Tag tag) { edit(&Block::attributes).push_back(tag); }

  const Tags& groups() const { return List(*this, &Block::memberOf).list(); }
  void joinGroup(Tag group) { edit(&Block::memberOf).push_back(group); }

  // Both lists, attributes first, for a visit of the record's links.
  std::pair<List<Attachments>, List<Attachments>> lists() {
    return {{*this, &Block::attributes}, {*this, &Block::memberOf}};
  }
  std::pair<List<const Attachments>, List<const Attachments>> lists() const {
    return {{*this, &Block::attributes}, {*this, &Block::memberOf}};
  }

 private:
  Tags& edit(Which which) { return block_.made().*which; }
  SparseRoom<Block> block_;
};

// The shape of a geometry record, which the record's copies share. They count themselves in a slot of the
// store's own, where a copy or a delete of a large model finds the count in cache; the shape's own count, in
// the heap beside the shape, is then touched only when the first record takes it and the last lets it go.
class RecordShape {
 public:
  RecordShape() = default;
  RecordShape(const RecordShape& other) noexcept : slot_(other.slot_) {
    if (slot_) ++slot_->users;
  }
  RecordShape(RecordShape&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
  RecordShape& operator=(const RecordShape& other) noexcept {
    RecordShape(other).swap(*this);
    return *this;
  }
  RecordShape& operator=(RecordShape&& other) noexcept {
    RecordShape(std::move(other)).swap(*this);
    return *this;
  }
  RecordShape& operator=(std::shared_ptr<const Geometry> shape) {
    RecordShape made;
    if (shape) made.slot_ = takeSlot(std::move(shape));
    made.swap(*this);
    return *this;
  }
  ~RecordShape() {
    if (slot_ && --slot_->users == 0) releaseSlot(slot_);
  }

  const std::shared_ptr<const Geometry>& shared() const { return slot_ ? slot_->shape : none(); }
  operator const std::shared_ptr<const Geometry>&() const { return shared(); }  // NOLINT
  const Geometry* get() const { return slot_ ? slot_->shape.get() : nullptr; }
  const Geometry* operator->() const { return get(); }
  const Geometry& operator*() const { return *get(); }
  explicit operator bool() const { return slot_ != nullptr; }
  friend bool operator==(const RecordShape& a, const RecordShape& b) { return a.get() == b.get(); }
  template <class T>
  friend bool operator==(const RecordShape& a, const std::shared_ptr<T>& b) {
    return a.get() == b.get();
  }

  struct Slot {
    std::shared_ptr<const Geometry> shape;
    std::uint32_t users = 0;
  };

 private:
  static Slot* takeSlot(std::shared_ptr<const Geometry> shape);
  static void releaseSlot(Slot* slot);
  static const std::shared_ptr<const Geometry>& none() {
    static const std::shared_ptr<const Geometry> empty;
    return empty;
  }
  void swap(RecordShape& other) noexcept { std::swap(slot_, other.slot_); }

  Slot* slot_ = nullptr;
};

// What is derived from a record, which its copies share: a copy of a body and the journal's copies of a record
// take it with them, so it is replaced rather than changed. One pointer, counted in what it holds; the kernel
// has no threads, so the count is a plain one.
class RecordMemo {
 public:
  struct Held {
    virtual ~Held() = default;
    std::uint32_t users = 0;
  };

  RecordMemo() = default;
  explicit RecordMemo(std::unique_ptr<Held> held) noexcept : held_(held.release()) {
    if (held_) held_->users = 1;
  }
  RecordMemo(const RecordMemo& other) noexcept : held_(other.held_) {
    if (held_) ++held_->users;
  }
  RecordMemo(RecordMemo&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
  RecordMemo& operator=(RecordMemo other) noexcept {
    std::swap(held_, other.held_);
    return *this;
  }
  ~RecordMemo() { reset(); }

  void reset() noexcept {
    // The last user hands it back to an owner, which frees it.
    if (held_ && --held_->users == 0) std::unique_ptr<Held>{held_};
    held_ = nullptr;
  }
  const Held* get() const { return held_; }
  explicit operator bool() const { return held_ != nullptr; }

 private:
  Held* held_ = nullptr;
};

// The kind of record, where Class tells the kinds of curve and surface apart too.
enum class Kind : std::uint8_t {
  Assembly,
  Instance,
  Transform,
  Body,
  Region,
  Shell,
  Face,
  Loop,
  Fin,
  Edge,
  Vertex,
  Point,
  Geometry,
  Group,
  Attribute,
  Definition
};

struct Entity {
  virtual ~Entity() = default;
  virtual std::unique_ptr<Entity> clone() const = 0;
  virtual void assign(Entity&& sameKind) = 0;

  // The kind comes last: the bytes after it are the first of a record's own fields, where one of a byte fits.
  std::uint64_t revision = 0;  // from one rising series: new with every edit, restored by undo
  Attachments attributes;      // with the groups it is a member of
  Tag tag = 0;
  Tag partition = 0;
  int identifier = 0;  // unique within the part once given; 0 until then
  Kind kind{};
  const Tags& memberOf() const { return attributes.groups(); }
};

// A model has many small records that live long and are walked often. Each kind is laid out in blocks of its
// own, in the order made, where the heap would scatter them among whatever else it holds; what is freed is
// given to the next record of that kind.
std::pmr::memory_resource& recordMemory(Kind kind);

template <class Derived, Kind K>
struct Record : Entity {
  static constexpr Kind recordKind = K;
  Record() { kind = K; }
  static void* operator new(std::size_t bytes) { return recordMemory(K).allocate(bytes, alignof(Derived)); }
  static void operator delete(void* record, std::size_t bytes) {
    recordMemory(K).deallocate(record, bytes, alignof(Derived));
  }
  std::unique_ptr<Entity> clone() const final {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  void assign(Entity&& other) final { static_cast<Derived&>(*this) = static_cast<Derived&&>(other); }
};

// What bodies and assemblies have in common.
struct Part {
  Tags placedBy;  // instances
  Tags groups;
  Tags construction;  // points, curves and surfaces that belong to the part without topology
  int highestIdentifier = 0;
};

struct Assembly : Record<Assembly, Kind::Assembly>, Part {
  Tags instances;
};

struct Instance : Record<Instance, Kind::Instance> {
  Tag assembly = 0, part = 0;
  Tag transform = 0;  // 0 is the identity
};

struct Transform : Record<Transform, Kind::Transform> {
  Tag instance = 0;
  Morph morph;
};

// Faces, edges and vertices are reached through the shells, so that a local edit never touches this record.
struct Body : Record<Body, Kind::Body>, Part {
  BodyType type = BodyType::Empty;
  InlineTags<2> regions;  // the outer void first
};

struct Region : Record<Region, Kind::Region> {
  Tag body = 0;
  bool solid = false;
  InlineTags<2> shells;
};

// One connected piece of a region's boundary, made of sides of faces. A block has two.
struct Shell : Record<Shell, Kind::Shell> {
  Tag region = 0;
  Tags backFaces;   // whose normal points away from the region
  Tags frontFaces;  // whose normal points into it
  Tags wireEdges;
  Tag vertex = 0;  // of a shell that is one lone vertex
};

// There are no seams: a face may wrap round its surface, and a whole sphere has no loop.
struct Face : Record<Face, Kind::Face> {
  Tag backShell = 0, frontShell = 0;
  InlineTags<2> loops;
  Tag surface = 0;
  bool sense = true;                         // the face normal is the surface's natural normal
  mutable RecordMemo memo;  // derived data, which checks for itself that it is current
};

// The face lies to the left, seen against the face normal.
struct Loop : Record<Loop, Kind::Loop> {
  Tag face = 0;
  Tag vertex = 0;      // of an isolated loop, which has no fins
  InlineTags<4> fins;  // in order
};

// One use of an edge by a loop. Unlike in files, there are no dummy fins.
// Fields are ordered so that no padding lies between them: a large body has many records of each kind.
struct Fin : Record<Fin, Kind::Fin> {
  Tag loop = 0, edge = 0;
  Tag curve = 0;           // of a tolerant edge's fin: an SP-curve on the face's surface, or a trimmed one
  bool sense = true;       // runs the way its edge does
  bool curveSense = true;  // the fin runs with that curve's parameter
  mutable RecordMemo memo;
};

// An exact edge has a curve. A tolerant edge in faces has none: each fin has its own.
struct Edge : Record<Edge, Kind::Edge> {
  Tag start = 0, end = 0;  // both 0 for a ring
  Tag shell = 0;           // of a wire edge
  Tag curve = 0;
  Tag nominalCurve = 0;  // an approximation that a file keeps beside a tolerant edge; `sense` applies to it
  bool sense = true;     // runs with the curve's parameter
  double tolerance = 0;  // 0 is exact
  InlineTags<2> fins;
  mutable RecordMemo memo;
};

struct Vertex : Record<Vertex, Kind::Vertex> {
  Tag point = 0;
  Tag shell = 0;         // of a lone vertex
  double tolerance = 0;  // 0 is exact
  InlineTags<4> edges;   // each once, a closed edge too
  InlineTags<2> loops;   // isolated loops at this vertex
};

struct Point : Record<Point, Kind::Point> {
  Vec3 position;
  Tag owner = 0;  // a vertex, a part (construction) or none
};

// A curve or surface under a tag.
struct GeometryRecord : Record<GeometryRecord, Kind::Geometry> {
  bool wanted = false;  // a caller holds it loose; otherwise it goes with its last owner or dependent
  RecordShape shape;
  SparseTags bases;       // the tags of shape->bases(), in that order; most geometry has none
  InlineTags<2> owners;   // faces, edges or fins that carry it, or the part that holds it as construction
  SparseTags dependents;  // geometry that has it among its bases
};

struct Group : Record<Group, Kind::Group> {
  Tag part = 0;
  Class memberClass = Class::Any;
  Tags members;
};

// Vectors, positions and directions are one Vec3 a value, axes two; tag fields are integers.
using Field = std::variant<std::vector<int>, std::vector<double>, std::string, std::vector<Vec3>,
                           std::vector<void*>, std::u16string>;

struct Attribute : Record<Attribute, Kind::Attribute> {
  Tag definition = 0, owner = 0;
  std::vector<Field> fields;
};

// Stands outside partitions and undo.
struct Definition : Record<Definition, Kind::Definition> {
  // What a file said of a definition beyond what the kernel uses, kept to be written back.
  struct FileForm {
    int typeId = 0;
    std::array<std::uint8_t, 8> actions{};
  };

  std::string name;
  int attributeClass = 0;
  std::vector<Class> owners;
  std::vector<FieldType> fields;
  std::vector<std::string> fieldNames;  // empty, or one for each field
  std::optional<FileForm> fileForm;
  Tag firstOfName = 0;  // the definition that its name finds
};

}  // namespace mil
