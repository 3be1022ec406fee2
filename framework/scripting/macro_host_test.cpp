// The macro host without its runtime: refusals with the host's messages and
// macro projects carried through a save unchanged.
#include "framework/scripting/macro_host.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/depots/storage_depot.h"
#include "framework/scripting/depository.h"
#include "testing/printers.h"

namespace tavex {
namespace {

// Returns the message of the EVbaException that F raises, or an empty string when F returns
// normally, so comparing with a message also fails if nothing was raised. Exceptions of other
// types pass through and fail the test.
QString VbaErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EVbaException& e) {
    return e.Message();
  }
  return QString();
}

TEST(MacroHostTest, TheRuntimeNeverStarts) {
  TVbaManager& m = VbaManager();
  EXPECT_FALSE(TVbaManager::IsInstalled());
  const QString start = VbaErrorOf([&] { m.Start(nullptr); });
  EXPECT_TRUE(start.startsWith("Невозможно запустить подсистему программирования: ")) << start.toStdString();
  // The message must go on past the prefix, that is, give a reason.
  EXPECT_GT(start.size(), QString("Невозможно запустить подсистему программирования: ").size());
  EXPECT_FALSE(m.Available());
  m.Finish();  // not started: nothing
  EXPECT_EQ(VbaErrorOf([&] { m.CheckStarted(); }), "Подсистема VBA не запущена");
  EXPECT_EQ(VbaErrorOf([&] { m.SetPropertiesVisible(true); }), "Подсистема VBA не запущена");
  EXPECT_EQ(VbaErrorOf([&] { m.ShowSecurityDialog(); }), "Подсистема VBA не запущена");
  EXPECT_TRUE(m.ProceedIdle());
  EXPECT_FALSE(m.MsgHook());
  // Accepted without an error although the host is not started: showing the IDE does nothing and
  // needs no runtime, unlike the properties window above.
  m.SetVisibleIDE(true);
  EXPECT_FALSE(m.VisibleIDE());
}

TEST(MacroHostTest, ProjectsAreListedAndNeverAvailable) {
  // The manager is shared by the whole process, so the test measures against the count it finds
  // instead of assuming 0. A new project is appended, which puts it at index before.
  const int32_t before = VbaManager().ProjectCount();
  {
    TVbaProject p;
    EXPECT_EQ(VbaManager().ProjectCount(), before + 1);
    EXPECT_EQ(VbaManager().Projects(before), &p);
    EXPECT_FALSE(p.Available());
    EXPECT_EQ(VbaErrorOf([&] { p.CheckAvailable(); }), "Проект VBA не доступен");
    p.SetName("Project");
    EXPECT_TRUE(p.Name().isEmpty());
    EXPECT_TRUE(p.EventsAllowed());
    // Macro code is never run and nothing is stamped.
    p.ExecuteLines({"MsgBox 1", "  "});
    p.CreateMacro("Module1.Test", true);
    p.ExecuteMacro("Module1.Test", TVariant());
  }
  EXPECT_EQ(VbaManager().ProjectCount(), before);
}

TEST(MacroHostTest, ProjectBytesAreSavedBackUnchanged) {
  // The length is explicit because the data has a zero byte inside, where a C string would end.
  QByteArray original("\x01\x02 project bytes \xff\x00 end", 24);
  QByteArray document = QByteArray("HEAD") + original;
  QBuffer in(&document);
  in.open(QIODevice::ReadOnly);
  // Loading starts at the current position, so the four bytes of HEAD must not become part of the
  // project.
  in.seek(4);
  TVbaProject p;
  p.LoadFromStream(&in, false, nullptr);
  EXPECT_EQ(p.StorageData(), original);
  QByteArray saved;
  QBuffer out(&saved);
  out.open(QIODevice::WriteOnly);
  p.SaveToStream(&out, nullptr);
  EXPECT_EQ(saved, original);

  // Bytes that are no compound file stay as they are even with user variables.
  TDepository d;
  d.SetValues("x", 1);
  QByteArray again;
  QBuffer out2(&again);
  out2.open(QIODevice::WriteOnly);
  // The variable x is left out with a log entry; the write itself still succeeds.
  p.SaveToStream(&out2, &d);
  EXPECT_EQ(again, original);
}

// A project file without variables is loaded, saved with one, and loaded again. The variable must
// arrive, and the VBA stream beside it must survive the rebuilding of the compound file.
TEST(MacroHostTest, UserVariablesTravelInTheProjectsCompoundFile) {
  std::unique_ptr<TStorageDepot> depot = CreateMemoryDepot();
  depot->Root()->WriteStream("VBA", QByteArray("module code"));
  QByteArray bytes = depot->SaveToBytes();
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  TVbaProject p;
  TDepository none;
  p.LoadFromStream(&in, false, &none);
  // The file has no Depository stream yet, which is no error and leaves the target empty.
  EXPECT_EQ(none.Count(), 0);

  TDepository d;
  d.SetValues("Имя", QStringLiteral("ТП-5"));
  QByteArray saved;
  QBuffer out(&saved);
  out.open(QIODevice::WriteOnly);
  p.SaveToStream(&out, &d);

  out.close();
  // Reopening puts the position back at the start, so the whole saved file is read.
  out.open(QIODevice::ReadOnly);
  TVbaProject reloaded;
  TDepository loaded;
  reloaded.LoadFromStream(&out, false, &loaded);
  EXPECT_EQ(loaded.Values("Имя").ToString(), "ТП-5");
  std::unique_ptr<TStorageDepot> check = CreateMemoryDepot();
  QBuffer again(&saved);
  again.open(QIODevice::ReadOnly);
  check = OpenDepotFromStream(&again);
  std::unique_ptr<QIODevice> module;
  ASSERT_TRUE(check->Root()->OpenStream("VBA", module, false, false));
  EXPECT_EQ(module->readAll(), "module code");
}

}  // namespace
}  // namespace tavex
