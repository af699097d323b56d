/*
 * Presents a reader document to the framework as a tree of components and definitions, with their
 * names, places, properties and overriding looks. DoPreProcess comes first: it wraps what is to be
 * exported in holder assemblies, whose instances become the roots, and collects an entity for the
 * instances below them that have looks of their own. The queries then take an identifier, go back
 * to the kernel by its tag and hand out new identifiers for the next step down. Component lists,
 * qualifiers, running numbers, property sets and saved files are kept by definition, so the
 * assemblies must not change once the walk has begun.
 */
#include "assembly/vorngenericassemblyexporter.h"

#include "attributes/ps_attribtransfer.h"
#include "document/entry_points.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using Exporter = VORNGenericAssemblyExporter;
using Definition = VORNGenericAssemblyComponentDefinition;
using Id = const VORNIdentifier&;

namespace {

// GetComponentDefinitionPath writes this name into its identifiers and pathOf looks for it, so
// both must use the same constant.
constexpr char pathClass[] = "VORNPSComponentDefinitionPath";

// The class name is checked before the object is read, because the other identifiers made here
// carry a kernel tag instead of an entity. Null makes the calling query fail.
const VORNComponentEntity* pathOf(Id id) {
  return id.GetClassName() == pathClass ? id.GetObject<VORNComponentEntity>() : nullptr;
}

// Null for anything but an instance.
Ps_InstanceTag instanceOf(Id id) {
  return Ps_InstanceTag(classOf(id.GetTag()) == Ps_Class::Instance ? id.GetTag() : 0);
}

}  // namespace

int VORNCreateParasolidAssemblyExporter(VORNDocument* document, VORNRepresentation** out) {
  return VORNCreateRepresentation<Exporter, Ps_DocumentTag>(document, out);
}

// A scale factor that is absent or zero leaves the document's unit as it is.
VORNResult Exporter::ProcessUserOptions() {
  Ps_OptionDoc::AddTopNodeForFreeParts.set(GetUserOption("AddTopNodeForFreeParts"));
  // The parts will be read in that unit, and so must their places be.
  if (const auto factor = GetUserOption("ExportScaleFactor").asDouble(); factor && document_)
    document_->SetUnitOfFactor(*factor);
  return {};
}

VORNResult Exporter::GetRequiredOptions(VORNOptions& options) {
  options.AddOption(VORNOptionName::DefaultUnitFactor, 1000.0);
  return {};
}

VORNResult Exporter::GetAttributeExporter(VORNAttributeExporter*& exporter) {
  exporter = &attributes_;
  return {};
}

// Exchange rules out parallel parts whatever the parts are; for the other systems the base class
// decides.
bool Exporter::CanPartsBeRunInParallel(const VORNIdentifiers& parts, VORNHaloSystem::SystemType system) {
  return system != VORNHaloSystem::SystemType::Exchange &&
         VORNDefaultAssemblyExporter::CanPartsBeRunInParallel(parts, system);
}

// ---- the roots

VORNResult Exporter::DoPreProcess() {
  // Existing roots end the call, since a second run would wrap the same assemblies in further
  // holders. If no root came out of the first run, a later call tries again.
  if (!roots_.empty() || !document_) return {};
  document_->PreProcess();
  document_->UpdatePs_OptionDocUnit();
  makeRoots();
  if (!roots_.empty()) paths_ = std::make_shared<VORNPSComponentDefinitionPathList>();
  for (Ps_InstanceTag root : roots_) paths_->AddRootInstance(root);
  return {};
}

// A component is an instance, so each root needs an assembly to hold it.
void Exporter::makeRoots() {
  // Gives each root a fresh holder and keeps the instance that `place` makes in it. A kernel
  // exception costs only that root: it is reported as a loss and the next one is still tried.
  const auto addRoot = [&](auto place) {
    try {
      roots_.push_back(place(Ps_AssemblyTag::create()));
    } catch (const Gk_Exception& error) {
      VORNLossEvent::Fire(VORNLossKind::Component,
                          std::string("A top assembly cannot be exported: ") + error.what());
    }
  };
  // A single assembly without free bodies needs no top node, even with the option on. Two
  // assemblies give one root with the option and two without it. Free bodies become part of the
  // roots only through the top node.
  if (Ps_OptionDoc::AddTopNodeForFreeParts() &&
      (document_->HasBRepData() || document_->GetNumberOfAssemblies() > 1))
    return addRoot([&](Ps_AssemblyTag holder) { return holder.place(makeTopNode()); });
  for (Ps_AssemblyTag assembly : document_->GetAssemblies())
    addRoot([&](Ps_AssemblyTag holder) { return placeNamed(assembly, holder); });
}

// The free bodies share one assembly, marked as a part definition, so that they hang under the top
// node beside the real assemblies as a single component.
Ps_AssemblyTag Exporter::makeTopNode() {
  const Ps_AssemblyTag top = Ps_AssemblyTag::create();
  if (document_->HasBRepData()) {
    const Ps_AssemblyTag freeParts = Ps_DocumentTag::CreateAssemblyFromBodies(document_->GetSolids());
    Ps_AttribTransfer::setAttPartDefinition(freeParts, "true");
    Ps_AttribTransfer::setAttLabel(freeParts, "FreeParts");
    Ps_AttribTransfer::setAttLabel(top.place(freeParts), "VORNFreeParts");
  }
  for (Ps_AssemblyTag assembly : document_->GetAssemblies()) placeNamed(assembly, top);
  return top;
}

// The assembly's name is copied to its new instance, because component names are asked of
// instances. An assembly without a name leaves the instance unlabelled.
Ps_InstanceTag Exporter::placeNamed(Ps_AssemblyTag assembly, Ps_AssemblyTag holder) {
  const Ps_InstanceTag instance = holder.place(assembly);
  VORNString name;
  attributes_.GetName({assembly, ""}, name);
  if (!name.empty()) Ps_AttribTransfer::setAttLabel(instance, name, Ps_AttribTransfer::LabelMode::Both);
  return instance;
}

// ---- structure

VORNResult Exporter::identifyInstance(Ps_InstanceTag instance, VORNIdentifier& out) {
  // A null instance leaves `out` untouched and gives no success. The callers rely on this for an
  // index out of range, for which elementAt yields a null instance.
  if (instance) out = {instance, VORNAssemblyTypeComponentInstance, this, "Ps_InstanceTag"};
  return VORNResult::Of(instance != 0);
}

// The framework asks for components one index at a time, so the list is fetched from the kernel
// once per definition. A body gets an empty list, which makes its component count 0 and not an
// error.
const Exporter::Instances& Exporter::componentsOfTag(int definition) {
  if (!components_.contains(definition))
    components_.insert(definition, classOf(definition) == Ps_Class::Assembly
                                       ? Ps_AssemblyTag(definition).GetComponents()
                                       : Instances());
  return components_[definition];
}

// Having no roots counts as a failure here, and `count` keeps the caller's value.
VORNResult Exporter::GetComponentsCount(int& count) {
  if (!roots_.empty()) count = countOf(roots_);
  return VORNResult::Of(!roots_.empty());
}

VORNResult Exporter::GetComponent(int index, VORNIdentifier& out) {
  return identifyInstance(elementAt(roots_, index), out);
}

VORNResult Exporter::GetComponentsCount(Id definition, int& count) {
  if (definition.IsValid()) count = countOf(componentsOfTag(definition.GetTag()));
  return VORNResult::Of(definition.IsValid());
}

VORNResult Exporter::GetComponent(Id definition, int index, VORNIdentifier& out) {
  return identifyInstance(elementAt(componentsOfTag(definition.GetTag()), index), out);
}

VORNResult Exporter::GetDefinition(Id instance, VORNIdentifier& out) {
  if (!instanceOf(instance)) return failed;
  out = {instanceOf(instance).getPart(), VORNAssemblyTypeComponentDefinition, this};
  return {};
}

// The node that gathers free parts is a kernel assembly but is reported as none, so that it is
// treated as one part and not walked into. For a null tag `isAssembly` keeps the caller's value.
VORNResult Exporter::IsSubAssembly(Id id, bool& isAssembly) {
  const Definition definition(id.GetTag());
  if (definition) isAssembly = definition.IsAssembly() && !definition.IsFreePartAssemblyNode();
  return VORNResult::Of(id.IsValid());
}

VORNResult Exporter::GetTransform(Id instance, VORNAssemblyComponentTransform& transform) {
  if (!instanceOf(instance)) return failed;
  // The scale apart is always 1, so that of a file's transform goes into the matrix.
  const VORNAssemblyComponentTransform own = instanceOf(instance).getMorph().toComponentTransform();
  // With a scale of 2, a matrix element of 0.5 becomes 1. The result is then built from the matrix
  // alone, so the scale is not applied a second time.
  VORNAssemblyComponentTransform::Matrix matrix = own.Get();
  for (double& element : matrix) element *= own.GetScale();
  transform = matrix;
  return {};
}

// ---- names, identifiers and storage

VORNResult Exporter::GetInstanceId(Id instance, VORNString& id) {
  instanceOf(instance).GetId(id);
  return VORNResult::Of(instance.IsValid());
}

VORNResult Exporter::GetInstanceName(Id instance, VORNString& name) {
  instanceOf(instance).GetName(name);
  return VORNResult::Of(instance.IsValid());
}

VORNResult Exporter::GetDefinitionName(Id id, VORNString& name) {
  return id.IsValid() ? Definition(id.GetTag()).GetName(name) : failed;
}
VORNResult Exporter::GetStoragePath(Id id, VORNString& path) {
  return id.IsValid() ? Definition(id.GetTag()).GetStoragePath(path) : failed;
}

VORNResult Exporter::GetDefinitionStorageName(Id id, bool asFile, VORNString& name, bool& isTemporary) {
  const Definition definition(id.GetTag());
  isTemporary = false;
  // Without a file the stored name is all there is, and a definition that has none is reported as
  // not supported.
  if (!asFile)
    return VORNResult::Of(definition.GetDefinitionStorageName(name).IsSuccess(), VORNResult::NotSupported);
  // The file is written at the first request and reused afterwards. It enters the map only once
  // the save has succeeded, so a failed save leaves no entry behind and the next request tries
  // again.
  if (!files_.contains(definition)) {
    auto file = std::make_unique<VORNTemporaryFile>("x_b");
    if (!ok(VORNMILSave({definition}, file->GetPath(), {}))) return VORNResult::NotSupported;
    files_.insert(definition, std::move(file));
  }
  name = files_[definition]->GetPath().string();
  isTemporary = true;
  return {};
}

// The result is the number of the entity's class, a hyphen and a second number. An instance uses
// its kernel identifier, a definition a running number.
VORNResult Exporter::GetPID(Id id, VORNString& pid) {
  const int tag = id.GetTag();
  const bool isInstance = id.GetType() == VORNAssemblyTypeComponentInstance;
  if ((!isInstance && id.GetType() != VORNAssemblyTypeComponentDefinition) || !isEntity(tag)) return failed;
  // Inserting does nothing for a definition that already has a number. The third definition asked
  // for gets 3 and keeps it, so these numbers depend on the order of the requests.
  if (!isInstance) ordinals_.insert(tag, countOf(ordinals_) + 1);
  const int number = isInstance ? askOr(VORNMILEntityGetIdentifier, tag) : ordinals_[tag];
  pid = std::to_string(mapPKEntityClassToInt(classOf(tag))) + '-' + std::to_string(number);
  return {};
}

// The first request builds the table for all roots at once. A definition that is not in it fails
// and leaves `qualifier` as it was.
VORNResult Exporter::GetPartDefinitionQualifier(Id definition, VORNString& qualifier) {
  if (qualifiers_.empty()) CreatePartQualifiers();
  qualifier = qualifiers_.valueOr(definition.GetTag(), qualifier);
  return VORNResult::Of(qualifiers_.contains(definition.GetTag()));
}

// `walked` is shared by all roots, so a sub-assembly placed under several of them is entered under
// the first one only.
void Exporter::CreatePartQualifiers() {
  VORNHashList<VORNIdentifier> walked;
  for (int index = 0; Id root : roots())
    CreatePartQualifiers(definitionOf(root), std::to_string(index++), walked);
}

// Goes down through sub-assemblies and gives qualifiers to the parts alone. If the second
// component of root 0 is a sub-assembly, the first part in it gets "0+1+0".
void Exporter::CreatePartQualifiers(Id definition, const std::string& prefix,
                                    VORNHashList<VORNIdentifier>& walked) {
  // Stops at a definition met before. Its parts have their qualifiers already, and walking it
  // again could only offer later ones.
  if (!walked.insert(definition)) return;
  for (int index = 0; Id component : componentsOf(definition)) {
    const VORNIdentifier placed = definitionOf(component);
    // The index advances for sub-assemblies too, so it matches the index that GetComponent takes.
    const std::string qualifier = prefix + '+' + std::to_string(index++);
    if (bool isAssembly = false; IsSubAssembly(placed, isAssembly).IsSuccess() && isAssembly)
      CreatePartQualifiers(placed, qualifier, walked);
    else
      qualifiers_.insert(placed.GetTag(), qualifier);
  }
}

// The target must be a Ps_DocumentTag, as the part is handed over by its kernel tag and not
// through a file.
VORNResult Exporter::LoadDefinitionDocument(Id definition, VORNDocumentHandle& document) {
  auto* target = dynamic_cast<Ps_DocumentTag*>(document.get());
  if (!definition.IsValid() || !target) return failed;
  // The part's document takes over this document's unit, so that the part's geometry and the
  // places of its instances are on one scale.
  if (VORNUnit unit{}; document_ && document_->GetUnit(unit).IsSuccess()) target->SetUnit(unit);
  target->SetNativeDocumentCaptive(false);
  target->AddPart(definition.GetTag());
  if (document_) document_->restoreLayerTables();  // the part's layers may be the whole file's
  return target->DoLoad();
}

// ---- user properties

VORNResult Exporter::GetTopAssemblyLevelUdas(Definition definition, VORNPropertyContainers& sets) const {
  // The document's own property sets belong to its root assembly alone; any other definition fails
  // here.
  if (!document_ || document_->GetRootAssembly() != definition) return failed;
  for (int i = 0, count = document_->GetNumberOfUDASets(); i < count; ++i)
    sets.push_back(document_->GetUDASetAt(i));
  return VORNResult::Of(!sets.empty());
}

// Looks first at the sets of the document and then at those kept for the definition. A list that
// is not empty on entry is returned unchanged, so callers pass an empty one.
VORNResult Exporter::GetUserProperties(Id id, VORNPropertyContainers& sets) {
  if (!id.IsValid() || id.GetType() != VORNAssemblyTypeComponentDefinition) return failed;
  const Definition definition(id.GetTag());
  if (sets.empty()) GetTopAssemblyLevelUdas(definition, sets);
  if (sets.empty()) {
    // Identifiers point to the containers, which must therefore stay.
    VORNPropertyContainers& kept = userProperties_[definition];
    // Fetched only while nothing is kept, so handles given out earlier go on pointing to the same
    // containers. A definition without sets is asked again at each call.
    if (kept.empty()) definition.GetSubAssemblyUdaSets(kept);
    sets = kept;
  }
  return VORNResult::Of(!sets.empty());
}

VORNResult Exporter::GetNumberOfUserProperties(Id definition, int& count) {
  VORNPropertyContainers sets;
  const VORNResult result = GetUserProperties(definition, sets);
  count = countOf(sets);
  return result;
}

// Collects the whole list for each index. The result of GetUserProperties can be ignored, because
// a failure leaves the list empty and then no index is found.
VORNResult Exporter::GetUserPropertiesAt(Id definition, int index, VORNPropertyContainerHandle& set) {
  VORNPropertyContainers sets;
  GetUserProperties(definition, sets);
  if (!elementAt(sets, index)) return failed;
  set = sets[index];
  return {};
}

// ---- what single occurrences override

VORNResult Exporter::GetComponentDefinitionPathCount(int& count) {
  // There is no list when DoPreProcess has made no root; that is a failure, unlike a list with no
  // entries, which gives 0.
  if (paths_) count = paths_->GetPathCount();
  return VORNResult::Of(paths_ != nullptr);
}

VORNResult Exporter::GetComponentDefinitionPath(int index, VORNIdentifier& out) {
  const VORNComponentEntityHandle path = paths_ ? paths_->GetPath(index) : nullptr;
  // The identifier holds a bare pointer, which stays valid because `paths_` owns the entity.
  if (path) out = {path.get(), VORNAssemblyTypeComponentDefinitionPath, this, pathClass};
  return VORNResult::Of(path != nullptr);
}

VORNResult Exporter::GetOwnerComponentDefinition(Id path, VORNIdentifier& out) {
  if (!pathOf(path)) return failed;
  out = {pathOf(path)->ownerDefinition, VORNAssemblyTypeComponentDefinition, this, "Ps_AssemblyTag"};
  return {};
}

// Root entries have length 0, the entries below them length 1.
VORNResult Exporter::GetLength(Id path, int& length) {
  if (!pathOf(path)) return failed;
  length = countOf(pathOf(path)->instancePath);
  return {};
}

// An index past the end yields 0, hence a null instance and a failure from identifyInstance.
VORNResult Exporter::GetComponentInstance(Id path, int index, VORNIdentifier& out) {
  if (!pathOf(path)) return failed;
  return identifyInstance(Ps_InstanceTag(static_cast<int>(elementAt(pathOf(path)->instancePath, index))),
                          out);
}

// The looks of a root instance are recorded against its own definition with an empty path, since
// no definition that is exported places it.
void VORNPSComponentDefinitionPathList::AddRootInstance(Ps_InstanceTag instance) {
  MakeComponentEntity(instance.getPart(), instance, {});
  AddComponents(instance.getPart());
}

// Each entry is relative to the definition that directly holds the instance, not to the root. A
// definition that gives entries is walked at every placement: placed twice with one coloured
// component, it adds two entries.
void VORNPSComponentDefinitionPathList::AddComponents(int definition) {
  if (classOf(definition) != Ps_Class::Assembly || barren_.contains(definition)) return;
  const std::size_t before = paths_.size();
  for (Ps_InstanceTag component : Definition(definition).GetComponents()) {
    MakeComponentEntity(definition, component, {component});
    AddComponents(component.getPart());
  }
  // An unchanged size means that neither this definition nor anything below it gave an entry, so
  // later placements can skip the whole branch. Without this, plain sub-assemblies would be walked
  // again at each use.
  if (paths_.size() == before) barren_.insert(definition);
}

void VORNPSComponentDefinitionPathList::MakeComponentEntity(int owner, Ps_InstanceTag instance,
                                                            std::vector<std::intptr_t> path) {
  // An instance without looks of its own yields null and adds nothing.
  const VORNComponentEntityHandle entity = MakeEntityFromAttributes(instance);
  if (!entity) return;
  entity->ownerDefinition = owner;
  entity->instancePath = std::move(path);
  paths_.push_back(entity);
}

// The entity is created at the first look that differs from the default, so null means that the
// instance overrides nothing.
VORNComponentEntityHandle VORNPSComponentDefinitionPathList::MakeEntityFromAttributes(
    Ps_InstanceTag instance) {
  VORNComponentEntityHandle entity;
  VORNRGBColor colour;
  // Translucency is stored as its opposite, alpha: 0.25 becomes 0.75. It changes the colour before
  // the comparison, so translucency without a colour can be enough to make an entity.
  Ps_AttribTransfer::GetColor(instance, colour);
  if (double translucency = 0; Ps_AttribTransfer::GetTranslucency(instance, translucency))
    colour.alpha = 1 - translucency;
  if (colour != VORNRGBColor()) EnsureEntity(entity).colour = colour;

  // Starts as true, so an instance with no word on visibility counts as shown.
  bool shown = true;
  VORNGenericAttributeExporter().GetShow({instance, ""}, shown);
  if (!shown) EnsureEntity(entity).visible = false;
  return entity;
}

// Lets colour and visibility share one entity, whichever of them comes first.
VORNComponentEntity& VORNPSComponentDefinitionPathList::EnsureEntity(VORNComponentEntityHandle& entity) {
  if (!entity) entity = std::make_shared<VORNComponentEntity>();
  return *entity;
}
