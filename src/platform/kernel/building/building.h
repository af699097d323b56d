// Bodies from lists, surfaces, curves and other bodies. vornmil/building.h says what each is for.
#pragma once

#include "geometry/analyse.h"
#include "operations/shells.h"
#include "vornmil/building.h"

namespace mil {

// ---- lists.cpp

// Makes nothing when the lists are refused.
VORNMILCreatedTplgy createTopology(const VORNMILTplgyDef& lists, BodyType type);

// ---- sheets.cpp, trimmed_sheet.cpp

struct Pole {
  Vec3 position;
  bool needsVertex = true;  // a sphere is smooth there
};
std::vector<Pole> polesOf(const Surface& surface);

// The curve itself where the interval is all of it, else a trimmed curve on it.
Tag curveOver(Tag curve, Interval interval);

Tag makeSheet(Tag surface, Span span);
Tag extrude(Tag profile, const Vec3& sweep);
void deleteFromSheet(Tag face);

struct TrimmedSheet {
  Tag body = 0;
  FaultState outcome = FaultState::SheetBad;
};
TrimmedSheet makeTrimmedSheet(Tag surface, const VORNMILSurfaceTrimDataDef& trim, double tolerance);

// ---- sew.cpp

// The ladder rises.
VORNMILSewResult sew(const Tags& bodies, const std::vector<double>& ladder, bool keepAsSheet,
                     const std::vector<std::pair<Tag, Tag>>& sameEdges = {},
                     const std::vector<double>& sameEdgeTolerances = {});

// ---- wires.cpp

inline constexpr double wireJoinTolerance = 1e-5;

Path pathOver(Tag curve, Interval interval);
// Loose wire edges that share a vertex where their ends meet; 0 for a path without length.
Tags makeWireEdges(const std::vector<Path>& paths);
// The same for edges, with their attributes.
Tags copyAsWireEdges(const Tags& edges);
Tags imprintOnRegion(Tag region, const Path& path);

// ---- pieces.cpp

// Faces, and with them the edges and vertices that nothing else uses. Shells are not rearranged.
void destroyFaces(const Tags& faces);
// The faces round each solid region.
std::vector<Tags> lumpsOf(Tag body);

Tags makeSolids(const Tags& faces, bool cap);
Tags extractManifoldBodies(Tag body);
Tags disjoin(Tag body);
VORNMILUnhookResult unhook(const Tags& faces);

// ---- regions.cpp

void combineInto(Tag region, Tag body);
void fillRegion(Tag region, bool solid);
void repairShells(Tag body);

}  // namespace mil
