/*
 * Drives TPluginLoader against fake modules and checks both sides of the exchange: the call record
 * kept inside the module and the lines the loader logs. The first two tests load the full fake
 * module and start it with a fitting and an unfitting object. The third goes through the ways a
 * load can fail, and the last checks text decoding without loading anything.
 */
#include "host/loader/plugin_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "host/model/application.h"

namespace tavex::host {
namespace {

using TCalls = const char* (*)();

// Attach stores this in the loader's callback, so the log must stay at its address for as long as
// the loader can still write a line.
struct TLoaderLog {
  QStringList Lines;
  void Attach(TPluginLoader& loader) {
    loader.OnLog = [this](const QString& line) { Lines << line; };
  }
};

TEST(PluginLoader, CallsTheEntryPointsInTheHostsOrder) {
  auto app = MakeComObject<THostApplication>();
  TLoaderLog log;  // outlives the loader, which logs its unloading
  TPluginLoader loader;
  log.Attach(loader);
  ASSERT_TRUE(loader.Load(TAVEX_FAKE_PLUGIN_FULL)) << loader.Error().toStdString();
  // The pointer leads into the loaded module, so the record has to be read before Unload.
  auto calls = reinterpret_cast<TCalls>(loader.Symbol("FakePluginCalls"));
  ASSERT_NE(calls, nullptr);

  const TPluginInfo info = loader.Info();
  EXPECT_EQ(info.Name, "Fake/Plugin");
  EXPECT_EQ(info.Description, QString::fromUtf8("Проба"));  // code page 1251 decoded
  EXPECT_EQ(info.RequiredModules, "A,B");
  EXPECT_EQ(info.Value1, 679);
  EXPECT_EQ(info.Value2, 3);
  EXPECT_TRUE(loader.Init(static_cast<IUnknown*>(static_cast<IApplication*>(app.get()))));
  loader.Help();
  loader.Done();
  loader.Done();  // once only
  EXPECT_STREQ(calls(), "Info;Init:app;Help;Done;");
  loader.Unload();
  EXPECT_FALSE(loader.Loaded());
  EXPECT_TRUE(log.Lines.last().contains("unloaded"));
}

TEST(PluginLoader, InitWithoutAnApplicationObjectReportsNotStarted) {
  auto other = MakeComObject<THostProperties>();
  TLoaderLog log;  // outlives the loader, which logs its unloading
  TPluginLoader loader;
  log.Attach(loader);
  ASSERT_TRUE(loader.Load(TAVEX_FAKE_PLUGIN_FULL));
  // A property collection does not offer IApplication, so the fake module's query comes back empty
  // and it returns 0 instead of -1.
  EXPECT_FALSE(loader.Init(static_cast<IUnknown*>(static_cast<IPropertyCollection*>(other.get()))));
  EXPECT_TRUE(log.Lines.last().contains("returned 0"));
}

TEST(PluginLoader, ReportsAMissingModuleABrokenModuleAndMissingEntryPoints) {
  QTemporaryDir dir;
  const QString notElf = dir.filePath("TavexPower.plg");
  {
    QFile f(notElf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a module");
  }
  struct Case {
    QString file;
    QStringList expected;
  } cases[] = {
      {dir.filePath("missing/TavexPower.plg"), {"is missing", "missing/TavexPower.plg"}},
      {notElf, {"cannot load plug-in module", notElf}},
      {TAVEX_FAKE_PLUGIN_PARTIAL,
       {"lacks the entry points TavexSoftPluginDone, TavexSoftPluginHelp, TavexSoftPluginAbout"}},
  };
  for (const Case& c : cases) {
    TLoaderLog log;
    TPluginLoader loader;
    log.Attach(loader);
    EXPECT_FALSE(loader.Load(c.file));
    EXPECT_FALSE(loader.Loaded());
    for (const QString& part : c.expected) EXPECT_TRUE(loader.Error().contains(part)) << loader.Error().toStdString();
    // A failed load writes exactly one line, the same text that Error() returns.
    EXPECT_EQ(log.Lines, QStringList{loader.Error()});
    // Nothing is called on a module that did not load.
    EXPECT_FALSE(loader.Init(nullptr));
    EXPECT_EQ(loader.Info().Name, QString());
  }
}

TEST(PluginLoader, DecodesUtf8AndCodePage1251Texts) {
  EXPECT_EQ(DecodePluginText("Orvista/Power"), "Orvista/Power");
  EXPECT_EQ(DecodePluginText("\xD0\x97\xD0\xB0\xD0\xBF\xD1\x83\xD1\x81\xD0\xBA"), QString::fromUtf8("Запуск"));
  // The same word as above in one byte per letter. C7 would open a two-byte UTF-8 sequence, but E0
  // cannot continue it, so the text is not valid UTF-8 and is read as code page 1251.
  EXPECT_EQ(DecodePluginText("\xC7\xE0\xEF\xF3\xF1\xEA"), QString::fromUtf8("Запуск"));
  EXPECT_EQ(DecodePluginText(nullptr), QString());
}

}  // namespace
}  // namespace tavex::host
