// Deleting entities and what only they hold.
#pragma once

#include "store/store.h"

namespace mil {

// Deletes the entity with its attributes, what it contains and the geometry that only it needs, and takes
// it out of whatever lists it. A face or loop takes its fins but leaves edges and vertices; an edge takes
// its fins but leaves its vertices; a body takes everything.
void destroy(Tag entity);
void destroyAll(const Tags& entities);  // linear, where one by one is not
// Deletes those of the edges that have no fin and no shell, then those of the vertices that nothing uses.
void destroyUnused(const Tags& edges, const Tags& vertices);

}  // namespace mil
