// Builds the assemblies of a writer document from another connector's tree. Every definition of the source
// gets a document of its own: a part's from a nested conversion, a sub-assembly's by placing its components.
#pragma once

#include "attributes/layer_attributes.h"
#include "document/ps_documenttag.h"
#include "document/ps_placement.h"
#include "vorn/assembly.h"

class VORNGenericAssemblyImporter : public VORNDefaultAssemblyImporter {
 public:
  explicit VORNGenericAssemblyImporter(Ps_DocumentTag* document)
      : VORNDefaultAssemblyImporter(document), document_(document) {}

  VORNResult ProcessUserOptions() override;
  VORNResult SetExporterOptions(VORNExportRepresentation* exporter) override;
  // Partial when a component failed and others were kept; each failure is reported as a loss.
  VORNResult DoImport(VORNExportRepresentation* exporter) override;
  VORNResult DoPostProcess() override;
  // Those that have been collected and not yet tried.
  VORNResult ImportParts() override;

 protected:
  using Document = std::shared_ptr<Ps_DocumentTag>;

  VORNResult ImportPart(const VORNIdentifier& definition, Document& out);
  bool AddDefinitionDocument(const VORNIdentifier& definition, const Document& document);
  // Null when there is none.
  Document GetDefinitionDocument(const VORNIdentifier& definition) const {
    return documents_.valueOr(definition, nullptr);
  }
  void CleanDefinitionDocumentMap() { documents_.clear(); }
  void FixMultiBodyString(const VORNIdentifier& definition, Ps_DocumentTag& document) const;
  // `multiBody` is raised when the name bore the suffix of a multi-body part, which is taken off.
  VORNString GetDefinitionNameAndFixMultiBodyString(const VORNIdentifier& definition, bool& multiBody) const;

 private:
  // One use of a definition.
  struct Component {
    VORNIdentifier definition;
    Document document;
    VORNAssemblyComponentTransform transform;
    Ps_InstanceLooks looks;
  };

  VORNResult importRoot(const VORNIdentifier& root);
  void adopt(const Ps_DocumentTag& root, const Ps_InstanceLooks& looks);
  bool IsRootDefinition(const VORNIdentifier& definition) const {
    return definition.IsValid() && definition == rootDefinition_;
  }
  void GetAllPartDefinitions(const VORNIdentifier& definition);
  VORNResult ImportComponentDefinition(const VORNIdentifier& definition, Document& document);
  VORNResult importComponent(const VORNIdentifier& instance, Document& parent);
  Component describe(const VORNIdentifier& instance) const;
  void colourAssembly(const VORNIdentifier& definition, Ps_AssemblyTag assembly) const;
  Document makeDocument() const;
  VORNString GetDefinitionStorageNameAndFixMultiBodyString(const VORNIdentifier& definition,
                                                           bool& multiBody) const;
  void UpdateConversionSummary();

  // ---- placing; each answers the new instances that notes may go on
  static bool IsPreserveAsmStructure(int bodies, int assemblies);
  VORNMILTags AddAssemblyComponentWithPreserveAsmStructure(const Component& component,
                                                           Ps_DocumentTag& parent);
  VORNMILTags AddAssemblyComponentWithPAS_0(const Component& component, Ps_DocumentTag& parent) const;
  VORNMILTags AddAssemblyComponentWithPAS_1(const Component& component, Ps_DocumentTag& parent);
  Ps_AssemblyTag makeDummyAssembly(const Component& component) const;
  void AddDummyAsmToMap(const VORNIdentifier& definition, Ps_AssemblyTag dummy) {
    dummies_.insert(definition, dummy);
  }
  Ps_AssemblyTag GetDummyAsmfromMap(const VORNIdentifier& definition) const {
    return dummies_.valueOr(definition, {});
  }
  Ps_Assemblies GetDummyAssemblies() const;

  // ---- notes, properties and cut features
  VORNResult ImportNotes(const VORNIdentifier& definition, Ps_DocumentTag& document) const;
  VORNResult ImportInstanceNotes(const VORNIdentifier& component, const VORNMILTags& instances) const;
  VORNResult ImportInstancePipingProperties(const VORNIdentifier& component,
                                            const VORNMILTags& instances) const;
  VORNResult ImportInstanceMultiDisciplineProperties(const VORNIdentifier& component,
                                                     const VORNMILTags& instances) const;
  static void addPropertyGroups(const std::vector<VORNProperty>& properties, const VORNMILTags& instances,
                                VORNGenericGroupType type);
  static bool IsInstanceOfMIFileLevelDataBody(int instance);
  static void PopulateNotes(VORNProperty note, int entity);
  static void PopulateInsNotes(const VORNProperty& note, int entity);
  VORNResult ImportCutFeatureOf(const VORNIdentifier& definition, Ps_DocumentTag& document);
  VORNResult ImportFeature(const VORNIdentifier& feature, Ps_Bodies& tools);
  VORNMILTags GetAffectedComponents(const VORNIdentifier& feature) const;
  static VORNResult PopulateCutFeature(const Ps_Bodies& tools, const VORNMILTags& instances,
                                       Ps_DocumentTag& document);

  Ps_DocumentTag* document_;
  VORNAssemblyFeatureExporter* features_ = nullptr;
  double unitScale_ = 1;
  VORNIdentifier rootDefinition_;
  VORNHashList<VORNIdentifier> adopted_;  // the definitions of the roots so far
  VORNIdentifiers pendingParts_;
  VORNHashMap<VORNIdentifier, Document> documents_;      // by definition; null for one that gave nothing
  VORNHashMap<VORNIdentifier, Ps_AssemblyTag> dummies_;  // by definition
  VORNHashMap<VORNIdentifier, VORNMILTags> instances_;   // by component
};
