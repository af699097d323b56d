/*
 * Copies coordinate systems, layer filters, notes, and user, material and validation properties
 * from a source document into the target. DoImport runs the steps one after another; apart from
 * the layer filters, which go through filters_, they store their data on groups under the body for
 * file-level data. Most steps list their items by index through listOf. Notes and user properties
 * share one routine, which skips sets that the document already holds. The steps use document_
 * without testing it, so they rely on the check in DoImport.
 */
#include "building/vorngenericdocfeatureimporter.h"

#include "document/entry_points.h"
#include "document/ps_documenttag.h"
#include "session/ps_optiondoc.h"

namespace {

using Exporter = VORNDocumentFeatureExporter;
using CountQuery = VORNResult (Exporter::*)(int&);
using IndexQuery = VORNResult (Exporter::*)(int, VORNIdentifier&);

// Without those that name nothing.
VORNIdentifiers listOf(Exporter& source, CountQuery countQuery, IndexQuery indexQuery) {
  // If the count query fails and leaves this at zero, the list is simply empty; the query's result
  // is not looked at.
  int count = 0;
  (source.*countQuery)(count);
  VORNIdentifiers list;
  for (int i = 0; i < count; ++i) {
    // A fresh identifier on each pass ensures that a failed query cannot repeat the previous item.
    VORNIdentifier id;
    (source.*indexQuery)(i, id);
    if (id.IsValid()) list.push_back(id);
  }
  return list;
}

// A set without a name takes its definition's, and a boolean is spelt anew, when the assembly importer stores
// it.
bool isSame(const VORNPropertyContainer& set, const VORNPropertyContainer& stored) {
  // The properties must agree in number, order and name. Values are compared as stored text, so a
  // real of 1.5 differs from 1.50, while two booleans of the same name match whatever their
  // spelling. The test is one-sided: an unnamed source set matches a stored set of any name.
  return (set.name.empty() || set.name == stored.name) &&
         std::ranges::equal(set.properties, stored.properties, [](const auto& a, const auto& b) {
           return a->name == b->name && (a->type == VORNPropertyType::Boolean || a->value == b->value);
         });
}

}  // namespace

// Notes and user properties come through different queries, and are stored alike.
struct VORNGenericDocFeatureImporter::PropertySetQueries {
  // This query and the next take no owner, as listOf requires. Those below need the identifier of
  // a set, except dataOfProperty, which takes that of a property.
  CountQuery countSets;
  IndexQuery setAt;
  VORNResult (Exporter::*nameOfSet)(const VORNIdentifier&, VORNString&);
  VORNResult (Exporter::*countProperties)(const VORNIdentifier&, int&);
  VORNResult (Exporter::*propertyAt)(const VORNIdentifier&, int, VORNIdentifier&);
  VORNResult (Exporter::*dataOfProperty)(const VORNIdentifier&, VORNProperty&);
};

int VORNCreateParasolidDocFeatureImporter(VORNDocument* document, VORNRepresentation** out) {
  return VORNCreateRepresentation<VORNGenericDocFeatureImporter, Ps_DocumentTag>(document, out);
}

VORNGenericDocFeatureImporter::VORNGenericDocFeatureImporter(Ps_DocumentTag* document)
    : VORNDocumentFeatureImporter(document), document_(document), layers_(document), filters_(document) {}

VORNResult VORNGenericDocFeatureImporter::DoImport(VORNExportRepresentation* exporter) {
  auto* source = dynamic_cast<Source*>(exporter);
  // A null exporter, or one of another kind, gives the default result and not an error: there is
  // nothing to import.
  if (!source || !document_) return {};
  ImportWorkingCoordinateSystems(*source);
  ImportLayerFilters(*source);
  if (Ps_OptionDoc::TransferAttribute()) {
    ImportNotes(*source);
    ImportUserProperties(*source);
    ImportMaterialProperties(*source);
    ImportValidationProperties(*source);
  }
  return {};
}

VORNResult VORNGenericDocFeatureImporter::DoPostProcess() {
  // The number is read from the document and not tallied during the import.
  if (document_) GetSummary().AddItem("Working Coordinate Systems", document_->GetNumberOfWCS());
  return {};
}

int VORNGenericDocFeatureImporter::CreateGroupUnderFileLevelDataBody(VORNGenericGroupType type) {
  // Zero stands for no group, and GetDocumentPropertiesGroup relies on that.
  int group = 0;
  document_->CreateGroupUnderFileLevelDataBody(group, type);
  return group;
}

void VORNGenericDocFeatureImporter::ImportWorkingCoordinateSystems(Source& source) {
  for (const VORNIdentifier& system :
       listOf(source, &Source::GetNumberOfReferenceAxisSystems, &Source::GetReferenceAxisSystemAt))
    ImportWorkingCoordinateSystem(source, system);
}

void VORNGenericDocFeatureImporter::ImportWorkingCoordinateSystem(Source& source,
                                                                  const VORNIdentifier& system) {
  // The group is made before the transform is asked for, so a system whose transform cannot be
  // read still keeps its state, name and colour.
  const int group = CreateWCSGroup();
  if (VORNAssemblyComponentTransform transform;
      source.GetTransformFromReferenceAxisSystem(system, transform).IsSuccess()) {
    VORNMorph3D morph(transform);
    // Only the origin is scaled, and the matrix is rebuilt with a scale factor of 1 so that the
    // axes keep their length. With a scale of 0.001, an origin at (10, 0, 0) moves to (0.01, 0,
    // 0). Without a translation scale the transform is stored as read.
    if (double scale = 1; source.GetTranslationScale(scale).IsSuccess()) {
      morph.FixScaleFactor();
      morph = VORNMorph3D(morph.affine, morph.mapPoint({}) * scale, 1);
    }
    SetWCSTransform(group, morph);
  }
  if (bool current = false; source.GetStateFromReferenceAxisSystem(system, current).IsSuccess())
    VORNGenAttCurrent::Set(group, current);
  ImportWCSAttributes(source, system, group);
}

// Its layer is not carried: a group cannot own a layer number.
void VORNGenericDocFeatureImporter::ImportWCSAttributes(Source& source, const VORNIdentifier& system,
                                                        int group) {
  VORNAttributeExporter* attributes = source.attributes();
  if (!attributes || !Ps_OptionDoc::TransferAttribute()) return;
  if (VORNString name; attributes->GetName(system, name).IsSuccess())
    Ps_AttribTransfer::setAttLabel(group, name);
  // Visible is the default, also when the query gives no answer, so only a hidden system receives
  // the attribute.
  bool shown = true;
  attributes->GetShow(system, shown);
  if (!shown) Ps_AttribTransfer::setAttShow(group, 0);
  if (VORNString id; attributes->GetId(system, id).IsSuccess()) Ps_AttribTransfer::setAttId(group, id);
  if (VORNRGBColor colour; attributes->GetColor(system, colour).IsSuccess())
    Ps_VORAttribColor::SetColor(group, colour);
}

void VORNGenericDocFeatureImporter::ImportLayerFilters(Source& source) {
  if (Ps_OptionDoc::TransferLayer()) filters_.TransferLayerFilters(&source, layers_, source.attributes());
}

void VORNGenericDocFeatureImporter::ImportNotes(Source& source) {
  // Notes and user properties have separate flags, so that one kind can still be imported when the
  // other is already there.
  if (document_->AlreadyNotesImported()) return;
  importPropertySets(source, {&Source::GetNumberOfNotes, &Source::GetIthNote, &Source::GetNameOfNote,
                              &Source::GetNumberOfParametersInNote, &Source::GetIthParameterFromNote,
                              &Source::GetParameterInfo});
}

void VORNGenericDocFeatureImporter::ImportUserProperties(Source& source) {
  if (document_->AlreadyUserPropertiesImported()) return;
  importPropertySets(source, {&Source::GetNumberOfUserProperties, &Source::GetIthUserProperties,
                              &Source::GetNameOfUserProperties, &Source::GetNumberOfUserProperty,
                              &Source::GetIthUserProperty, &Source::GetUserPropertyInfo});
}

void VORNGenericDocFeatureImporter::importPropertySets(Source& source, const PropertySetQueries& queries) {
  // The assembly importer may have brought the same sets, as those of the root.
  VORNDynamicArray<VORNPropertyContainerHandle> known;
  // Read once, before the loop, so each set is compared with what the document held at the start.
  Ps_DocumentTag::GetUDASetsFromFileLevelDataBody(document_->GetDummyBodyForFileLevelData(), known);
  for (const VORNIdentifier& id : listOf(source, queries.countSets, queries.setAt)) {
    VORNPropertyContainer set;
    (source.*queries.nameOfSet)(id, set.name);
    for (const VORNIdentifier& member : VORNListOf(source, queries.countProperties, queries.propertyAt, id)) {
      if (!member.IsValid()) continue;
      // The property is created inside the set and filled in place through this reference; the
      // set's handle owns it.
      VORNProperty& property = *set.properties.emplace_back(std::make_shared<VORNProperty>());
      (source.*queries.dataOfProperty)(member, property);
      // A decimal comma becomes a point, so 12,5 is stored as 12.5. This has to precede the
      // comparison with the known sets, which goes by text.
      if (property.type == VORNPropertyType::Real) property.value = property.value.replaced(u',', u'.');
    }
    // Tested before the group is created, so that an empty or already known set leaves no empty
    // group behind.
    if (set.properties.empty() ||
        std::ranges::any_of(known, [&](const auto& other) { return isSame(set, *other); }))
      continue;
    const int group = CreateGroupUnderFileLevelDataBody(VORNGenericGroupType::Notes);
    for (const VORNPropertyHandle& property : set.properties) {
      // Each property is written in both attribute forms on the same group.
      VORNGenericAttNote().Set(group, *property);
      VORNGenericAttNote2().Set(group, *property);
    }
    Ps_AttribTransfer::setAttLabel(group, set.name, Ps_AttribTransfer::LabelMode::Unicode);
  }
}

void VORNGenericDocFeatureImporter::ImportMaterialProperties(Source& source) {
  const VORNIdentifiers parameters =
      listOf(source, &Source::GetNumberOfMaterialPropertyParams, &Source::GetIthMaterialPropertyParam);
  // All parameters share one group, which is created only if there are any.
  if (!parameters.empty())
    Ps_AttribTransfer::TransferMaterialProperties(
        CreateGroupUnderFileLevelDataBody(VORNGenericGroupType::None), parameters);
}

void VORNGenericDocFeatureImporter::ImportValidationProperties(Source& source) {
  VORNValidationProperties properties;
  if (!source.GetValidationProperties(properties).IsSuccess()) return;
  // Stays 1 if the source gives no translation scale, and the properties are then stored with
  // their values unscaled.
  double scale = 1;
  source.GetTranslationScale(scale);
  Ps_AttribTransfer::SetValidationProperties(GetDocumentPropertiesGroup(), properties, scale);
}

int VORNGenericDocFeatureImporter::GetDocumentPropertiesGroup() {
  // Created on first use and then reused, so that this importer makes no more than one such group.
  if (!propertiesGroup_)
    propertiesGroup_ = CreateGroupUnderFileLevelDataBody(VORNGenericGroupType::DocumentProperties);
  return propertiesGroup_;
}
