// The connector's document: one Parasolid file being read or written. Its entities live in the temporary
// partition that all live documents share.
// Part of the connector's interface, though nothing in the library calls them: `ClearLayerGroup`,
// `CopyBodyVector`, `GetDocumentSaveType`, `GetInputDocHandle`, `RectifyLayers`, `SetImportResult`,
// `applyUnit`, `removeEmptyAssemblies`, `replaceAssemblies`, `selectedFaces`.
#pragma once

#include "attributes/layer_attributes.h"
#include "model/ps_assemblytag.h"
#include "model/ps_cocoontag.h"
#include "vorn/attributes.h"
#include "vorn/qel.h"
#include "vorn/representation.h"

struct Ps_InstanceLooks;

// When an assembly stands for a definition of the source: the values of "PreserveAssemblyStructure".
enum class Ps_StructureMode { Never = 0, Always = 1, MultiBodyParts = 2, SeveralParts = 3 };

class Ps_DocumentTag : public VORNDocument {
 public:
  using FileSaveType = VORNMILFileFormatEnm;
  static constexpr char library[] = "VORNParasolid", connectorId[] = "XNorva";

  Ps_DocumentTag(bool isReader, bool isWriter);
  ~Ps_DocumentTag() override;
  // Deletes a captive document's parts.
  void finalize();

  VORNResult GetType(VORNString& type) const override;
  VORNResult GetCADSystemKernelAndToolkitInfo(VORNString& info) const override;

  // ---- contents. None of these deletes anything in the kernel.
  bool appendSolid(Ps_BodyTag body);
  bool AddBody(Ps_BodyTag body) { return body && appendSolid(body); }
  bool appendAssembly(Ps_AssemblyTag assembly);
  bool AddAssembly(Ps_AssemblyTag assembly) { return appendAssembly(assembly); }
  bool AppendDummyAssembly(Ps_AssemblyTag assembly);
  bool appendAssemblyAsBodies(Ps_AssemblyTag assembly);
  bool AddEntity(int tag);
  bool AddPart(int tag);
  // These three leave the old positions in the body index, which persistent identifiers are built from.
  void ResetBodyArray(const VORNMILTags& tags);
  void RemoveBodies() { bodies_.clear(); }
  bool ClearAssembliesAndBodies();
  void EmptyBodyVector();
  void EmptyAssemblyVector() { assemblies_.clear(); }
  // Remembers the bodies' positions, once.
  void CopyBodyVector();
  static Ps_CocoonTagHandle createCocoon() { return std::make_shared<Ps_CocoonTag>(); }
  static Ps_Bodies extractSolids(const Ps_CocoonTagHandle& cocoon) { return cocoon->extractSolids(); }

  Ps_Bodies GetSolids() const { return bodies_; }
  int GetNumberOfSolids() const { return countOf(bodies_); }
  Ps_BodyTag GetSolidAt(int i) const { return elementAt(bodies_, i); }
  bool HasBRepData() const { return !bodies_.empty(); }
  Ps_Assemblies GetAssemblies() const { return assemblies_; }
  int GetNumberOfAssemblies() const { return countOf(assemblies_); }
  Ps_AssemblyTag GetAssemblyAt(int i) const { return elementAt(assemblies_, i); }
  Ps_AssemblyTag GetRootAssembly() const { return GetAssemblyAt(0); }
  VORNMILTags bodiesAndAssemblies() const;
  // Its own, then those that its assemblies reach; each once.
  Ps_Bodies GetAllBodies() const;

  // The empty body that carries the document's groups.
  int GetDummyBodyForFileLevelData() const { return dummyBody_; }
  void SetDummyBodyForFileLevelData(int tag);
  void SetDummyBodyForFileLevelData(const Ps_DocumentTag* other);

  // ---- loading and saving
  VORNResult DoLoadHeader() override;
  VORNResult DoLoad() override;
  VORNResult PopulateEntities();
  VORNResult UpdateFileHeaderInfo() override;
  void FillCache() const;
  VORNResult SetFileHandle(const VORNFileHandle& file) override;
  VORNResult DoSave() override;
  VORNResult save();
  VORNResult SaveAdditionalData();

  // ---- representations and options
  VORNResult GetVornelExportRep(VORNRepType type, VORNExporterHandle& out) override;
  VORNResult GetVornelImportRep(VORNRepType type, VORNImporterHandle& out) override;
  VORNResult GetSupportedExportRepTypes(VORNRepTypes& types) override;
  VORNResult GetSupportedImportRepTypes(const VORNRepTypes& requested, VORNRepTypes& supported) override;
  VORNResult GetPreferredExportRepTypes(VORNRepTypes& types) override;
  bool ExportsFreePartsInAssembly() const override;
  VORNResult GetRequiredOptions(VORNOptions& options) override;
  VORNResult SetExporterOptions(VORNExportRepresentation* exporter) override;
  VORNResult SetRequiredOptionsOfKernel(const VORNOptions&) { return {}; }
  VORNResult ProcessUserOptions() override;
  void ProcessCommonWriterOptions();
  // Takes the unit that the user's scale factors name.
  void ProcessScaleOptions();
  VORNResult SetInputDocumentOptions(VORNDocument* input) override;
  VORNResult SetInternalOption(const VORNString& name, const VORNValue& value) override;
  VORNResult SetTranslationContext(VORNConverter* context) override;

  // ---- units and whole-model work
  VORNResult GetDefaultUnit(VORNUnit& unit) const override;
  VORNResult SetUnit(VORNUnit unit) override;
  // Takes the unit that is so many millimetres long. False when there is none.
  bool SetUnitOfFactor(double millimetres);
  void UpdatePs_OptionDocUnit() const;
  void applyUnit(const Gk_Unit& target);
  VORNResult DoPostProcess() override;
  bool prepareForExport();
  // The body itself when there is nothing to split.
  static VORNMILTags GetManifoldBodies(int body);
  VORNResult Validate(bool = false) const;
  void attachFaceIDs(bool continueNumbering) const;
  static bool selectedFaces(int body, VORNMILTags& sheets, const VORNHashList<int>& surfaceTypes);

  // ---- exchange with the host
  bool DoGetPersistentID(const VORNIdentifier& identifier, VORNPersistentID& id) override;
  VORNResult GetNativeDocument(void*& native, VORNString& type) override;
  VORNResult SetNativeDocument(void* native, const VORNString& type) override;
  // A deep copy, 0 when any of it fails. The bodies made are appended to `copies`.
  static void entityCopy(int entity, int& copy, VORNMILTags& copies, bool flatten);
  void UpdateQelResultInfo();
  void SetImportResult(std::shared_ptr<VORNQelPartImportResult> result);
  VORNDocumentHandle GetInputDocHandle() const { return inputDocument_; }

  // ---- assembly building
  // Its first assembly, which is made when it has none.
  Ps_AssemblyTag MakeRootAssembly();
  // Places the component's parts in the root assembly, and answers the instances that were given a name.
  VORNMILTags AddAssemblyComponent(const Ps_DocumentTag* component,
                                   const VORNAssemblyComponentTransform& transform,
                                   const Ps_InstanceLooks& looks, double unitScale);
  static Ps_AssemblyTag CreateAssemblyFromBodies(const Ps_Bodies& bodies);
  VORNResult SetDefinitionName(const VORNString& name);
  void replaceAssemblies(const VORNHashMap<Ps_AssemblyTag, Ps_AssemblyTag>& replacements);
  void removeEmptyAssemblies();

  // ---- layers and other groups. They belong to the dummy body, which is made when the first is.
  VORNResult CreateGroupUnderFileLevelDataBody(int& group,
                                               VORNGenericGroupType type = VORNGenericGroupType::None);
  VORNResult CreateLayerGroup(int& group) {
    return CreateGroupUnderFileLevelDataBody(group, VORNGenericGroupType::Layer);
  }
  VORNResult CreateLayerFilterGroup(int& group) {
    return CreateGroupUnderFileLevelDataBody(group, VORNGenericGroupType::LayerFilter);
  }
  // A layer is known by its number together with its name.
  void AddLayerGroup(int id, const VORNString& name, int group);
  VORNResult GetLayerGroup(int id, const VORNString& name, int& group) const;
  // The layers of all documents, until any document ends. A stored tag is the value of a Ps_AttPsTag: that
  // of a member for the first lookup, the group's own for the second.
  static int GetLayerGroupSize() { return countOf(_layerArray); }
  static int GetLayerGroupAt(int i) { return elementAt(_layerArray, i); }
  static VORNResult GetLayerGroupFromEntityTag(int storedTag, int& group);
  static VORNResult GetLayerGroupFromTag(int storedTag, int& group);
  static void ClearLayerGroup() { _layerArray.clear(); }
  // Enters this document's layers again: converting an assembly ends a document for each of its parts.
  void restoreLayerTables();
  // These two only read: each entity's layer name, when layers are transferred.
  VORNResult RectifyLayers() const;
  static VORNResult RectifyLayerForABody(int body, VORNHashMap<int, VORNString>& names);

  // Each count collects the groups, if there are none yet.
  int GetNumberOfLayerFilterGroup();
  int GetLayerFilterGroupAt(int i) const { return elementAt(layerFilterGroups_, i); }
  int GetNumberOfWCS();
  int GetWCSAt(int i) const { return elementAt(wcsGroups_, i); }
  int GetNumberOfUDASets();
  VORNPropertyContainerHandle GetUDASetAt(int i) const { return elementAt(udaSets_, i); }
  static VORNResult GetUDASetsFromFileLevelDataBody(int body,
                                                    VORNDynamicArray<VORNPropertyContainerHandle>& sets);
  bool AlreadyNotesImported() const;
  bool AlreadyUserPropertiesImported() const;

  // Faces, edges and vertices lose their attributes of `layerDefinition`, unless that is 0. `CreateLayers`
  // gives the layer number's definition when attributes are not transferred. Only `makeGroups` makes groups.
  VORNResult CreateLayers(std::optional<bool> transferAttributes = {});
  VORNResult CreateLayersForBodies(int layerDefinition);
  VORNResult CreateLayersForAssemblies(int layerDefinition);
  VORNResult CreateLayersForBody(int body, int layerDefinition, bool makeGroups);

 protected:
  static VORNString GetKeyForLayerGroups(int id, const VORNString& name);
  VORNString GetVersionString() const { return version_; }
  void SetVersionString(VORNString version) { version_ = std::move(version); }
  FileSaveType GetDocumentSaveType() const { return saveType_; }
  void SetDocumentSaveType(FileSaveType type) { saveType_ = type; }

 private:
  friend class VORNGenericPartitionMgr;
  using BodyIndex = VORNHashMap<int, int>;

  static int GetBodyIndex(const BodyIndex& index, int tag) { return index.valueOr(tag, -1); }
  bool IsVisualizationSupported() const { return !bodies_.empty() || assemblies_.empty(); }
  bool isVisualizationOnly() const;

  VORNResult LoadPartsFromFile();
  VORNResult ReadFile(bool isPartition, VORNMILNativeSystemVersion& version);
  VORNResult AddBodies(int body);
  void addAssemblyInScope(Ps_AssemblyTag assembly);
  void CreateDummyBodyForFileLevelData();
  void CreateDummyEmptyBody();
  void CreateDummyPointBody();
  bool TransferEntitiesToOldPartition();
  VORNResult PopulateBRepData(const VORNMILTags& tags);
  // Deep copies, which share what the originals share; none when any of it fails.
  static VORNMILTags copyTogether(const VORNMILTags& entities, VORNMILTags& bodies);
  bool SetImportResultHolder();
  void UpdateMappingDataFromRepLinker(VORNQelPartImportResult& result) const;
  void UpdateResultEntityData(VORNQelPartImportResult& result);

  VORNResult FillGroupsFromFileLevelDataBody();
  static VORNResult FillEntityTagToLayerGroupMap();
  void collectLayersAndFilters();
  VORNResult CreateOrAddLayerGroup(int entity, const VORNString& name, int id);
  void RestoreUDAs() { GetUDASetsFromFileLevelDataBody(dummyBody_, udaSets_); }
  static VORNResult FillUDASet(int group, VORNDynamicArray<VORNPropertyHandle>& properties);

  Ps_Bodies bodies_, bodySnapshot_;
  BodyIndex bodyIndex_, snapshotIndex_;
  Ps_Assemblies assemblies_, dummyAssemblies_;
  VORNMILTags partTags_;  // as the file or the host gave them
  int dummyBody_ = 0;
  int heldPartition_ = 0;
  bool preparedForExport_ = false;
  FileSaveType saveType_ = FileSaveType::Text;
  VORNString version_;
  VORNMILTags nativeParts_;
  VORNMILPartStruct nativeRecord_;  // shows nativeParts_ to the host
  std::shared_ptr<VORNQelPartImportResult> importResult_;
  VORNDocumentHandle inputDocument_;

  VORNHashMap<VORNString, int> layerGroups_;  // by layer key
  VORNMILTags wcsGroups_, layerFilterGroups_;
  VORNDynamicArray<VORNPropertyContainerHandle> udaSets_;
  static inline VORNMILTags _layerArray;
  static inline VORNHashMap<int, int> _entityTagToLayerGroupMap;
};

// TooLarge or TooSmall for the first part that is; `scale` takes the parts' lengths to metres.
VORNResult IsBoxValid(const Ps_Bodies& bodies, const Ps_Assemblies& assemblies, double scale);
// The kernel parts of any connector's document. The caller frees `tags` with VORNMILMemoryRelease.
VORNResult GetNativeEntities(VORNDocument* document, int* count, int** tags);
