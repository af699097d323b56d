// The assemblies of a reader document as the framework walks them. Every query assumes that DoPreProcess
// has run.
#pragma once

#include "assembly/vorngenericassemblycomponentdefinition.h"
#include "export/vorngenericattributeexporter.h"
#include "vorn/assembly.h"

// One entity for every occurrence whose instance has a colour or a translucency of its own, or is hidden.
class VORNPSComponentDefinitionPathList {
 public:
  // To be called once for each root; a second call would add the same entries again.
  void AddRootInstance(Ps_InstanceTag instance);
  int GetPathCount() const { return countOf(paths_); }
  // Null for an index out of range.
  VORNComponentEntityHandle GetPath(int index) const { return elementAt(paths_, index); }

 private:
  void AddComponents(int definition);
  // `path` leads from `owner` to the instance and is empty for a root.
  void MakeComponentEntity(int owner, Ps_InstanceTag instance, std::vector<std::intptr_t> path);
  // Null when the instance has no looks of its own.
  static VORNComponentEntityHandle MakeEntityFromAttributes(Ps_InstanceTag instance);
  static VORNComponentEntity& EnsureEntity(VORNComponentEntityHandle& entity);

  // Owns the entities. Identifiers refer to them by bare pointer, so entries must not be removed
  // while the exporter is being queried.
  VORNDynamicArray<VORNComponentEntityHandle> paths_;
  VORNHashList<int> barren_;  // definitions known to give none
};
using VORNPSComponentDefinitionPathListHandle = std::shared_ptr<VORNPSComponentDefinitionPathList>;

// Structure queries start from the roots and go from instance to definition and from definition to
// components. The identifiers refer back to this exporter, and some to objects it keeps, so it
// must outlive them.
class VORNGenericAssemblyExporter : public VORNDefaultAssemblyExporter {
 public:
  // The base class and this one keep the same document, here under its own type to reach the
  // kernel side.
  explicit VORNGenericAssemblyExporter(Ps_DocumentTag* document)
      : VORNDefaultAssemblyExporter(document), document_(document) {}

  VORNResult ProcessUserOptions() override;
  VORNResult GetRequiredOptions(VORNOptions& options) override;
  VORNResult GetAttributeExporter(VORNAttributeExporter*& exporter) override;
  // Makes the root components, once.
  VORNResult DoPreProcess() override;
  bool CanPartsBeRunInParallel(const VORNIdentifiers& parts, VORNHaloSystem::SystemType system) override;

  // ---- structure
  VORNResult GetComponentsCount(int& count) override;
  // Indices start at 0; one out of range fails and leaves `out` alone.
  VORNResult GetComponent(int index, VORNIdentifier& out) override;
  VORNResult GetComponentsCount(const VORNIdentifier& definition, int& count) override;
  VORNResult GetComponent(const VORNIdentifier& definition, int index, VORNIdentifier& out) override;
  // Fails for anything but an instance, so a definition cannot be passed in by mistake.
  VORNResult GetDefinition(const VORNIdentifier& instance, VORNIdentifier& out) override;
  VORNResult IsSubAssembly(const VORNIdentifier& definition, bool& isAssembly) override;
  // The scale is already multiplied into the matrix.
  VORNResult GetTransform(const VORNIdentifier& instance, VORNAssemblyComponentTransform& transform) override;

  // ---- names, identifiers and storage
  VORNResult GetInstanceId(const VORNIdentifier& instance, VORNString& id) override;
  VORNResult GetInstanceName(const VORNIdentifier& instance, VORNString& name) override;
  VORNResult GetDefinitionName(const VORNIdentifier& definition, VORNString& name) override;
  VORNResult GetStoragePath(const VORNIdentifier& definition, VORNString& path) override;
  // With `asFile` the definition is saved to a temporary file, which goes with the exporter.
  VORNResult GetDefinitionStorageName(const VORNIdentifier& definition, bool asFile, VORNString& name,
                                      bool& isTemporary) override;
  // Accepts instances and definitions and fails for other types or a tag that is no longer an
  // entity. A definition's identifier holds within one exporter only.
  VORNResult GetPID(const VORNIdentifier& id, VORNString& pid) override;
  // The component indices, joined by "+", at which the part is first met.
  VORNResult GetPartDefinitionQualifier(const VORNIdentifier& definition, VORNString& qualifier) override;
  // Succeeds without adding anything: there are no options that differ from one definition to
  // another.
  VORNResult GetDefinitionOptions(const VORNIdentifier&, VORNOptions&) override { return {}; }
  VORNResult GetConfigName(const VORNString&, VORNString&) override { return VORNResult::NotSupported; }
  // `document` must already exist as a Ps_DocumentTag; it is filled here, not created.
  VORNResult LoadDefinitionDocument(const VORNIdentifier& definition, VORNDocumentHandle& document) override;

  // ---- user properties
  VORNResult GetUserProperties(const VORNIdentifier& definition, VORNPropertyContainers& sets);
  // Sets `count` to 0 when there are no sets, although the result is then a failure.
  VORNResult GetNumberOfUserProperties(const VORNIdentifier& definition, int& count) override;
  VORNResult GetUserPropertiesAt(const VORNIdentifier& definition, int index,
                                 VORNPropertyContainerHandle& set) override;

  // ---- what single occurrences override
  VORNResult GetComponentDefinitionPathCount(int& count) override;
  VORNResult GetComponentDefinitionPath(int index, VORNIdentifier& out) override;
  // For a root's entry this is the definition of the root itself.
  VORNResult GetOwnerComponentDefinition(const VORNIdentifier& path, VORNIdentifier& out) override;
  VORNResult GetLength(const VORNIdentifier& path, int& length) override;
  VORNResult GetComponentInstance(const VORNIdentifier& path, int index, VORNIdentifier& out) override;

 private:
  using Instances = VORNDynamicArray<Ps_InstanceTag>;

  // Needs the document prepared, and runs only while `roots_` is empty.
  void makeRoots();
  Ps_AssemblyTag makeTopNode();
  Ps_InstanceTag placeNamed(Ps_AssemblyTag assembly, Ps_AssemblyTag holder);
  // The reference points into `components_`.
  const Instances& componentsOfTag(int definition);
  // Fails for a null instance and then leaves `out` as it was.
  VORNResult identifyInstance(Ps_InstanceTag instance, VORNIdentifier& out);
  void CreatePartQualifiers();
  void CreatePartQualifiers(const VORNIdentifier& definition, const std::string& prefix,
                            VORNHashList<VORNIdentifier>& walked);
  VORNResult GetTopAssemblyLevelUdas(VORNGenericAssemblyComponentDefinition definition,
                                     VORNPropertyContainers& sets) const;

  // Not owned, and may be null, which is why DoPreProcess and the property queries test it.
  Ps_DocumentTag* document_;
  // Handed to the framework by GetAttributeExporter as a bare pointer, and also used here to name
  // the roots.
  VORNGenericAttributeExporter attributes_;
  // Instances in holder assemblies that serve no other purpose and are not shown to the framework.
  Instances roots_;
  // Null until there is at least one root.
  VORNPSComponentDefinitionPathListHandle paths_;
  // All by definition.
  VORNHashMap<int, Instances> components_;
  // Keeps the containers alive, as GetUserProperties returns handles only.
  VORNHashMap<int, VORNPropertyContainers> userProperties_;
  // Filled in one go at the first request and holds parts only, no sub-assemblies.
  VORNHashMap<int, VORNString> qualifiers_;
  // Numbers run from 1 in the order in which the definitions are asked for.
  VORNHashMap<int, int> ordinals_;
  // Each entry owns its file, so a path given out is good only as long as this map.
  VORNHashMap<int, std::unique_ptr<VORNTemporaryFile>> files_;
};
