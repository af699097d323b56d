// Open CASCADE passes in silence over what it cannot read or write, so the faces on its two sides are
// counted.
#pragma once

#include <TopoDS_Shape.hxx>
#include <optional>

namespace step {

int countFaces(const TopoDS_Shape& shape);
// Nothing for an entity of a STEP file that is neither a solid nor a surface model.
std::optional<int> facesInFile(const Handle(Standard_Transient) & entity);

}  // namespace step
