/*
 * Holds which object kind codes the figure types (DefID) of each map layer (SeqID) stand for,
 * together with the map's working options, and moves them between memory, the host map's
 * properties and single-layer files. Properties and files share one text form, written by
 * LayerText, read by ParseLayerText and turned into settings by ApplyLayerEntries. The two readers
 * differ in strictness: a file with a wrong DefID is refused, while a map property only has it
 * logged. A map has to be set with SetMap before reading or writing does anything.
 * ReadSettingsFromMap replaces the layer list, and WriteSettingsToMap replaces the layer
 * properties.
 */
#include "plugin/core/map_settings.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <functional>

#include "core/log/log.h"
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "platform/system/save_file.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "platform/automation/guid.h"

namespace tavex {

// The panel position is shared by all TMapSettings objects. ReadSettingsFromMap puts -1 back
// before reading, so one map's position does not pass to the next.
int32_t WorkModesPanelPosX = -1;
int32_t WorkModesPanelPosY = -1;

namespace {

// The prefix is 15 characters long, and the left(15) comparisons in reading and writing depend on
// that length.
const QString kLayersPrefix = QStringLiteral("OVPower_Layers_");

// On failure, including a number too large for 32 bits, value is set to 0, so callers must go by
// the result and not by value.
bool MapSettingsInteger(const QString& text, int32_t& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

// One entry "DefID[code,...,];" of a layer text as read.
struct TLayerTextEntry {
  // Kept as written, so that messages can quote a DefID that is not a number.
  QString DefText;
  bool DefValid = false;
  int32_t DefID = 0;
  QList<int32_t> Codes;
};

// How the reading of a layer text ended.
enum class TLayerTextEnd { Complete, BadCode, Cut };

// An entry with a wrong DefID does not change End: it is recorded with DefValid false and the
// reading goes on.
struct TLayerTextParse {
  std::vector<TLayerTextEntry> Entries;
  TLayerTextEnd End = TLayerTextEnd::Complete;
};

// Reads entries until the text is used up. A malformed entry (a code that is
// not a number, a missing "]" or ";") ends the reading; what came before it
// is kept, and so are the codes read of the entry that broke off.
TLayerTextParse ParseLayerText(QString rest) {
  // For example "12[3,4,];7[5,x,];" gives 12 with codes 3 and 4, then 7 with code 5, and ends as
  // BadCode.
  TLayerTextParse result;
  while (!rest.isEmpty()) {
    // A tail without ";" is not recorded at all, unlike an entry that breaks off inside its
    // brackets.
    const qsizetype semi = rest.indexOf(QLatin1Char(';'));
    if (semi < 0) {
      result.End = TLayerTextEnd::Cut;
      break;
    }
    const QString entryText = rest.left(semi);
    rest = rest.mid(semi + 1);
    TLayerTextEntry entry;
    const qsizetype bracket = entryText.indexOf(QLatin1Char('['));
    entry.DefText = bracket < 0 ? entryText : entryText.left(bracket);
    entry.DefValid = MapSettingsInteger(entry.DefText, entry.DefID);
    // Its codes are passed over, but the entry is recorded so that the caller can name it. In
    // "x[3,];7[5,];" the entry for 7 is still read.
    if (!entry.DefValid) {
      result.Entries.push_back(entry);
      continue;
    }
    if (bracket < 0) {
      result.End = TLayerTextEnd::Cut;
      break;
    }
    QString list = entryText.mid(bracket + 1);
    // Each code must be followed by a comma: "3,4,]" shrinks to "4,]" and then to "]", which ends
    // the loop. "3,4]" keeps 3 and ends as Cut, and an empty list is "]" from the start.
    while (list != QLatin1String("]")) {
      const qsizetype comma = list.indexOf(QLatin1Char(','));
      if (comma < 0) {
        result.End = TLayerTextEnd::Cut;
        break;
      }
      int32_t code = 0;
      if (!MapSettingsInteger(list.left(comma), code)) {
        result.End = TLayerTextEnd::BadCode;
        break;
      }
      entry.Codes.append(code);
      list = list.mid(comma + 1);
    }
    // Recorded before End is tested, so the entry that broke off is the last one;
    // ReadLayerProperty relies on this to name it.
    result.Entries.push_back(entry);
    if (result.End != TLayerTextEnd::Complete) break;
  }
  return result;
}

// Adds the valid entries to a layer the way the interface would: a DefID
// seen before is skipped, an entry without codes leaves nothing.
void ApplyLayerEntries(TLayerSetting& layer, const std::vector<TLayerTextEntry>& entries) {
  for (const TLayerTextEntry& entry : entries) {
    // The first entry with codes wins: "7[1,];7[2,];" leaves 7 with code 1 only.
    if (!entry.DefValid || !layer.AddFeatureSetting(entry.DefID)) continue;
    // The setting just added is the last in the list; it is fetched from there because
    // AddFeatureSetting returns only the interface.
    TFeatureSetting& feature = *layer.Features().back();
    for (const int32_t code : entry.Codes) feature.AddCode(code);
    // Deleting the empty setting also frees its DefID, so "7[];7[2,];" ends with code 2.
    if (feature.ObjTypes().isEmpty()) layer.DeleteFeatureSetting(entry.DefID);
  }
}

}  // namespace

// ---- TFeatureSetting ----

void TFeatureSetting::AddObjectType(int32_t Value) { AddCode(Value); }

// A code already present is ignored, and the order of first adding is kept; LayerText writes the
// codes in that order.
void TFeatureSetting::AddCode(int32_t Code) {
  if (!FObjTypes.contains(Code)) FObjTypes.append(Code);
}

// Removes every occurrence, since SetObjectTypeIDs can put a code into a second place.
void TFeatureSetting::DeleteObjectType(int32_t Value) { FObjTypes.removeAll(Value); }

int32_t TFeatureSetting::ObjectTypeIDs(int32_t Index) {
  if (Index < 0 || Index >= FObjTypes.size())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return FObjTypes[Index];
}

// Replaces an existing place only; Index must be from 0 to the size less one, and the new value is
// not compared with the other codes.
void TFeatureSetting::SetObjectTypeIDs(int32_t Index, int32_t Value) {
  if (Index < 0 || Index >= FObjTypes.size())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  FObjTypes[Index] = Value;
}

bool TFeatureSetting::SupportsObjectType(int32_t ObjectType) { return SupportsCode(ObjectType); }

// The pseudo code for any line is not looked up in the list: it is answered by whether one of the
// line kinds is there.
bool TFeatureSetting::SupportsCode(int32_t Code) const {
  if (Code == PseudoTypeNumber(kAnyLineObjectType)) return SupportsAnyLine();
  return FObjTypes.contains(Code);
}

bool TFeatureSetting::SupportsAnyLine() const {
  // The list holds plain numbers, so each kind is converted before the lookup.
  return std::ranges::any_of(kLineKindsAndSegment, [this](PowerObjectTypesConstants line) {
    return FObjTypes.contains(ObjectKindNumber(line));
  });
}

const TDispatchTable& TFeatureSetting::DispatchTable() const {
  return InterfaceDispatchTable<TFeatureSetting, IFeatureSetting>();
}

// The cast selects the IFeatureSetting part of the object, whose address may differ from this; a
// void pointer would not be adjusted later.
bool TFeatureSetting::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IFeatureSetting::IID) {
    *obj = static_cast<IFeatureSetting*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// ---- TLayerSetting ----

TLayerSetting::~TLayerSetting() = default;

ComPtr<IFeatureSetting> TLayerSetting::FeatureSettings(int32_t Index) {
  if (Index < 0 || Index >= FeaturesCount())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return FFeatureSettings[static_cast<size_t>(Index)];
}

// Returns an empty pointer when the layer already has the DefID, so the result has to be tested
// before use.
ComPtr<IFeatureSetting> TLayerSetting::AddFeatureSetting(int32_t DefID) {
  if (SupportsDefID(DefID)) return {};
  ComPtr<TFeatureSetting> feature = MakeComObject<TFeatureSetting>();
  feature->SetDefID(DefID);
  FFeatureSettings.push_back(feature);
  return feature;
}

void TLayerSetting::DeleteFeatureSetting(int32_t DefID) {
  // Going from the end, an erase moves only elements already visited. The test before the
  // decrement ends the loop at 0 without the unsigned index wrapping into use.
  for (size_t i = FFeatureSettings.size(); i-- > 0;)
    if (FFeatureSettings[i]->DefID() == DefID) FFeatureSettings.erase(FFeatureSettings.begin() + static_cast<ptrdiff_t>(i));
}

void TLayerSetting::Clear() { FFeatureSettings.clear(); }

bool TLayerSetting::SupportsDefID(int32_t DefID) { return static_cast<bool>(SettingByDefID(DefID)); }

bool TLayerSetting::SupportsObjectType(int32_t ObjectType) {
  return std::any_of(FFeatureSettings.begin(), FFeatureSettings.end(),
                     [ObjectType](const ComPtr<TFeatureSetting>& f) { return f->SupportsCode(ObjectType); });
}

bool TLayerSetting::SupportsKind(PowerObjectTypesConstants Kind) const {
  return std::any_of(FFeatureSettings.begin(), FFeatureSettings.end(),
                     [Kind](const ComPtr<TFeatureSetting>& f) { return f->SupportsKind(Kind); });
}

// Gives the first match, or an empty pointer, which SupportsDefID turns into false.
ComPtr<IFeatureSetting> TLayerSetting::SettingByDefID(int32_t DefID) {
  for (const ComPtr<TFeatureSetting>& feature : FFeatureSettings)
    if (feature->DefID() == DefID) return feature;
  return {};
}

// DefID 12 with codes 3 and 4 becomes "12[3,4,];". The comma after the last code is part of the
// form: ParseLayerText takes a list without it as cut.
QString TLayerSetting::LayerText() const {
  QString text;
  for (const ComPtr<TFeatureSetting>& feature : FFeatureSettings) {
    text += QString::number(feature->DefID()) + QLatin1Char('[');
    for (const int32_t code : feature->ObjTypes()) text += QString::number(code) + QLatin1Char(',');
    text += QLatin1String("];");
  }
  return text;
}

void TLayerSetting::SaveToFile(const QString& FileName) {
  // Layer 5 with that setting gives the line "5:(12[3,4,];)".
  const QByteArray line = (QString::number(FLayerSeqID) + QStringLiteral(":(") + LayerText() + QStringLiteral(")\n")).toUtf8();
  try {
    SaveFileContents(FileName, line);
  } catch (const ESaveFileError& e) {
    throw ELayerSettingFileError(QStringLiteral("Не удалось записать файл настройки слоя %1: %2").arg(FileName, e.Message()));
  }
}

void TLayerSetting::LoadFromFile(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw ELayerSettingFileError(
        QStringLiteral("Не удалось прочитать файл настройки слоя %1: %2").arg(FileName, file.errorString()));
  // Only the first line counts. Trimming takes off the line end, which would otherwise hide the
  // closing bracket from the test below.
  QString line = QString::fromUtf8(file.readLine()).trimmed();
  file.close();
  // The number before ":(" is not used: the layer keeps its own SeqID, so a file saved from one
  // layer can be loaded into another.
  const qsizetype start = line.indexOf(QStringLiteral(":("));
  if (start < 0)
    throw ELayerSettingFileError(QStringLiteral("Файл %1 не является файлом настройки слоя").arg(FileName));
  line = line.mid(start + 2);
  // A text without the closing ")" was cut short: what is complete is read.
  if (line.endsWith(QLatin1Char(')'))) line.chop(1);
  // How the reading ended is not looked at here, so a broken tail is tolerated, while any wrong
  // DefID in the entries read refuses the file.
  const TLayerTextParse parsed = ParseLayerText(line);
  for (const TLayerTextEntry& entry : parsed.Entries)
    if (!entry.DefValid)
      throw ELayerSettingFileError(
          QStringLiteral("Файл настройки слоя %1: неверный код типа фигур \"%2\"").arg(FileName, entry.DefText));
  // Parsed into a fresh setting so that a file without any entry leaves
  // this one untouched.
  ComPtr<TLayerSetting> fresh = MakeComObject<TLayerSetting>();
  ApplyLayerEntries(*fresh, parsed.Entries);
  // Entries without codes count as none: "5:(12[];)" ends here too.
  if (fresh->FFeatureSettings.empty())
    throw ELayerSettingFileError(QStringLiteral("Файл настройки слоя %1 не содержит настроек").arg(FileName));
  // Only the feature settings are replaced, and only after every check has passed; a throw above
  // leaves the old ones in place.
  FFeatureSettings = std::move(fresh->FFeatureSettings);
}

const TDispatchTable& TLayerSetting::DispatchTable() const {
  return InterfaceDispatchTable<TLayerSetting, ILayerSetting>();
}

bool TLayerSetting::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ILayerSetting::IID) {
    *obj = static_cast<ILayerSetting*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// ---- TMapSettings ----

TMapSettings::TMapSettings() {
  LogMessage(QStringLiteral(">>>Инициализация: MapSettings"));
  LogMessage(QStringLiteral("<<<Инициализация: MapSettings"));
}

TMapSettings::~TMapSettings() {
  LogMessage(QStringLiteral(">>>Завершение: MapSettings"));
  // The map and the layers are released here, so that this happens between the two log lines.
  FProjectMap.reset();
  FLayersList.clear();
  LogMessage(QStringLiteral("<<<Завершение: MapSettings"));
}

ComPtr<ILayerSetting> TMapSettings::LayerSettings(int32_t Index) {
  if (Index < 0 || Index >= LayerCount())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
  return FLayersList[static_cast<size_t>(Index)];
}

TVariant TMapSettings::Map() {
  if (!FProjectMap) return TVariant();
  return TVariant(FProjectMap.As<IDispatch>());
}

// An empty value, or the error value that automation passes for an omitted argument, leaves the
// current map in place. An object that is not an IProjectMap throws, and the old map stays as
// well.
void TMapSettings::SetMap(const TVariant& Value) {
  if (Value.IsEmpty() || Value.VarType() == varError) return;
  ComPtr<IUnknown> object = Value.ToUnknown();
  ComPtr<host::IProjectMap> item = object ? object.As<host::IProjectMap>() : ComPtr<host::IProjectMap>();
  if (!item) throw EIntfCastError(QStringLiteral("Объект не является элементом карты проекта (IProjectMap)"));
  FProjectMap = item;
}

// Unlike AddFeatureSetting, this does not look for an existing SeqID. With two layers of one
// number, SettingBySeqID finds the first and DeleteLayerSetting removes both.
ComPtr<ILayerSetting> TMapSettings::AddLayerSetting(int32_t SeqID) {
  ComPtr<TLayerSetting> layer = MakeComObject<TLayerSetting>();
  layer->SetSeqID(SeqID);
  FLayersList.push_back(layer);
  return layer;
}

void TMapSettings::DeleteLayerSetting(int32_t SeqID) {
  for (size_t i = FLayersList.size(); i-- > 0;)
    if (FLayersList[i]->SeqID() == SeqID) FLayersList.erase(FLayersList.begin() + static_cast<ptrdiff_t>(i));
}

void TMapSettings::ClearLayerSettings() {
  while (!FLayersList.empty()) FLayersList.pop_back();
}

bool TMapSettings::SupportsSeqID(int32_t SeqID) { return static_cast<bool>(SettingBySeqID(SeqID)); }

ComPtr<ILayerSetting> TMapSettings::SettingBySeqID(int32_t SeqID) {
  for (const ComPtr<TLayerSetting>& layer : FLayersList)
    if (layer->SeqID() == SeqID) return layer;
  return {};
}

// The map distance that matches 10 units on the screen, or 0 when the project map, its document or
// its container is missing.
double TMapSettings::MapDelta() {
  if (!FProjectMap) return 0;
  ComPtr<host::IMap> map = FProjectMap->MapDocument();
  if (!map) return 0;
  ComPtr<host::IMapContainer> container = map->MapContainer();
  return container ? container->ScreenToMapDistance(10) : 0;
}

// One item per layer in list order, with 0 for a layer that is not designed: layers 3, 5 and 8
// with 5 designed give "0,5,0". Reading goes by the numbers, not by their places.
QString TMapSettings::DesignedLayersText() const {
  QStringList items;
  for (const ComPtr<TLayerSetting>& layer : FLayersList)
    items.append(QString::number(layer->IsDesignedLayer() ? layer->SeqID() : 0));
  return items.join(QLatin1Char(','));
}

void TMapSettings::ReadLayerProperty(host::IPropertyCollection* props, host::IMap* map, int32_t index,
                                     const QString& name) {
  int32_t seqID = 0;
  if (!MapSettingsInteger(name.mid(kLayersPrefix.size()), seqID))
    throw EConvertError(QStringLiteral("\"%1\" не является целым числом").arg(name.mid(kLayersPrefix.size())));
  // A layer the map no longer has loses its property in the map itself, so reading can change the
  // map. The caller walks the indexes downwards, which makes this deletion possible.
  if (!map->LayerBySeqID(seqID)) {
    props->DeleteAt(index);
    return;
  }
  AddLayerSetting(seqID);
  ComPtr<TLayerSetting> layer = FLayersList.back();
  const TLayerTextParse parsed = ParseLayerText(props->ValueAt(index).ToString());
  // A wrong DefID costs only its own entry; the valid ones are still applied below.
  for (const TLayerTextEntry& entry : parsed.Entries)
    if (!entry.DefValid) LogMessage(QStringLiteral("MapSettings: ошибка добавления FeatureSetting с кодом ") + entry.DefText);
  // The entry that broke off is the last one recorded; the codes read before the fault are still
  // applied.
  if (parsed.End == TLayerTextEnd::BadCode && !parsed.Entries.empty())
    LogMessage(QStringLiteral("MapSettings: чтения объектов для FeatureSetting с кодом ") + parsed.Entries.back().DefText);
  ApplyLayerEntries(*layer, parsed.Entries);
  // A layer left without feature settings is not kept in the list, though its property stays in
  // the map.
  if (layer->FeaturesCount() == 0) DeleteLayerSetting(seqID);
}

void TMapSettings::ReadSettingsFromMap() {
  if (!FProjectMap) return;
  ComPtr<host::IMap> map = FProjectMap->MapDocument();
  if (!map) return;
  ComPtr<host::IPropertyCollection> props = FProjectMap->Properties();
  LogMessage(QStringLiteral(">>>MapSettings.ReadSettingsFromMap"));
  // AddLayerSetting only appends, so without this a second read would double the layers.
  ClearLayerSettings();
  FMapOperativeMode = mmUser;
  // A value that cannot be read keeps its default and is named to the user:
  // one wrong property must not cost the map its tools.
  QStringList bad;
  // Runs one read and turns its exception into a log line. A name enters the list once even if
  // several reads under it fail, as with the items of the designed layers.
  auto guarded = [&](const QString& name, const std::function<void()>& read) {
    try {
      read();
    } catch (const std::exception& e) {
      if (!bad.contains(name)) bad << name;
      LogMessage(QStringLiteral("MapSettings: неверное значение свойства карты %1 (%2): взято значение по умолчанию")
                     .arg(name, QString::fromUtf8(e.what())));
    }
  };
  // Defaults are assigned outside the guarded read: when the conversion throws, the assignment
  // inside does not happen and the default remains.
  FUseMap = false;
  guarded(QStringLiteral("UseOrvistaPower"), [&] {
    FUseMap = props->Exists(QStringLiteral("UseOrvistaPower")) &&
              props->Value(QStringLiteral("UseOrvistaPower")).ToBoolean();
  });
  WorkModesPanelPosX = -1;
  WorkModesPanelPosY = -1;
  guarded(QStringLiteral("WorkModesPanelPosX"), [&] {
    if (props->Exists(QStringLiteral("WorkModesPanelPosX")))
      WorkModesPanelPosX = props->Value(QStringLiteral("WorkModesPanelPosX")).ToInteger();
  });
  guarded(QStringLiteral("WorkModesPanelPosY"), [&] {
    if (props->Exists(QStringLiteral("WorkModesPanelPosY")))
      WorkModesPanelPosY = props->Value(QStringLiteral("WorkModesPanelPosY")).ToInteger();
  });
  FAutoResanPeriod = 5;
  // The designed flags are applied once every layer property is read:
  // whichever order the map keeps its properties in, the layers exist then.
  QString designed;
  bool haveDesigned = false;
  // Downwards because ReadLayerProperty may delete property i: the ones that slide down have been
  // visited already, while an upward walk would skip one. The layers therefore enter the list in
  // reverse property order.
  for (int32_t i = props->Count() - 1; i >= 0; --i) {
    const QString name = props->Name(i);
    if (name.left(15) == kLayersPrefix) {
      ReadLayerProperty(props.get(), map.get(), i, name);
      continue;
    }
    const TVariant value = props->ValueAt(i);
    guarded(name, [&] {
      if (name == QLatin1String("OVPower_MapOperativeMode")) {
        const int32_t mode = value.ToInteger();
        // Checked before the cast, so that a number outside the enumeration never becomes a mode;
        // mmUser, set above, stays instead.
        if (mode < mmOperative || mode > mmUser)
          throw EConvertError(QStringLiteral("режим %1 не существует").arg(mode));
        FMapOperativeMode = static_cast<MapModesTypeConstants>(mode);
      } else if (name == QLatin1String("OVPower_MapModes")) {
        FModes = value.ToString();
      } else if (name == QLatin1String("OVPower_FlashTeleObject")) {
        FFlashTeleobjectOnMap = value.ToBoolean();
      } else if (name == QLatin1String("OVPower_AutoUpdateFeatures")) {
        FAutoResanTelemetryFeatures = value.ToBoolean();
      } else if (name == QLatin1String("OVPower_AuroRescanPeriod")) {
        // The name must stay spelled as in WriteSettingsToMap, or saved periods would no longer be
        // found.
        FAutoResanPeriod = value.ToInteger();
      } else if (name == QLatin1String("OVPower_DesignedLayers")) {
        designed = value.ToString();
        haveDesigned = true;
      } else if (FInfoSystem) {
        // These four options live in the information system, not here; without one their
        // properties are passed over.
        if (name == QLatin1String("OVPower_AutoUpdateCommutators"))
          FInfoSystem->SetAutoRefreshCommutators(value.ToBoolean());
        else if (name == QLatin1String("OVPower_UpdateFeeders"))
          FInfoSystem->SetUpdateFeedersAfterCommutation(value.ToBoolean());
        else if (name == QLatin1String("OVPower_AutoUpdateFeeders"))
          FInfoSystem->SetAutoUpdateFeeders(value.ToBoolean());
        else if (name == QLatin1String("OVPower_AutoUpdateMeasurers"))
          FInfoSystem->SetAutoRefreshMeasurers(value.ToBoolean());
      }
    });
  }
  if (haveDesigned && !designed.isEmpty()) {
    // The items that are numbers are applied; the rest is named.
    for (const QString& item : designed.split(QLatin1Char(','))) {
      // Each item has its own guard: "3,x,5" marks layers 3 and 5 and reports the property for
      // "x".
      guarded(QStringLiteral("OVPower_DesignedLayers"), [&] {
        int32_t seqID = 0;
        if (!MapSettingsInteger(item, seqID))
          throw EConvertError(QStringLiteral("\"%1\" не является целым числом").arg(item));
        // A number without a layer is passed over silently; this is how the 0 items written for
        // other layers normally drop out.
        if (ComPtr<ILayerSetting> layer = SettingBySeqID(seqID)) layer->SetIsDesignedLayer(true);
      });
    }
  }
  if (!bad.isEmpty()) {
    const QString caption = FProjectMap->Caption();
    const QString text = QStringLiteral("Настройки Orvista/Power карты \"%1\" прочитаны не полностью: неверные "
                                        "значения свойств %2. Для них взяты значения по умолчанию.")
                             .arg(caption, bad.join(QStringLiteral(", ")));
    LogMessage(text);
    // Asked once per map and set of faults, not at each of the many reads.
    if (ShowWarnMessages && !FWarnedSettings.contains(text)) {
      // Remembered before the box opens, so a read that runs while it is shown does not open a
      // second one. The text holds the caption and the names, so another map or a new fault warns
      // again.
      FWarnedSettings.insert(text);
      ui::MessageDlg(text, ui::mtWarning, ui::mbOKOnly);
    }
  }
  LogMessage(QStringLiteral("<<<MapSettings.ReadSettingsFromMap"));
}

void TMapSettings::WriteSettingsToMap() {
  if (!FProjectMap) return;
  ComPtr<host::IPropertyCollection> props = FProjectMap->Properties();
  LogMessage(QStringLiteral(">>>MapSettings.WriteSettingsToMap"));
  // When the plug-in is off for the map, this flag is all that is written, and the other
  // properties keep their earlier values.
  props->SetValue(QStringLiteral("UseOrvistaPower"), TVariant(FUseMap));
  if (!FUseMap) return;
  // The old layer properties go first; otherwise a layer deleted from the list would come back at
  // the next read. The walk is downwards so that deleting skips none.
  for (int32_t i = props->Count() - 1; i >= 0; --i)
    if (props->Name(i).left(15) == kLayersPrefix) props->DeleteAt(i);
  props->SetValue(QStringLiteral("WorkModesPanelPosX"), TVariant(WorkModesPanelPosX));
  props->SetValue(QStringLiteral("WorkModesPanelPosY"), TVariant(WorkModesPanelPosY));
  props->SetValue(QStringLiteral("OVPower_MapOperativeMode"), TVariant(static_cast<int32_t>(FMapOperativeMode)));
  props->SetValue(QStringLiteral("OVPower_MapModes"), TVariant(FModes));
  // Without an information system the four properties stay as the map has them.
  if (FInfoSystem) {
    props->SetValue(QStringLiteral("OVPower_AutoUpdateCommutators"), TVariant(FInfoSystem->AutoRefreshCommutators()));
    props->SetValue(QStringLiteral("OVPower_UpdateFeeders"), TVariant(FInfoSystem->UpdateFeedersAfterCommutation()));
    props->SetValue(QStringLiteral("OVPower_AutoUpdateFeeders"), TVariant(FInfoSystem->AutoUpdateFeeders()));
    props->SetValue(QStringLiteral("OVPower_AutoUpdateMeasurers"), TVariant(FInfoSystem->AutoRefreshMeasurers()));
  }
  props->SetValue(QStringLiteral("OVPower_FlashTeleObject"), TVariant(FFlashTeleobjectOnMap));
  props->SetValue(QStringLiteral("OVPower_AutoUpdateFeatures"), TVariant(FAutoResanTelemetryFeatures));
  props->SetValue(QStringLiteral("OVPower_AuroRescanPeriod"), TVariant(FAutoResanPeriod));
  // A layer without feature settings is written as an empty text, which the next read drops again.
  for (const ComPtr<TLayerSetting>& layer : FLayersList)
    props->SetValue(kLayersPrefix + QString::number(layer->SeqID()), TVariant(layer->LayerText()));
  props->SetValue(QStringLiteral("OVPower_DesignedLayers"), TVariant(DesignedLayersText()));
  LogMessage(QStringLiteral("<<<MapSettings.WriteSettingsToMap"));
}

// Stores the mode alone, under the name the full write uses, and leaves the layer properties
// untouched. It does nothing while the plug-in is off for the map.
void TMapSettings::WriteMapViewModeToMap() {
  if (!FProjectMap || !FUseMap) return;
  FProjectMap->Properties()->SetValue(QStringLiteral("OVPower_MapOperativeMode"),
                                      TVariant(static_cast<int32_t>(FMapOperativeMode)));
}

const TDispatchTable& TMapSettings::DispatchTable() const {
  return InterfaceDispatchTable<TMapSettings, IMapSettings>();
}

bool TMapSettings::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IMapSettings::IID) {
    *obj = static_cast<IMapSettings*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
