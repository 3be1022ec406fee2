#include "framework/topostyles/topo_startup.h"

#include "controls/properties/property_ids.h"
#include "core/startup/startup.h"
#include "framework/topostyles/topo_defaults.h"
#include "framework/topostyles/topo_fill_style.h"
#include "framework/topostyles/topo_line_style.h"
#include "framework/topostyles/topo_signs.h"
#include "framework/topostyles/topo_style_list.h"
#include "framework/topostyles/topo_symbol_style.h"
#include "framework/topostyles/topo_text_rows.h"

namespace tavex {

namespace {

// Started once however often the step is called; stopped when the count
// comes back to nothing.
int gStarts = 0;

}  // namespace

void StartTopoStyles() {
  if (gStarts++ > 0) return;
  // The unit's table holds 58 identifiers, in this order; the last two
  // belong to no property of the styles built here and are only reserved.
  TopoFillPropertyIds();
  TopoLinePropertyIds();
  TopoSymbolPropertyIds();
  TopoTextPropertyIds();
  TopoArrowPropertyIds();
  TopoPreviewPropertyId();
  TopoCatalogueGroupId();
  TopoCatalogueSignId();
  NewPropertyId();
  NewPropertyId();
  CreateDefaultTopoStyles();
}

void StopTopoStyles() {
  if (gStarts == 0 || --gStarts > 0) return;
  FreeDefaultTopoStyles();
}

bool TopoStylesStarted() { return gStarts > 0; }

void RegisterTopoStyleProcedures() {
  RegisterInitProcedure(&StartTopoStyles, 0);
  RegisterDoneProcedure(&StopTopoStyles, 0);
}

}  // namespace tavex
