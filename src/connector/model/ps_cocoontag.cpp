/*
 * Passes the held bodies to the repair routine and keeps its answer.
 */
#include "model/ps_cocoontag.h"

#include "model/seam.h"

void Ps_CocoonTag::doRepair() { bodies_ = repairCocoon(std::move(bodies_)); }
