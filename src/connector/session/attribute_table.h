// The table of attribute definitions and its callbacks, which the session starts and clears with the kernel's
// session. Declared here so that the session need not include the attributes; defined in
// attributes/attribute_table.cpp.
#pragma once

void startAttributeTable();
void clearAttributeTable();
