#include "framework/units/framework_units.h"

#include "core/startup/startup.h"
#include "framework/figureattrs/figure_attr_forms.h"
#include "framework/compositions/geo_composition.h"
#include "framework/mapwindow/container_surfaces.h"
#include "framework/mapwindow/shape_property_ids.h"
#include "framework/mapwindow/timing.h"
#include "framework/fonts/exfont_startup.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/drawings/dwg_drawing.h"
#include "framework/linkeddb/linked_remote.h"
#include "framework/previews/drawing_dialogs.h"
#include "framework/rasters/file_pictures.h"
#include "framework/shapefiles/shape_file_creator.h"
#include "framework/shapestores/shape_file_xml.h"
#include "framework/topostyles/topo_startup.h"
#include "framework/triangulation/trn_creator.h"
#include "framework/units/browser_units.h"
#include "framework/vectors/renderers.h"
#include "framework/vectors/hot_links.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectorwindow/shape_edit_form.h"
#include "framework/vectorwindow/vector_modes.h"

namespace tavex {

void RegisterFrameworkUnits() {
  // The ex-fonts' cursors go in now, before the start-up procedures: the
  // framework's own cursors installed by those take the same numbers over.
  StartExFontUnits();
  RegisterDoneProcedure(&StopExFontUnits, 0);
  // The topographic signs start after the ex-font units.
  RegisterTopoStyleProcedures();
  RegisterShapeFileProcedures();
  RegisterShapeStoreProcedures();
  RegisterFigureAttrForms();
  RegisterDatabaseInterfaceProcedures();
  RegisterLinkedDatabaseEngines();
  RegisterBrowserUnits();
  RegisterTriangulationProcedures();
  RegisterFilePictureProcedures();
  RegisterDrawingProcedures();
  RegisterDrawingDialogProcedures();
  RegisterGeoCompositionProcedures();
  // The base renderer first (every new renderer list's default), then the
  // vector layer's companion.
  RegisterRendererProcedures();
  RegisterVectorLayerProcedures();
  RegisterHotLinkProcedures();
  RegisterVectorModeProcedures();
  RegisterShapeEditProcedures();
  RegisterContainerUnitProcedures();
  RegisterTimingUnitProcedures();
  RegisterShapePropertyIdProcedures();
}

}  // namespace tavex
