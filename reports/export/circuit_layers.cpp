/*
 * Finds the layers that can be exported and runs the export over them. CalculationLayers walks the
 * map and its groups for the export window. RunCircuitExport then goes through the chosen layers,
 * their feature definitions and the kinds in a fixed order, asks ExportKindServes whether a kind
 * fits the definition, and has KindWriter build the writer that RunExportPass calls for the
 * features. Totals add up over all passes, and a pass that reports a stop ends the whole run.
 */
#include "reports/export/circuit_layers.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "db/services/cable_imax.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "reports/export/equipment_export.h"
#include "reports/export/line_export.h"
#include "reports/export/place_export.h"

namespace tavex {

namespace {

// Works for the map and for a group alike, since the caller passes the item getter and the count.
// GroupsVisible is the visibility of all groups on the way down: a visible layer inside a hidden
// group gets true && false && true, so it is listed but unchecked.
void AddLayers(const std::function<ComPtr<host::ILayer>(int32_t)>& Item, int32_t Count, bool GroupsVisible,
               const std::function<bool(int32_t)>& Configured, std::vector<TCalculationLayer>& Layers) {
  for (int32_t i = 0; i < Count; ++i) {
    ComPtr<host::ILayer> item = Item(i);
    if (!item) continue;
    // A feature layer that is not configured falls through to the group test, so an item that
    // offers both interfaces is still searched for children. A configured one is taken as a layer
    // and not descended into.
    if (auto layer = item.As<host::IFeatureLayer>(); layer && Configured(layer->SeqID())) {
      Layers.push_back({layer->Name(), layer->SeqID(), GroupsVisible && layer->Visible()});
      continue;
    }
    if (auto group = item.As<host::ILayerGroup>())
      AddLayers([&](int32_t j) { return group->Layers(j); }, group->LayerCount(), GroupsVisible && group->Visible(),
                Configured, Layers);
  }
}

// True at the first stored type that Wanted accepts; a setting without types gives false.
bool AnyType(IFeatureSetting* Setting, const std::function<bool(PowerObjectTypesConstants)>& Wanted) {
  for (int32_t i = 0, n = Setting->ObjectTypeCount(); i < n; ++i)
    if (Wanted(FeatureSettingKind(*Setting, i))) return true;
  return false;
}

// The code for any line stands for no single type, so it is looked for by itself and not through
// AnyType.
bool HoldsAnyLine(IFeatureSetting* Setting) {
  for (int32_t i = 0, n = Setting->ObjectTypeCount(); i < n; ++i)
    if (FeatureSettingHolds(*Setting, i, kAnyLineObjectType)) return true;
  return false;
}

// The line writer takes lines of every kind and these parts of lines.
constexpr PowerObjectTypesConstants kLineWriterPartTypes[] = {potLineSegment, potAirLinePiece, potCableSegment};
// Decides only which definitions take part in the switch pass. KindWriter does not filter the
// linked objects by this list.
constexpr PowerObjectTypesConstants kSwitchTypes[] = {potOilSwitch,      potVacuumSwitch, potAirSwitch,             potGasSwitch,
                                    potTiristorSwitch, potLoadSwitch,   potElectromagneticSwitch, potAutoSwitch};

// The array is taken by reference so that N is deduced and std::end works; as a pointer it would
// lose its length.
template <size_t N>
bool In(const PowerObjectTypesConstants (&Types)[N], PowerObjectTypesConstants Type) {
  return std::find(std::begin(Types), std::end(Types), Type) != std::end(Types);
}

}  // namespace

std::vector<TCalculationLayer> CalculationLayers(host::IMap* Map, const std::function<bool(int32_t)>& Configured) {
  std::vector<TCalculationLayer> layers;
  // The map itself counts as visible, so a top level layer is checked by its own visibility alone.
  AddLayers([&](int32_t i) { return Map->Layers(i); }, Map->LayerCount(), true, Configured, layers);
  return layers;
}

// The kinds do not exclude each other. A definition that holds both potConsumer and potAsyncMotor
// serves ekLoads and ekMotors, and its features then go through both passes.
bool ExportKindServes(TExportKind Kind, IFeatureSetting* Setting) {
  switch (Kind) {
    case ekLines:
      // Every type the line writer handles, the code of any line too.
      return HoldsAnyLine(Setting) ||
             AnyType(Setting, [](PowerObjectTypesConstants t) { return IsLineObjectType(t) || In(kLineWriterPartTypes, t); });
    case ekTransformers:
      return AnyType(Setting, IsTransformerType);
    case ekCompensators:
      return AnyType(Setting, IsCompensatorType);
    case ekLoads:
      // Settings store kind numbers, so the type constant is converted before the lookup.
      return Setting->SupportsObjectType(ObjectKindNumber(potConsumer));
    case ekMotors:
      return Setting->SupportsObjectType(ObjectKindNumber(potAsyncMotor));
    case ekSwitches:
      for (PowerObjectTypesConstants t : kSwitchTypes)
        if (Setting->SupportsObjectType(ObjectKindNumber(t))) return true;
      return false;
    case ekSubstations:
      return Setting->SupportsObjectType(ObjectKindNumber(potSubStation));
    case ekSections:
      return Setting->SupportsObjectType(ObjectKindNumber(potSection)) ||
             Setting->SupportsObjectType(ObjectKindNumber(potHangingSection));
    default:
      return false;
  }
}

}  // namespace tavex


namespace tavex {

namespace {

// Indexed by the kind's value, not by the order of the passes, so a new kind needs its word at its
// own index.
const char* const kCaptionWords[ekKindCount] = {"линии",      "трансформаторы", "компенсирующие устройства",
                                                "нагрузки",   "двигатели",      "подстанции",
                                                "секции и системы шин", "выключатели"};

// The writer of a kind for one pass; what it keeps (the cable currents,
// the dictionaries) lives as long as the pass.
TExportWriter KindWriter(TExportKind Kind, IPowerInfoSystem* Info) {
  // The object of a link, when it is of a type the kind takes.
  auto linked = [Info](const QString& Link, bool (*Takes)(PowerObjectTypesConstants)) {
    // A link that finds no object and an object of the wrong type both end as null, which the
    // writers below turn into Skipped. A null Takes accepts any type.
    ComPtr<IPowerObject> object = Info->ObjectByGUID(Link);
    if (object && Takes && !Takes(object->ObjectTypeID())) object.reset();
    return object;
  };
  using TObjectWriter = TExportStep (*)(host::IFeature*, IPowerObject*);
  // Takes and Write are plain function pointers, so only lambdas without captures can be passed
  // for them.
  auto simple = [linked](bool (*Takes)(PowerObjectTypesConstants), TObjectWriter Write) -> TExportWriter {
    return [linked, Takes, Write](host::IFeature* Feature, const QString& Link) {
      ComPtr<IPowerObject> object = linked(Link, Takes);
      return object ? Write(Feature, object.get()) : TExportStep::Skipped;
    };
  };
  switch (Kind) {
    case ekLines: {
      // Made at the first line, so that its failure is that feature's.
      auto imax = std::make_shared<std::unique_ptr<TCableImaxCalculator>>();
      return [linked, imax](host::IFeature* Feature, const QString& Link) {
        // No type filter, so WriteLineObject gets whatever object the link finds.
        ComPtr<IPowerObject> object = linked(Link, nullptr);
        if (!object) return TExportStep::Skipped;
        if (!*imax) *imax = std::make_unique<TCableImaxCalculator>();
        return WriteLineObject(Feature, object.get(), imax->get());
      };
    }
    case ekTransformers:
      return simple(IsTransformerType, WriteTransformer);
    case ekCompensators: {
      // Only names are stored at this point; the first query comes with the first reactor. Sharing
      // the rows means that reactors of one type cost one query in a pass.
      auto reactors = std::make_shared<TDictionaryRows>(ReactorDictionary());
      return [linked, reactors](host::IFeature* Feature, const QString& Link) {
        ComPtr<IPowerObject> object = linked(Link, IsCompensatorType);
        return object ? WriteCompensator(Feature, object.get(), *reactors) : TExportStep::Skipped;
      };
    }
    case ekLoads:
      return simple([](PowerObjectTypesConstants t) { return t == potConsumer; }, WriteLoad);
    case ekMotors: {
      auto motors = std::make_shared<TDictionaryRows>(MotorDictionary());
      return [linked, motors](host::IFeature* Feature, const QString& Link) {
        ComPtr<IPowerObject> object = linked(Link, [](PowerObjectTypesConstants t) { return t == potAsyncMotor; });
        return object ? WriteMotor(Feature, object.get(), *motors) : TExportStep::Skipped;
      };
    }
    case ekSwitches:
      return simple(nullptr, WriteSwitch);
    case ekSubstations:
      return simple([](PowerObjectTypesConstants t) { return t == potSubStation; }, WriteSubstation);
    case ekSections:
      // Sections hand on the link itself, without looking up the object here.
      return [](host::IFeature* Feature, const QString& Link) { return WriteSection(Feature, Link); };
    default:
      // An empty writer, which RunCircuitExport tests for before it starts a pass.
      return {};
  }
}

}  // namespace

TExportTotals RunCircuitExport(IPowerInfoSystem* Info, IMapSettings* Settings, host::IMap* Map,
                               const std::vector<int32_t>& SeqIDs, const std::array<bool, ekKindCount>& Ticked,
                               const std::function<bool()>& Connected, const TExportProgress& Progress) {
  // The order in which the kinds run on each definition. It differs from that of kCaptionWords,
  // where the switches come last.
  static constexpr TExportKind passes[] = {ekLines,  ekTransformers, ekCompensators, ekLoads,
                                           ekMotors, ekSwitches,     ekSubstations,  ekSections};
  TExportTotals totals;
  totals.Ticked = Ticked;
  for (int32_t seqID : SeqIDs) {
    ComPtr<host::ILayer> item = Map->LayerBySeqID(seqID);
    // Each lookup depends on the one before it, so an id that is not on the map, is not a feature
    // layer or has no setting ends as a null setting. Such an id is passed over and the rest still
    // run.
    ComPtr<host::IFeatureLayer> layer = item ? item.As<host::IFeatureLayer>() : nullptr;
    ComPtr<ILayerSetting> setting = layer ? Settings->SettingBySeqID(seqID) : nullptr;
    if (!setting) continue;
    for (int32_t j = 0, n = setting->FeaturesCount(); j < n; ++j) {
      ComPtr<IFeatureSetting> features = setting->FeatureSettings(j);
      if (!features) continue;
      for (TExportKind kind : passes) {
        if (!Ticked[kind] || !ExportKindServes(kind, features.get())) continue;
        // Made anew for each pass, so rows cached from the dictionaries are not carried over to
        // the next definition or kind.
        const TExportWriter writer = KindWriter(kind, Info);
        if (!writer) continue;
        // Both texts go into a single arg call, so a layer name that itself contains "%1" is not
        // taken for a placeholder.
        const QString caption = QStringLiteral("Экспорт параметров в TavexKorvel: %1 слоя \"%2\"")
                                    .arg(QString::fromUtf8(kCaptionWords[kind]), layer->Name());
        const TExportPassResult pass = RunExportPass(layer.get(), features->DefID(), caption, writer, Connected, Progress);
        // Added before the stop is looked at, so what a stopped pass had already written stays in
        // the totals. Two definitions of the same kind add up in one count.
        totals.Counts[kind] += pass.Count;
        totals.Failed += pass.Failed;
        totals.Incomplete += pass.Incomplete;
        if (pass.Stopped) {
          totals.Stopped = true;
          return totals;
        }
      }
    }
  }
  return totals;
}

}  // namespace tavex
