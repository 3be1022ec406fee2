// The search for figures that stand for no object: the figures of the
// configured layers in the visible area whose link is empty, or names no
// object outside the trash can. The trash can's subtree is read once and the
// links are looked up in batches, one statement per batch, so a map of many
// figures costs a few statements instead of one per figure.
#include <QHash>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_codes.h"
#include "objects/model/map_flash.h"
#include "objects/model/object_rows.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "platform/data/dataset.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/map/feature_links.h"
#include "plugin/map/map_tools.h"

namespace tavex {
namespace {

// The key a stored GUID and a link compare by, as the server compares
// them: SQL Server's usual collation ignores letter case and trailing
// blanks, the others compare exactly.
QString CompareKey(const QString& Text, bool LooseCompare) {
  if (!LooseCompare) return Text;
  qsizetype end = Text.size();
  while (end > 0 && Text.at(end - 1) == u' ') --end;
  return Text.left(end).toUpper();
}


bool IsEmptyLink(const QString& Link) {
  return Link.isEmpty() || Link == QStringLiteral("0") || Link == QStringLiteral("-1");
}

// The host's progress indicator for one layer, ended however the layer ends.
class TLayerProgress {
 public:
  TLayerProgress(host::IApplication* Application, int32_t Total) : FApplication(Application) {
    if (FApplication) FApplication->ProgressStart(QStringLiteral("Выделение несвязанных фигур"), Total);
  }
  ~TLayerProgress() {
    if (!FApplication) return;
    try {
      FApplication->ProgressEnd();
    } catch (...) {
      // The search's own outcome matters more.
    }
  }
  TLayerProgress(const TLayerProgress&) = delete;
  TLayerProgress& operator=(const TLayerProgress&) = delete;
  void Step() {
    if (FApplication) FApplication->ProgressStep();
  }

 private:
  host::IApplication* FApplication;
};

// Deep enough for any owner chain the trash can holds.
constexpr int kTrashDepth = 10000;

struct TPendingFigure {
  ComPtr<host::IFeature> Feature;
  QString Link;
};

// Which links name an object outside the trash can. The trash can's
// subtree is read once, in one statement; the links are then looked up in
// batches, one statement each, and a found object inside the trash can does
// not count. (Asking BelongsToObj of every found row would walk each
// object's owners, one row at a time.)
class TLinkLookup {
 public:
  TLinkLookup(TDBWorkModule& Module, int32_t TrashCanID) : FQuery(*Module.ComputeQuery()), FTrashCanID(TrashCanID) {}

  QSet<QString> Linked(const QStringList& Links, int BatchSize) {
    QSet<QString> linked;
    if (Links.isEmpty()) return linked;
    ReadTrash();
    BatchSize = std::max(1, BatchSize);
    const QString serverType = ServerType();
    const bool loose = serverType == kMSSQLServer;
    // Links go into the text as quoted literals (every "'" doubled):
    // hundreds of bound values cost more to name and bind than the lookup
    // itself. A session that reads backslashes as escapes gets bound values.
    const bool literals = TextLiteralsAllowed();
    // Which of the asked links a stored GUID answers.
    QHash<QString, QStringList> asked;
    for (const QString& link : Links) asked[CompareKey(link, loose)] << link;
    for (qsizetype from = 0; from < Links.size(); from += BatchSize) {
      const qsizetype count = std::min<qsizetype>(BatchSize, Links.size() - from);
      QString text = QStringLiteral("SELECT Код_объекта, GUID FROM Объект WHERE GUID IN (");
      QList<TSQLParameter> parameters;
      for (qsizetype i = 0; i < count; ++i) {
        if (i) text += QLatin1Char(',');
        if (literals) {
          text += SQLLiteral(Links.at(from + i), serverType);
        } else {
          const QString name = QStringLiteral("G%1").arg(i);
          text += QLatin1Char(':') + name;
          parameters.push_back({name, Links.at(from + i)});
        }
      }
      text += QLatin1Char(')');
      TQueryClose close{FQuery};
      OpenRows(FQuery, text, parameters);
      for (FQuery.First(); !FQuery.Eof(); FQuery.Next()) {
        if (FTrash.contains(FQuery.Fields(0).AsInteger())) continue;
        const auto found = asked.constFind(CompareKey(FQuery.Fields(1).AsString(), loose));
        if (found == asked.constEnd()) continue;
        for (const QString& link : *found) linked.insert(link);
      }
    }
    return linked;
  }

 private:
  struct TQueryClose {
    TADOQuery& Q;
    ~TQueryClose() { Q.Close(); }
  };

  void ReadTrash() {
    if (FTrashRead) return;
    FTrashRead = true;
    if (FTrashCanID <= 0) return;
    TQueryClose close{FQuery};
    OpenRows(FQuery,
                    QStringLiteral("SELECT t.id FROM ") + SQLDialect()->SQLFuncSchema +
                        QStringLiteral("Дерево_объекта(:TrashCanID, %1) t WHERE t.Lev > 0").arg(kTrashDepth),
                    {{QStringLiteral("TrashCanID"), FTrashCanID}});
    for (FQuery.First(); !FQuery.Eof(); FQuery.Next()) FTrash.insert(FQuery.Fields(0).AsInteger());
  }

  TADOQuery& FQuery;
  int32_t FTrashCanID;
  bool FTrashRead = false;
  QSet<int32_t> FTrash;
};

TDBWorkModule* WorkModule(IPowerInfoSystem* InfoSystem) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  return info ? info->DBWorkModule() : nullptr;
}

}  // namespace

QSet<QString> LinkedObjectGUIDs(IPowerInfoSystem* InfoSystem, const QStringList& Links, int32_t TrashCanID,
                                int BatchSize) {
  TDBWorkModule* module = WorkModule(InfoSystem);
  if (!module) return {};
  return TLinkLookup(*module, TrashCanID).Linked(Links, BatchSize);
}

namespace {

// The figures of one layer: those whose link is empty or names no object
// outside the trash can are selected, the links looked up a batch at a
// time; the indicator moves by one for every figure settled. With
// LogFailures a failed lookup is written to the log for each of its figures,
// which are then selected, and the search goes on.
void SelectAmong(TLinkLookup& Lookup, ILayerSetting* Setting, host::ILayer* Layer,
                 const std::vector<ComPtr<host::IFeature>>& Figures, TLayerProgress& Progress, bool LogFailures) {
  constexpr int kBatch = 250;
  std::vector<TPendingFigure> pending;
  auto settle = [&] {
    QStringList links;
    links.reserve(qsizetype(pending.size()));
    for (const TPendingFigure& figure : pending) links << figure.Link;
    QSet<QString> linked;
    try {
      linked = Lookup.Linked(links, kBatch);
    } catch (const Exception& e) {
      if (!LogFailures) throw;
      for (const TPendingFigure& figure : pending)
        LogMessage(QStringLiteral("Ошибка при выделении непривязанных фигур, слой='%1', Link='%2': %3 (%4)")
                       .arg(Layer->Name(), figure.Link, QString::fromLatin1(e.ClassName()), e.Message()));
    }
    for (const TPendingFigure& figure : pending) {
      if (!linked.contains(figure.Link)) figure.Feature->SetSelected(true);
      Progress.Step();
    }
    pending.clear();
  };
  for (const ComPtr<host::IFeature>& figure : Figures) {
    ComPtr<IFeatureSetting> feature = figure ? Setting->SettingByDefID(figure->DefID()) : nullptr;
    if (!feature || (feature->ObjectTypeCount() == 1 &&
                     FeatureSettingHolds(*feature, 0, kConnectingLineObjectType))) {
      Progress.Step();
      continue;
    }
    const QString link = FigureLinkText(*figure);
    if (IsEmptyLink(link)) {
      figure->SetSelected(true);
      Progress.Step();
      continue;
    }
    pending.push_back({figure, link});
    if (pending.size() >= size_t(kBatch)) settle();
  }
  if (!pending.empty()) settle();
}

ComPtr<host::IApplication> EditorApplication(host::IMapEditor* Editor) {
  ComPtr<host::IProjectMap> item = Editor->ProjectMap();
  ComPtr<host::IProject> project = item ? item->Project() : nullptr;
  return project ? project->Application() : nullptr;
}

}  // namespace

void SelectUndescribed(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  ComPtr<host::IMapContainer> container = Editor ? Editor->MapContainer() : nullptr;
  ComPtr<host::IMap> map = Editor ? Editor->Map() : nullptr;
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  if (!container || !map || !settings) return;
  ComPtr<host::IModelRect> area = container->Area(3);
  if (!area) return;
  ui::THourglass hourglass;
  const int32_t trashCan = InfoSystem->GetTrashCanID();
  TDBWorkModule* module = WorkModule(InfoSystem);
  if (!module) return;
  TLinkLookup lookup(*module, trashCan);
  ComPtr<host::IApplication> application = EditorApplication(Editor);
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
    ComPtr<host::ILayer> found = setting ? map->LayerBySeqID(setting->SeqID()) : nullptr;
    ComPtr<host::IFeatureLayer> layer = found ? found.As<host::IFeatureLayer>() : nullptr;
    if (!layer || !layer->Visible()) continue;
    const std::vector<ComPtr<host::IFeature>> figures = layer->FeaturesIn(area.get());
    TLayerProgress progress(application.get(), int32_t(figures.size()));
    SelectAmong(lookup, setting.get(), layer.get(), figures, progress, false);
  }
  container->Redraw();
}

void SelectUndescribedOnMap(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  ComPtr<host::IMapContainer> container = Editor ? Editor->MapContainer() : nullptr;
  ComPtr<host::IMap> map = Editor ? Editor->Map() : nullptr;
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  if (!container || !map || !settings) return;
  ui::THourglass hourglass;
  container->ResetSelection();
  TDBWorkModule* module = WorkModule(InfoSystem);
  if (!module) return;
  TLinkLookup lookup(*module, InfoSystem->GetTrashCanID());
  ComPtr<host::IApplication> application = EditorApplication(Editor);
  {
    TLayerProgress progress(application.get(), CountMappedFeatures(InfoSystem, false));
    for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
      ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
      ComPtr<host::ILayer> found = setting ? map->LayerBySeqID(setting->SeqID()) : nullptr;
      ComPtr<host::IFeatureLayer> layer = found ? found.As<host::IFeatureLayer>() : nullptr;
      if (!layer || !layer->State()) continue;
      // Every figure of each configured figure type.
      std::vector<ComPtr<host::IFeature>> figures;
      for (int32_t f = 0, nf = setting->FeaturesCount(); f < nf; ++f) {
        const int32_t def = setting->FeatureSettings(f)->DefID();
        for (int32_t k = 0, nk = layer->FeatureCount(def); k < nk; ++k) figures.push_back(layer->Features(def, k));
      }
      SelectAmong(lookup, setting.get(), layer.get(), figures, progress, true);
    }
  }
  container->Redraw();
}

}  // namespace tavex
