// Asks another connector's attribute exporter about one of its entities, and writes the answers.
#include "attributes/ps_attribtransfer.h"
#include "session/kernel_call.h"
#include "session/ps_optiondoc.h"
#include "vorn/brep.h"

namespace {

using Access = Ps_AttribTransfer;

// One entity of the source. An answer is empty unless its query was a complete success.
struct Source {
  // Both members are references, so a Source must not outlive the id and exporter it was built
  // from; here it is made on the stack for one transfer.
  const VORNIdentifier& id;
  VORNAttributeExporter& exporter;

  template <class T>
  using Query = VORNResult (VORNAttributeExporter::*)(const VORNIdentifier&, T&);

  // The query fills a local copy, so whatever a failed or partial query wrote into it is dropped.
  // `value` is what the query finds in its output: the layer query starts from -1, the others from
  // a default value.
  template <class T>
  std::optional<T> ask(Query<T> query, T value = {}) const {
    if (!(exporter.*query)(id, value).IsCompleteSuccess()) return {};
    return value;
  }
  // For what only the framework's own connectors are trusted to answer.
  template <class T>
  std::optional<T> askVornel(Query<T> query) const {
    // For another connector's exporter the query is not even called, and the result is the same
    // empty answer as a failed query.
    return exporter.IsVornelExporter() ? ask(query) : std::nullopt;
  }
};

using Exporter = VORNAttributeExporter;

// No answer and an empty answer count alike, so callers need only this one test before they write
// a text.
bool hasText(const std::optional<VORNString>& text) { return text && !text->empty(); }
// The text "-1" stands for no name, just as an empty one does.
bool isPersistentName(const VORNString& text) { return !text.empty() && text != "-1"; }

// Negative for none.
double translucencyOf(const VORNRGBColor& colour) { return colour.alpha > -1 ? 1 - colour.alpha : -1; }

// A region is walked shell by shell; an entity of another class is asked for its faces as a body.
VORNMILTags facesOf(int bodyOrLump) {
  if (classOf(bodyOrLump) != Ps_Class::Region) return askOr(VORNMILBodyGetFaces, bodyOrLump);
  VORNMILTags faces;
  for (int shell : askOr(VORNMILRegionGetShells, bodyOrLump)) {
    // Declared inside the loop so that it starts empty for each shell. The call's result is
    // ignored, and a list kept from the previous shell could be appended a second time.
    VORNMILTags more;
    std::vector<bool> sides;
    ignore(VORNMILGetFacesFromShell(shell, more, sides), Dropped::Preset);
    appendAll(faces, more);
  }
  return faces;
}

// The entity gets the colour first. A body also gets the second colour attribute, and then passes
// the colour down to its faces and edges.
void writeColour(int entity, bool isBody, const VORNRGBColor& colour) {
  const double translucency = translucencyOf(colour);
  Access::setAttColor(entity, colour);
  if (translucency >= 0) Access::SetAttTranslucency(entity, translucency);
  if (!isBody) return;
  Access::setAttColor2(entity, colour);
  if (translucency >= 0) Access::SetAttTransparency2(entity, translucency);
  Access::ApplyColorToFaces(entity, colour);
  // Edges take the body's colour only where they have none. The option that lets a body's colour
  // override its faces is not consulted here.
  for (int edge : askOr(VORNMILBodyGetEdges, entity))
    if (VORNRGBColor own; !Access::getAttColor(edge, own)) Access::setAttColor(edge, colour);
}

// Writes the older attribute beside the current one, and only in sessions that use the old kind.
template <class OldStyle>
void writeOldStyle(int entity, int value) {
  if (Ps_UsesOldAttributes()) OldStyle::set(entity, value);
}

void transferLayer(const Source& source, int entity) {
  // Number and name are separate answers, so an entity can receive both; the name is written
  // second.
  if (const auto layer = source.ask(&Exporter::GetLayer, -1)) {
    Access::setAttLayer(entity, *layer);
    writeOldStyle<Ps_AttGSLayer>(entity, *layer);
  }
  if (const auto name = source.askVornel<VORNString>(&Exporter::GetLayerName))
    Access::setAttLayer(entity, *name);
}

void transferMaterial(const Source& source, int entity) {
  // The same query name serves two output types, a single name and a list of properties, so the
  // explicit template argument is what selects the overload.
  if (const auto name = source.ask<VORNString>(&Exporter::GetMaterialProperties))
    Access::SetAttMaterial(entity, *name);
  if (const auto properties = source.ask<VORNIdentifiers>(&Exporter::GetMaterialProperties))
    Access::TransferBodyMaterialProperties(entity, *properties);
}

void transferTexts(const Source& source, int entity, bool isProduct, bool withAlias) {
  const auto name = source.ask(&Exporter::GetName);
  if (hasText(name)) Access::setAttLabel(entity, *name);
  // A second label needs a first one and must differ from it: "Bolt" with "Bolt" writes one label,
  // "Bolt" with "M8" writes two.
  if (const auto second = source.ask(&Exporter::GetSecondName);
      hasText(name) && hasText(second) && second != name)
    Access::setSecondLabel(entity, *second);
  // Only the first alias is used. The test on element 0 has to come before `front()`, which is
  // undefined on an empty list.
  if (const auto aliases = source.askVornel(&Exporter::GetAlias);
      aliases && withAlias && !elementAt(*aliases, 0).empty())
    Access::setAttAlias(entity, aliases->front());
  if (const auto product = isProduct ? source.askVornel(&Exporter::GetStepProductId) : std::nullopt;
      hasText(product))
    Access::setAttString("ATTRIB_GENERIC_NAME", entity, *product);
  if (const auto id = source.ask(&Exporter::GetId); hasText(id)) Access::setAttId(entity, *id);
}

// Only what departs from the default is recorded.
void transferVisibility(const Source& source, int entity) {
  // An empty optional does not equal false, so a query without an answer writes nothing, just like
  // the answer true.
  if (source.ask(&Exporter::GetShow) == false) {
    Access::setAttShow(entity, 0);
    writeOldStyle<Ps_AttGSShow>(entity, 0);
  }
  if (source.ask(&Exporter::GetPick) == false) {
    Access::setAttPick(entity, 0);
    writeOldStyle<Ps_AttGSPick>(entity, 0);
  }
}

void transferLine(const Source& source, int entity) {
  if (const auto thickness = source.ask(&Exporter::GetThickness)) {
    Access::setAttThickness(entity, *thickness);
    // Converting a double beyond the range of int is undefined, so such a thickness goes only into
    // the real attribute. The old attribute drops the fraction: 2.7 is stored there as 2.
    if (std::abs(*thickness) < std::numeric_limits<int>::max())
      writeOldStyle<Ps_AttGSThickness>(entity, static_cast<int>(*thickness));
  }
  if (const auto style = source.ask(&Exporter::GetLineStyle); style && style->font != 0)
    Access::setAttLineType(entity, style->font);
  // Written after the style's font, so the framework's own line type is the last one set when both
  // are answered.
  if (const auto type = source.askVornel(&Exporter::GetLineType)) {
    Access::setAttLineType(entity, *type);
    writeOldStyle<Ps_AttGSLineType>(entity, *type);
  }
}

void transferGeometryFlags(const Source& source, int entity) {
  if (source.askVornel(&Exporter::GetCorvelAlderMockupSolid) == true) Access::setAttMockupSolid(entity, 1);
  // Three marks go together for an unbounded plane; no answer counts as bounded.
  if (source.ask(&Exporter::GetPlaneUnboundedness) == true) {
    Access::SetPlaneUnboundedness(entity);
    Access::SetAttUnboundedSurface(entity);
    Access::SetAttFreeSurface(entity);
  }
}

// The common gate of the transfers. It must pass before `*exporter` is formed, because the
// exporter may be null.
bool canTransfer(const VORNIdentifier& source, int entity, const Exporter* exporter) {
  return entity && source.IsValid() && exporter;
}

}  // namespace

// False means only that the inputs were unusable. A query without an answer or a refused write
// does not change the result.
bool Ps_AttribTransfer::transferAttribs(const VORNIdentifier& id, int entity, VORNAttributeExporter* exporter,
                                        bool layersElsewhere, bool withAlias) {
  if (!canTransfer(id, entity, exporter)) return false;
  const Source source{id, *exporter};
  const auto colour = source.ask(&Exporter::GetColor);
  // A lump takes nothing but its colour, which goes straight to the faces of its shells. It
  // returns before any other attribute is asked for.
  if (id.GetType() == VORNBRepExporter::VORNBRepTypeLump) {
    if (colour) ApplyColorToFaces(entity, *colour);
    return true;
  }
  const Ps_Class entityClass = classOf(entity);
  const bool isBody = entityClass == Ps_Class::Body;
  if (colour) writeColour(entity, isBody, *colour);
  // The caller sets `layersElsewhere` when it handles layers itself, and then neither layer number
  // nor layer name is queried.
  if (!layersElsewhere) transferLayer(source, entity);
  transferMaterial(source, entity);
  transferTexts(source, entity,
                isBody || entityClass == Ps_Class::Assembly || entityClass == Ps_Class::Instance, withAlias);
  transferVisibility(source, entity);
  transferLine(source, entity);
  transferPIDAndPNameAttributes(id, entity, exporter);
  transferGeometryFlags(source, entity);
  return true;
}

bool Ps_AttribTransfer::transferPIDAndPNameAttributes(const VORNIdentifier& source, int entity,
                                                      VORNAttributeExporter* exporter) {
  // The result of this step is dropped; the caller gets that of the names, which depends on the
  // same input check.
  if (wantsPID(entity)) transferPIDAttribute(source, entity, exporter);
  return transferPNameAttribute(source, entity, exporter);
}

// True means the inputs were usable, even if no identifier was found or written.
bool Ps_AttribTransfer::transferPIDAttribute(const VORNIdentifier& source, int entity,
                                             VORNAttributeExporter* exporter) {
  if (!canTransfer(source, entity, exporter)) return false;
  const auto pid = Source{source, *exporter}.askVornel(&Exporter::GetPersistentID);
  if (pid && isPersistentName(*pid)) VORNParasolidAttribPID::Set(entity, *pid);
  return true;
}

bool Ps_AttribTransfer::transferPNameAttribute(const VORNIdentifier& source, int entity,
                                               VORNAttributeExporter* exporter) {
  if (!canTransfer(source, entity, exporter)) return false;
  int count = 0;
  if (!exporter->IsVornelExporter() || !exporter->GetNumberOfPNames(source, count).IsSuccess()) return true;
  // A name that fails or is unusable is skipped and the rest still go in, so the number written
  // can be below `count`.
  for (int i = 0; i < count; ++i)
    if (VORNString name; exporter->GetPNameAt(source, i, name).IsCompleteSuccess() && isPersistentName(name))
      SetPNameAtt(entity, name);
  return true;
}

bool Ps_AttribTransfer::TransferValidationProperties(const VORNIdentifier& source, int entity,
                                                     VORNAttributeExporter* exporter, double scale) {
  if (!canTransfer(source, entity, exporter)) return false;
  if (const auto properties = Source{source, *exporter}.ask(&Exporter::GetValidationProperties))
    SetValidationProperties(entity, *properties, scale);
  return true;
}

void Ps_AttribTransfer::SetValidationProperties(int entity, const VORNValidationProperties& properties,
                                                double scale) {
  // Each measure scales by its dimension: with a scale of 10, a volume of 2 becomes 2000, an area
  // of 2 becomes 200 and a length of 2 becomes 20. Zero or negative measures count as not given.
  if (properties.volume > 0) setAttGVPVolume(entity, properties.volume * scale * scale * scale);
  if (properties.area > 0) setAttGVPArea(entity, properties.area * scale * scale);
  if (properties.length > 0) setAttGVPLength(entity, properties.length * scale);
  // The centre is tested for presence and not for sign, since the origin and negative coordinates
  // are valid positions.
  if (const auto& centre = properties.centre)
    setAttGVPCG(entity, VORNMILVector{(*centre)[0], (*centre)[1], (*centre)[2]} * scale);
}

// The group is typed before anything goes into it, so that what is written is always found again.
bool Ps_AttribTransfer::TransferMaterialProperties(int group, const VORNIdentifiers& properties) {
  if (properties.empty() || !group) return false;
  Ps_AttGroupType::set(group, VORNGenericGroupType::MaterialProperties);
  // Held back until the loop ends, so the material's name is written after the other properties.
  VORNString material;
  for (const VORNIdentifier& id : properties) {
    const auto* parameter = id.GetObject<const VORNParamInfo>();
    // Identifiers that hold some other kind of object are passed over.
    if (!parameter) continue;
    if (parameter->name == definitions::material.name) {
      material = parameter->value.asText().value_or("");
      if (material.empty()) return true;
    } else {
      const double value = parameter->value.asDouble().value_or(0);
      auto type = VORNPropertyType::Unset;
      GetType(value, type);
      Ps_AttMaterialProperty::Set(group, parameter->name, value, parameter->unit, type);
    }
  }
  if (!material.empty()) SetAttMaterial(group, material);
  return true;
}

// The emptiness test comes first so that no group is created for nothing. If creation yields 0,
// the callee refuses it.
bool Ps_AttribTransfer::TransferBodyMaterialProperties(int body, const VORNIdentifiers& properties) {
  return !properties.empty() && TransferMaterialProperties(Ps_AttGroupType::createGroup(body), properties);
}

// Colour and translucency are decided separately for each face. Without overriding, a face with
// its own colour but no translucency keeps the colour and still takes the body's translucency,
// 0.75 for an alpha of 0.25.
bool Ps_AttribTransfer::ApplyColorToFaces(int body, const VORNRGBColor& colour) {
  if (!body) return false;
  const bool overriding = Ps_OptionDoc::OverrideFaceColorWithBodyColor();
  const double translucency = translucencyOf(colour);
  for (int face : facesOf(body)) {
    if (VORNRGBColor own; overriding || !getAttColor(face, own)) setAttColor(face, colour);
    if (double own = 0; translucency >= 0 && (overriding || !GetAttTranslucency(face, own)))
      SetAttTranslucency(face, translucency);
  }
  return true;
}

// Other kinds of value leave `type` as it was, so the caller has to preset it.
VORNResult Ps_AttribTransfer::GetType(const VORNValue& value, VORNPropertyType& type) {
  switch (value.GetType()) {
    case VORNValue::Type::Real: type = VORNPropertyType::Real; break;
    case VORNValue::Type::Boolean: type = VORNPropertyType::Boolean; break;
    case VORNValue::Type::Text: type = VORNPropertyType::Text; break;
    default: break;
  }
  return {};
}
