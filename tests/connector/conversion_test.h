// Whole conversions, from files and from sources that a test makes up.
#pragma once

#include "attributes/ps_attribtransfer.h"
#include "connector/connector_test.h"
#include "document/ps_documenttag.h"
#include "session/ps_optiondoc.h"
#include "support/placements.h"
#include "vorn/converter.h"

using NamedValues = std::vector<std::pair<std::string, VORNValue>>;

inline VORNOptions optionsOf(const NamedValues& values) {
  VORNOptions options;
  for (const auto& [name, value] : values) options.AddOption(name, value);
  return options;
}

// Gives back the entity it has labelled, so that it can wrap the call that makes one. A label that
// fails is reported, but the test goes on.
inline int named(int entity, const VORNString& name) {
  EXPECT_TRUE(Ps_AttribTransfer::setAttLabel(entity, name));
  return entity;
}

inline std::string nameOf(int entity) {
  VORNString name;
  Ps_AttribTransfer::getAttLabel(entity, name);
  return name.utf8();
}

inline int pointBody(VORNMILVector at = {}) {
  return ask(VORNMILCreatePointMinimumBody, ask(VORNMILCreatePoint, at));
}

// The line starts at (0, 0, 1) and runs along x; the range 0 to 0.5 cuts it off at (0.5, 0, 1).
inline int wireBody() {
  int body = 0;
  asserted(VORNMILCreateWireBodyFromCurve(ask(VORNMILCreateLine, {{0, 0, 1}, {1, 0, 0}}), {0, 0.5}, body));
  return body;
}

// A block, with the other bodies as further shells outside it.
inline int generalBody(const VORNMILTags& others) {
  const int body = samples::block({2, 0, 0}, {2.1, 0.1, 0.1});
  // The lumps are asked for afresh in each round because the combination before it has changed the
  // body.
  for (int other : others) asserted(VORNMILRegionCombineBodies(ask(VORNMILBodyGetLumps, body)[0], other));
  return body;
}

// The host's mode, for a scope.
struct HaloMode {
  explicit HaloMode(VORNHaloSystem::SystemType type, bool subProcess = false) {
    VORNHaloSystem::Activate(type, subProcess);
  }
  // Leaving the scope sets the mode to None and does not bring back an earlier one, so these
  // scopes should not be nested.
  ~HaloMode() { VORNHaloSystem::Activate(VORNHaloSystem::SystemType::None); }
};

// A reader of parts that it does not own, with one of its exporters replaced.
template <class Exporter>
struct SourceWith : Ps_DocumentTag {
  // The exporter member is built before this body runs, so it exists by the time the parts are
  // added.
  explicit SourceWith(const VORNMILTags& parts = {}) : Ps_DocumentTag(true, false) {
    SetNativeDocumentCaptive(false);
    SetUnit(VORNUnit::Metre);
    for (int part : parts) AddEntity(part);
  }
  VORNResult GetVornelExportRep(VORNRepType type, VORNExporterHandle& out) override {
    // A request for another type than the exporter's own goes to the ordinary document.
    if (type != exporter->GetType()) return Ps_DocumentTag::GetVornelExportRep(type, out);
    out = exporter;
    return {};
  }
  // The exporter keeps a plain pointer to this document, so a handle that was given out must not
  // be used after the document is gone.
  std::shared_ptr<Exporter> exporter = std::make_shared<Exporter>(this);
};

class ConversionTest : public ConnectorTest {
 protected:
  void save(const VORNMILTags& parts, const std::string& name) const { folder.save(parts, name); }
  VORNMILTags read(const std::string& name) const { return folder.read(name); }

  VORNResult convert(const std::string& in, const std::string& out, const NamedValues& options = {},
                     bool rebuild = false) const {
    const auto end = [&](const std::string& name) {
      // The ending decides the library: "a.step" goes to the STEP connector, other names to this
      // one. The comparison is case-sensitive.
      return VORNConversion::End{name.ends_with(".step") ? "VORNStep" : Ps_DocumentTag::library,
                                 folder / name};
    };
    return VORNConvertFile({end(in), end(out), optionsOf(options), rebuild}).result;
  }

  // Gives the parts of the saved result, and sets `result`.
  VORNMILTags convert(Ps_DocumentTag& source, const NamedValues& options = {}) {
    VORNConverter converter(optionsOf(options));
    Ps_DocumentTag writer(false, true);
    // The name is fixed, so a second call in the same test replaces the file of the first.
    writer.SetFileHandle(folder / "converted.x_t");
    converter.Adopt(source);
    converter.Adopt(writer);
    // Holds the outcome of the conversion alone; the save is checked separately below.
    result = converter.Convert(source, writer);
    // The source belongs to the caller and outlives the converter, so it is detached from the
    // translation context before the converter goes.
    source.SetTranslationContext(nullptr);
    EXPECT_TRUE(writer.DoSave().IsSuccess());
    return read("converted.x_t");
  }

  VORNResult result;
};
