/*
 * Links map figures to the telemetry codes of their objects and writes received values to those
 * figures. RescanFeatures walks the active map and rebuilds two structures that must change
 * together: FLinks, the list of figures, and FCodes, which turns a code into an index in FLinks. A
 * message passes through DecodeTelemetryValues into plain values, and ApplyTelemetryStates then
 * looks up each value's code and sets a state, a colour or a text. Values find no figure until a
 * rescan has run, and FeatureListCS guards both structures during a rescan, a clear and the value
 * loop.
 */
#include "ui/telemetry/telemetry_features.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "core/text/versions.h"
#include "db/connection/connection_status.h"
#include "db/module/work_module.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "plugin/core/module_state.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/map/feature_links.h"
#include "ui/telemetry/protocol/fdst_protocol.h"

namespace tavex {

namespace {

constexpr TColor kSignalOn = 255;
constexpr TColor kSignalOff = 32768;

bool Telemetered(PowerObjectTypesConstants type) {
  return std::find(std::begin(kTelemeteredTypes), std::end(kTelemeteredTypes), type) != std::end(kTelemeteredTypes);
}

// Takes the question as a function so that one loop serves both the layer settings and the figure
// settings.
bool SupportsTelemetered(const std::function<bool(PowerObjectTypesConstants)>& supports) {
  for (PowerObjectTypesConstants type : kTelemeteredTypes)
    if (supports(type)) return true;
  return false;
}

// Rounds twice, first to six significant digits and then to two decimals: 1234.567 gives
// "1234,57", but 1234567 gives "1234570,00".
QString FloatText(double v) {
  return QString::number(QString::number(v, 'g', 6).toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Finishes a pending edit of the figure's record.
void FinishEdit(host::IFeature* feature) {
  if (feature->RecordState() == 2) feature->Post();
}

}  // namespace

// The comparison is exact, so a trailing semicolon or another order of the parts gives 3. Types 1
// and 2 have fixed mappings in ApplyTelemetryStates; type 3 uses the value lists read from the
// object.
int32_t CommTypeOf(const QString& TelemetrySettings) {
  if (TelemetrySettings == QStringLiteral("On=1;Off=0;Unknown=;Error=")) return 1;
  if (TelemetrySettings == QStringLiteral("On=1;Off=2;Unknown=0;Error=3")) return 2;
  return 3;
}

TTelemetryValues DecodeTelemetryValues(const TFDSTMessage& Message) {
  TTelemetryValues out;
  out.Ident = Message.Head().Ident;
  for (int i = 0; i < Message.ParamCount(); ++i) {
    const TFDSTParam* p = Message.Params(i);
    TTelemetryValue v;
    v.Id = p->ParamID();
    v.Type = p->ParamType();
    switch (v.Type) {
      case 1: v.Integer = p->AsWord(); v.Text = QString::number(p->AsWord()); break;
      case 2: v.Integer = p->AsInt(); v.Text = QString::number(p->AsInt()); break;
      case 3: v.Integer = p->AsLong(); v.Text = QString::number(p->AsLong()); break;
      case 5: v.Integer = p->AsByte(); v.Text = QString::number(p->AsByte()); break;
      case 4: v.Text = FloatText(p->AsFloat()); break;
      case 6:
        v.Boolean = p->AsBoolean();
        v.Text = v.Boolean ? QStringLiteral("1") : QStringLiteral("0");
        break;
      // An unlisted type still yields an entry, with empty text and zero, so Values keeps one
      // entry per parameter in message order.
      default: break;
    }
    out.Values.push_back(std::move(v));
  }
  return out;
}

// With 65536 entries a 16-bit code is a valid index, so lookups need no bounds check.
TTelemetryFeatures::TTelemetryFeatures() : FCodes(65536, kNoLink) {}

void TTelemetryFeatures::Clear() {
  std::lock_guard<std::mutex> lock(FeatureListCS);
  FLinks.clear();
  // The indices go together with the list they point into; one left behind could later name an
  // unrelated link.
  std::fill(FCodes.begin(), FCodes.end(), kNoLink);
}

void TTelemetryFeatures::RescanFeatures(IPowerInfoSystem* InfoSystem, const QString& FType) {
  // The rescan runs several times a minute: its steps are details; the log
  // hears of it when the list changed.
  LogMessage(QStringLiteral("TelemetryThread: Обновление списка объектов карты ..."), lpDetails);
  const QString done = QStringLiteral("TelemetryThread: Обновление списка объектов карты - ОК");
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  if (!settings || !settings->AutoResanTelemetryFeatures()) {
    LogMessage(done, lpDetails);
    return;
  }
  // While the server is away the links found before stay: the objects
  // cannot be read, and the map's figures still show the last states.
  if (!DisconnectedReason(DBWorkModule ? DBWorkModule->ADOConnection() : nullptr).isEmpty()) {
    LogMessage(QStringLiteral("TelemetryThread: Обновление списка объектов карты отложено: нет связи с базой данных"),
               lpDetails);
    return;
  }
  // Held to the end of the function. The mutex is not recursive, so nothing called from here on
  // may come back into Clear or ApplyTelemetryStates on this thread.
  std::lock_guard<std::mutex> lock(FeatureListCS);
  std::vector<int32_t> before;
  before.reserve(FLinks.size());
  for (const TFeatureLink& link : FLinks) before.push_back(link.FDSTCode);
  // Reports from its destructor, so the early return below is logged too. It compares only codes
  // and their order: 7, 8 becoming 8, 7 counts as a change, a new figure behind the same code does
  // not. Being declared after the lock, it reads the list while the lock is still held.
  struct TReport {
    const std::vector<TFeatureLink>& Links;
    const std::vector<int32_t>& Before;
    const QString& Done;
    ~TReport() {
      bool same = Links.size() == Before.size();
      for (size_t i = 0; same && i < Links.size(); ++i) same = Links[i].FDSTCode == Before[i];
      if (same) {
        LogMessage(Done, lpDetails);
      } else {
        LogMessage(QStringLiteral("TelemetryThread: Список объектов карты обновлен: %1 телеобъектов").arg(Links.size()));
      }
    }
  } report{FLinks, before, done};
  std::fill(FCodes.begin(), FCodes.end(), kNoLink);
  FLinks.clear();
  // The links are already emptied here, so without an open editor the list ends up empty.
  if (!CurrentMapEditor) return;
  ComPtr<host::IMapContainer> container = CurrentMapEditor->MapContainer();
  ComPtr<host::IMap> map = CurrentMapEditor->Map();
  ComPtr<host::IApplication> app = CurrentMapEditor->Application();
  // Ends the progress display on each way out of the function. The raw pointer stays valid because
  // app is declared earlier and so is destroyed later.
  struct TProgress {
    host::IApplication* App;
    ~TProgress() {
      if (App) App->ProgressEnd();
    }
  } progress{app.get()};
  if (app) app->ProgressStart(QStringLiteral("Обновление списка телеобъектов (") + FType + QLatin1Char(')'),
                              CountMappedFeatures(InfoSystem, true));
  int32_t position = 0;
  for (int32_t l = 0, nl = settings->LayerCount(); l < nl; ++l) {
    ComPtr<ILayerSetting> ls = settings->LayerSettings(l);
    // Layers, then figure definitions, that support no telemetered type are skipped before any of
    // their figures is read, which saves an object lookup for each figure.
    if (!SupportsTelemetered([&](PowerObjectTypesConstants t) { return ls->SupportsObjectType(ObjectKindNumber(t)); }))
      continue;
    for (int32_t f = 0, nf = ls->FeaturesCount(); f < nf; ++f) {
      ComPtr<IFeatureSetting> fs = ls->FeatureSettings(f);
      if (!SupportsTelemetered(
              [&](PowerObjectTypesConstants t) { return fs->SupportsObjectType(ObjectKindNumber(t)); }))
        continue;
      ComPtr<host::ILayer> any = map ? map->LayerBySeqID(ls->SeqID()) : nullptr;
      ComPtr<host::IFeatureLayer> layer = any ? any.As<host::IFeatureLayer>() : nullptr;
      if (!layer) continue;
      for (int32_t k = 0, nk = layer->FeatureCount(fs->DefID()); k < nk; ++k) {
        // Counted before the checks below, so figures that get no link also advance the progress.
        if (app) app->ProgressPosition(++position);
        ComPtr<host::IFeature> feature = layer->Features(fs->DefID(), k);
        ComPtr<IPowerObject> object = InfoSystem->ObjectByGUID(GetFeatureLink(feature.get()));
        if (!object || !Telemetered(object->ObjectTypeID())) continue;
        ComPtr<ITelemetryObject> telemetry = object.As<ITelemetryObject>();
        const int32_t code = telemetry ? telemetry->FDSTID() : 0;
        // Zero means no code, and the upper limit keeps the code inside FCodes and within the
        // 16-bit Id of a value.
        if (code < 1 || code > 65535) continue;
        TFeatureLink link;
        link.Feature = feature;
        link.FDSTCode = code;
        link.CommType = CommTypeOf(telemetry->TelemetrySettings());
        if (ComPtr<IPowerCommutator> commutator = object.As<IPowerCommutator>()) {
          link.IsCommutator = true;
          // The order must match the kind number passed to the commutator: 0 on, 1 off, 2 unknown,
          // 3 error.
          QList<int32_t>* lists[] = {&link.OnStates, &link.OffStates, &link.UnknownStates, &link.ErrorStates};
          for (int32_t kind = 0; kind < 4; ++kind)
            for (int32_t i = 0, n = commutator->TelemetryStatesCount(kind); i < n; ++i)
              lists[kind]->push_back(commutator->TelemetryStates(kind, i));
        }
        if (ComPtr<IPowerMeter> meter = object.As<IPowerMeter>())
          link.IsSignal = meter->MeterType().Description == QStringLiteral("Датчик сигналов");
        FLinks.push_back(std::move(link));
        // The index is taken after the push. When two figures share a code both stay in FLinks,
        // but the code leads to the later one, which alone receives values.
        FCodes[size_t(code)] = uint32_t(FLinks.size() - 1);
      }
    }
  }
}

void TTelemetryFeatures::ApplyTelemetryStates(IPowerInfoSystem* InfoSystem, const TTelemetryValues& Message) {
  QElapsedTimer timer;
  timer.start();
  ComPtr<host::IMapContainer> container = CurrentMapEditor ? CurrentMapEditor->MapContainer() : nullptr;
  // The bounds of meters are read from the database: not while it is away.
  const bool notify = InfoSystem && InfoSystem->CheckTeleobjectNotifiers() && InfoSystem->FlashTeleobjectOnMap() &&
                      DisconnectedReason(DBWorkModule ? DBWorkModule->ADOConnection() : nullptr).isEmpty();
  // Old marks go before the new values are checked: a meter with upper bound 10 is marked at 12,50
  // and is left unmarked when 9,00 arrives. This happens even for a message that the next line
  // turns away.
  if (notify && container) container->DropMarks();
  if (Message.Ident == kFDSTIdentNotJournaled) return;
  {
    std::lock_guard<std::mutex> lock(FeatureListCS);
    for (const TTelemetryValue& value : Message.Values) {
      const uint32_t index = FCodes[value.Id];
      if (index == kNoLink) continue;
      if (index >= FLinks.size()) {
        FCodes[value.Id] = kNoLink;
        continue;
      }
      TFeatureLink& link = FLinks[index];
      // The figure no longer exists on the map. Its link is blanked rather than erased, because
      // erasing would shift the indices that FCodes holds for later links; the next full rescan
      // drops it.
      if (!link.Feature || !link.Feature->Valid()) {
        link.Feature.reset();
        link.FDSTCode = 0;
        FCodes[value.Id] = kNoLink;
        continue;
      }
      host::IFeature* feature = link.Feature.get();
      ComPtr<IDispatch> item = feature->DrawingItem();
      ComPtr<IUnknown> presentation = item ? ComPtr<IUnknown>(item) : nullptr;
      ComPtr<host::IItemDisplay> display = presentation ? presentation.As<host::IItemDisplay>() : nullptr;
      ComPtr<host::IField> stateField = display ? nullptr : feature->FieldByName(QStringLiteral("_State"));
      ComPtr<host::IField> textField = display ? nullptr : feature->FieldByName(QStringLiteral("_Text"));
      // A figure is written either through its drawing item's display or through its record
      // fields; one that offers neither is skipped.
      const bool record = !display && (stateField || textField);
      if (!display && !record) continue;
      // On the record route this only opens the edit and sets the field; FinishEdit at the end of
      // the loop body posts it, once even if several states were written.
      auto writeState = [&](int32_t state) {
        if (display) {
          display->SetState(state);
        } else if (stateField) {
          feature->Edit();
          stateField->SetValue(TVariant(state));
        }
      };
      // A boolean is handled before the commutator branch, so it sets state 1 or 0 directly,
      // whatever the object's CommType.
      if (value.Type == 6) {
        if (link.IsSignal) {
          if (auto colour = presentation ? presentation.As<host::IItemFillColor>() : nullptr)
            colour->SetColor(value.Boolean ? kSignalOn : kSignalOff);
        } else {
          writeState(value.Boolean ? 1 : 0);
        }
      } else if (link.IsCommutator) {
        // Other types, such as a float, leave a switch's state as it was.
        if (value.Type == 1 || value.Type == 2 || value.Type == 3 || value.Type == 5) {
          const int32_t v = value.Integer;
          if (link.CommType == 1) {
            writeState(v == 1 ? 1 : 0);
          } else if (link.CommType == 2) {
            // Indexed by the received value: 0 gives state 2 (unknown), 1 gives 1 (on), 2 gives 0
            // (off) and 3 gives 3 (error). A value such as 5 keeps the state shown before.
            static constexpr int32_t kStates[] = {2, 1, 0, 3};
            if (v >= 0 && v <= 3) writeState(kStates[v]);
          } else {
            // Each list that holds the value writes its state: the last match stays.
            if (link.OnStates.contains(v)) writeState(1);
            if (link.OffStates.contains(v)) writeState(0);
            if (link.UnknownStates.contains(v)) writeState(2);
            // With 5 in both the on and the error list, state 1 is written first and 3 replaces
            // it. A value found in no list changes nothing.
            if (link.ErrorStates.contains(v)) writeState(3);
          }
        }
      } else {
        try {
          if (display) {
            display->SetText(value.Text);
          } else if (auto text = presentation ? presentation.As<host::IItemText>() : nullptr) {
            text->SetText(value.Text);
          } else if (textField) {
            // An edit still open on the record is posted first, so the text goes into an edit of
            // its own.
            FinishEdit(feature);
            feature->Edit();
            textField->SetValue(TVariant(value.Text));
          }
          if (notify) {
            ComPtr<ITelemetryObject> telemetry = InfoSystem->TelemetryObjectByFDSTID(value.Id);
            ComPtr<IPowerObject> object = telemetry ? telemetry.As<IPowerObject>() : nullptr;
            ComPtr<IPowerMeter> meter = object && object->ObjectTypeID() == kTeleMeterType ? object.As<IPowerMeter>() : nullptr;
            if (meter) {
              // The bounds are checked against the displayed, rounded text, and a value equal to a
              // bound is within it: 10.004 is shown as 10,00 and does not exceed an upper bound of
              // 10.
              const double number = StrToFloatDotOrComma(value.Text);
              if ((meter->UseLowBound() && number < meter->LowControlBound()) ||
                  (meter->UseHighBound() && number > meter->HighControlBound()))
                feature->SetMarked(true);
            }
          }
        } catch (...) {
          // A value text or bound that cannot be written leaves this parameter.
        }
      }
      FinishEdit(feature);
    }
  }
  // One redraw after the loop covers all the figures changed, and the lock is already released.
  if (container) container->Redraw();
  LogRepeating(QStringLiteral("Отрисовка телеобъектов: %1 мсек").arg(timer.elapsed()));
}

TTelemetryFeatures& TelemetryFeatures() {
  // Built on the first call; the language guarantees a single construction even if threads call at
  // once.
  static TTelemetryFeatures features;
  return features;
}


}  // namespace tavex
