// The geometry that edges and fins run along. Bare topology is a Failure. Answers are remembered.
#pragma once

#include "geometry/analyse.h"
#include "measure/memo.h"
#include "store/navigate.h"

namespace mil {

// From the edge's start to its end: its curve, or for a tolerant edge its first fin's.
// The interval comes from the vertices; a trimmed curve's own where that fits them.
Path edgePath(Tag edge);
// The way the fin runs: its own curve, else the edge's.
Path finPath(Tag fin);

// Changes with the geometry or tolerance of the edge, its fins or its vertices, and with nothing else.
Stamp edgeStamp(Tag edge);

bool hasGeometry(Tag edge);
double edgeLength(Tag edge);

}  // namespace mil
