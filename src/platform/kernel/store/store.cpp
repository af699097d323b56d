#include "store/store.h"

#include <bit>
#include <climits>
#include <utility>

#include "store/destroy.h"
#include "store/journal.h"
#include "store/links.h"
#include "store/navigate.h"
#include "store/partitions.h"

namespace mil {
namespace {

struct Partition {
  int initialMilestone = 0;
  Journal journal;
};

// Changes gather in `pending` for the Savepoints. When the outermost one ends, each partition's journal
// takes those that its milestones need. What was made is not listed there: tags rise, so the records made
// since a point are those of the tags given since.
struct Store {
  EntityTable table;
  std::map<Tag, Partition> partitions;
  Tag current = 0;
  Tag lastTag = 0;
  int lastMilestone = 0;
  std::uint64_t lastRevision = 0, shellEpoch = 0, erasures = 0;

  Changes pending{&changeMemory()};  // in blocks, which stay put as a call that erases a body adds to it
  int depth = 0;
  std::uint64_t floor = 0;      // a record of a later revision is already saved for the innermost Savepoint
  std::uint64_t committed = 0;  // the last revision when `pending` was last handed on
  Tag committedTag = 0;         // the last tag given then
  std::vector<std::unique_ptr<Entity>> graveyard;  // keeps references good until the call ends

  std::string failureReason;
  CheckSwitches switches;
  std::ofstream log;
} store;

Tag nextTag() {
  require(store.lastTag < INT_MAX, Result::CannotDo);
  return ++store.lastTag;
}

Partition& partitionAt(Tag tag) {
  const auto found = store.partitions.find(tag);
  require(found != store.partitions.end(), Result::NotAnEntity);
  return found->second;
}

// Definitions stand outside undo.
template <class Visit>
void forEachMadeSince(Tag last, Visit visit) {
  for (Tag tag = last; tag < store.lastTag;)
    if (Entity* made = store.table.find(++tag); made && made->partition) visit(*made);
}

bool mayBeUndone(const Entity& record) {
  return record.partition && (store.depth > 0 || partitionAt(record.partition).journal.hasMarks());
}

// What a call adds to a part of another partition goes there, or emptying this one would tear the part.
void moveCreatedToTheirParts() {
  const auto elsewhere = [](const Change& c) { return c.before && c.before->partition != store.current; };
  if (std::ranges::none_of(store.pending, elsewhere)) return;
  forEachMadeSince(store.committedTag, [](Entity& made) {
    if (const Tag home = partOf(made.tag)) store.table.setPartition(made, entity(home).partition);
  });
}

template <class T>
void release(std::vector<T>& list) {
  constexpr std::size_t roomWorthKeeping = 4096;
  list.clear();
  if (list.capacity() > roomWorthKeeping) list.shrink_to_fit();
}
void release(Changes& list) {
  list.clear();
  list.shrink_to_fit();
}

// Only a journal with marks keeps changes: without one there is nothing to hand on, and no record to visit.
bool anyMarks() {
  return std::ranges::any_of(store.partitions,
                             [](const auto& entry) { return entry.second.journal.hasMarks(); });
}

void handOn(Changes& changes) {
  for (Change& change : changes) {
    const Entity* now = store.table.find(change.tag);
    const Entity* record = change.before ? change.before.get() : now;
    const bool innerCopy = change.type == Change::Type::Edited && change.before->revision > store.committed;
    if (change.type == Change::Type::Identified)
      partitionAt(change.partition).journal.offer(change, now);
    else if (record && !innerCopy)
      partitionAt(record->partition).journal.offer(change, now);
  }
  forEachMadeSince(store.committedTag, [](const Entity& made) {
    Change created{Change::Type::Created, made.tag};
    partitionAt(made.partition).journal.offer(created, &made);
  });
}

void commit() {
  if (store.pending.empty() && store.graveyard.empty() && store.committed == store.lastRevision) return;
  moveCreatedToTheirParts();
  if (anyMarks()) handOn(store.pending);
  release(store.pending);
  release(store.graveyard);
  store.floor = store.committed = store.lastRevision;
  store.committedTag = store.lastTag;
}

void requireNoSavepoint() {
  require(store.depth == 0, Result::CannotDo);
  commit();
}

Result noteFailure(const Failure& failure) {
  store.failureReason = failure.reason;
  store.log << "call failed: " << static_cast<int>(failure.result) << ' ' << failure.reason << '\n';
  return failure.result;
}

Tag partitionOfMilestone(int milestone) {
  for (const auto& [tag, partition] : store.partitions)
    if (partition.initialMilestone == milestone || partition.journal.has(milestone)) return tag;
  throw Failure{Result::NotAnEntity};
}

// Instances are the only links between partitions. Undo in one leaves their other ends behind.
void dropDanglingPlacements(Tag undone) {
  const auto others = [&](const Entity& record) { return record.partition != undone; };
  const auto dead = [](Tag tag) { return !findEntity(tag); };
  Tags orphans;
  for (Tag tag : store.table.select({Kind::Instance, Kind::Body, Kind::Assembly}, others)) {
    if (const auto* instance = find<Instance>(tag)) {
      if (dead(instance->part)) orphans.push_back(tag);
    } else if (std::ranges::any_of(part(tag).placedBy, dead)) {
      std::erase_if(editPart(tag).placedBy, dead);
    }
  }
  destroyAll(orphans);
}

void emptyPartition(Tag partition) {
  for (Tag tag : store.table.in(partition)) store.table.take(tag);
  partitionAt(partition).journal = {};
  dropDanglingPlacements(partition);
  commit();
}

// The records of one kind, or geometry's slots: things all of one size. Room freed in bulk is given out again
// in the order of its addresses, so that what is made next lies in the order made, as in a fresh block,
// whatever order it was freed in; otherwise each follows the last in a block. Blocks are kept, as the heap
// would keep them.
class RecordBlocks final : public std::pmr::memory_resource {
 private:
  struct Freed {
    Freed* next;
  };
  // Freed room in a list, how long it is, and whether it runs one way through memory: either way, it is
  // handed out in order already.
  struct FreeList {
    Freed* first = nullptr;
    std::size_t size = 0;
    int direction = 0;  // of the last step: 1 up, -1 down
    bool scattered = false;
    void push(void* record) {
      if (first) {
        const int step = std::less<>{}(record, first) ? -1 : 1;
        scattered = scattered || (direction && step != direction);
        direction = step;
      }
      first = new (record) Freed{first}, ++size;
    }
    void* pop() {
      void* record = std::exchange(first, first->next);
      if (--size == 0) *this = {};
      // Room freed long ago has left the cache: the next record's line comes while this one is filled.
      if (first) __builtin_prefetch(first, 1);
      return record;
    }
  };
  static constexpr std::size_t blockSize = 64 * 1024;
  static constexpr std::size_t cacheLine = 64;
  // On a cache line, so that a record of a line's size takes one, not two.
  struct alignas(cacheLine) Block {
    std::byte bytes[blockSize];
  };

  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    bytes = std::max(bytes, sizeof(Freed));
    if (!bytes_) bytes_ = bytes;
    if (alignment > alignof(std::max_align_t) || bytes != bytes_ || bytes > blockSize) throw std::bad_alloc();
    // Scattered room waits while ordered room is left, and is ordered once as much has come back as lies
    // ordered, which keeps the cost in proportion to the frees: a model made in room freed in any order
    // would be read from all over the blocks.
    if (recent_.scattered && 2 * recent_.size >= rising_.size) orderFreed();
    if (recent_.first && !recent_.scattered) return recent_.pop();
    if (rising_.first) return rising_.pop();
    if (left_ < bytes) {
      blocks_.push_back(std::make_unique_for_overwrite<Block>());
      next_ = blocks_.back()->bytes;
      left_ = blockSize;
    }
    left_ -= bytes;
    return std::exchange(next_, next_ + bytes);
  }
  void do_deallocate(void* record, std::size_t, std::size_t) override { recent_.push(record); }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return &other == this; }

  // Freeing never allocates, so the recent room joins the ordered when room is next wanted. Each freed record
  // is marked by its place among all the blocks' slots, and the list is made again from the marks.
  void orderFreed() {
    std::vector<std::byte*> bases;
    for (const auto& block : blocks_) bases.push_back(block->bytes);
    std::ranges::sort(bases);
    const std::size_t slotsPerBlock = blockSize / bytes_;
    std::vector<std::uint64_t> marks((bases.size() * slotsPerBlock + 63) / 64);
    for (const Freed* list : {rising_.first, recent_.first})
      for (const Freed* at = list; at; at = at->next) {
        const auto* record = reinterpret_cast<const std::byte*>(at);
        const auto block =
            static_cast<std::size_t>(std::ranges::upper_bound(bases, record) - bases.begin() - 1);
        const std::size_t slot =
            block * slotsPerBlock + static_cast<std::size_t>(record - bases[block]) / bytes_;
        marks[slot / 64] |= std::uint64_t{1} << (slot % 64);
      }
    FreeList ordered;
    Freed** end = &ordered.first;
    for (std::size_t word = 0; word < marks.size(); ++word)
      for (std::uint64_t bits = marks[word]; bits; bits &= bits - 1) {
        const std::size_t slot = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        *end = new (bases[slot / slotsPerBlock] + slot % slotsPerBlock * bytes_) Freed{nullptr};
        end = &(*end)->next;
        ++ordered.size;
      }
    rising_ = ordered;
    recent_ = {};
  }

  std::vector<std::unique_ptr<Block>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t bytes_ = 0;  // of each record
  FreeList rising_;        // by address
  FreeList recent_;        // freed since, newest first
};

// A copy of a body counts a user in each of its geometry's slots, so the slots of geometry made together lie
// together, as its records do, and by the same rule.
std::pmr::polymorphic_allocator<RecordShape::Slot> slotRoom() {
  static auto& blocks = *new RecordBlocks;  // never destroyed, like the records' room
  return &blocks;
}

}  // namespace

std::pmr::memory_resource& recordMemory(Kind kind) {
  constexpr auto kinds = static_cast<std::size_t>(Kind::Definition) + 1;
  // Never destroyed: records may outlive every other static.
  static auto& blocks = *new std::array<RecordBlocks, kinds>;
  return blocks[static_cast<std::size_t>(kind)];
}

std::pmr::memory_resource& changeMemory() {
  static auto& pool = *new std::pmr::unsynchronized_pool_resource;  // outlives the store
  return pool;
}

RecordShape::Slot* RecordShape::takeSlot(std::shared_ptr<const Geometry> shape) {
  return slotRoom().new_object<Slot>(std::move(shape), 1U);
}

void RecordShape::releaseSlot(Slot* slot) { slotRoom().delete_object(slot); }

const Entity* findEntity(Tag tag) { return store.table.find(tag); }

const Entity& entity(Tag tag) {
  const Entity* found = store.table.find(tag);
  require(found, Result::NotAnEntity);
  return *found;
}

Entity& editEntity(Tag tag) {
  Entity* record = store.table.find(tag);
  require(record, Result::NotAnEntity);
  if (record->revision <= store.floor && mayBeUndone(*record))
    store.pending.push_back({Change::Type::Edited, tag, record->clone()});
  record->revision = ++store.lastRevision;
  if (record->kind == Kind::Shell || record->kind == Kind::Region) ++store.shellEpoch;
  return *record;
}

// Calls `visit` with the record's list at that address, and answers its place among the record's lists.
template <class Visit>
std::size_t atList(Entity& record, const void* list, Visit visit) {
  std::size_t place = 0, found = 0;
  forEachLink(record, [&](auto& link) {
    if constexpr (!std::is_integral_v<std::remove_cvref_t<decltype(link)>>) {
      if (static_cast<const void*>(&link) == list) visit(link), found = place;
      ++place;
    }
  });
  return found;
}

void appendLink(Tag tag, const void* list, Tag member) {
  Entity* record = store.table.find(tag);
  require(record, Result::NotAnEntity);
  const auto push = [&](auto& link) { link.push_back(member); };
  std::size_t length = 0;
  const std::size_t which = atList(*record, list, [&](const auto& link) { length = link.size(); });
  // A record that this call has edited already goes the usual way, so that its saved copy and the journal's
  // differences are taken from a list that no undone append has cut.
  if (length < longList || record->revision > store.committed || !mayBeUndone(*record)) {
    atList(editEntity(tag), list, push);
    return;
  }
  store.pending.push_back({.type = Change::Type::Appended, .tag = tag, .shared = {{length, which}}});
  atList(*record, list, push);
  ++store.lastRevision;
  if (record->kind == Kind::Shell || record->kind == Kind::Region) ++store.shellEpoch;
}

void setIdentifier(Tag tag, int identifier) {
  Entity* record = store.table.find(tag);
  require(record, Result::NotAnEntity);
  if (mayBeUndone(*record))
    store.pending.push_back({.type = Change::Type::Identified,
                             .tag = tag,
                             .identifier = record->identifier,
                             .partition = record->partition});
  record->identifier = identifier;
}

Entity& insert(std::unique_ptr<Entity> record) {
  record->partition = record->kind == Kind::Definition ? 0 : currentPartition();
  record->tag = nextTag();
  record->revision = ++store.lastRevision;
  return store.table.put(std::move(record));
}

Tag lastTagGiven() { return store.lastTag; }

void forgetDerived(Entity& record) {
  switch (record.kind) {
    case Kind::Face: static_cast<Face&>(record).memo.reset(); break;
    case Kind::Fin: static_cast<Fin&>(record).memo.reset(); break;
    case Kind::Edge: static_cast<Edge&>(record).memo.reset(); break;
    default: break;
  }
}

// A call that erases a whole model holds every record until it ends, but not what was derived from them.
void erase(Tag tag) {
  ++store.erasures;
  require(findEntity(tag), Result::NotAnEntity);
  std::unique_ptr<Entity> record = store.table.take(tag);
  forgetDerived(*record);
  if (mayBeUndone(*record))
    store.pending.push_back({Change::Type::Erased, tag, std::move(record)});
  else
    store.graveyard.push_back(std::move(record));
}

const Part& part(Tag tag) {
  if (const auto* body = find<Body>(tag)) return *body;
  return get<Assembly>(tag);
}

Part& editPart(Tag tag) {
  if (is<Body>(tag)) return edit<Body>(tag);
  return edit<Assembly>(tag);
}

Class classOf(Tag tag) {
  switch (entity(tag).kind) {
    case Kind::Assembly: return Class::Assembly;
    case Kind::Instance: return Class::Instance;
    case Kind::Transform: return Class::Transform;
    case Kind::Body: return Class::Body;
    case Kind::Region: return Class::Region;
    case Kind::Shell: return Class::Shell;
    case Kind::Face: return Class::Face;
    case Kind::Loop: return Class::Loop;
    case Kind::Fin: return Class::Coedge;
    case Kind::Edge: return Class::Edge;
    case Kind::Vertex: return Class::Vertex;
    case Kind::Point: return Class::Point;
    case Kind::Geometry: return get<GeometryRecord>(tag).shape->type();
    case Kind::Group: return Class::Group;
    case Kind::Attribute: return Class::Attribute;
    case Kind::Definition: return Class::AttributeDefinition;
  }
  return Class::None;
}

bool isOfClass(Tag tag, Class wanted) {
  const auto* geometry = find<GeometryRecord>(tag);
  if (!geometry || (wanted != Class::Curve && wanted != Class::Surface)) return classOf(tag) == wanted;
  return (dynamic_cast<const Curve*>(geometry->shape.get()) != nullptr) == (wanted == Class::Curve);
}

std::uint64_t shellEpoch() { return store.shellEpoch; }

std::uint64_t modelEpoch() { return store.lastRevision + store.shellEpoch + store.erasures; }

Savepoint::Savepoint() : position_(store.pending.size()), lastTag_(store.lastTag), outerFloor_(store.floor) {
  store.floor = store.lastRevision;
  ++store.depth;
}

// The records made since go last: what was undone before may have put back one that was erased.
Savepoint::~Savepoint() {
  for (; !kept_ && store.pending.size() > position_; store.pending.pop_back()) {
    if (auto removed = store.pending.back().undo(store.table)) store.graveyard.push_back(std::move(removed));
    ++store.shellEpoch;
  }
  if (!kept_) {
    forEachMadeSince(lastTag_,
                     [](const Entity& made) { store.graveyard.push_back(store.table.take(made.tag)); });
    ++store.shellEpoch;
  }
  store.floor = outerFloor_;
  if (--store.depth == 0) commit();
}

Result callWithoutUndo(Step<void> work) {
  try {
    work();
    return Result::Ok;
  } catch (const Failure& failure) {
    return noteFailure(failure);
  } catch (...) {
    return noteFailure({Result::CannotDo});
  }
}

Result call(Step<void> work) {
  Savepoint savepoint;
  const Result result = callWithoutUndo(work);
  if (ok(result)) savepoint.keep();
  return result;
}

const std::string& lastFailureReason() { return store.failureReason; }

bool attempt(Step<bool> step) {
  Savepoint savepoint;
  try {
    if (!step()) return false;
  } catch (...) {
    return false;
  }
  savepoint.keep();
  return true;
}

CheckSwitches& checkSwitches() { return store.switches; }

void clearStore() {
  requireNoSavepoint();
  store.table.clear();
  store.partitions.clear();
  store.current = 0;
  store.switches = {};
  ++store.shellEpoch;
}

Tag makePartition() {
  const Tag tag = nextTag();
  store.partitions[tag].initialMilestone = ++store.lastMilestone;
  return tag;
}

Tag currentPartition() {
  if (!store.current) store.current = makePartition();
  return store.current;
}

void setCurrentPartition(Tag partition) {
  require(isPartition(partition), Result::NotAnEntity);
  requireNoSavepoint();
  store.current = partition;
}

bool isPartition(Tag tag) { return store.partitions.contains(tag); }

Tags entitiesIn(Tag partition, Kind kind) {
  require(isPartition(partition), Result::NotAnEntity);
  return store.table.in(partition, kind);
}

int makeMilestone(Tag partition) {
  requireNoSavepoint();
  require(store.lastMilestone < INT_MAX, Result::CannotDo);
  partitionAt(partition).journal.addMark(++store.lastMilestone, store.lastTag, store.lastRevision);
  if (store.log.is_open()) store.log << "milestone " << store.lastMilestone << '\n';
  return store.lastMilestone;
}

int initialMilestone(Tag partition) { return partitionAt(partition).initialMilestone; }

int latestMilestone(Tag partition) {
  return std::max(initialMilestone(partition), partitionAt(partition).journal.lastMark());
}

std::vector<int> milestonesOf(Tag partition) { return partitionAt(partition).journal.marks(); }

void goToMilestone(int milestone) {
  const Tag partition = partitionOfMilestone(milestone);
  requireNoSavepoint();
  ++store.shellEpoch;
  if (store.log.is_open()) store.log << "back to milestone " << milestone << '\n';
  if (milestone == initialMilestone(partition))
    emptyPartition(partition);
  else
    partitionAt(partition).journal.goTo(milestone, store.table);
}

void deleteMilestones(const std::vector<int>& milestones) {
  requireNoSavepoint();
  for (const auto& entry : store.partitions)
    require(!std::ranges::count(milestones, entry.second.initialMilestone));
  for (auto& entry : store.partitions)
    for (int milestone : milestones)
      if (entry.second.journal.hasMarks()) entry.second.journal.removeMark(milestone);
}

std::ofstream& sessionLog() { return store.log; }

std::size_t journalSize(Tag partition) { return partitionAt(partition).journal.size(); }

}  // namespace mil
