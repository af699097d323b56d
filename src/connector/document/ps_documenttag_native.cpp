// What the document exchanges with a host that shares its kernel.
#include "attributes/ps_attribtransfer.h"
#include "document/ps_documenttag.h"
#include "session/ps_optiondoc.h"
#include "session/ps_system.h"

namespace {

// These names tell what the void pointer of GetNativeDocument and SetNativeDocument points to, so
// a wrong name would lead to a cast to the wrong type.
constexpr char partRecordType[] = "VORNMILPart", importResultType[] = "VORNQelPartImportResult",
               outputPartType[] = "VORNQelParasolidOutputPart";

// Copies trees of parts; what they place is copied once for all of them. Raises Gk_Exception on a failure.
class TreeCopy {
 public:
  // Goes down depth first and notes each replacement without making it. finish() must follow the
  // last call, as until then the copies still place the originals.
  int copyOf(int part) {
    // The kernel's copy of an assembly has its groups and attributes, but places the same parts.
    const int copy = made_.emplace_back(ask(VORNMILCopyEntity, part));
    for (int instance : askOr(VORNMILAssemblyGetInstances, copy)) {
      const int placed = Ps_InstanceTag(instance).getPart();
      // A part placed three times is copied once and gives three replacements with the same copy.
      // The parts handed in from outside are not entered here, so one that is also placed by
      // another gets a second copy.
      if (!placed_.contains(placed)) placed_.insert(placed, copyOf(placed));
      replacements_.emplace_back(instance, placed_[placed]);
    }
    return copy;
  }

  // Newest first, which is the order in which the kernel finds them at once.
  void finish() {
    // Pairs compare by instance first, so this sorts by descending instance tag.
    std::ranges::sort(replacements_, std::greater());
    for (const auto& [instance, part] : replacements_) asserted(VORNMILInstanceReplacePart(instance, part));
  }

  // Holds the copies at all levels, not only the top ones, which is what the cleanup and the
  // search for bodies need.
  const VORNMILTags& made() const { return made_; }

 private:
  VORNMILTags made_;
  VORNHashMap<int, int> placed_;
  std::vector<std::pair<int, int>> replacements_;
};

}  // namespace

VORNResult GetNativeEntities(VORNDocument* document, int* count, int** tags) {
  if (!document) return VORNResult::NotFound;
  VORNMILTags entities;
  // Goes in pointing at the local list, which the document may fill. If it hands back its own
  // record instead, both pointer and type change, and the tags are copied out of the record below.
  void* native = &entities;
  VORNString type = "VORNEntities";
  const VORNResult result = document->GetNativeDocument(native, type);
  if (!result.IsSuccess()) return result;
  if (type == partRecordType) {
    const auto* record = static_cast<const VORNMILPartStruct*>(native);
    entities.assign(record->parts, record->parts + record->count);
  }
  *count = countOf(entities);
  // With no entities the count is 0 and *tags is not written, so the caller must look at the count
  // first.
  if (entities.empty()) return result;
  *tags = static_cast<int*>(ask(VORNMILMemoryAllocate, entities.size() * sizeof(int)));
  // The array comes from the kernel's allocator and passes to the caller, who must release it the
  // kernel's way and not with delete or free.
  std::ranges::copy(entities, *tags);
  return result;
}

bool Ps_DocumentTag::DoGetPersistentID(const VORNIdentifier& identifier, VORNPersistentID& id) {
  if (!identifier.IsValid()) return false;
  // A manufacturing feature carries its own ID, so the kernel is not asked and no body index is
  // needed.
  if (identifier.GetType() == "VORNQelMfgFeature") {
    id = VORNPersistentIDManufacturingFeature{identifier.GetObject<VORNQelMfgObjectData>()->GetID()};
    return true;
  }
  const Ps_EntityTag entity(identifier.GetTag());
  int number = 0;
  if (!ok(VORNMILEntityGetIdentifier(entity, number))) return false;
  // A group is not topology of a body, so its owning part is asked for instead.
  const int body =
      classOf(entity) == Ps_Class::Group ? askOr(VORNMILGroupGetPart, entity) : entity.getBody().getDef();
  // Without bodies the snapshot index is used. A negative index is raised to 0, so an unknown body
  // shares its number with the first.
  const int index = std::max(GetBodyIndex(bodies_.empty() ? snapshotIndex_ : bodyIndex_, body), 0);
  const int code = mapPKEntityClassToInt(classOf(entity));

  // An exporter gets the three numbers joined as text: index 2, code 5 and number 17 give
  // "2-5-17". Others get them as separate fields.
  if (identifier.GetRepresentation() && identifier.GetRepresentation()->IsExporter())
    id =
        VORNPersistentIDSource{"Parasolid compounded ID", std::to_string(index) + '-' + std::to_string(code) +
                                                              '-' + std::to_string(number)};
  else
    id = VORNPersistentIDParasolid{index, code, number};
  return true;
}

VORNResult Ps_DocumentTag::GetNativeDocument(void*& native, VORNString& type) {
  if (type == importResultType) {
    SetImportResultHolder();
    native = importResult_.get();
    return {};
  }
  type = partRecordType;
  native = &nativeRecord_;
  if (nativeRecord_.parts) return VORNResult::Failure;  // handed out before, and not brought up to date
  // The list is a member because the record points into it; changing nativeParts_ later would
  // leave a host with a stale pointer.
  nativeParts_ = bodiesAndAssemblies();
  nativeRecord_ = {countOf(nativeParts_), nativeParts_.data()};
  return {};
}

VORNResult Ps_DocumentTag::SetNativeDocument(void* native, const VORNString& type) {
  if (!native) return VORNResult::InvalidIdentifier;
  if (type == importResultType && SetImportResultHolder()) {
    *importResult_ = *static_cast<const VORNQelPartImportResult*>(native);
    return {};
  }
  // The cast is made before the type is known, but the pointer is not followed unless the name
  // matches, as && tests that first. A negative count is taken as an empty list.
  if (const auto* record = static_cast<const VORNMILPartStruct*>(native);
      type == partRecordType && record->parts)
    return PopulateBRepData({record->parts, record->parts + std::max(record->count, 0)});
  if (const auto* part = static_cast<const VORNQelOutputPart*>(native);
      type == outputPartType && part->brepData) {
    SetMiscData(part->miscData);
    return PopulateBRepData(*part->brepData);
  }
  return VORNResult::InvalidIdentifier;
}

// The document gets copies, so the host's own parts are not entered in it. Each tag is copied by
// itself, so a part placed under two tags is copied for both. One that cannot be added is
// reported, and the rest go on.
VORNResult Ps_DocumentTag::PopulateBRepData(const VORNMILTags& tags) {
  for (int tag : tags) {
    int copy = 0;
    VORNMILTags bodies;
    entityCopy(tag, copy, bodies, false);
    if (!AddPart(copy))
      VORNLossEvent::Fire(VORNLossKind::Body,
                          "Part " + std::to_string(tag) + " of the host cannot be copied.");
  }
  if (!Ps_System::Instance.IsApplication()) VORNDocument::SetUnit(VORNUnit::Metre);
  return {};
}

// Returns the copies of the given entities in their order, and appends the bodies among all
// copies, nested ones included, to the second list. It is all or nothing: on a failure what was
// made is deleted, the result is empty and bodies is untouched.
VORNMILTags Ps_DocumentTag::copyTogether(const VORNMILTags& entities, VORNMILTags& bodies) {
  TreeCopy tree;
  VORNMILTags copies;
  try {
    for (int entity : entities) copies.push_back(tree.copyOf(entity));
    tree.finish();
  } catch (const Gk_Exception&) {
    ignore(VORNMILDeleteEntity(tree.made()), Dropped::Cleanup);
    return {};
  }
  // Done only after finish() has succeeded, so the caller does not get tags that the cleanup has
  // deleted.
  std::ranges::copy_if(tree.made(), std::back_inserter(bodies),
                       [](int made) { return classOf(made) == Ps_Class::Body; });
  return copies;
}

void Ps_DocumentTag::entityCopy(int entity, int& copy, VORNMILTags& copies, bool flatten) {
  // Zero means not asked for or not possible, and then the entity itself is copied with its
  // structure.
  const int flat = flatten ? askOr(VORNMILFlattenAssembly, entity) : 0;
  copy = elementAt(copyTogether({flat ? flat : entity}, copies), 0);
  // The flattened assembly was only a source for the copy and is deleted whether or not the copy
  // succeeded.
  if (flat) ignore(VORNMILDeleteEntity(flat), Dropped::Cleanup);
}

// ---- the result of a sub-process

void Ps_DocumentTag::SetImportResult(std::shared_ptr<VORNQelPartImportResult> result) {
  // A null result is ignored, so it cannot wipe out one that is already held.
  if (result) importResult_ = std::move(result);
}

bool Ps_DocumentTag::SetImportResultHolder() {
  if (!VORNHaloSystem::IsActivated()) return false;
  // Keeps an existing result, so repeated calls do not lose its data. The return value tells
  // whether the system is activated; if not, no holder is made.
  if (!importResult_) importResult_ = std::make_shared<VORNQelPartImportResult>();
  return true;
}

void Ps_DocumentTag::UpdateQelResultInfo() {
  // After this test importResult_ is set, which both calls below need when they dereference it.
  if (!SetImportResultHolder()) return;
  UpdateMappingDataFromRepLinker(*importResult_);
  UpdateResultEntityData(*importResult_);
}

void Ps_DocumentTag::UpdateMappingDataFromRepLinker(VORNQelPartImportResult& result) const {
  // Without a linker the mapping data stays as it is, and no warning is given.
  if (GetRepLinker()) result.InitializeMappingDataFromRepLinker(*GetRepLinker());
}

void Ps_DocumentTag::UpdateResultEntityData(VORNQelPartImportResult& result) {
  if (!Ps_OptionDoc::_pTopologicalEntityInspectorMode() ||
      result.InitializeTopologicalEntityData(*this).IsFailure())
    VORNWarningEvent::Fire("Unable to initialize topological entity data.");
}
