/*
 * Marks objects under repair on the current map window. One query collects their GUIDs; then the
 * figures of the layers and figure types named in the active map settings are walked, and a figure
 * whose link is in that set gets a hint at its centre. The old hints are dropped before the new
 * ones are made, so a call rebuilds the marks from the database instead of adding to them.
 */
#include "plugin/map/inactive_hints.h"

#include <QSet>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/model/object_rows.h"
#include "platform/data/dataset.h"
#include "plugin/core/map_hints.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/map/feature_links.h"

namespace tavex {

namespace {

// The GUIDs of objects with a work of a repair class (4 to 7) without an
// actual end; the stored zero date counts as no end.
QSet<QString> ObjectsUnderRepair() {
  // The query belongs to the objects module, so the guard below closes it on every way out,
  // including an exception while rows are opened or read.
  TADOQuery& q = *ObjectsModule().ObjectsQuery();
  struct TCloser {
    TADOQuery& Q;
    ~TCloser() { Q.Close(); }
  } close{q};
  OpenRows(q, QStringLiteral("SELECT GUID from Объект where Код_объекта in (Select Код_объекта from Работа "
                                    "where (Дата_окончания_по_факту IS NULL or Дата_окончания_по_факту = ") +
                         SQLDateLiteral(0) +
                         QStringLiteral(") and Код_вида_работы in (Select Код_вида_работы from "
                                        "Справочник_видов_работ where (Класс_работы >=4 and Класс_работы <=7 )))"));
  QSet<QString> guids;
  for (q.First(); !q.Eof(); q.Next()) guids.insert(q.FieldByName(QStringLiteral("GUID")).AsString());
  return guids;
}

}  // namespace

void ShowInactiveHints(IPowerInfoSystem* InfoSystem) {
  if (!CurrentMapEditor) return;
  // The hint holder is reached through the concrete class; with another implementation, or without
  // a holder, the call ends before anything is cleared.
  auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  TMapHints* hints = info ? info->MapHints() : nullptr;
  if (!hints) return;
  hints->ClearHints();
  ComPtr<host::IMapContainer> container = CurrentMapEditor->MapContainer();
  hints->SetMapContainer(container);
  // Read once before the walk, so that figures are compared with a set in memory.
  const QSet<QString> repaired = ObjectsUnderRepair();
  ComPtr<host::IMap> map = CurrentMapEditor->Map();
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  if (map && settings && !repaired.isEmpty()) {
    for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
      ComPtr<ILayerSetting> layerSetting = settings->LayerSettings(i);
      if (!layerSetting) continue;
      ComPtr<host::ILayer> found = map->LayerBySeqID(layerSetting->SeqID());
      ComPtr<host::IFeatureLayer> layer = found ? found.As<host::IFeatureLayer>() : nullptr;
      if (!layer) continue;
      for (int32_t f = 0, m = layerSetting->FeaturesCount(); f < m; ++f) {
        ComPtr<IFeatureSetting> feature = layerSetting->FeatureSettings(f);
        if (!feature) continue;
        const int32_t defID = feature->DefID();
        for (int32_t k = 0, count = layer->FeatureCount(defID); k < count; ++k) {
          ComPtr<host::IFeature> figure = layer->Features(defID, k);
          const QString link = GetFeatureLink(figure.get());
          if (link.isEmpty() || !repaired.contains(link)) continue;
          ComPtr<IPowerObject> object = InfoSystem->ObjectByGUID(link);
          if (!object) continue;
          auto hint = std::make_unique<TMapObjectHint>(object.get());
          hint->SetStyle(hsInactive);
          // The hint sits at the middle of the bounds: Left 10 and Right 30 give X 20. Without
          // bounds the hint is still added, but no position is set here.
          if (ComPtr<host::IModelRect> bounds = figure->Bounds())
            hint->SetModelPosition(
                QPointF((bounds->Left() + bounds->Right()) / 2, (bounds->Top() + bounds->Bottom()) / 2));
          hints->AddHint(std::move(hint));
        }
      }
    }
  }
  // Also runs when no object is under repair, so that marks cleared above leave the window.
  if (container) container->Redraw();
}

}  // namespace tavex
