// Small bodies, each with one kind of damage.
#pragma once

#include "support/bodies.h"

namespace samples {

// Moves every point, curve and surface of the body its own way, by up to `size` along each axis, as a
// foreign system's rounding does. With `splines`, its curves become B-spline fits first.
int roughened(int body, double size = 1e-6, bool splines = false);

// A sound cube of 1 cm with one upright edge cut off by a chamfer whose legs are `cut` long.
int chamferedPrism(double cut);

struct Damaged {
  int body = 0;
  double volume = 0, area = 0;  // that it has once mended; a sheet has no volume
};

// A block whose lid floats above its edges.
Damaged blockWithGap(double gap = 2e-6);
// A rough prism with a chamfer so narrow that the tolerances it needs swallow the chamfer's two ends.
Damaged shortEdgePrism();
// The same with a rounded upright edge in the place of the chamfer, its quarter cylinder touching both sides.
Damaged tangentSliverPrism(double radius);
// A sheet with such an edge in its outline.
Damaged shortEdgeSheet();
// A sheet with a tiny arc in its outline, whose ends have changed places on the circle.
Damaged turnedFilletSheet();
// A sheet in which two edges that meet at a sharp corner cross again just before it.
Damaged spikedSheet();
// A sheet whose outline runs out along a line, and comes back along that share of it.
Damaged needleSheet(double shareBack);
// A sheet whose outline comes back to touch itself, like the feet of an omega.
Damaged omegaSheet();
// A sheet of two faces, one of them a hair wide, with its long sides crossed.
Damaged sheetWithSliver(double hair = 1e-5);
// A block with one face whose surface is the wrong way up for its loop.
Damaged blockWithBadLoop();
// A sheet on a B-surface with a narrow fold across it. Unless its parameters are even, no loft can follow it.
Damaged foldedSheet(bool evenlyParametrised = false);
Damaged insideOutBlock();
// A sheet of two faces, the first on an offset surface, whose shared edge is an intersection curve with a
// point of its chart far beyond both surfaces: neither face can be traced.
int sheetWithStrayChart();

}  // namespace samples
