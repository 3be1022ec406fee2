#include "plugin/core/plugin_module.h"

#include <typeindex>

#include "core/forms/form_helpers.h"
#include "core/help/html_help.h"
#include "core/log/log.h"
#include "core/startup/startup.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "platform/automation/rot.h"
#include "platform/host/interfaces.h"
#include "platform/system/ansi_codec.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_translations.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/log_file.h"
#include "plugin/core/map_settings.h"
#include "objects/apparatus/instrument/registration.h"
#include "objects/apparatus/registration.h"
#include "objects/apparatus/transformers/registration.h"
#include "objects/buildings/registration.h"
#include "objects/cells/registration.h"
#include "objects/consumers/registration.h"
#include "objects/lines/registration.h"
#include "objects/model/registration.h"
#include "objects/protection/registration.h"
#include "objects/substations/registration.h"
#include "objects/switching/registration.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/tree/works_tree_model.h"

namespace tavex {
namespace {

ComPtr<TPowerInfoSystem> gSingleInstance;
uint32_t gRegistrationCookie = 0;

QString PluginName() { return QStringLiteral("Orvista/Power"); }

// The texts handed to the host live as long as the module.
struct TPluginTexts {
  QByteArray Empty;
  QByteArray Name = StringToAnsi(PluginName());
  QByteArray Description = StringToAnsi(QStringLiteral("Информационная система электрических сетей"));
  QByteArray Copyright =
      StringToAnsi(QStringLiteral("Copyright © TavexSoft. Все права защищены."));
  QByteArray Requires = StringToAnsi(
      QStringLiteral("TavexSoft.TavexGIS.Editing,TavexSoft.TavexGIS.ObjectInspector,"
                     "TavexSoft.TavexGIS.DataInspector,TavexSoft.TavexGIS.DBInterfaces,"
                     "TavexSoft.TavexGIS.ExFonts,TavexSoft.TavexGIS.Themes"));
};

const TPluginTexts& PluginTexts() {
  // The host may keep the texts' addresses until the module unloads.
  static const TPluginTexts texts;
  return texts;
}

template <class T>
void RegisterFactory(const TGUID& classID, const char* className, const QString& description,
                     const TGUID& dispIntfIID, TClassInstancing instancing, TThreadingModel threadingModel) {
  const QString name = QString::fromLatin1(className);
  LogMessage(QStringLiteral(">>>ObjectFactory.Create(CLASS_%1)").arg(name));
  ComClassManager().AddObjectFactory(std::make_unique<TAutoObjectFactory>(
      classID, name, description, TComObjectFactory::CreatorOf<T>(), std::type_index(typeid(T)), dispIntfIID,
      GUID_NULL, instancing, threadingModel));
  LogMessage(QStringLiteral("<<<ObjectFactory.Create(CLASS_%1)").arg(name));
}

void RegisterPluginFactories() {
  RegisterFactory<TGisAdapter>(CLASS_GisAdapter, "GisAdapter", QString(), IGisAdapter::IID, ciMultiInstance,
                               tmSingle);
  LogMessage(QStringLiteral(">>>ObjectFactory.Create(CLASS_PowerInfoSystem)"));
  ComClassManager().AddObjectFactory(std::make_unique<TInfoSystemFactory>(
      CLASS_PowerInfoSystem, QStringLiteral("PowerInfoSystem"),
      QStringLiteral("Информационная система электрических сетей"),
      TComObjectFactory::CreatorOf<TPowerInfoSystem>(), std::type_index(typeid(TPowerInfoSystem)),
      IPowerInfoSystem::IID, GUID_NULL, ciSingleInstance, tmApartment));
  LogMessage(QStringLiteral("<<<ObjectFactory.Create(CLASS_PowerInfoSystem)"));
  RegisterFactory<TFeatureSetting>(CLASS_FeatureSetting, "FeatureSetting", QString(), IFeatureSetting::IID,
                                   ciInternal, tmApartment);
  RegisterFactory<TLayerSetting>(CLASS_LayerSetting, "LayerSetting", QString(), ILayerSetting::IID, ciInternal,
                                 tmApartment);
  RegisterFactory<TMapSettings>(CLASS_MapSettings, "MapSettings", QString(), IMapSettings::IID, ciInternal,
                                tmApartment);
}

}  // namespace

ComPtr<IUnknown> TInfoSystemFactory::CreateComObject(IUnknown* controller) {
  if (gSingleInstance) return ComPtr<IUnknown>(static_cast<IUnknown*>(gSingleInstance.get()));
  ComPtr<IUnknown> object = TAutoObjectFactory::CreateComObject(controller);
  gSingleInstance = ComPtr<TPowerInfoSystem>(dynamic_cast<TPowerInfoSystem*>(object.get()));
  // Registered under the interface identifier, weakly: the table alone never
  // keeps the information system alive.
  RegisterActiveObject(object.get(), IPowerInfoSystem::IID, ACTIVEOBJECT_WEAK, &gRegistrationCookie);
  return object;
}

TPowerInfoSystem* PowerInfoSystemInstance() { return gSingleInstance.get(); }
uint32_t PowerInfoSystemRegistration() { return gRegistrationCookie; }

void PluginLoad(TProcedure RegisterUnits) {
  try {
    SetLogFileName(QStringLiteral("_"));
    LogMessage(QStringLiteral("Запуск Orvista/Power"));
    PluginTexts();
    RegisterPluginFactories();
    RegisterPowerObjectClasses();
    RegisterLinesPowerClasses();
    RegisterSubstationsPowerClasses();
    RegisterBuildingsPowerClasses();
    RegisterApparatusPowerClasses();
    RegisterProtectionPowerClasses();
    RegisterSwitchingPowerClasses();
    RegisterConsumersPowerClasses();
    RegisterTransformersPowerClasses();
    RegisterInstrumentPowerClasses();
    RegisterCellsPowerClasses();
    // An object's works tree is the plug-in's tree, read by the windows by handle.
    SetWorksTreeFactory(&MakePowerTreeWorksModel);
    if (RegisterUnits) RegisterUnits();
    CallInitProcedures();
    ForceScreenPixelsPerInch96();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение ") + ExceptionText(e) + QStringLiteral(" при загрузке модуля"));
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Исключение при загрузке модуля: ") + QString::fromUtf8(e.what()));
  }
}

void PluginUnload() {
  try {
    if (gSingleInstance) {
      // Nothing registered when the host made the object: the zero cookie's
      // failure is expected.
      RevokeActiveObject(gRegistrationCookie);
      gRegistrationCookie = 0;
      gSingleInstance.reset();
    }
    CurrentMapEditor.reset();
    CallDoneProcedures();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение ") + ExceptionText(e) + QStringLiteral(" при выгрузке модуля"));
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Исключение при выгрузке модуля: ") + QString::fromUtf8(e.what()));
  }
  LogMessage(QStringLiteral("OrvistaPower: работа завершена."));
  LogMessage(QStringLiteral("Завершение работы Orvista/Power"));
}

void PluginInfo(const char** HostText, const char** Name, const char** Description, const char** Copyright,
                const char** Requires, int32_t* Value1, int32_t* Value2) {
  const TPluginTexts& texts = PluginTexts();
  if (HostText) *HostText = texts.Empty.constData();
  if (Name) *Name = texts.Name.constData();
  if (Description) *Description = texts.Description.constData();
  if (Copyright) *Copyright = texts.Copyright.constData();
  if (Requires) *Requires = texts.Requires.constData();
  if (Value1) *Value1 = 679;
  if (Value2) *Value2 = 3;
}

int32_t PluginInit(IUnknown* Application) {
  LogMessage(QStringLiteral(">>>TavexSoftPluginInit"));
  // The system's dates and numbers are Russian in any host.
  UseRussianLocale();
  int32_t result = -1;
  QString failure, shown;  // the log's line, and the user's words
  try {
    // A script may have made the information system already: the process
    // keeps one, so Init starts that one.
    if (!gSingleInstance) gSingleInstance = MakeComObject<TPowerInfoSystem>();
    ComPtr<host::IApplication> application = ComPtr<IUnknown>(Application).As<host::IApplication>();
    if (!application) throw EIntfCastError(QStringLiteral("программа не предоставляет интерфейс приложения (IApplication)"));
    const TVariant value(ComPtr<IDispatch>(static_cast<IDispatch*>(application.get())));
    static_cast<IPowerInfoSystem*>(gSingleInstance.get())->Init(value, true);
  } catch (const Exception& e) {
    failure = QStringLiteral("Исключение %1 (%2) при загрузке модуля \"Orvista/Power\"")
                  .arg(QString::fromLatin1(e.ClassName()), e.Message());
    shown = QStringLiteral("Не удалось загрузить модуль \"Orvista/Power\": %1").arg(e.Message());
  } catch (...) {
    failure = QStringLiteral("Неизвестное исключение при загрузке модуля \"Orvista/Power\"");
    shown = failure;
  }
  if (!failure.isEmpty()) {
    result = 0;
    LogMessage(failure);
    try {
      ui::MessageBox(shown, PluginName(), ui::MB_OK);
    } catch (...) {
      // The message is in the log; the host still gets its answer.
    }
  }
  LogMessage(QStringLiteral("<<<TavexSoftPluginInit"));
  return result;
}

void PluginDone() {
  if (gSingleInstance) {
    if (ComPtr<IGisAdapter> adapter = static_cast<IPowerInfoSystem*>(gSingleInstance.get())->GisAdapter())
      adapter->Done();
    // The database is closed while the host's application still lives: the
    // information system itself may outlive it (until the process exits,
    // when Qt's own globals are gone).
    if (TDBWorkModule* module = gSingleInstance->DBWorkModule())
      if (TADOConnection* connection = module->ADOConnection()) connection->Close();
  }
  CallDoneProcedures();
}

void PluginHelp() { HtmlHelpDisplayTopic(QString()); }

void PluginAbout() {
  ui::MessageDlg(PluginName() + QStringLiteral("\nВерсия ") + PowerModuleVersion(), ui::mtInformation, ui::mbOKOnly,
                 QStringLiteral("О программе..."));
}

}  // namespace tavex
