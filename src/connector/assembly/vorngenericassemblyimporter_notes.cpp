// Notes, properties and cut features of the source's definitions and components.
#include "assembly/vorngenericassemblyimporter.h"
#include "attributes/ps_attribtransfer.h"
#include "attributes/vorngenericmfgattributetransfer.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using Importer = VORNGenericAssemblyImporter;
using Attributes = VORNAttributeExporter;
using Id = const VORNIdentifier&;

namespace {

// Reads the count first and then each entry by index, through whichever pair of getters is passed
// in, so user, piping and multi-discipline properties share one loop. A null exporter gives an
// empty list, not an error.
std::vector<VORNProperty> propertiesOf(Attributes* attributes, Id owner,
                                       VORNResult (Attributes::*getCount)(Id, int&),
                                       VORNResult (Attributes::*getAt)(Id, int, VORNProperty&)) {
  int count = 0;
  if (attributes) (attributes->*getCount)(owner, count);
  // The clamp matters because a count of -1 would turn into a huge size here. Entries start as
  // Unknown, so one that its getter leaves unfilled has a defined type.
  std::vector<VORNProperty> properties(std::max(count, 0), {.type = VORNPropertyType::Unknown});
  for (int i = 0; i < count; ++i) (attributes->*getAt)(owner, i, properties[i]);
  return properties;
}

// Calls `visit(set, its properties)` for each of the owner's sets of user properties that is not empty.
template <class Visit>
VORNResult forEachPropertySet(Attributes* attributes, Id owner, Visit visit) {
  // Only a source without attributes fails. An owner that has no sets still counts as success.
  if (!attributes) return VORNResult::Failure;
  int count = 0;
  attributes->GetNumberOfUserProperties(owner, count);
  for (int i = 0; i < count; ++i) {
    VORNIdentifier set;
    attributes->GetIthUserProperties(i, owner, set);
    const auto properties =
        propertiesOf(attributes, set, &Attributes::GetNumberOfUserProperty, &Attributes::GetUserPropertyAt);
    if (!properties.empty()) visit(set, properties);
  }
  return {};
}

// Takes its own copy, so the caller's note keeps its text. For a Boolean, "True" and "yes" become
// "YES" and other text, "1" included, becomes "NO". Other types pass through unchanged.
VORNProperty withYesOrNo(VORNProperty note) {
  if (note.type == VORNPropertyType::Boolean)
    note.value = note.value.equalsIgnoreCase("true") || note.value.equalsIgnoreCase("YES") ? "YES" : "NO";
  return note;
}

}  // namespace

// ---- notes and properties

void Importer::PopulateNotes(VORNProperty note, int entity) {
  // A decimal comma becomes a point, "12,5" giving "12.5". It is done before either write, so both
  // attributes hold the same text.
  if (note.type == VORNPropertyType::Real) note.value = note.value.replaced(u',', u'.');
  VORNGenericAttNote().Set(entity, withYesOrNo(note));
  PopulateInsNotes(note, entity);
}

// Writes the second attribute alone. It is called from PopulateNotes for groups, and directly for
// notes that sit on an instance.
void Importer::PopulateInsNotes(const VORNProperty& note, int entity) {
  VORNGenericAttNote2().Set(entity, withYesOrNo(note));
}

// An instance has no such flag of its own, so the answer comes from the body that it places.
bool Importer::IsInstanceOfMIFileLevelDataBody(int instance) {
  return Ps_BodyTag(askOr(VORNMILInstanceGetData, instance).part).isFileLevelDataBody();
}

// Each non-empty set of properties becomes one group of the document, with all its notes on that
// group. The check at the start keeps a document that is visited again from getting its groups
// twice.
VORNResult Importer::ImportNotes(Id definition, Ps_DocumentTag& document) const {
  if (document.AlreadyNotesImported()) return {};
  return forEachPropertySet(
      source_->attributes(), definition, [&](Id set, const std::vector<VORNProperty>& notes) {
        int group = 0;
        document.CreateGroupUnderFileLevelDataBody(group, VORNGenericGroupType::Notes);
        for (const VORNProperty& note : notes) PopulateNotes(note, group);
        VORNString name;
        // The set's own name counts only on complete success and when it is not empty. Otherwise
        // the definition's name is used, and if that cannot be had either, the group stays
        // unnamed.
        const bool named = source_->attributes()->GetName(set, name).IsCompleteSuccess() && !name.empty();
        if (named || source_->GetDefinitionName(definition, name).IsSuccess())
          VORNGenericAttUnicodeName::Set(group, name);
      });
}

VORNResult Importer::ImportInstanceNotes(Id component, const VORNMILTags& instances) const {
  return forEachPropertySet(source_->attributes(), component,
                            [&](Id, const std::vector<VORNProperty>& notes) {
                              // Notes go straight onto the instances without a group. Instances of
                              // the file-level data body are passed over.
                              for (const VORNProperty& note : notes)
                                for (int instance : instances)
                                  if (!IsInstanceOfMIFileLevelDataBody(instance))
                                    PopulateInsNotes(note, instance);
                            });
}

// One group for each property and instance.
void Importer::addPropertyGroups(const std::vector<VORNProperty>& properties, const VORNMILTags& instances,
                                 VORNGenericGroupType type) {
  // Three properties on two instances make six groups, because a group is created inside the inner
  // loop.
  for (const VORNProperty& property : properties)
    for (int instance : instances)
      if (!IsInstanceOfMIFileLevelDataBody(instance))
        PopulateNotes(property, Ps_AttGroupType::createGroup(instance, type));
}

// Unlike ImportInstanceNotes, this succeeds when the source has no attributes, since propertiesOf
// then answers an empty list.
VORNResult Importer::ImportInstancePipingProperties(Id component, const VORNMILTags& instances) const {
  addPropertyGroups(propertiesOf(source_->attributes(), component, &Attributes::GetNumberOfPipingProperty,
                                 &Attributes::GetPipingPropertyAt),
                    instances, VORNGenericGroupType::PipingProperties);
  return {};
}

VORNResult Importer::ImportInstanceMultiDisciplineProperties(Id component,
                                                             const VORNMILTags& instances) const {
  addPropertyGroups(
      propertiesOf(source_->attributes(), component, &Attributes::GetNumberOfMultDisciplineProperty,
                   &Attributes::GetMultDisciplinePropertyAt),
      instances, VORNGenericGroupType::MultiDisciplineProperties);
  return {};
}

// ---- cut features

VORNResult Importer::ImportCutFeatureOf(Id definition, Ps_DocumentTag& document) {
  using Features = VORNAssemblyFeatureExporter;
  if (!Ps_OptionDoc::_translateAssemblyFeatures()) return {};
  // Fills the member that ImportFeature and GetAffectedComponents use without testing it, so
  // neither may be called before this has given an exporter.
  source_->GetAssemblyFeatureExporter(features_);
  if (!features_) return {};
  for (Id feature :
       VORNListOf(*features_, &Features::GetNumberOfCutFeatures, &Features::GetCutFeatureAt, definition)) {
    Ps_Bodies tools;
    if (!feature.IsValid()) continue;
    // A failed tool is reported and the loop goes on. If no tools came out of it,
    // PopulateCutFeature returns before it changes the document.
    if (ImportFeature(feature, tools).IsFailure())
      VORNLossEvent::Fire(VORNLossKind::Body, "The tool of an assembly cut cannot be converted.");
    PopulateCutFeature(tools, GetAffectedComponents(feature), document);
  }
  return {};
}

// Converts the feature's own document as if it were a part and hands back the solids of the
// result. `features_` must be set.
VORNResult Importer::ImportFeature(Id feature, Ps_Bodies& tools) {
  // The nested conversion writes the option into the registry that later parts share.
  const VORNScopedOption restore(Ps_OptionDoc::_checkAndFixReverseBody,
                                 Ps_OptionDoc::_checkAndFixReverseBody());
  VORNOptions options;
  options.AddOption("CheckAndFixReverseBody", true);
  VORNDocumentHandle source, target;
  const VORNResult result = ConvertDefinition(
      [&](VORNDocumentHandle& empty) { return features_->LoadFeatureDocument(feature, empty); }, source,
      target, options);
  // The tools are taken whenever there is a target, whatever the result says, so a conversion that
  // was only partly successful can still supply some.
  if (target) tools = static_cast<Ps_DocumentTag&>(*target).GetSolids();
  return result;
}

// One component may stand for several instances, and one that was never placed adds nothing.
// `instances_` therefore has to be filled before the cuts are imported.
VORNMILTags Importer::GetAffectedComponents(Id feature) const {
  using Features = VORNAssemblyFeatureExporter;
  VORNMILTags affected;
  for (Id component : VORNListOf(*features_, &Features::GetNumberOfAffectedComponents,
                                 &Features::GetAffectedComponentAt, feature))
    appendAll(affected, instances_.valueOr(component, {}));
  return affected;
}

// The cut is recorded, not carried out: an assembly of its tools, which lists the instances that it cuts.
VORNResult Importer::PopulateCutFeature(const Ps_Bodies& tools, const VORNMILTags& instances,
                                        Ps_DocumentTag& document) {
  // Tested before anything is marked, so a cut without tools or without an assembly to hold it
  // leaves no attributes behind.
  if (tools.empty() || !document.GetRootAssembly()) return VORNResult::Failure;
  // Each instance carries its own tag as a value, and the cut below lists the same tags. With
  // instances 41 and 57, they hold 41 and 57 and the cut holds both.
  for (int instance : instances) VORNGenericMfgAttributeTransfer::SetAttTag(instance, instance);
  // Minimum bodies are not marked as tools, yet they still go into the assembly, which is made
  // from the whole list.
  for (Ps_BodyTag tool : tools)
    if (tool.getBodyType() != Ps_BodyType::Minimum)
      VORNGenericAssemblyCutToolAttrib::MarkAsAssemblyCutTool(tool);
  const Ps_AssemblyTag cut = Ps_DocumentTag::CreateAssemblyFromBodies(tools);
  VORNGenericAssemblyCutFeatureAttrib::MarkAsAssemblyCutFeature(cut);
  VORNGenericMfgAttributeTransfer::SetAttManfEntity(cut, instances);
  document.GetRootAssembly().place(cut);
  return {};
}
