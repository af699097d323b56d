// Assembly trees. A component places a definition, which is a sub-assembly or a part; a part's bodies
// cross in a conversion of their own, once however often it is placed.
#pragma once

#include <unordered_map>

#include "vorn/attributes.h"
#include "vorn/converter.h"
#include "vorn/export.h"

// What one occurrence overrides, and the instances that lead to it from its owner.
struct VORNComponentEntity {
  std::optional<VORNRGBColor> colour;
  std::optional<bool> visible;
  std::intptr_t ownerDefinition = 0;
  std::vector<std::intptr_t> instancePath;
};
using VORNComponentEntityHandle = std::shared_ptr<VORNComponentEntity>;

class VORN_EXPORT VORNAssemblyFeatureExporter {
 public:
  virtual ~VORNAssemblyFeatureExporter() = default;
  virtual VORNResult GetNumberOfCutFeatures(const VORNIdentifier& definition, int& count) = 0;
  virtual VORNResult GetCutFeatureAt(const VORNIdentifier& definition, int index,
                                     VORNIdentifier& feature) = 0;
  virtual VORNResult LoadFeatureDocument(const VORNIdentifier& feature, VORNDocumentHandle& document) = 0;
  virtual VORNResult GetNumberOfAffectedComponents(const VORNIdentifier& feature, int& count) = 0;
  virtual VORNResult GetAffectedComponentAt(const VORNIdentifier& feature, int index,
                                            VORNIdentifier& component) = 0;
};

class VORN_EXPORT VORNAssemblyExporter : public VORNExportRepresentation {
 public:
  static constexpr char VORNAssemblyTypeComponentInstance[] = "VORNAssemblyTypeComponentInstance";
  static constexpr char VORNAssemblyTypeComponentDefinition[] = "VORNAssemblyTypeComponentDefinition";
  static constexpr char VORNAssemblyTypeComponentDefinitionPath[] = "VORNAssemblyTypeComponentDefinitionPath";

  using VORNExportRepresentation::VORNExportRepresentation;
  VORNRepType GetType() const final { return VORNRepType::Assembly; }

  // The roots.
  virtual VORNResult GetComponentsCount(int& count) { return none(count); }
  virtual VORNResult GetComponent(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetComponentsCount(const VORNIdentifier& /*definition*/, int& count) {
    return none(count);
  }
  virtual VORNResult GetComponent(const VORNIdentifier& /*definition*/, int, VORNIdentifier&) {
    return failed;
  }

  virtual VORNResult GetInstanceId(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetInstanceName(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetInstancePName(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetTransform(const VORNIdentifier&, VORNAssemblyComponentTransform&) { return failed; }
  virtual VORNResult GetDefinition(const VORNIdentifier&, VORNIdentifier&) { return failed; }

  virtual VORNResult IsSubAssembly(const VORNIdentifier&, bool&) { return failed; }
  virtual VORNResult GetDefinitionName(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetDefinitionStorageName(const VORNIdentifier&, bool /*asFile*/, VORNString&,
                                              bool& /*isTemporary*/) {
    return failed;
  }
  virtual VORNResult GetStoragePath(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetPartDefinitionQualifier(const VORNIdentifier&, VORNString&) { return failed; }
  virtual VORNResult GetDefinitionOptions(const VORNIdentifier&, VORNOptions&) { return failed; }
  virtual VORNResult GetConfigName(const VORNString&, VORNString&) { return failed; }
  // Fills a document from CreateDefinitionEmptyDocument with the definition's content.
  virtual VORNResult LoadDefinitionDocument(const VORNIdentifier&, VORNDocumentHandle&) { return failed; }
  virtual VORNResult ReleaseDefinitionDocument(const VORNIdentifier&, VORNDocumentHandle&) { return {}; }

  // The sets of user properties of a definition, which the attribute exporter hands on.
  virtual VORNResult GetNumberOfUserProperties(const VORNIdentifier&, int&) { return failed; }
  virtual VORNResult GetUserPropertiesAt(const VORNIdentifier&, int, VORNPropertyContainerHandle&) {
    return failed;
  }

  virtual VORNResult GetComponentDefinitionPathCount(int& count) { return none(count); }
  virtual VORNResult GetComponentDefinitionPath(int, VORNIdentifier&) { return failed; }
  virtual VORNResult GetOwnerComponentDefinition(const VORNIdentifier& /*path*/, VORNIdentifier&) {
    return failed;
  }
  virtual VORNResult GetLength(const VORNIdentifier& /*path*/, int&) { return failed; }
  virtual VORNResult GetComponentInstance(const VORNIdentifier& /*path*/, int, VORNIdentifier&) {
    return failed;
  }
  virtual VORNResult GetAssemblyFeatureExporter(VORNAssemblyFeatureExporter*&) { return failed; }

  virtual VORNResult GetDefinitionDocumentType(const VORNIdentifier& definition, VORNString& type);
  virtual bool CanPartsBeRunInParallel(const VORNIdentifiers& parts, VORNHaloSystem::SystemType system);
  VORNResult GetUniquePartsCount(const VORNIdentifier& definition, int& count);
  // A reader of this exporter's connector, without a file, in the given context.
  VORNResult CreateDefinitionEmptyDocument(VORNConverter* context, VORNDocumentHandle& document);

  // ---- the same as lists and values; a query that fails gives none, or an identifier without an entity
  VORNIdentifiers roots();
  VORNIdentifiers componentsOf(const VORNIdentifier& definition);
  VORNIdentifier definitionOf(const VORNIdentifier& component);
  // The part definitions at or below a definition, each once, depth first.
  VORNIdentifiers uniquePartsOf(const VORNIdentifier& definition);
};
using VORNDefaultAssemblyExporter = VORNAssemblyExporter;

class VORN_EXPORT VORNDefaultAssemblyImporter : public VORNImportRepresentation {
 public:
  using VORNImportRepresentation::VORNImportRepresentation;
  VORNRepType GetType() const final { return VORNRepType::Assembly; }

  virtual VORNResult ImportParts() = 0;
  virtual bool IsPartToBeImported(const VORNIdentifier&) { return true; }
  virtual VORNRepTypes GetPartRepresentations(VORNDocument* /*source*/) { return {VORNRepType::BRep}; }

 protected:
  using DocumentLoader = std::function<VORNResult(VORNDocumentHandle&)>;

  // A converter with the user's options, nested in this importer's.
  std::unique_ptr<VORNConverter> CreateDefinitionContext() const;
  // The nested conversion of what `load` puts into an empty source document. `target` becomes a writer of
  // this importer's connector and unit, without context and not captive; it stays null when nothing was
  // loaded. `source` is handed back to be released. Exceptions become a failure.
  VORNResult ConvertDefinition(const DocumentLoader& load, VORNDocumentHandle& source,
                               VORNDocumentHandle& target, const VORNOptions& moreOptions = {});

  // These three ask the source.
  VORNResult GetInstanceTransform(const VORNIdentifier& component,
                                  VORNAssemblyComponentTransform& transform) const;
  VORNResult GetInstanceLayer(const VORNIdentifier& component, int& layer) const;
  VORNResult GetInstanceColor(const VORNIdentifier& component, VORNRGBColor& colour) const;
  // From the source's component-definition path that leads to this component alone; NotFound when none
  // says.
  VORNResult GetInstanceVisibility(const VORNIdentifier& component, bool& visible) const;
  // A root's instance is made by the source for the occasion, so it may be the root's definition that is
  // hidden, as a top assembly of a file is.
  bool IsHiddenRoot(const VORNIdentifier& root) const;

  VORNAssemblyExporter* source_ = nullptr;  // DoImport records it

 private:
  // What the paths of `visibilitySource_` say, by component; read once.
  mutable std::unordered_map<std::intptr_t, bool> visibility_;
  mutable const VORNAssemblyExporter* visibilitySource_ = nullptr;
};
