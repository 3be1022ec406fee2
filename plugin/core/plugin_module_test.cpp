// The built module, loaded with dlopen into a process with the stand-in
// host's application, as the host loads it.
#include "plugin/core/plugin_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "host/model/application.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/rot.h"
#include "platform/host/plugin_entry.h"
#include "plugin/core/interfaces.h"
#include "plugin/core/test_support.h"

namespace tavex {
namespace {

using TDllGetClassObject = HRESULT (*)(const TGUID&, const TGUID&, void**);

class LoadedModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FModule = dlopen(TAVEX_POWER_PLG, RTLD_NOW | RTLD_LOCAL)) << dlerror();
  }
  void TearDown() override { Unload(); }
  void Unload() {
    if (FModule) dlclose(FModule);
    FModule = nullptr;
  }
  template <class F>
  F Entry(const char* name) {
    auto entry = reinterpret_cast<F>(dlsym(FModule, name));
    EXPECT_TRUE(entry) << name;
    return entry;
  }
  ComPtr<IUnknown> CreatePowerInfoSystem() {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(Entry<TDllGetClassObject>("DllGetClassObject")(CLASS_PowerInfoSystem, IClassFactory::IID,
                                                              reinterpret_cast<void**>(&factory)),
              S_OK);
    ComPtr<IUnknown> object;
    if (factory) {
      EXPECT_EQ(factory->CreateInstance(nullptr, IUnknown::IID, object.ReleaseAndGetAddressOf()), S_OK);
    }
    return object;
  }
  QStringList Log() const {
    return testing::LogLines(FSettings.Path(QStringLiteral("data/TavexSoft/Logs/OrvistaPower_execution.log")));
  }

  testing::TPrivateSettings FSettings;  // before the module: it chooses its log at load
  void* FModule = nullptr;
};

TEST_F(LoadedModuleTest, InfoGivesTheTextsAndNumbersOfThePlugin) {
  auto info = Entry<TTavexSoftPluginInfo>("TavexSoftPluginInfo");
  const char* hostText = "unchanged";
  const char *name = nullptr, *description = nullptr, *copyright = nullptr, *modules = nullptr;
  int32_t value1 = 0, value2 = 0;
  info(&hostText, &name, &description, &copyright, &modules, &value1, &value2);
  EXPECT_STREQ(hostText, "");
  EXPECT_STREQ(name, "Orvista/Power");
  // "Информационная система электрических сетей" in code page 1251.
  EXPECT_STREQ(description,
               "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xEE\xED\xED\xE0\xFF\x20\xF1\xE8\xF1\xF2\xE5\xEC\xE0\x20\xFD"
               "\xEB\xE5\xEA\xF2\xF0\xE8\xF7\xE5\xF1\xEA\xE8\xF5\x20\xF1\xE5\xF2\xE5\xE9");
  EXPECT_STREQ(modules,
               "TavexSoft.TavexGIS.Editing,TavexSoft.TavexGIS.ObjectInspector,TavexSoft.TavexGIS.DataInspector,"
               "TavexSoft.TavexGIS.DBInterfaces,TavexSoft.TavexGIS.ExFonts,TavexSoft.TavexGIS.Themes");
  ASSERT_NE(copyright, nullptr);
  EXPECT_GT(strlen(copyright), 0u);
  EXPECT_EQ(strchr(copyright, '\n'), nullptr) << "one line";
  EXPECT_EQ(value1, 679);
  EXPECT_EQ(value2, 3);

  // Without the host's text variable the six outputs are still written.
  name = nullptr;
  value1 = value2 = 0;
  info(nullptr, &name, &description, &copyright, &modules, &value1, &value2);
  EXPECT_STREQ(name, "Orvista/Power");
  EXPECT_EQ(value1, 679);
  EXPECT_EQ(value2, 3);
}

TEST_F(LoadedModuleTest, ScriptRequestsGiveOneObjectRegisteredOnce) {
  const int before = RunningObjectTable().Count();
  ComPtr<IUnknown> first = CreatePowerInfoSystem();
  ComPtr<IUnknown> second = CreatePowerInfoSystem();
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(RunningObjectTable().Count(), before + 1);
  ComPtr<IUnknown> active;
  ASSERT_EQ(GetActiveObject(IPowerInfoSystem::IID, &active), S_OK);
  EXPECT_EQ(active.get(), first.get());
  EXPECT_EQ(GetActiveObject(CLASS_PowerInfoSystem, &active), MK_E_UNAVAILABLE) << "registered by interface";

  // Internal classes are not offered to outside clients.
  void* factory = nullptr;
  EXPECT_EQ(Entry<TDllGetClassObject>("DllGetClassObject")(CLASS_MapSettings, IClassFactory::IID, &factory),
            CLASS_E_CLASSNOTAVAILABLE);

  active.reset();
  first.reset();
  second.reset();
  Unload();
  EXPECT_EQ(RunningObjectTable().Count(), before) << "unloading revokes the registration";
  EXPECT_EQ(Log().count(QStringLiteral(">>>Инициализация: Orvista/Power 3.5.65.6142")), 1);
}

TEST_F(LoadedModuleTest, HostStartAndEndInOrder) {
  ComPtr<host::THostApplication> app = MakeComObject<host::THostApplication>();
  ComPtr<host::THostProject> project = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
  app->AddProject(project, false);
  const int before = RunningObjectTable().Count();

  ASSERT_EQ(Entry<TTavexSoftPluginInit>("TavexSoftPluginInit")(static_cast<IUnknown*>(
                static_cast<host::IApplication*>(app.get()))),
            -1);
  EXPECT_EQ(app->SubscriberCount(), 1);
  EXPECT_EQ(project->Sinks().Count(), 1);
  EXPECT_EQ(RunningObjectTable().Count(), before) << "the host's start registers nothing";

  // A later request through the class returns the host's object, still unregistered.
  ComPtr<IPowerInfoSystem> info = CreatePowerInfoSystem().As<IPowerInfoSystem>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->ModuleFileName(), QString::fromLocal8Bit(TAVEX_POWER_PLG)) << "Init ran on this object";
  EXPECT_EQ(RunningObjectTable().Count(), before);
  ComPtr<IUnknown> active;
  EXPECT_EQ(GetActiveObject(IPowerInfoSystem::IID, &active), MK_E_UNAVAILABLE);
  info.reset();

  app->Close();  // the host's closing event ends the system once
  Entry<TTavexSoftPluginDone>("TavexSoftPluginDone")();
  EXPECT_EQ(app->SubscriberCount(), 0);
  app->DropSubscribers();
  Unload();

  const QStringList log = Log();
  const QStringList expected = {
      QStringLiteral("Запуск Orvista/Power"),
      QStringLiteral(">>>ObjectFactory.Create(CLASS_GisAdapter)"),
      QStringLiteral("<<<ObjectFactory.Create(CLASS_GisAdapter)"),
      QStringLiteral(">>>ObjectFactory.Create(CLASS_PowerInfoSystem)"),
      QStringLiteral("<<<ObjectFactory.Create(CLASS_PowerInfoSystem)"),
      QStringLiteral(">>>ObjectFactory.Create(CLASS_FeatureSetting)"),
      QStringLiteral("<<<ObjectFactory.Create(CLASS_FeatureSetting)"),
      QStringLiteral(">>>ObjectFactory.Create(CLASS_LayerSetting)"),
      QStringLiteral("<<<ObjectFactory.Create(CLASS_LayerSetting)"),
      QStringLiteral(">>>ObjectFactory.Create(CLASS_MapSettings)"),
      QStringLiteral("<<<ObjectFactory.Create(CLASS_MapSettings)"),
      QStringLiteral(">>>TavexSoftPluginInit"),
      QStringLiteral(">>>Инициализация: Orvista/Power 3.5.65.6142"),
      QStringLiteral("<<<Инициализация: Orvista/Power 3.5.65.6142"),
      QStringLiteral(">>>PowerInfoSystem.Init"),
      QStringLiteral(">>>GisAdapter.Init"),
      QStringLiteral("<<<GisAdapter.Init"),
      QStringLiteral(">>>PowerInfoSystem.LoadSettings"),
      QStringLiteral("<<<PowerInfoSystem.LoadSettings"),
      QStringLiteral("<<<PowerInfoSystem.Init"),
      QStringLiteral("<<<TavexSoftPluginInit"),
      QStringLiteral(">>>Завершение: Orvista/Power 3.5.65.6142"),
      QStringLiteral("<<<Завершение: Orvista/Power 3.5.65.6142"),
      QStringLiteral(">>>GisAdapter.Done"),
      QStringLiteral("<<<GisAdapter.Done"),
      QStringLiteral("PowerInfoSystem.Destroy: освобождение модуля подключения к БД"),
      QStringLiteral("OrvistaPower: работа завершена."),
      QStringLiteral("Завершение работы Orvista/Power"),
  };
  // The loading lines come first and together; then the rest in this order.
  const int start = log.indexOf(expected[0]);
  ASSERT_GE(start, 0) << log.join(u'\n').toStdString();
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(log.value(start + i), expected[i]);
  int at = start;
  for (const QString& line : expected) {
    const int found = log.indexOf(line, at);
    EXPECT_GE(found, at) << line.toStdString() << "\n" << log.join(u'\n').toStdString();
    if (found >= 0) at = found;
  }
  EXPECT_EQ(log.last(), expected.last());
  EXPECT_EQ(log.count(expected[21]), 1) << "shutdown ran once";
}

TEST_F(LoadedModuleTest, ReportsByNameOpensTheReportSelectorWithTheWholeTree) {
  ComPtr<IDispatch> info = CreatePowerInfoSystem().As<IDispatch>();
  ASSERT_TRUE(info);
  // The module asks its own window services: the selector really runs
  // modally, and is looked at and closed from the event loop.
  QString title, first;
  int nodes = 0;
  bool firstSelected = false;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    title = dialog->windowTitle();
    if (auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("ReportsTree"))) {
      for (QTreeWidgetItemIterator it(tree); *it; ++it) ++nodes;
      first = tree->topLevelItem(0)->text(0);
      firstSelected = tree->currentItem() == tree->topLevelItem(0);
    }
    dialog->reject();
  });
  look.start();
  OleCallMethod(info.get(), QStringLiteral("Reports"));
  look.stop();
  EXPECT_EQ(title, QStringLiteral("Выберите вид отчета"));
  EXPECT_EQ(nodes, 62);
  EXPECT_EQ(first, QStringLiteral("Мастер отчетов"));
  EXPECT_TRUE(firstSelected);
  info.reset();
  Unload();
}

TEST_F(LoadedModuleTest, TheModuleCanBeLoadedAgain) {
  EXPECT_EQ(Entry<HRESULT (*)()>("DllCanUnloadNow")(), S_OK);
  Unload();
  ASSERT_TRUE(FModule = dlopen(TAVEX_POWER_PLG, RTLD_NOW | RTLD_LOCAL)) << dlerror();
  ComPtr<IUnknown> object = CreatePowerInfoSystem();
  EXPECT_TRUE(object);
  object.reset();
  Unload();
  EXPECT_EQ(Log().count(QStringLiteral("Запуск Orvista/Power")), 2);
  EXPECT_EQ(Log().count(QStringLiteral("Завершение работы Orvista/Power")), 2);
}

}  // namespace
}  // namespace tavex
