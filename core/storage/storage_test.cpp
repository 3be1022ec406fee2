/*
 * Runs the storage classes against the registry and checks what they leave there as raw text, as
 * well as what they read back. The fixture wipes the branches it uses around each test and sets up
 * one manager, which storages without a manager name then pick up. The placement tests share one
 * cycle: a TStorage is attached to a form and configured before show(), show() restores from the
 * section named after the form's class, and hide() or destruction while shown saves to it.
 * Expected values are written into or read from one registry root directly, so the layering of
 * user value, machine value and default can be told apart.
 */
#include "core/storage/storage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// A form of the plug-in with a few controls whose values it keeps.
class TSetupSystemForm : public QDialog {
  Q_OBJECT

 public:
  // The object names matter: stored properties find a component by them, as in "DepthEdit.value",
  // and the active control is stored by its object name too.
  TSetupSystemForm() {
    auto* layout = new QVBoxLayout(this);
    ShowAll = new QCheckBox("Все", this);
    ShowAll->setObjectName("ShowAllBox");
    Depth = new QSpinBox(this);
    Depth->setObjectName("DepthEdit");
    Depth->setRange(0, 100);
    Kind = new QComboBox(this);
    Kind->setObjectName("KindCombo");
    Kind->addItems({"a", "b", "c"});
    Name = new QLineEdit(this);
    Name->setObjectName("NameEdit");
    for (QWidget* w : {static_cast<QWidget*>(ShowAll), static_cast<QWidget*>(Depth),
                       static_cast<QWidget*>(Kind), static_cast<QWidget*>(Name)})
      layout->addWidget(w);
    // An explicit minimum keeps the layout from imposing its own, which could be larger than the
    // sizes the tests restore, such as 200 x 150.
    setMinimumSize(50, 50);
    // The designed size; the damaged placement test expects it back unchanged.
    resize(320, 200);
  }
  // Raw pointers for the tests to set and read; the form owns the controls as their parent.
  QCheckBox* ShowAll;
  QSpinBox* Depth;
  QComboBox* Kind;
  QLineEdit* Name;
};

// A dialog with a fixed border.
class TFixedForm : public QDialog {
  Q_OBJECT

 public:
  // Minimum and maximum size become equal, so a stored size cannot take effect.
  TFixedForm() { setFixedSize(200, 120); }
};

namespace {

// The configured manager's key plus "Forms", written out by hand so that a change in how the path
// is built shows up as a failure. It has no backslash at either end.
const QString kForms = QStringLiteral("Software\\TavexSoft\\Orvista(Power)\\3.0\\Forms");

// googletest builds a new fixture object for every test, so each one starts with its own Manager
// and cleared branches.
class StorageTest : public ::testing::Test {
 protected:
  // Clearing first as well as last keeps values left by an interrupted run from being read as
  // stored ones.
  void SetUp() override {
    Clear();
    ConfigurePowerStorageManager(Manager);
  }
  // The main form is a local of a test body and already destroyed here, so its registration must
  // not reach the next test.
  void TearDown() override {
    Clear();
    ui::SetMainForm(nullptr);
  }
  // Deletes whole keys under both roots, so anything kept there is lost and the tests need write
  // access to both. "Software\Company" is the branch of a manager whose company was never set.
  static void Clear() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      TRegistry(root).DeleteKey("\\Software\\TavexSoft\\Orvista(Power)");
      TRegistry(root).DeleteKey("\\Software\\Company");
    }
  }
  static QString Value(HKEY root, const QString& section, const QString& name) {
    return TRegIniFile(kForms, root).ReadString(section, name, "<none>");
  }
  // Plants a value in one root, including text that TStorage itself would not write.
  static void Put(HKEY root, const QString& section, const QString& name, const QString& value) {
    TRegIniFile(kForms, root).WriteString(section, name, value);
  }
  // The area of all screens of the virtual desktop together, not just the primary one.
  static QRect Desktop() { return QGuiApplication::primaryScreen()->virtualGeometry(); }

  // Being created before any manager in a test body, it takes the name "StorageManager1" and comes
  // first in the list.
  TStorageManager Manager;
};

TEST_F(StorageTest, ManagerKeysAndTheirChecks) {
  EXPECT_EQ(Manager.GetStorageManagerKey(false), "Software\\TavexSoft\\Orvista(Power)\\3.0\\");
  TStorageManager other;  // another owner: its own default name, the generic branch
  EXPECT_EQ(other.ManagerName(), "StorageManager2");  // "StorageManager1" is taken
  // Empty parts are left out together with their separators: no version, "Plug-ins" or section
  // appears here.
  EXPECT_EQ(other.GetStorageManagerKey(true), "Software\\Company\\Product\\");
  other.SetVersion("7.0");
  other.SetPlugin("Power");
  // A section may hold inner backslashes, unlike the other parts; a leading, trailing or doubled
  // one is refused in the cases below.
  other.SetSection("Maps\\Last");
  EXPECT_EQ(other.GetStorageManagerKey(true), "Software\\Company\\Product\\7.0\\Plug-ins\\Power\\Maps\\Last\\");
  EXPECT_EQ(other.GetStorageManagerKey(false), "Software\\Company\\Product\\7.0\\");

  // One setter call that must be refused, and the beginning of the message it must raise. Only the
  // beginning is compared, so a case may leave out the quoted value.
  struct Case {
    std::function<void()> Set;
    const char* Start;
  };
  const Case cases[] = {
      {[&] { other.SetManagerName(""); }, "Менеджер хранилищ не может иметь пустое имя"},
      {[&] { other.SetManagerName("StorageManager1"); }, "Имя менеджера хранилищ \"StorageManager1\" уже используется"},
      {[&] { other.SetCompany(""); }, "Недопустимый название компании \"\""},
      {[&] { other.SetCompany("A\\B"); }, "Недопустимый название компании \"A\\B\""},
      {[&] { other.SetProduct("P\\"); }, "Недопустимый название продукта"},
      {[&] { other.SetVersion("3\\0"); }, "Недопустимая версия продукта"},
      {[&] { other.SetPlugin("x\\y"); }, "Недопустимое имя встраиваемого модуля"},
      {[&] { other.SetSection("\\a"); }, "Недопустимая секция в реестре \"\\a\""},
      {[&] { other.SetSection("a\\"); }, "Недопустимая секция в реестре"},
      {[&] { other.SetSection("a\\\\b"); }, "Недопустимая секция в реестре"},
  };
  for (const Case& c : cases) {
    try {
      // A setter that does not throw falls through to ADD_FAILURE, which records the failure and
      // lets the remaining cases run.
      c.Set();
      ADD_FAILURE() << "accepted: " << c.Start;
    } catch (const EStorageError& e) {
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Start))) << e.what();
    }
  }
  // A refused value must leave the earlier one in place.
  EXPECT_EQ(other.ManagerName(), "StorageManager2");
  EXPECT_EQ(other.Company(), "Company");
  EXPECT_EQ(TStorageManager::Managers().size(), 2u);
}

TEST_F(StorageTest, FormsKeepTheirValuesUnderTheirClassName) {
  TSetupSystemForm form;
  TStorage storage(&form);
  // No manager name was set, so the storage finds the fixture's manager by itself.
  EXPECT_EQ(storage.GetStorageManager(), &Manager);
  EXPECT_EQ(storage.UsedRegistryPath(), kForms);
  EXPECT_EQ(storage.OwnSection(), "TSetupSystemForm");

  // A storage without owner: the first manager, the section "TAbstractForm".
  TStorage colours;
  // An explicit section is used instead of the storage's own one, at the same level below "Forms".
  // The number is stored in decimal: 0xFF00FF = 255 * 65536 + 255 = 16711935.
  colours.WriteSectionInteger("Custom colors", "Color #1", 0xFF00FF);
  EXPECT_EQ(colours.OwnSection(), "TAbstractForm");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Custom colors", "Color #1"), "16711935");

  storage.SetManagerName("NoSuchManager");
  // The unknown name is dropped without an exception, unlike a bad name given to a manager.
  EXPECT_EQ(storage.ManagerName(), "");
  storage.SetManagerName("StorageManager1");
  EXPECT_EQ(storage.ManagerName(), "StorageManager1");
}

TEST_F(StorageTest, UserValuesOverMachineValuesOverDefaults) {
  TStorage storage;
  // The calls without a section argument read and write here from now on.
  storage.SetSection("Test");
  EXPECT_EQ(storage.ReadString("Name", "def"), "def");
  EXPECT_EQ(storage.ReadInteger("Count", 7), 7);

  Put(HKEY_LOCAL_MACHINE, "Test", "Name", "machine");
  Put(HKEY_LOCAL_MACHINE, "Test", "Count", "12");
  Put(HKEY_LOCAL_MACHINE, "Test", "Ratio", " 2.50000000000000E+0000");
  Put(HKEY_LOCAL_MACHINE, "Test", "Flag", "1");
  EXPECT_EQ(storage.ReadString("Name", "def"), "machine");
  EXPECT_EQ(storage.ReadInteger("Count", 7), 12);
  EXPECT_DOUBLE_EQ(storage.ReadDouble("Ratio", 0), 2.5);
  EXPECT_TRUE(storage.ReadBoolean("Flag", false));

  // The manager does not store to the local machine, so these writes must reach only the user's
  // root and hide the machine values.
  storage.WriteString("Name", "user");
  storage.WriteInteger("Count", -3);
  storage.WriteDouble("Ratio", 1.5);
  storage.WriteBoolean("Flag", false);
  EXPECT_EQ(storage.ReadString("Name", "def"), "user");
  EXPECT_EQ(storage.ReadInteger("Count", 7), -3);
  EXPECT_DOUBLE_EQ(storage.ReadDouble("Ratio", 0), 1.5);
  EXPECT_FALSE(storage.ReadBoolean("Flag", true));
  // Integers and Booleans as text, Doubles in their fixed 23-character form;
  // the machine-wide copy untouched.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Test", "Count"), "-3");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Test", "Flag"), "0");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "Test", "Ratio"), " 1.50000000000000E+0000");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, "Test", "Name"), "machine");

  // Text that is no number reads as the next layer's value.
  Put(HKEY_CURRENT_USER, "Test", "Count", "много");
  // The comma is not accepted as a decimal separator, so Ratio comes from the machine copy, 2.5,
  // and not as 1.5 or 1.
  Put(HKEY_CURRENT_USER, "Test", "Ratio", "1,5");
  EXPECT_EQ(storage.ReadInteger("Count", 7), 12);
  EXPECT_DOUBLE_EQ(storage.ReadDouble("Ratio", 0), 2.5);

  QStringList names;
  storage.ReadSection("Test", names);
  // Name, Count, Ratio and Flag. The same list is then passed for a section found in neither root
  // and must come back empty rather than keep these four.
  EXPECT_EQ(names.size(), 4);
  storage.ReadSection("Other", names);
  EXPECT_TRUE(names.isEmpty());
}

TEST_F(StorageTest, DoublesDoNotDependOnTheUsersSeparator) {
  // A default-constructed QLocale copies the current default, which is put back below.
  const QLocale saved;
  // Russian writes a decimal comma, so any use of the default locale in writing or reading would
  // break the round trip.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  TStorage storage;
  storage.WriteSectionDouble("D", "a", 1.5);
  storage.WriteSectionDouble("D", "b", -1234.5);
  storage.WriteSectionDouble("D", "c", 1e-300);
  storage.WriteSectionDouble("D", "d", 0);
  EXPECT_DOUBLE_EQ(storage.ReadSectionDouble("D", "a", 0), 1.5);
  EXPECT_DOUBLE_EQ(storage.ReadSectionDouble("D", "b", 0), -1234.5);
  EXPECT_DOUBLE_EQ(storage.ReadSectionDouble("D", "c", 0), 1e-300);
  // The checks above are EXPECT, which carry on after a failure; an ASSERT there could leave the
  // Russian locale set for later tests.
  QLocale::setDefault(saved);
  EXPECT_EQ(FormatStorageDouble(-1234.5), "-1.23450000000000E+0003");
  EXPECT_EQ(FormatStorageDouble(1e-300), " 1.00000000000000E-0300");
  EXPECT_EQ(FormatStorageDouble(0), " 0.00000000000000E+0000");
  // Sign or space 1, digit 1, point 1, decimals 14, "E" 1, exponent sign 1, exponent digits 4: 23
  // in all. The space in place of a plus keeps positive and negative numbers equally long.
  EXPECT_EQ(FormatStorageDouble(1.5).size(), 23);
}

TEST_F(StorageTest, BinaryValuesReadTheUserSectionWhenItExists) {
  TStorage storage;
  const char machine[] = "MACHINE";
  Manager.SetStoreToLocalMachine(true);
  // Length 7 leaves out the terminating null of the array.
  storage.WriteSectionBinary("Bin", "Blob", machine, 7);
  Manager.SetStoreToLocalMachine(false);
  // Without a user section, only the machine copy can answer the reads that follow.
  TRegistry(HKEY_CURRENT_USER).DeleteKey("\\" + kForms + "\\Bin");

  char buffer[16] = {};
  EXPECT_EQ(storage.ReadSectionBinary("Bin", "Blob", buffer, sizeof buffer), 7);
  EXPECT_EQ(QByteArray(buffer, 7), "MACHINE");
  // A 7-byte value in a 3-byte buffer raises instead of being cut short.
  EXPECT_THROW(storage.ReadSectionBinary("Bin", "Blob", buffer, 3), ERegistryException);

  // Once the user section exists, its (missing) value is what counts.
  storage.WriteSectionString("Bin", "Other", "x");
  // The machine copy still holds the blob, yet 0 comes back: binary reads choose the root by
  // section, while the text and number reads fall back value by value.
  EXPECT_EQ(storage.ReadSectionBinary("Bin", "Blob", buffer, sizeof buffer), 0);
  EXPECT_THROW(storage.ReadSectionBinary("Bin", "Other", buffer, sizeof buffer), ERegistryException);
}

TEST_F(StorageTest, EraseSectionRemovesTheMachineCopyOnlyWhenStoringThere) {
  TStorage storage;
  Manager.SetStoreToLocalMachine(true);
  storage.WriteSectionString("E", "v", "1");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, "E", "v"), "1");
  Manager.SetStoreToLocalMachine(false);
  // With machine storing off, the erase must stop at the user's root; the second erase, with it
  // on, removes the machine copy as well.
  storage.EraseSection("E");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "E", "v"), "<none>");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, "E", "v"), "1");
  Manager.SetStoreToLocalMachine(true);
  storage.EraseSection("E");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, "E", "v"), "<none>");
}

TEST_F(StorageTest, PlacementRoundTripsThroughTheRegistry) {
  {
    TSetupSystemForm form;
    // Declared after the form and so destroyed before it, while the form still exists.
    TStorage storage(&form);
    form.show();
    form.move(40, 60);
    form.resize(300, 180);
    // Hiding saves the placement, which is why the values can be checked after the block.
    form.hide();
  }
  // Left, top, right, bottom, where right = 40 + 300 and bottom = 60 + 180. The corner is pos(),
  // which counts the window frame, but width and height are those of size(), which does not.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "NormPos"), "40,60,340,240");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "ShowCmd"), "1");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "MinMaxPos"), "-1,-1,-1,-1");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "Flags"), "0");

  // Another form of the same class shares the section, so it gets the first one's placement.
  TSetupSystemForm again;
  TStorage storage(&again);
  again.show();
  EXPECT_EQ(again.pos(), QPoint(40, 60));
  EXPECT_EQ(again.size(), QSize(300, 180));
  EXPECT_FALSE(again.isMaximized());
}

TEST_F(StorageTest, MachinePlacementIsTheDefaultAndTheUsersWins) {
  Put(HKEY_LOCAL_MACHINE, "TSetupSystemForm", "MinMaxPos", "-1,-1,-1,-1");
  // Gives position (10, 20) and size 210 - 10 = 200 by 170 - 20 = 150. No ShowCmd is stored with
  // it.
  Put(HKEY_LOCAL_MACHINE, "TSetupSystemForm", "NormPos", "10,20,210,170");
  {
    TSetupSystemForm form;
    TStorage storage(&form);
    form.show();
    EXPECT_EQ(form.pos(), QPoint(10, 20));
    EXPECT_EQ(form.size(), QSize(200, 150));
    form.move(30, 35);
    form.hide();  // saved for the user only
  }
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, "TSetupSystemForm", "NormPos"), "10,20,210,170");
  TSetupSystemForm form;
  TStorage storage(&form);
  form.show();
  EXPECT_EQ(form.pos(), QPoint(30, 35));
}

TEST_F(StorageTest, ADamagedPlacementFallsBackToTheDefault) {
  // The far-off cases count on a desktop that does not reach 5000 or -1700 in either direction.
  const char* damaged[] = {
      "abc",                    // not a number
      "10,20,30",               // three numbers
      "10,x,200,200",           // one word not a number
      "100,100,100,300",        // width 0
      "300,100,200,200",        // left beyond right
      "100,300,200,300",        // height 0
      "5000,5000,5300,5200",    // off the desktop
      "-2000,-2000,-1700,-1800",
      "10,-500,300,-300",       // title bar above the desktop
      "",                       // empty
  };
  for (const char* norm : damaged) {
    // Planted anew on each pass, because hiding the form at the end of the previous pass replaced
    // the placement.
    Put(HKEY_CURRENT_USER, "TSetupSystemForm", "MinMaxPos", "-1,-1,-1,-1");
    Put(HKEY_CURRENT_USER, "TSetupSystemForm", "NormPos", norm);
    // A ShowCmd that is no number must read as a normal window, not as maximized.
    Put(HKEY_CURRENT_USER, "TSetupSystemForm", "ShowCmd", "garbage");
    TSetupSystemForm form;
    TStorage storage(&form);
    storage.SetDefaultWindowPos(dwpDesktopCenter);
    form.show();
    // The default rectangle is worked out for the outer size, frame included, so that is what must
    // be passed to get the same corner.
    const QRect expected = DefaultWindowRect(dwpDesktopCenter, form.frameGeometry().size());
    EXPECT_EQ(form.pos(), expected.topLeft()) << norm;
    EXPECT_EQ(form.size(), QSize(320, 200)) << norm;
    EXPECT_FALSE(form.isMaximized()) << norm;
    form.hide();
    // The next save writes a sound placement over the damaged one.
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "NormPos"),
              QString("%1,%2,%3,%4").arg(form.x()).arg(form.y()).arg(form.x() + 320).arg(form.y() + 200))
        << norm;
  }
}

TEST_F(StorageTest, DefaultPositionsWhenNothingIsStored) {
  QWidget mainForm;
  // Only the geometry is used; the main form is never shown. The numbers below follow from left
  // 100, top 50, width 400, height 300.
  mainForm.setGeometry(100, 50, 400, 300);
  ui::SetMainForm(&mainForm);
  {
    TSetupSystemForm form;  // dwpMainFormCenter
    TStorage storage(&form);
    form.show();
    const QSize size = form.frameGeometry().size();
    EXPECT_EQ(form.pos(), QPoint(100 + (400 - size.width()) / 2, 50 + (300 - size.height()) / 2));
  }
  // The form was still shown when its storage was destroyed, so its placement was saved; without
  // clearing, the next form would restore it and never reach its default.
  Clear();
  {
    TSetupSystemForm form;
    TStorage storage(&form);
    storage.SetDefaultWindowPos(dwpDesktopRightBottom);
    form.show();
    EXPECT_EQ(form.frameGeometry().bottomRight(), Desktop().bottomRight());
  }
  Clear();
  {
    TSetupSystemForm form;
    TStorage storage(&form);
    storage.SetDefaultWindowPos(dwpMainFormLeftTop);
    // The event gets the rectangle already worked out and may change it: the corner (100, 50)
    // moves by 5 to (105, 55).
    storage.OnGetDefaultWindowPos = [](TStorage*, QRect& r) { r.translate(5, 5); };
    form.show();
    EXPECT_EQ(form.pos(), QPoint(105, 55));
  }
  // The rectangle lies inside the main form, against the named edge and centred along it. Bottom:
  // x = 100 + (400 - 100) / 2 = 250, y = 50 + 300 - 100 = 250. Right: x = 100 + 400 - 100 = 400, y
  // = 50 + (300 - 100) / 2 = 150.
  EXPECT_EQ(DefaultWindowRect(dwpMainFormBottom, QSize(100, 100)), QRect(250, 250, 100, 100));
  EXPECT_EQ(DefaultWindowRect(dwpMainFormRight, QSize(100, 100)), QRect(400, 150, 100, 100));
}

TEST_F(StorageTest, AFixedDialogKeepsItsDesignedSize) {
  Put(HKEY_CURRENT_USER, "TFixedForm", "MinMaxPos", "-1,-1,-1,-1");
  // Describes a form of 500 x 400; the position is taken, the size is not.
  Put(HKEY_CURRENT_USER, "TFixedForm", "NormPos", "30,40,530,440");
  TFixedForm form;
  TStorage storage(&form);
  form.show();
  EXPECT_EQ(form.pos(), QPoint(30, 40));
  EXPECT_EQ(form.size(), QSize(200, 120));
}

TEST_F(StorageTest, WindowStateFromShowCmd) {
  // The state is restored although no position is stored with it; 3 stands for maximized, and a
  // normal window was saved as 1.
  Put(HKEY_CURRENT_USER, "TSetupSystemForm", "ShowCmd", "3");
  {
    TSetupSystemForm form;
    TStorage storage(&form);
    form.show();
    EXPECT_TRUE(form.isMaximized());
  }
  Clear();
  {
    TSetupSystemForm form;
    // Restoring overrides even a state set on the form beforehand.
    form.setWindowState(Qt::WindowMaximized);
    TStorage storage(&form);
    form.show();
    EXPECT_FALSE(form.isMaximized());  // nothing stored, no event: normal
  }
  Clear();
  {
    TSetupSystemForm form;
    TStorage storage(&form);
    // The event is asked because no ShowCmd is stored, and its answer replaces the normal state.
    storage.OnGetDefaultWindowState = [](TStorage*, Qt::WindowState& s) { s = Qt::WindowMaximized; };
    form.show();
    EXPECT_TRUE(form.isMaximized());
  }
}

TEST_F(StorageTest, HideThenDestroySavesOnceAndARestoreAllowsTheNextSave) {
  // Declared before the forms and storages whose callbacks capture it by reference, so it outlives
  // them, including saves made in destructors.
  int saves = 0;
  TSetupSystemForm form;
  // Held by pointer so that it can be destroyed while the form lives on.
  auto storage = std::make_unique<TStorage>(&form);
  storage->OnSave = [&](TStorage*) { ++saves; };
  form.show();
  form.hide();
  EXPECT_EQ(saves, 1);
  form.show();  // restores
  form.hide();
  EXPECT_EQ(saves, 2);
  storage.reset();
  // The last hide already saved and nothing was restored since, so the destructor must not save
  // again.
  EXPECT_EQ(saves, 2);

  // Destroyed while shown: saved once on the way out.
  {
    TSetupSystemForm shown;
    TStorage s(&shown);
    s.OnSave = [&](TStorage*) { ++saves; };
    shown.show();
  }
  EXPECT_EQ(saves, 3);

  // A filter may veto the event, not the save.
  TSetupSystemForm vetoed;
  TStorage s(&vetoed);
  s.OnSave = [&](TStorage*) { ++saves; };
  s.OnSaveFilter = [](TStorage*, bool& proceed) { proceed = false; };
  vetoed.show();
  vetoed.hide();
  EXPECT_EQ(saves, 3);
  // Showing the form cleared the flag by restoring, so true here means that the hide did save,
  // although OnSave was vetoed.
  EXPECT_TRUE(s.Saved());
}

TEST_F(StorageTest, AFormNeverShownWritesNothing) {
  {
    TSetupSystemForm form;
    TStorage storage(&form);
  }
  // A storage counts as saved until its first restore, so the destructor skips the save and not
  // even an empty section is created.
  EXPECT_FALSE(TRegIniFile(kForms, HKEY_CURRENT_USER).SectionExists("TSetupSystemForm"));
}

TEST_F(StorageTest, StoredPropertiesAndTheActiveControl) {
  {
    TSetupSystemForm form;
    TStorage storage(&form);
    // The active control is not among the default options and has to be asked for.
    storage.SetOptions(soState | soPosition | soActiveControl);
    storage.SetStoredProps({"ShowAllBox.checked", "DepthEdit.value", "KindCombo.currentIndex", "Missing.text",
                            "no point", "NameEdit.text"});
    form.show();
    EXPECT_EQ(storage.StoredProps().size(), 4u);  // the unknown component and the malformed entry are gone
    form.ShowAll->setChecked(true);
    form.Depth->setValue(42);
    form.Kind->setCurrentIndex(2);
    form.Name->setText("  ТП-10  ");
    form.Depth->setFocus();
    form.hide();
  }
  // The value name joins component and property with an underscore. A Boolean property is kept as
  // "True", whereas WriteBoolean keeps "0" or "1".
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "ShowAllBox_checked"), "True");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "DepthEdit_value"), "42");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "KindCombo_currentIndex"), "2");
  // The outer spaces are lost on saving: Value() returns text as stored, as the leading space of
  // the Ratio value shows.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "NameEdit_text"), "ТП-10");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "TSetupSystemForm", "ActiveControl"), "DepthEdit");

  TSetupSystemForm form;
  TStorage storage(&form);
  storage.SetOptions(soState | soPosition | soActiveControl);
  // Options and properties must be set before show(), which is when they are restored.
  storage.SetStoredProps({"ShowAllBox.checked", "DepthEdit.value", "KindCombo.currentIndex", "NameEdit.text"});
  form.show();
  EXPECT_TRUE(form.ShowAll->isChecked());
  EXPECT_EQ(form.Depth->value(), 42);
  EXPECT_EQ(form.Kind->currentIndex(), 2);
  EXPECT_EQ(form.Name->text(), "ТП-10");
  // focusWidget() names the control chosen within the form, whether or not the window itself is
  // active; hasFocus() would depend on activation.
  EXPECT_EQ(form.focusWidget(), form.Depth);
}

}  // namespace
}  // namespace tavex

#include "storage_test.moc"
