// What a STEP file holds, as Open CASCADE's shapes in millimetres. Both halves of the connector meet here.
#pragma once

#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>
#include <filesystem>
#include <gp_Trsf.hxx>
#include <memory>

#include "vorn/attributes.h"

namespace step {

struct Look {
  VORNString name;
  VORNRGBColor colour;
  bool hidden = false;
};

struct Body {
  TopoDS_Shape shape;  // a solid, shell, face, wire, edge or vertex
  Look look;
};

struct Definition;
using DefinitionPtr = std::shared_ptr<const Definition>;

struct Component {
  DefinitionPtr definition;
  gp_Trsf placement;
  Look look;
};

// A product: a part, which has bodies, or an assembly, which has components.
struct Definition {
  Look look;
  std::vector<Body> bodies;
  std::vector<Component> components;
  NCollection_DataMap<TopoDS_Shape, VORNRGBColor, TopTools_ShapeMapHasher> faceColours;
};

struct Model {
  std::shared_ptr<Definition> freeBodies = std::make_shared<Definition>();
  std::vector<Component> assemblies;
};

// Both throw std::exception, with the reason for the user.
Model readModel(const std::filesystem::path& path);
void writeModel(const Model& model, const std::filesystem::path& path);

}  // namespace step
