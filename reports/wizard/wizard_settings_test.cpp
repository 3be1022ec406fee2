/*
 * Checks the settings file from both ends: what is written, what is read back, and what becomes of
 * it against the catalogue. A settings object goes through WriteWizardSettings to bytes and
 * through ReadWizardSettings back to a plain structure. RestoreParams then turns the parameters
 * read into a TParamList, and checks on typed values and title counts come after that step. Other
 * tests feed hand-written XML or hand-made parameters into the middle of that path, and the last
 * expects broken files to raise an exception.
 */
#include "reports/wizard/wizard_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/log/log.h"
#include "platform/system/ansi_codec.h"
#include "plugin/core/test_support.h"

namespace tavex::wizard {
namespace {

// Sets just the four identifying fields and leaves the rest at TParam's defaults, so a test spells
// out the choices it cares about. Name must be UTF-8.
TParam Param(TParamType Kind, const char* Name, int32_t Tag, PowerObjectTypesConstants ObjType) {
  TParam p;
  p.ParamType = Kind;
  p.ParamName = QString::fromUtf8(Name);
  p.Tag = Tag;
  p.ObjType = ObjType;
  return p;
}

// The order of Params matters: a type entry, then a title followed by its entries, then the next
// title. The round-trip test addresses them by index (2 is the name, 4 the rated power, 5 the
// date), so an entry put in between shifts those checks.
TWizardSettings Everything() {
  TWizardSettings s;
  s.ObjectTypes = std::vector<PowerObjectTypesConstants>{potTransformer2W, potSubStation};
  s.NeedSelected = true;
  s.NeedOwner = true;
  s.OwnerID = 7;
  s.NeedAttendant = true;
  s.AttendantID = 8;
  s.NeedParent = true;
  s.ParentObjects = {0, 12, 5};
  s.NeedParameters = true;
  s.Params.push_back(Param(ptObjectType, "Трансформаторы", -1, potTransformer2W));
  s.Params.push_back(Param(ptTitle, "Общая информация", -1, potTransformer2W));
  TParam name = Param(ptString, "Наименование", 0, potTransformer2W);
  name.Filtered = true;
  name.UseInFilter = true;
  name.FilterType = ftContain;
  // Markup characters and non-ASCII quotes together: the value comes back whole only if the writer
  // escapes it and the encoding holds.
  name.FilterValue = TVariant(QStringLiteral("Т-<1> & «2»"));
  name.Checked = true;
  name.OrderID = 0;
  name.ComboParam = {"Объект", "Код_объекта", "Наименование", "Код_типа_объекта = 61"};
  s.Params.push_back(name);
  s.Params.push_back(Param(ptTitle, "Технические параметры", -1, potTransformer2W));
  TParam snom = Param(ptDouble, "Мощность ном., МВА", 11, potTransformer2W);
  snom.Filtered = true;
  snom.FilterType = ftMore;
  snom.FilterValue = TVariant(2.5);
  snom.OrderID = 3;
  s.Params.push_back(snom);
  // Not marked as filtered, yet it has a value: the value has to survive without the flag.
  TParam made = Param(ptDate, "Дата изготовления", 8, potTransformer2W);
  made.FilterValue = TVariant::Date(45322);  // 31.01.2024
  s.Params.push_back(made);
  s.NeedEvents = true;
  // Dates are day numbers with the time as a fraction: 45292 is 01.01.2024, and 45322.5 is noon on
  // 31.01.2024.
  s.Events.push_back({5, 45292, 45322.5});
  // An explicit false, which is not the same as leaving the optional unset.
  s.NeedStandartReport = false;
  TWizardOutput o;
  o.CommonInfo = o.Works = o.Defect = o.Measure = o.PartsInfo = true;
  o.Style = 1;
  s.Output = o;
  return s;
}

TEST(WizardSettings, AConfigurationRoundTripsThroughAValidUtf8File) {
  const TWizardSettings s = Everything();
  const QByteArray bytes = WriteWizardSettings(s);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).toStdString();
  EXPECT_TRUE(bytes.contains(QStringLiteral("Трансформаторы").toUtf8()));
  // These look at the raw text, because a reader that also accepts regional forms would hide a
  // writer that used them.
  EXPECT_TRUE(bytes.contains("<FilterValue>2.5</FilterValue>"));
  EXPECT_TRUE(bytes.contains("<FilterValue>2024-01-31</FilterValue>"));
  EXPECT_TRUE(bytes.contains("EndDate=\"2024-01-31T12:00:00\""));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("мастер.xml"));
  {
    // The block closes the file before xmllint starts; otherwise part of the bytes could still sit
    // in QFile's buffer.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
  // Waits without a time limit. The result is false when the program could not be started, so this
  // test needs xmllint on the machine.
  ASSERT_TRUE(lint.waitForFinished(-1));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

  const TWizardSettings r = ReadWizardSettings(bytes);
  EXPECT_EQ(r.ObjectTypes, s.ObjectTypes);
  EXPECT_EQ(r.NeedSelected, true);
  EXPECT_EQ(r.OwnerID, 7);
  EXPECT_EQ(r.AttendantID, 8);
  EXPECT_EQ(r.ParentObjects, s.ParentObjects);
  // Stops the test on a wrong size, since the lines below index into the vector.
  ASSERT_EQ(r.Params.size(), s.Params.size());
  EXPECT_EQ(r.Params[2].FilterValue.ToString(), QStringLiteral("Т-<1> & «2»"));
  EXPECT_EQ(r.Params[2].ComboParam, s.Params[2].ComboParam);
  EXPECT_EQ(r.Params[2].FilterType, ftContain);
  EXPECT_EQ(r.Params[4].OrderID, 3);
  ASSERT_EQ(r.Events.size(), 1u);
  EXPECT_DOUBLE_EQ(r.Events[0].EndDate, 45322.5);
  ASSERT_TRUE(r.Output);
  EXPECT_EQ(r.Output->Style, 1);
  EXPECT_TRUE(r.Output->Works && r.Output->Defect && r.Output->Measure && r.Output->PartsInfo);
  EXPECT_FALSE(r.Output->Operations) << "the operations boxes are not written";

  // Back as the catalogue has them, the values typed by their kinds.
  TParamList list;
  RestoreParams(r.Params, list);
  ASSERT_EQ(list.Count(), 6);
  // A title's ParamValue is the number of entries under it: here the name alone, before the second
  // title begins.
  EXPECT_EQ(list.Items(1).ParamValue.ToInteger(), 1);
  EXPECT_DOUBLE_EQ(list.Items(4).FilterValue.ToDouble(), 2.5);
  EXPECT_EQ(list.Items(5).FilterValue.VarType(), varDate);
  EXPECT_DOUBLE_EQ(list.Items(5).FilterValue.ToDate(), 45322);
  EXPECT_TRUE(list.Items(2).Filtered);
}

TEST(WizardSettings, AnOlderWindows1251FileKeepsItsCyrillicAndRegionalForms) {
  // Declares no encoding and mixes the older forms: a decimal comma, a day-first date, a
  // capitalised True and an empty end date.
  const QString text = QStringLiteral(
      "<?xml version=\"1.0\"?><ReportWizardSettings><ObjectTypes>61</ObjectTypes>"
      "<Parameters NeedParameters=\"true\" Count=\"3\">"
      "<Param0><ParamType>2</ParamType><ParamName>Силовые трансформаторы</ParamName><ObjType>61</ObjType></Param0>"
      "<Param1><ParamType>1</ParamType><ParamName>Технические параметры</ParamName><ObjType>61</ObjType></Param1>"
      "<Param2><ParamType>4</ParamType><ParamName>Мощность ном., МВА</ParamName><Filtered>True</Filtered>"
      "<FilterType>2</FilterType><FilterValue>2,5</FilterValue><Tag>11</Tag><ObjType>61</ObjType></Param2>"
      "</Parameters><Events NeedEvents=\"true\"><Event0 EventID=\"3\" BeginDate=\"01.02.2023\" EndDate=\"\"/></Events>"
      "</ReportWizardSettings>");
  const QByteArray ansi = StringToAnsi(text);
  // Guards the test itself: if both encodings gave equal bytes, the fallback from UTF-8 would not
  // be exercised.
  ASSERT_NE(ansi, text.toUtf8());
  const TWizardSettings r = ReadWizardSettings(ansi);
  ASSERT_EQ(r.Params.size(), 3u);
  EXPECT_EQ(r.Params[0].ParamName, QStringLiteral("Силовые трансформаторы"));
  ASSERT_EQ(r.Events.size(), 1u);
  // 44958 is 1 February 2023; taking the month first would give 2 January, 44928.
  EXPECT_DOUBLE_EQ(r.Events[0].BeginDate, 44958);
  TParamList list;
  RestoreParams(r.Params, list);
  EXPECT_DOUBLE_EQ(list.Items(2).FilterValue.ToDouble(), 2.5);
  EXPECT_TRUE(list.Items(2).Filtered);
  // The same file declaring its encoding.
  const QByteArray declared =
      StringToAnsi(QString(text).replace(QStringLiteral("<?xml version=\"1.0\"?>"),
                                         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>")));
  EXPECT_EQ(ReadWizardSettings(declared).Params[0].ParamName, QStringLiteral("Силовые трансформаторы"));
}

TEST(WizardSettings, TheCatalogueNotTheFileGivesThePickListSource) {
  // Gives the log a path of its own, so that the search at the end finds what this run wrote.
  testing::TPrivateSettings settings;
  SetLogDirectFileName(settings.Path(QStringLiteral("test.log")));
  SetLogPrecision(lpMain);
  // The source and the filter flag here differ from the catalogue's and must be replaced, while
  // the filter value is the user's choice and must be kept.
  TParam foreign = Param(ptSelectField, "Марка", 5, potTransformer2W);
  foreign.ComboParam = {"pg_shadow", "usename", "passwd", "1=1"};
  foreign.UseInFilter = false;
  foreign.Filtered = true;
  foreign.FilterType = ftEqual;
  foreign.FilterValue = TVariant(QStringLiteral("4"));
  TParam unknown = Param(ptString, "Чужое", 999, potTransformer2W);
  const std::vector<TParam> file = {Param(ptObjectType, "Т", -1, potTransformer2W),
                                    Param(ptTitle, "Общая информация", -1, potTransformer2W),
                                    foreign, unknown};
  TParamList list;
  RestoreParams(file, list);
  ASSERT_EQ(list.Count(), 3) << "the entry the catalogue lacks is dropped";
  EXPECT_EQ(list.Items(2).ComboParam, (QStringList{"Справочник_двухобм_тр", "Код_типа_трансформатора", "Описание"}));
  EXPECT_TRUE(list.Items(2).UseInFilter);
  EXPECT_EQ(list.Items(2).FilterValue.ToInteger(), 4);
  // The file has two entries under this title; with the unknown one dropped the count is 1.
  EXPECT_EQ(list.Items(1).ParamValue.ToInteger(), 1) << "the title counts what is left";
  const QStringList log = testing::LogLines(settings.Path(QStringLiteral("test.log")));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.contains(QStringLiteral("Чужое")); }))
      << log.join(u'\n').toStdString();
}

TEST(WizardSettings, BadFilesAreRefusedWithAClearMessage) {
  // Message is a fragment the exception text must contain, not the whole text, so the wording
  // around it may change.
  struct {
    const char* Bytes;
    const char* Message;
  } cases[] = {
      {"<?xml version=\"1.0\"?><Other/>", "Неправильный формат файла настроек! "},
      {"<?xml version=\"1.0\"?><ReportWizardSettings><ObjectTypes>1</Object", "Ошибка в файле настроек"},
      {"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
       "<ReportWizardSettings><ObjectTypes>&b;</ObjectTypes></ReportWizardSettings>",
       "DTD"},
      {"<ReportWizardSettings><Parameters NeedParameters=\"true\" Count=\"2\"><Param0/></Parameters>"
       "</ReportWizardSettings>",
       "Count = 2"},
      {"<ReportWizardSettings><Parameters NeedParameters=\"true\" Count=\"1\"><Param0><Tag>ab</Tag></Param0>"
       "</Parameters></ReportWizardSettings>",
       "\"ab\" не целое число"},
      {"<ReportWizardSettings><ObjectTypes>1,x</ObjectTypes></ReportWizardSettings>", "\"x\" не целое число"},
      {"<ReportWizardSettings><Selected NeedSelected=\"maybe\"/></ReportWizardSettings>", "не логическое"},
      // A type number no kind has is named, in the list and in a parameter.
      {"<ReportWizardSettings><ObjectTypes>61,14</ObjectTypes></ReportWizardSettings>",
       "ObjectTypes: неизвестный тип объекта 14"},
      {"<ReportWizardSettings><Parameters NeedParameters=\"true\" Count=\"1\"><Param0><ObjType>2000</ObjType>"
       "</Param0></Parameters></ReportWizardSettings>",
       "Param0: неизвестный тип объекта 2000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    try {
      // Getting past this call means the file was taken. An exception of another type is not
      // caught below and fails the test as well.
      ReadWizardSettings(QByteArray(c.Bytes));
      ADD_FAILURE() << "accepted";
    } catch (const EWizardSettingsError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Message))) << e.Message().toStdString();
    }
  }
  // The loop catches the base class and cannot tell the two apart; this pins the more exact type
  // for a foreign root.
  EXPECT_THROW(ReadWizardSettings("<?xml version=\"1.0\"?><Other/>"), EWizardSettingsRoot);
  // An element the file lacks leaves its part unset.
  const TWizardSettings empty = ReadWizardSettings("<ReportWizardSettings/>");
  // Tests presence, not values: a NeedParameters that was read as false would still count as set
  // and fail here.
  EXPECT_FALSE(empty.ObjectTypes || empty.NeedParameters || empty.Output);
}

}  // namespace
}  // namespace tavex::wizard
