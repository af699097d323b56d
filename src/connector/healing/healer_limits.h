// The limits that the two healers repair to. They share the tolerances; the length below which an edge is
// short they set apart on purpose, and each keeps its own, for what it heals depends on it.
#pragma once

// The most tolerance that a repair may give a vertex or an edge, and the least that it gives an edge.
inline constexpr double healerMaxVertexTolerance = 0.1, healerMaxEdgeTolerance = 0.1;
inline constexpr double healerMinEdgeTolerance = 1e-6;

// Edges shorter than these are merged away or collapsed: by the old healer (`Ps_Healer`), and by the new
// one (`Ps_Healer2`), which takes edges up to three times as long for short.
inline constexpr double oldHealerShortEdge = 1e-5;
inline constexpr double newHealerShortEdge = 3e-5;
