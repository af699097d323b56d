/*
 * Keeps a document's lists of bodies and assemblies and ties its life to the shared partition. The
 * constructor takes a hold on the partition, and the destructor releases captive parts first and
 * gives up the hold last. Bodies enter through `appendSolid`, which also records their positions
 * in `bodyIndex_`; the other ways of adding them lead there.
 */
#include "document/ps_documenttag.h"

#include <utility>

#include "document/vorngenericpartitionmgr.h"
#include "model/vornpscache.h"
#include "session/ps_optiondoc.h"

Ps_DocumentTag::Ps_DocumentTag(bool isReader, bool isWriter)
    : VORNDocument(isReader, isWriter, library, connectorId) {
  VORNPSCache::ClearCache();
  VORNGenericPartitionMgr& partitions = VORNGenericPartitionMgr::GetInstance();
  partitions.CreatePartition();
  // Read only after `CreatePartition`, since the destructor compares this value with the current
  // partition to tell whether the hold still stands.
  heldPartition_ = partitions.GetCurrPartition();
}

Ps_DocumentTag::~Ps_DocumentTag() {
  VORNPSCache::ClearCache();
  // An exception that left a destructor would end the program.
  try {
    finalize();
  } catch (...) {  // whatever is left goes with the partition
  }
  _layerArray.clear();
  _entityTagToLayerGroupMap.clear();
  // After a forced reset our hold is void, and the partition of the day is other documents'.
  VORNGenericPartitionMgr& partitions = VORNGenericPartitionMgr::GetInstance();
  if (partitions.GetCurrPartition() == heldPartition_) partitions.ResetPartition(false);
}

void Ps_DocumentTag::finalize() {
  // Another document's reset, or the release of an assembly, may have deleted a part already.
  if (Ps_OptionDoc::UseNativeRegion())
    for (Ps_BodyTag body : bodies_)
      if (isEntity(body)) Ps_BodyTag::releaseNativeRegionNodes(body);
  if (!GetNativeDocumentCaptive()) return;
  const auto releaseAll = [](auto& parts) {
    // The list is emptied before its parts are released, so a second call, such as the
    // destructor's after an explicit one, finds nothing to do. Each part is tested just before its
    // release, because releasing an earlier one may have deleted it.
    for (auto part : std::exchange(parts, {}))
      if (isEntity(part)) part.release();
  };
  releaseAll(bodies_);
  releaseAll(dummyAssemblies_);
  releaseAll(assemblies_);
}

VORNResult Ps_DocumentTag::GetType(VORNString& type) const {
  type = VORNHaloSystem::IsActivated() ? "PARASOLID" : "GENERIC";
  return {};
}

VORNResult Ps_DocumentTag::GetCADSystemKernelAndToolkitInfo(VORNString& info) const {
  using std::to_string;
  std::string text;
  if (ok(VORNMILGetCADSystemName(text))) text += ' ';
  if (VORNMILNativeSystemVersion v; ok(VORNMILSessionGetNativeVersion(v)))
    text += to_string(v.major) + '.' + to_string(v.minor) + '.' + to_string(v.build) + ' ' +
            to_string(v.month) + '-' + to_string(v.day) + '-' + to_string(v.year);
  info = text;
  // Either half may be missing; only when both queries fail is the result a failure.
  return VORNResult::Of(!text.empty());
}

bool Ps_DocumentTag::appendSolid(Ps_BodyTag body) {
  if (!body) return true;
  // The position is the count before the push, so the third body gets 2. Swapping these two lines
  // would shift every index by one.
  bodyIndex_.insert(body, countOf(bodies_));
  bodies_.push_back(body);
  return true;
}

bool Ps_DocumentTag::appendAssembly(Ps_AssemblyTag assembly) {
  assemblies_.push_back(assembly);
  return true;
}

bool Ps_DocumentTag::AppendDummyAssembly(Ps_AssemblyTag assembly) {
  dummyAssemblies_.push_back(assembly);
  return true;
}

bool Ps_DocumentTag::appendAssemblyAsBodies(Ps_AssemblyTag assembly) {
  if (!assembly) return false;
  for (int part : askOr(VORNMILAssemblyGetParts, assembly)) appendSolid(Ps_BodyTag(part));
  return true;
}

bool Ps_DocumentTag::AddEntity(int tag) {
  switch (classOf(tag)) {
    case Ps_Class::Body: return appendSolid(Ps_BodyTag(tag));
    case Ps_Class::Assembly: return appendAssembly(Ps_AssemblyTag(tag));
    default: return false;
  }
}

// Only records the tag; unlike `AddEntity`, it puts nothing among the bodies or assemblies.
bool Ps_DocumentTag::AddPart(int tag) {
  if (tag) partTags_.push_back(tag);
  return tag != 0;
}

// Only the bodies are replaced: assemblies among the tags join those already held, and tags of
// other classes are passed over.
void Ps_DocumentTag::ResetBodyArray(const VORNMILTags& tags) {
  RemoveBodies();
  for (int tag : tags) AddEntity(tag);
}

bool Ps_DocumentTag::ClearAssembliesAndBodies() {
  RemoveBodies();
  EmptyAssemblyVector();
  return true;
}

// Clears the index as well, so the next body starts again at position 0.
void Ps_DocumentTag::EmptyBodyVector() {
  bodies_.clear();
  bodyIndex_.clear();
}

void Ps_DocumentTag::CopyBodyVector() {
  // A snapshot of an empty document does not count as taken, and a later call can still fill it.
  if (!bodySnapshot_.empty()) return;
  bodySnapshot_ = bodies_;
  for (int i = 0; i < countOf(bodies_); ++i) snapshotIndex_.insert(bodies_[i], i);
}

Ps_Bodies Ps_DocumentTag::GetAllBodies() const {
  VORNHashList<Ps_BodyTag> all;
  for (Ps_BodyTag body : bodies_) all.insert(body);
  for (Ps_AssemblyTag assembly : assemblies_) assembly.getSolids(all);
  return all.list();
}

VORNMILTags Ps_DocumentTag::bodiesAndAssemblies() const {
  VORNMILTags parts = tagsOf(bodies_);
  appendAll(parts, assemblies_);
  return parts;
}

void Ps_DocumentTag::SetDummyBodyForFileLevelData(int tag) {
  if (tag <= 0) return;
  dummyBody_ = tag;
  // The dummy body is listed among the bodies too, so it counts in `GetNumberOfSolids`; the test
  // keeps it from being listed twice.
  if (!holds(bodies_, tag)) appendSolid(Ps_BodyTag(tag));
}

void Ps_DocumentTag::SetDummyBodyForFileLevelData(const Ps_DocumentTag* other) {
  if (other) SetDummyBodyForFileLevelData(other->dummyBody_);
}
