// Where the boundary of a face meets a parameter line.
#pragma once

#include "operations/iso_line.h"

namespace mil {

// A point or stretch that one loop has in common with the line.
struct Contact {
  Station low, high;
  int crossing = 0;  // 1: the face begins above it; -1: it ends there; 0: the loop only touches
};

std::vector<Contact> findContacts(const FaceDomain& domain, const IsoLine& line);

}  // namespace mil
