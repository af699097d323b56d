// The table of all entities, and the journal that undoes changes to it.
// A reference to a record stays good through edits and undo, and after `erase` until the public call ends.
#pragma once

#include <functional>

#include "store/entities.h"

namespace mil {

// Null for a dead, unknown or zero tag.
const Entity* findEntity(Tag tag);
// These throw NotAnEntity.
const Entity& entity(Tag tag);
Entity& editEntity(Tag tag);  // journals the record as it is; ask again after a new Savepoint

// Pushes `member` onto `list`, one of the record's lists. A long list is not copied first, as an edit copies
// the record: undo cuts it back. The record keeps its revision.
void appendLink(Tag tag, const void* list, Tag member);

// An identifier names a record to callers and says nothing of its shape, so giving one keeps the revision,
// and undo puts back the one before rather than a copy of the whole record.
void setIdentifier(Tag tag, int identifier);

// Gives the record a new tag, in the current partition: the one after the last given.
Entity& insert(std::unique_ptr<Entity> record);
Tag lastTagGiven();
// Removes that one record, whatever refers to it. See `destroy` in topology/assemble.h.
void erase(Tag tag);
// Drops what the record remembers of its shape, which is worked out again when it is next asked for.
void forgetDerived(Entity& record);

template <class T>
const T* find(Tag tag) {
  const Entity* found = findEntity(tag);
  return found && found->kind == T::recordKind ? static_cast<const T*>(found) : nullptr;
}

template <class T>
bool is(Tag tag) {
  return find<T>(tag) != nullptr;
}

// The record at hand as the kind that it is, without a second look in the table: a large body's records do
// not fit in the cache. BadArgument for a record of another kind.
template <class T>
const T& as(const Entity& record) {
  require(record.kind == T::recordKind);
  return static_cast<const T&>(record);
}

// Throws NotAnEntity, or BadArgument for an entity of another kind.
template <class T>
const T& get(Tag tag) {
  const Entity& found = entity(tag);
  require(found.kind == T::recordKind);
  return static_cast<const T&>(found);
}

template <class T>
T& edit(Tag tag) {
  return static_cast<T&>(editEntity(get<T>(tag).tag));
}

template <class T, class List>
void append(Tag tag, List list, Tag member) {
  appendLink(tag, &(get<T>(tag).*list), member);
}

template <class T>
T& create() {
  return static_cast<T&>(insert(std::make_unique<T>()));
}

// Of a body or an assembly.
const Part& part(Tag tag);
Part& editPart(Tag tag);

Class classOf(Tag tag);
// Class::Curve and Class::Surface take in all their kinds.
bool isOfClass(Tag tag, Class wanted);

// Changes whenever topology may have moved from one body to another.
std::uint64_t shellEpoch();
// Changes with every edit, creation, deletion and undo.
std::uint64_t modelEpoch();

// Undoes all changes made during its life, unless kept. Costs O(1), and nests.
class Savepoint {
 public:
  Savepoint();
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  void keep() { kept_ = true; }

 private:
  std::size_t position_;
  Tag lastTag_;
  std::uint64_t outerFloor_;
  bool kept_ = false;
};

// Refers to a lambda for the length of a call; unlike std::function it never allocates.
template <class R, class... Args>
class Step {
 public:
  template <class F>
  Step(const F& f)  // NOLINT(google-explicit-constructor)
      : callable_(&f), invoke_([](const void* c, Args... args) -> R {
          return static_cast<R>((*static_cast<const F*>(c))(std::forward<Args>(args)...));
        }) {}
  R operator()(Args... args) const { return invoke_(callable_, std::forward<Args>(args)...); }

 private:
  const void* callable_;
  R (*invoke_)(const void*, Args...);
};

// The body of every public call. Whatever `work` throws (Failure, Open CASCADE's and the standard
// library's exceptions) becomes a result, and its changes are undone. Outputs are assigned last.
Result call(Step<void> work);
// The reason that the last failing call gave, if any.
const std::string& lastFailureReason();

// Tries a step: false from it, or an exception, undoes it and gives false.
bool attempt(Step<bool> step);

struct CheckSwitches {
  bool continuity = true, selfIntersection = true, generalTopology = false;
};
CheckSwitches& checkSwitches();

}  // namespace mil
