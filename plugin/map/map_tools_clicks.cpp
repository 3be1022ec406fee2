// The click of one of the plug-in's map tools: quick information, data
// entry, switching, binding and unbinding figures, graph highlighting and
// the search for figures without objects.
#include <algorithm>

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "objects/model/power_object.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "platform/data/connection.h"
#include "platform/host/model_point.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/map_hints.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_object_factory.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/map/feature_links.h"
#include "plugin/map/map_tools.h"
#include "plugin/setup/quick_info_form.h"

namespace tavex {
namespace {

// Runs one click of a plug-in map tool. MapMouseDown makes the clicked window current, loads that
// map's settings and hands a TClick to the tool named by the mode. A tool first picks a figure,
// marks it through TFigureMark, then looks up the linked object and works on the object, the link
// or the symbol. The tools return quietly when there is nothing to do and let serious errors rise
// to MapMouseDown, which closes the main connection and raises them again. The settings are shared
// through the information system, so they must be read from the map before a tool runs.
const QString kToolPrefix = QStringLiteral("OVPower_");

// Gives the log the class name an application Exception carries; other standard exceptions share
// one fixed name, so the log line still has its class part.
QString ToolErrorClass(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return QString::fromLatin1(ex->ClassName());
  return QStringLiteral("std::exception");
}

QString ToolErrorMessage(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
  return QString::fromUtf8(e.what());
}

// Turns a host argument into the wanted interface. A variant that holds no interface, such as an
// empty one passed for a missing sub-mode, gives null instead of a conversion error, so callers
// must test the result.
template <class I>
ComPtr<I> AsHost(const TVariant& Value) {
  if (Value.VarType() != varDispatch && Value.VarType() != varUnknown) return {};
  ComPtr<IUnknown> object = Value.ToUnknown();
  return object ? object.As<I>() : nullptr;
}

// Climbs from the map window through its project item and project to the application; a null at
// any step gives null, and DataTool then shows no message box.
ComPtr<host::IApplication> HostApplication(host::IMapEditor* Editor) {
  ComPtr<host::IProjectMap> item = Editor ? Editor->ProjectMap() : nullptr;
  ComPtr<host::IProject> project = item ? item->Project() : nullptr;
  return project ? project->Application() : nullptr;
}

// The figure's feature setting in the active map settings; null when none.
ComPtr<IFeatureSetting> FeatureSettingOf(IPowerInfoSystem* InfoSystem, host::IFeatureLayer* Layer,
                                         host::IFeature* Feature) {
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  // The layer is matched by SeqID and the figure by DefID. With "1[31,];" stored for layer 13, a
  // figure of DefID 1 on that layer gets the setting whose only object type is 31.
  ComPtr<ILayerSetting> layer = settings && Layer ? settings->SettingBySeqID(Layer->SeqID()) : nullptr;
  return layer ? layer->SettingByDefID(Feature->DefID()) : nullptr;
}

// A missing field reads as empty text, which DataTool treats like any other link that is not a
// GUID.
QString ToolFieldText(host::IFeature* Feature, const QString& Name) {
  ComPtr<host::IField> field = Feature->FieldByName(Name);
  return field ? field->Text() : QString();
}

// The mark a tool puts on the figure it works on: selected and redrawn
// while the tool's windows are open, unmarked and redrawn when the tool
// ends, however it ends.
class TFigureMark {
 public:
  // Construction marks nothing. A tool that returns before Select or Mark leaves the figure's
  // selection alone and causes no redraw from here.
  TFigureMark(host::IMapContainer* Container, host::IFeature* Feature) : FContainer(Container), FFeature(Feature) {}
  ~TFigureMark() {
    if (!FMarked) return;
    // The destructor also runs while a tool's exception is unwinding, and a second exception
    // leaving it then would end the process.
    try {
      FFeature->SetSelected(false);
      FContainer->Redraw();
    } catch (...) {
      // The tool's own outcome matters more than the mark.
    }
  }
  // A copy would unmark the figure when it went out of scope, while the tool's windows could still
  // be open.
  TFigureMark(const TFigureMark&) = delete;
  TFigureMark& operator=(const TFigureMark&) = delete;
  // Selects without redrawing, for a caller that redraws later itself, as DataTool does.
  void Select() {
    FFeature->SetSelected(true);
    // Set only after the selection succeeded, so the destructor undoes nothing that was not done.
    FMarked = true;
  }
  void Mark() {
    Select();
    FContainer->Redraw();
  }

 private:
  ComPtr<host::IMapContainer> FContainer;
  ComPtr<host::IFeature> FFeature;
  bool FMarked = false;
};

// What a tool knows of the click. Point is the map position used to find figures and objects; X
// and Y are the pixel, needed by SwitchFeatureAt. Info is a plain pointer that is not owned: the
// structure lives no longer than the MapMouseDown call that received it.
struct TClick {
  IPowerInfoSystem* Info;
  ComPtr<host::IMapEditor> Editor;
  ComPtr<host::IMapContainer> Container;
  ComPtr<host::IModelPoint> Point;
  int32_t X, Y;
};

void Flash(const TClick& Click, host::IFeatureLayer* Layer, host::IFeature* Feature) {
  if (Click.Info->FlashEdited()) Click.Container->FlashFeature(Layer, Feature);
}

void QuickInfoTool(const TClick& Click) {
  ComPtr<host::IFeatureLayer> layer;
  ComPtr<host::IFeature> feature;
  if (!FindFeatureAtClick(Click.Info, Click.Editor.get(), Click.Point.get(), layer, feature, true, true)) return;
  TFigureMark mark(Click.Container.get(), feature.get());
  mark.Mark();
  ComPtr<IPowerObject> object;
  // A figure without an object shows no window; the mark is then set and removed at once.
  GetFeatureObject(Click.Info, feature.get(), object);
  if (object) ShowQuickInfo(Click.Info, object.get());
}

// %1 takes the layer's name. DataTool shows the text when the layer cannot be edited and the
// figure's link is not a GUID.
const QString kLockedLayerMessage = QStringLiteral(
    "Указанный слой (%1) заблокирован другим пользователем, \n"
    "и у данного элемента нет уникального кода, необходимого для связи.\n"
    "Чтобы работать с данным слоем, необходимо закончить его \n"
    "редактирование на другом компьютере, а затем начать его \n"
    "редактирование командой \"Слой|Начать редактирование\".\n"
    "Чтобы работать с паспортами объектов данного слоя на разных\n"
    "компьютерах одновременно, необходимо задать всем элементам слоя\n"
    "уникальные идентификаторы (GUID).");

// The owner of a new object at the click: the first search that finds one.
int32_t OwnerAtClick(const TClick& Click, host::IFeature* Feature, PowerObjectTypesConstants ObjectType) {
  // Tries the types in the order given, so the order is a preference and not just a set; 0 means
  // that none lies at the click.
  auto search = [&](std::initializer_list<PowerObjectTypesConstants> Types) {
    for (PowerObjectTypesConstants type : Types)
      if (const int32_t id = FindObjectIdAtPoint(Click.Info, Click.Editor.get(), type, Click.Point.get())) return id;
    return 0;
  };
  // Kinds owned by what surrounds them on the map. For a cell, a click inside both a section and
  // its dispatch device gives the section, because potSection comes first; a click inside the
  // device alone gives the device.
  switch (ObjectType) {
    case potPowerConstruction: return search({potSubStation});
    case potPortal: return search({potHangingSection});
    case potHangingSection:
    case potSection: return search({potSubStation, potDispatchDevice});
    case potCell: return search({potSection, potHangingSection, potDispatchDevice});
    default: break;
  }
  // Apparatus whose owner is looked up through the network graph, starting from the figure itself,
  // and not by what lies under the click.
  static constexpr PowerObjectTypesConstants kGraphOwned[] = {potCurrentTransGroup, potVoltageTransGroup, potRFFilterGroup,
                                            potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer,
                                            potLinearControl, potOilSwitch, potVacuumSwitch, potAirSwitch, potGasSwitch,
                                            potTiristorSwitch, potLoadSwitch, potDisconnector, potKnifeSwitch,
                                            potContactor, potElectromagneticSwitch, potAutoSwitch,
                                            potCurrentTransformer, potVoltageTransformer, potSwitch};
  if (std::find(std::begin(kGraphOwned), std::end(kGraphOwned), ObjectType) != std::end(kGraphOwned))
    return NetworkGraph().FindGraphOwner(Click.Info, Click.Editor.get(), Feature);
  return 0;
}

void DataTool(const TClick& Click) {
  ComPtr<host::IFeatureLayer> layer;
  ComPtr<host::IFeature> feature;
  if (!FindFeatureAtClick(Click.Info, Click.Editor.get(), Click.Point.get(), layer, feature, true, true)) return;
  // -2 stands for "no length": only values above -1 are passed on below, so a stored 0 is still
  // taken over while an absent or null field is not.
  double length = -2;
  if (ComPtr<host::IField> field = feature->FieldByName(QStringLiteral("_Length"))) {
    const TVariant value = field->Value();
    if (!value.IsEmpty() && !value.IsNull()) length = value.ToDouble();
  }
  Flash(Click, layer.get(), feature.get());
  TFigureMark mark(Click.Container.get(), feature.get());
  mark.Select();
  const QString link = ToolFieldText(feature.get(), QStringLiteral("_Link"));
  Click.Container->Redraw();

  ComPtr<IPowerObject> object;
  GetFeatureObject(Click.Info, feature.get(), object);
  // A linked figure only opens its object's card. Errors of the card stop here, so they do not
  // reach MapMouseDown and the main connection stays open.
  if (object) {
    try {
      object->ShowForm();
    } catch (...) {
      // The card of a linked object reports its own troubles.
    }
    return;
  }
  // Failing to edit the layer is no obstacle when the figure already holds a GUID, since the new
  // object can take that GUID over. On a locked layer a link of "12" ends in the message, while a
  // link in GUID form goes on.
  const bool editing = StartLayerEditing(layer.get());
  if (!editing && !IsGUIDString(link)) {
    if (ComPtr<host::IApplication> application = HostApplication(Click.Editor.get()))
      application->MessageBox(kLockedLayerMessage.arg(layer->Name()), QString(), 0x30);
    return;
  }
  ComPtr<IFeatureSetting> setting = FeatureSettingOf(Click.Info, layer.get(), feature.get());
  if (!setting) return;
  PowerObjectTypesConstants type = potUnknown;
  // Only a setting with exactly one type decides by itself; with several, such as 8 and 10, or
  // with none, the chooser is asked.
  if (setting->ObjectTypeCount() != 1)
    type = CatalogueWindows().SelectFeatureObjectType(setting.get());
  else
    type = FeatureSettingKind(*setting, 0);
  // No kind chosen, or a code no object has (0 and below).
  if (ObjectKindNumber(type) <= 0) return;

  // A setting may hold a code no stored kind has (a pseudo code, another
  // version's): nothing is made for it, as for a kind without a class.
  const std::optional<PowerObjectTypesConstants> kind = StoredObjectKind(ObjectKindNumber(type));
  ComPtr<IPowerObject> created = kind ? Click.Info->AddObject(ObjectKindNumber(*kind)) : ComPtr<IPowerObject>();
  if (!created) {
    LogMessage(
        QStringLiteral("Объект типа %1 не создан: для этого типа нет класса объекта").arg(ObjectKindNumber(type)));
    return;
  }
  // The GUID must be in place before the card opens, because the card may store the object, and
  // the figure's existing link has to name that stored object.
  if (IsGUIDString(link)) {
    try {
      SetPowerObjectGUID(created.get(), link);
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("Исключение %1 (%2) при присвоении GUID %3 в процедуре MapMouseDown/MapObjectData)")
                     .arg(ToolErrorClass(e), ToolErrorMessage(e), link));
      // Raised again after logging, so that MapMouseDown closes the connection and the caller
      // learns of the failure.
      throw;
    }
  }
  // Without an owner the new object stays without one: an owner of 0 asked
  // of an unsaved object (id 0) reads as "its own descendant" and is refused.
  if (const int32_t owner = OwnerAtClick(Click, feature.get(), type)) created->SetOwnerID(owner);
  if (length > -1) SetObjectLength(created.get(), length);
  try {
    // The figure is tied to the new object only when the card reports success; a cancelled card
    // leaves the figure as it was.
    if (created->ShowForm()) SetFeatureObject(Click.Info, feature.get(), created.get());
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Исключение %1 (%2) при показе формы объекта в процедуре MapMouseDown/MapObjectData)")
                   .arg(ToolErrorClass(e), ToolErrorMessage(e)));
    throw;
  }
}

bool IsSwitchWithDialog(PowerObjectTypesConstants Type) {
  return std::find(kSwitchesWithDialog.begin(), kSwitchesWithDialog.end(), Type) != kSwitchesWithDialog.end();
}

void CommutationTool(const TClick& Click) {
  ComPtr<host::IFeatureLayer> layer;
  ComPtr<host::IFeature> feature;
  // Picks without priority, so only switching apparatus count: a click on a switch drawn over a
  // line finds the switch.
  if (!FindFeatureAtClick(Click.Info, Click.Editor.get(), Click.Point.get(), layer, feature, true, false)) return;
  ComPtr<IPowerObject> object;
  GetFeatureObject(Click.Info, feature.get(), object);
  // Still unmarked at this point. Only the branch with the dialog marks the figure, as it alone
  // keeps a window open.
  TFigureMark mark(Click.Container.get(), feature.get());
  bool changed = false;
  if (object) {
    Flash(Click, layer.get(), feature.get());
    ComPtr<IPowerCommutator> commutator = object.As<IPowerCommutator>();
    if (!commutator) {
      LogMessage(QStringLiteral("Объект %1 (%2) не является коммутационным аппаратом: переключение невозможно")
                     .arg(object->Id())
                     .arg(object->ObjectTypeString()));
      return;
    }
    // Must be read before either way of switching, since the comparison below is the only sign of
    // a refusal.
    const bool before = commutator->State();
    if (IsSwitchWithDialog(object->ObjectTypeID())) {
      mark.Mark();
      // A cancelled dialog leaves before Post and before the symbol is touched, so neither the
      // database nor the map changes.
      if (!CardWindows().ShowSwitchReasonForm(commutator.get())) return;
    } else {
      // No reason is asked: the switching is an operative one.
      commutator->Switch(kOperativeSwitchingType);
    }
    // Switch answers the new position; the old one means the device refused,
    // and nothing else may move.
    if (commutator->State() == before) {
      LogMessage(QStringLiteral("Коммутационный аппарат %1 (%2) не переключён: положение осталось прежним")
                     .arg(object->Id())
                     .arg(object->Name()));
      return;
    }
    // The symbol follows the stored state only: a save refused (another user
    // switched or changed the device first) leaves the map as it was.
    try {
      object->Post();
    } catch (const EPowerObjectChanged& e) {
      LogMessage(QStringLiteral("Коммутационный аппарат %1 (%2) не переключён: %3")
                     .arg(object->Id())
                     .arg(object->Name(), e.Message()));
      ui::ShowError(e.Message());
      return;
    }
    // The symbol is given the object's new position, 2 for a true State and 1 for false, rather
    // than being toggled, so a symbol that disagreed with the database comes into line with it.
    changed = Click.Container->SwitchFeatureAt(layer.get(), Click.X, Click.Y, commutator->State() ? 2 : 1, 1);
  } else {
    // Without an object there is no stored position to pass on; only the symbol is switched and
    // nothing is saved.
    changed = Click.Container->SwitchFeatureAt(layer.get(), Click.X, Click.Y, 0, 0);
  }
  // Feeders are coloured anew only if the symbol really changed and the setting asks for it; the
  // false argument keeps the colouring from showing its dialog.
  if (changed && Click.Info->UpdateFeedersAfterCommutation())
    MapColouring().ColorizeFeeders(Click.Info, Click.Editor.get(), false);
  Click.Container->Redraw();
}

// The figure of a binding tool on a layer put into edit mode; false when
// there is none or the layer stays locked.
bool FindEditableFeature(const TClick& Click, ComPtr<host::IFeatureLayer>& Layer, ComPtr<host::IFeature>& Feature) {
  // The order matters: editing is started only once a figure is found, so a click on empty ground
  // puts no layer into edit mode.
  return FindFeatureAtClick(Click.Info, Click.Editor.get(), Click.Point.get(), Layer, Feature, false, true) &&
         StartLayerEditing(Layer.get());
}

void BindTool(const TClick& Click) {
  ComPtr<host::IFeatureLayer> layer;
  ComPtr<host::IFeature> feature;
  if (!FindEditableFeature(Click, layer, feature)) return;
  Flash(Click, layer.get(), feature.get());
  TFigureMark mark(Click.Container.get(), feature.get());
  mark.Mark();
  ComPtr<IPowerObject> bound;
  GetFeatureObject(Click.Info, feature.get(), bound);
  // Asked only when the figure already has an object; a refusal keeps the old link.
  if (bound && !DictionaryWindows().ConfirmRebindFigure(bound.get())) return;
  ComPtr<IFeatureSetting> setting = FeatureSettingOf(Click.Info, layer.get(), feature.get());
  if (!setting) return;
  // The selector's list starts with -1, followed by the configured types: a setting with the
  // single type 31 gives {-1, 31}.
  QList<int32_t> types{-1};
  for (int32_t i = 0, n = setting->ObjectTypeCount(); i < n; ++i) types << setting->ObjectTypeIDs(i);
  const int32_t id = CatalogueWindows().SelectObjectByTypes(types, QStringLiteral("Выберите объект"), {}, nullptr);
  // No choice was made, so the figure keeps its present link.
  if (id <= 0) return;
  if (ComPtr<IPowerObject> object = Click.Info->ObjectByID(id)) SetFeatureObject(Click.Info, feature.get(), object.get());
}

// Empties the field if the figure has it; a layer without the field is passed over without an
// error.
void ClearField(host::IFeature& Feature, const QString& Name) {
  if (ComPtr<host::IField> field = Feature.FieldByName(Name)) field->SetValue(TVariant());
}

void UnBindTool(const TClick& Click) {
  ComPtr<host::IFeatureLayer> layer;
  ComPtr<host::IFeature> feature;
  if (!FindEditableFeature(Click, layer, feature)) return;
  Flash(Click, layer.get(), feature.get());
  TFigureMark mark(Click.Container.get(), feature.get());
  mark.Mark();
  ComPtr<IPowerObject> bound;
  GetFeatureObject(Click.Info, feature.get(), bound);
  if (bound && !DictionaryWindows().ConfirmUnbind(bound.get())) return;
  // The layer's kind decides what is cleared: kinds 5 and 3 lose only the link, kind 2 loses its
  // ID as well, and on other kinds nothing is changed.
  const int32_t kind = layer->Kind();
  if (kind == 5 || kind == 3) {
    try {
      feature->Edit();
      ClearField(*feature, QStringLiteral("_LINK"));
      feature->Post();
    } catch (...) {
      // A record that cannot be cleared keeps its link; nothing to report.
    }
  } else if (kind == 2) {
    // Unlike the branch above, an error here is not held back: it reaches MapMouseDown, which
    // closes the connection.
    feature->Edit();
    ClearField(*feature, QStringLiteral("ID"));
    ClearField(*feature, QStringLiteral("_LINK"));
    feature->Post();
  }
}

void FlashConnectedTool(const TClick& Click, const QString& SubMode) {
  const bool connected = SubMode == QStringLiteral("OVPower_FlashConnected");
  const bool withoutSwitches = SubMode == QStringLiteral("OVPower_FlashConnected.NoCommutator");
  const bool feeder = SubMode == QStringLiteral("OVPower_FlashFeeder");
  // The sub-mode's name chooses the highlighting; an empty or unknown name does nothing, not even
  // the search at the point.
  if (!connected && !withoutSwitches && !feeder) return;
  ui::THourglass hourglass;
  if (feeder)
    NetworkGraph().FlashFeederAtPoint(Click.Info, Click.Editor.get(), Click.Point.get());
  else
    NetworkGraph().FlashConnectedAtPoint(Click.Info, Click.Editor.get(), withoutSwitches, Click.Point.get());
}

void CloseMainConnection(IPowerInfoSystem* InfoSystem) {
  // The connection is reached through the concrete class; another implementation of the interface,
  // or one without its database module, is left alone.
  auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  if (!info || !info->DBWorkModule()) return;
  // Runs while a tool's error is being handled. A failure to close is only logged, so the tool's
  // own error is the one that goes on to the caller.
  try {
    info->DBWorkModule()->ADOConnection()->Close();
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Исключение %1 (%2) при закрытии соединения в процедуре MapMouseDown")
                   .arg(ToolErrorClass(e), ToolErrorMessage(e)));
  }
}

}  // namespace

void MapMouseDown(IPowerInfoSystem* InfoSystem, const TVariant& MapEditor, const TVariant& MapMode,
                  const TVariant& SubMode, int32_t X, int32_t Y, double FlatX, double FlatY) {
  ComPtr<host::IMapEditor> editor = AsHost<host::IMapEditor>(MapEditor);
  if (!InfoSystem || !editor) return;
  // Set before UpdateStatusText, which writes to the current map window; otherwise the status
  // would go to the window of an earlier click.
  CurrentMapEditor = editor;
  // Done for every click with a valid editor, before the mode is examined, so a lost connection is
  // also noticed under modes of other prefixes.
  UpdateStatusText(InfoSystem);
  ComPtr<host::IMapContainer> container = editor->MapContainer();
  if (auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem))
    if (TMapHints* hints = info->MapHints()) hints->SetMapContainer(container);
  ComPtr<host::ICustomMapMode> mode = AsHost<host::ICustomMapMode>(MapMode);
  ComPtr<host::ICustomSubMode> subMode = AsHost<host::ICustomSubMode>(SubMode);
  // A missing sub-mode is allowed, since only the highlighting tool reads it.
  if (!mode || !container) return;
  const QString name = mode->Name();
  // 8 is the length of the prefix: "OVPower_Data" passes, while "Other_Data" gives "Other_Da" and
  // is ignored. A change of the prefix needs a change here too.
  if (name.left(8) != kToolPrefix) return;
  container->Prepare();
  TClick click{InfoSystem, editor, container, host::CoModelPoint::Create(FlatX, FlatY), X, Y};
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  ComPtr<host::IProjectMap> item = editor->ProjectMap();
  // The active settings are pointed at the clicked map and read again for each click. UseMap below
  // and the tools' later calls of ActiveMapSettings rely on this having been done.
  settings->SetMap(item ? TVariant(item.As<IDispatch>()) : TVariant());
  settings->ReadSettingsFromMap();
  if (!settings->UseMap()) return;
  // "OVPower_Data" leaves "Data"; a name that matches no branch below runs no tool.
  const QString tool = name.mid(kToolPrefix.size());
  try {
    if (tool == QStringLiteral("QuickInfo"))
      QuickInfoTool(click);
    else if (tool == QStringLiteral("Data"))
      DataTool(click);
    else if (tool == QStringLiteral("Commutation"))
      CommutationTool(click);
    else if (tool == QStringLiteral("Bind"))
      BindTool(click);
    else if (tool == QStringLiteral("UnBind"))
      UnBindTool(click);
    else if (tool == QStringLiteral("FlashConnected"))
      FlashConnectedTool(click, subMode ? subMode->Name() : QString());
    else if (tool == QStringLiteral("SelectUndescribed"))
      SelectUndescribed(InfoSystem, editor.get());
  } catch (...) {
    // By now the tool's locals are gone, so its figure is already unmarked. The bare throw then
    // passes on the original exception with its type.
    CloseMainConnection(InfoSystem);
    throw;
  }
  // Reached only when the tool did not fail; after a failure the status line keeps the state found
  // at the start of the click.
  UpdateStatusText(InfoSystem);
}

}  // namespace tavex
