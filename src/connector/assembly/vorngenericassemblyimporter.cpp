/*
 * Builds kernel assemblies in the target document from the component tree of a source exporter.
 * For each root it first converts the parts not yet known, then goes down the definitions and
 * places their contents in one document per definition, and finally hands the root's content to
 * the target. `documents_` links these steps: it holds what every definition became, with null for
 * one without content, so a definition is converted once however often it is placed. The structure
 * mode decides whether a definition's bodies are placed singly or through one assembly that stands
 * for it. Options must be processed before the run, and clean-up follows it.
 */
#include "assembly/vorngenericassemblyimporter.h"

#include <utility>

#include "attributes/ps_attribtransfer.h"
#include "document/entry_points.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using Importer = VORNGenericAssemblyImporter;
using Id = const VORNIdentifier&;

namespace {

// The old option is still read when the new one is not set, and is also passed on to the source
// exporter.
constexpr char structureOption[] = "PreserveAssemblyStructure",
               oldStructureOption[] = "AddMultBodiesInSamePart";

// The option is an integer cast without a range check. An unknown value above Never takes the
// preserving path, where IsPreserveAsmStructure then answers false.
Ps_StructureMode structureMode() {
  return static_cast<Ps_StructureMode>(Ps_OptionDoc::_preserveAssemblyStructure());
}

// One source connector marks the names of its multi-body parts.
VORNString withoutMultiBodyMark(const VORNString& name, const VORNString& ending, bool& marked) {
  // "Block_MultiBodies" with an empty ending becomes "Block", and "Block_MultiBodies.prt" with
  // ".prt" becomes "Block.prt". A name that starts with the mark is left alone, as nothing would
  // remain of it. `marked` is only ever raised, so one flag can serve several calls.
  const int at = Ps_OptionDoc::HealBodyPostProcessMelo() ? name.lastIndexOf("_MultiBodies" + ending) : -1;
  marked |= at > 0;
  return at > 0 ? name.left(at) + ending : name;
}

// Without its folders and its last extension. It is only ever stored, never opened.
VORNString stemOf(const VORNString& path) {
  // Both separators count on every platform, because the path may come from another one:
  // "jobs\wheel.v2.prt" gives "wheel.v2". A name such as ".prt" has nothing before its dot and
  // stays whole.
  const VORNString name = path.from(std::max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  return name.lastIndexOf(".") > 0 ? name.left(name.lastIndexOf(".")) : name;
}

// Bodies of our own connector are copied, and then taken as metres whatever the source's unit.
double scaleOfParts(Ps_DocumentTag& target, VORNDocument* source) {
  // Sources of another type take the scale that the import context applies, so that places and
  // geometry agree.
  if (VORNDocumentUtils::GetXType(source) != target.GetXType())
    return Gk_ImportContext(&target, source).getMorph().scaleFactor();
  VORNUnit unit = VORNUnit::Metre;
  target.GetUnit(unit);
  return VORNUnitValue::GetScalingFactor(VORNUnit::Metre, unit);
}

// Bodies receive the name only; kind and file are written on assemblies. Empty texts are not
// written, so they do not replace a label that is there.
void labelDefinition(int part, const VORNString& name, Ps_ComponentKind kind, const VORNString& file) {
  if (!name.empty()) Ps_AttribTransfer::setAttLabel(part, name);
  if (classOf(part) != Ps_Class::Assembly) return;
  Ps_AttribTransfer::SetAttCompDef(part, static_cast<int>(kind));
  if (!file.empty()) Ps_AttribTransfer::SetAttCompDefStorageName(part, file);
}

}  // namespace

int VORNCreateParasolidAssemblyImporter(VORNDocument* document, VORNRepresentation** out) {
  return VORNCreateRepresentation<Importer, Ps_DocumentTag>(document, out);
}

// ---- options

VORNResult Importer::ProcessUserOptions() {
  if (!document_) return VORNResult::NoDocument;
  document_->ProcessCommonWriterOptions();
  // This has to be done before DoImport, which derives the scale of the places from the document's
  // unit.
  document_->ProcessScaleOptions();  // the parts will be in that unit, and so must their places be
  Ps_OptionDoc::_translateAssemblyFeatures.set(GetUserOption("TranslateAssemblyFeatures"));
  Ps_OptionDoc::_preserveAssemblyStructure.set(GetUserOption(structureOption));
  // The current options have been taken by now, so NotFound refers to the old option alone.
  if (!document_->IsUserOptionSet(oldStructureOption)) return VORNResult::NotFound;

  VORNWarningEvent::Fire(
      "AddMultBodiesInSamePart going to be deprecated. Instead use PreserveAssemblyStructure option.");
  // The new option wins when both are set; the value stored above stays in force.
  if (document_->IsUserOptionSet(structureOption)) {
    VORNWarningEvent::Fire(
        "PreserveAssemblyStructure option is used. Hence, AddMultBodiesInSamePart will not be used in "
        "current translation.");
    return {};
  }
  // A value that cannot be read as true or false fails and leaves the mode as it was set above.
  const std::optional<bool> together = GetUserOption(oldStructureOption).asBool();
  if (!together) return VORNResult::Failure;
  VORNWarningEvent::Fire(
      *together ? "AddMultBodiesInSamePart=true option must be replaced by PreserveAssemblyStructure"
                : "AddMultBodiesInSamePart=false option must be replaced by PreserveAssemblyStructure = 0");
  // Replaces the mode stored above: true becomes MultiBodyParts and false becomes Never.
  Ps_OptionDoc::_preserveAssemblyStructure.set(
      static_cast<int>(*together ? Ps_StructureMode::MultiBodyParts : Ps_StructureMode::Never));
  return {};
}

// Tells the source about the structure mode before it is read. With Never the exporter's options
// are left alone.
VORNResult Importer::SetExporterOptions(VORNExportRepresentation* exporter) {
  if (!exporter) return VORNResult::Failure;
  Ps_OptionDoc::_preserveAssemblyStructure.set(GetUserOption(structureOption));
  if (structureMode() > Ps_StructureMode::Never) {
    exporter->SetOption(oldStructureOption, false);
    exporter->SetOption("IsGenericSourceType", true);
  }
  return {};
}

// ---- the run

VORNResult Importer::DoImport(VORNExportRepresentation* exporter) {
  // An exporter that does not deal in assemblies gives null here and ends the run as a failure.
  source_ = dynamic_cast<VORNAssemblyExporter*>(exporter);
  if (!source_ || !document_) return VORNResult::Failure;
  // The unit is brought up to date before the scale is worked out; every placement below uses that
  // scale.
  document_->UpdatePs_OptionDocUnit();
  unitScale_ = scaleOfParts(*document_, source_->GetDocument());
  const VORNIdentifiers roots = source_->roots();
  if (roots.empty()) return VORNResult::NothingToDo;

  // Remembered to tell a partial result from a failed one: a failure with 10 entries before and 12
  // after is Partial, with 10 after it stays a failure.
  const std::size_t partsBefore = document_->bodiesAndAssemblies().size();
  const VORNStage stage("AssemblyRoot", countOf(roots), 1.0, false);
  VORNResult result;
  // A root that fails does not stop the ones after it; its result is merged in.
  for (int done = 0; Id root : roots) {
    result &= importRoot(root);
    VORNStartTranslateEntityEvent::Fire("AssemblyRoot", "Assembly", ++done);
  }
  for (Ps_AssemblyTag dummy : GetDummyAssemblies()) document_->AppendDummyAssembly(dummy);
  return result.IsFailure() && document_->bodiesAndAssemblies().size() > partsBefore ? VORNResult::Partial
                                                                                     : result;
}

// Parts come before structure: ImportComponentDefinition converts no part itself, it only looks
// them up in `documents_`.
VORNResult Importer::importRoot(Id root) {
  Component component = describe(root);
  rootDefinition_ = component.definition;
  GetAllPartDefinitions(rootDefinition_);
  VORNResult result = ImportParts();
  // Any outcome short of failure is reset, so that having no parts left to convert does not show
  // in the root's result.
  if (!result.IsFailure()) result = {};
  result &= ImportComponentDefinition(rootDefinition_, component.document);
  if (!component.document) return result;

  // A root is taken as it is, unless it stands somewhere of its own or is there twice.
  Document content = component.document;
  // The insertion stands first so that it happens for every root. A definition that is a root
  // twice at the origin is adopted directly the first time; the second time it is placed in a new
  // document, as the same assemblies cannot be added twice. A moved root is also placed in a new
  // document, which gives its transform an instance to sit on.
  if (!adopted_.insert(rootDefinition_) || !component.transform.IsIdentityTransform())
    AddAssemblyComponentWithPreserveAsmStructure(component, *(content = makeDocument()));
  adopt(*content, {.name = component.looks.name, .hidden = IsHiddenRoot(root)});
  return result;
}

// The assemblies of a root stand in no other, so they carry what its instance had.
void Importer::adopt(const Ps_DocumentTag& root, const Ps_InstanceLooks& looks) {
  for (Ps_AssemblyTag assembly : root.GetAssemblies()) {
    looks.applyTo(assembly);
    document_->appendAssembly(assembly);
  }
  // The body that carries file-level data is no geometry of the model, so it is kept out of the
  // bodies and handed over separately below.
  for (Ps_BodyTag body : root.GetSolids())
    if (body != root.GetDummyBodyForFileLevelData()) document_->AddBody(body);
  document_->SetDummyBodyForFileLevelData(&root);
}

VORNResult Importer::DoPostProcess() {
  if (!document_) return VORNResult::Failure;
  UpdateConversionSummary();
  // The documents are kept until here because a later root may use a definition that an earlier
  // one brought in.
  CleanDefinitionDocumentMap();
  return {};
}

void Importer::UpdateConversionSummary() {
  const Ps_Assemblies all = document_->GetAssemblies();
  if (!all.empty())
    GetSummary().AddItem("Assemblies",
                         static_cast<int>(std::ranges::count(all, Ps_Class::Assembly, classOf)));
}

// ---- parts

void Importer::GetAllPartDefinitions(Id definition) {
  // Parts known from an earlier root are skipped, including those that failed, so they are neither
  // converted nor reported again.
  for (Id part : source_->uniquePartsOf(definition))
    if (!documents_.contains(part) && IsPartToBeImported(part)) pendingParts_.push_back(part);
}

VORNResult Importer::ImportParts() {
  if (pendingParts_.empty()) return VORNResult::NothingToDo;
  const VORNStage stage("AssemblyRootPart", countOf(pendingParts_), 1.0, false);
  VORNResult result;
  // The list is emptied before the loop starts, so the next root begins with its own parts only.
  for (int done = 0; Id part : std::exchange(pendingParts_, {})) {
    Document document;
    const VORNResult imported = ImportPart(part, document);
    // A failed part is reported by name and the others go on.
    if (imported.IsFailure()) {
      bool multiBody = false;
      VORNLossEvent::Fire(VORNLossKind::Component,
                          "The part \"" + GetDefinitionNameAndFixMultiBodyString(part, multiBody).utf8() +
                              "\" cannot be converted: " + imported.GetMessage());
      // A part whose file is missing counts as imported, without content.
      if (imported != VORNResult::CannotOpen) result &= imported;
      // Null is recorded for the part below. It then counts as known but empty, and its instances
      // are left out.
      document = nullptr;
    }
    AddDefinitionDocument(part, document);
    VORNStartTranslateEntityEvent::Fire("AssemblyRootPart", "Assembly", ++done);
  }
  return result;
}

// Converts one part through a source document that is loaded on demand. Once the start event has
// been sent every path reaches the end event, so the two stay paired.
VORNResult Importer::ImportPart(Id definition, Document& out) {
  if (!source_) return VORNResult::Failure;
  const VORNStage stage("VORNStackedTranslationStage", 1, 1.0, false);
  VORNString sourceType = "UNKNOWN", targetType;
  source_->GetDefinitionDocumentType(definition, sourceType);
  document_->GetType(targetType);
  VORNStartTranslationTaskEvent::Fire(VORNStringAsciiCharUtil(sourceType), targetType.utf8());

  VORNDocumentHandle source, target;
  VORNResult result = ConvertDefinition(
      [&](VORNDocumentHandle& empty) { return source_->LoadDefinitionDocument(definition, empty); }, source,
      target);
  out = std::static_pointer_cast<Ps_DocumentTag>(target);
  // Whatever was loaded is given back, also after a failed conversion; without a source document
  // there is nothing to release.
  if (source) result &= source_->ReleaseDefinitionDocument(definition, source);
  VORNEndTranslationTaskEvent::Fire(result);
  return result;
}

// ---- definitions

bool Importer::AddDefinitionDocument(Id definition, const Document& document) {
  // The first document for a definition wins; a second is refused and does not get the name
  // either.
  if (!documents_.insert(definition, document)) return false;
  if (document) FixMultiBodyString(definition, *document);
  return true;
}

// Only the name matters here, so the flag is dropped.
void Importer::FixMultiBodyString(Id definition, Ps_DocumentTag& document) const {
  bool multiBody = false;
  document.SetDefinitionName(GetDefinitionNameAndFixMultiBodyString(definition, multiBody));
}

VORNString Importer::GetDefinitionNameAndFixMultiBodyString(Id definition, bool& multiBody) const {
  VORNString name;
  source_->GetDefinitionName(definition, name);
  return withoutMultiBodyMark(name, "", multiBody);
}

VORNString Importer::GetDefinitionStorageNameAndFixMultiBodyString(Id definition, bool& multiBody) const {
  VORNString name;
  bool temporary = false;
  // False asks for the stored name alone, so the source has no file to write.
  source_->GetDefinitionStorageName(definition, false, name, temporary);
  return withoutMultiBodyMark(name, ".prt", multiBody);
}

Importer::Document Importer::makeDocument() const {
  const auto document = std::static_pointer_cast<Ps_DocumentTag>(
      VORNConverter::CreateDetachedDocument(Ps_DocumentTag::library));
  VORNAssert(document != nullptr);
  return document;
}

// `document` stays null for a definition with nothing in it.
VORNResult Importer::ImportComponentDefinition(Id definition, Document& document) {
  document = GetDefinitionDocument(definition);
  // A null document can mean either unknown or known to be empty; only this test tells them apart.
  // It also ends the work for a definition placed before.
  if (documents_.contains(definition)) return {};
  bool isAssembly = false;
  VORNResult result = source_->IsSubAssembly(definition, isAssembly);
  // The count itself is not used. The call is made for its result, which shows whether the
  // components can be read at all.
  if (int count = 0; isAssembly) result &= source_->GetComponentsCount(definition, count);
  if (result.IsFailure())
    VORNLossEvent::Fire(VORNLossKind::Component, "The definition of a component cannot be read.");
  // A part that gets this far was not taken up for import, so it stays without content.
  if (!isAssembly) return result;

  // Goes down the tree by way of importComponent, which creates `document` at the first component
  // that has content.
  for (Id instance : source_->componentsOf(definition)) result &= importComponent(instance, document);
  if (document) {
    if (IsRootDefinition(definition)) document->SetDummyBodyForFileLevelData(document_);
    colourAssembly(definition, document->GetRootAssembly());
    ImportCutFeatureOf(definition, *document);
    if (Ps_OptionDoc::TransferAttribute()) ImportNotes(definition, *document);
  }
  // Recorded last, when all components are in, and also when null, so that an empty assembly is
  // not walked again at its next placement.
  AddDefinitionDocument(definition, document);
  return result;
}

// Without attribute transfer, or with a colour that is not fully known, the assembly keeps its
// default look.
void Importer::colourAssembly(Id definition, Ps_AssemblyTag assembly) const {
  VORNAttributeExporter* attributes = Ps_OptionDoc::TransferAttribute() ? source_->attributes() : nullptr;
  if (VORNRGBColor colour; attributes && attributes->GetColor(definition, colour).IsCompleteSuccess())
    Ps_InstanceLooks{.colour = colour}.applyTo(assembly);
}

// Gathers everything about an instance except its content; `document` is filled in later by the
// caller.
Importer::Component Importer::describe(Id instance) const {
  Component component{source_->definitionOf(instance)};
  source_->GetInstanceName(instance, component.looks.name);
  source_->GetInstancePName(instance, component.looks.pname);
  GetInstanceTransform(instance, component.transform);
  // Hiding is part of the model rather than of its looks, so it is kept even without attributes.
  if (bool visible = true; GetInstanceVisibility(instance, visible).IsSuccess())
    component.looks.hidden = !visible;
  // Layer and colour keep their defaults from here on if attributes are not transferred.
  if (!Ps_OptionDoc::TransferAttribute()) return component;
  GetInstanceLayer(instance, component.looks.layer);
  if (VORNRGBColor colour; GetInstanceColor(instance, colour).IsCompleteSuccess())
    component.looks.colour = colour;
  return component;
}

// Imports the definition first and then places its content in the parent's document.
VORNResult Importer::importComponent(Id instance, Document& parent) {
  Component component = describe(instance);
  const VORNResult result = ImportComponentDefinition(component.definition, component.document);
  // A component without content is not placed, and does not cause a parent document to be made. A
  // branch with nothing in it thus leaves no empty assembly.
  if (!component.document) return result;
  if (!parent) parent = makeDocument();
  // One source instance may become several kernel instances. All of them are recorded under it,
  // and the notes and properties below go to the same list.
  const VORNMILTags made = instances_[instance] =
      structureMode() > Ps_StructureMode::Never
          ? AddAssemblyComponentWithPreserveAsmStructure(component, *parent)
          : parent->AddAssemblyComponent(component.document.get(), component.transform, component.looks,
                                         unitScale_);
  if (Ps_OptionDoc::TransferAttribute()) {
    ImportInstanceNotes(instance, made);
    ImportInstancePipingProperties(instance, made);
    ImportInstanceMultiDisciplineProperties(instance, made);
  }
  return result;
}

// ---- placing

bool Importer::IsPreserveAsmStructure(int bodies, int assemblies) {
  // With MultiBodyParts, three bodies and no assembly qualify, while one body, or three bodies
  // beside an assembly, do not. With SeveralParts, one body and one assembly are enough. Never and
  // unknown values end in the default.
  switch (structureMode()) {
    case Ps_StructureMode::Always: return true;
    case Ps_StructureMode::MultiBodyParts: return bodies > 1 && assemblies == 0;
    case Ps_StructureMode::SeveralParts: return bodies + assemblies > 1;
    default: return false;
  }
}

VORNMILTags Importer::AddAssemblyComponentWithPreserveAsmStructure(const Component& component,
                                                                   Ps_DocumentTag& parent) {
  return IsPreserveAsmStructure(component.document->GetNumberOfSolids(),
                                component.document->GetNumberOfAssemblies())
             ? AddAssemblyComponentWithPAS_1(component, parent)
             : AddAssemblyComponentWithPAS_0(component, parent);
}

VORNMILTags Importer::AddAssemblyComponentWithPAS_0(const Component& component,
                                                    Ps_DocumentTag& parent) const {
  // Places the bodies and assemblies one by one: a part of three bodies becomes three instances in
  // the parent, each with the component's transform and looks.
  return Ps_Placement(component.transform, unitScale_)
      .placeAll(component.document->bodiesAndAssemblies(), parent.MakeRootAssembly(), component.looks);
}

// Places the content as a single instance of an assembly made for the definition, so its bodies
// stay together.
VORNMILTags Importer::AddAssemblyComponentWithPAS_1(const Component& component, Ps_DocumentTag& parent) {
  const Ps_AssemblyTag root = parent.MakeRootAssembly();
  if (component.document->bodiesAndAssemblies().empty()) return {};
  // Made at the first placement and shared by the later ones, so a part used ten times has one
  // such assembly and ten instances.
  if (!GetDummyAsmfromMap(component.definition))
    AddDummyAsmToMap(component.definition, makeDummyAssembly(component));
  const Ps_InstanceTag instance =
      Ps_Placement(component.transform, unitScale_).place(GetDummyAsmfromMap(component.definition), root);
  // A placement that failed returns an empty list, so no looks, notes or properties are applied to
  // it.
  if (!instance) return {};
  component.looks.applyTo(instance);
  return {instance};
}

// The assembly that stands for a definition. Its instances have the layer of its first use.
Ps_AssemblyTag Importer::makeDummyAssembly(const Component& component) const {
  // Both calls below raise the same flag, so a mark in either the file name or the definition's
  // name is enough.
  bool multiBody = false;
  const VORNString file =
      stemOf(GetDefinitionStorageNameAndFixMultiBodyString(component.definition, multiBody));
  const VORNString name = GetDefinitionNameAndFixMultiBodyString(component.definition, multiBody);
  const VORNMILTags parts = component.document->bodiesAndAssemblies();
  // The members get the name, kind and file as well as the assembly, so each of them can be traced
  // to the part it came from.
  if (multiBody)
    for (int part : parts) labelDefinition(part, name, Ps_ComponentKind::MultiBodyMember, file);

  const Ps_AssemblyTag dummy = Ps_AssemblyTag::create();
  // The component's transform and scale are left out here, because they go on the instance of this
  // assembly; used in both places they would count twice.
  Ps_Placement().placeAll(parts, dummy, {.layer = component.looks.layer});
  if (component.document->GetNumberOfAssemblies()) colourAssembly(component.definition, dummy);
  // Content made up of bodies alone is recorded as a Part, although the kernel holds it as an
  // assembly. That record keeps a multi-body part distinct from a true assembly.
  labelDefinition(
      dummy, name,
      component.document->GetNumberOfAssemblies() ? Ps_ComponentKind::Assembly : Ps_ComponentKind::Part,
      file);
  return dummy;
}

// Holds one assembly per definition, not one per placement.
Ps_Assemblies Importer::GetDummyAssemblies() const {
  Ps_Assemblies all;
  for (const auto& [definition, dummy] : dummies_) all.push_back(dummy);
  return all;
}
