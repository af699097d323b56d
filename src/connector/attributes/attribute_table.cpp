/*
 * Starts attribute callbacks and marks together; clearing resets the marks alone.
 */
#include "session/attribute_table.h"

#include "attributes/ps_attmark.h"

void startAttributeTable() {
  VORNGenericAttribCallbackSupport::Init();
  Ps_Attmark::init();
}

void clearAttributeTable() { Ps_Attmark::Clear(); }
