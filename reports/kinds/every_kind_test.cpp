// Every report kind of the selector run through "Выполнить" on the report
// tests' network, with the generators bound as the module binds them, into
// the workbook the user gets, read back with openpyxl: a kind whose
// generator is missing, or that runs and writes nothing, fails here by its
// number and caption. One test per kind, so CTest spreads the kinds over
// shards and each test starts from a fresh information system.

#include <gtest/gtest.h>

#include <QDialog>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>

#include "core/log/log.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/ui_service.h"
#include "plugin/core/test_support.h"
#include "reports/kinds/report_kinds.h"
#include "reports/selector/report_selector.h"
#include "reports/selector/selector_services.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/test_support_special.h"

namespace tavex::reporttest {
namespace every_kind_test {

// A user who agrees to everything: each dialog closed with OK as it comes,
// each message box with its first button. What was asked is kept to explain
// a failure.
class TAgreeingUser final : public ui::TUiService {
 public:
  TAgreeingUser() : FPrevious(ui::SetUiService(this)) {}
  ~TAgreeingUser() override { ui::SetUiService(FPrevious); }
  TAgreeingUser(const TAgreeingUser&) = delete;
  TAgreeingUser& operator=(const TAgreeingUser&) = delete;

  int MessageBox(const ui::TQuestion& Question) override {
    Asked << Question.Text;
    const QList<ui::TMsgDlgBtn> buttons = ui::ButtonList(Question.Buttons);
    return buttons.isEmpty() ? int(ui::mrOk) : ui::ButtonResult(buttons.first());
  }
  int ExecModal(QDialog& Dialog, const ui::TQuestion& Question) override {
    Asked << Question.Caption;
    QTimer::singleShot(0, &Dialog, [&Dialog] {
      Dialog.accept();
      // A dialog that refuses OK as it stands is left with Cancel.
      if (Dialog.isVisible()) Dialog.reject();
    });
    return Dialog.exec() == QDialog::Accepted ? int(ui::mrOk) : int(ui::mrCancel);
  }
  QStringList FileDialog(ui::TQuestionKind, const ui::TFileDialogOptions& Options) override {
    Asked << Options.Caption;
    return {};
  }
  QAction* PopupMenu(QMenu&, const QPoint&) override { return nullptr; }
  void SetBusyCursor(bool) override {}
  void ProcessEvents() override {}
  bool StartDetached(const QString&, const QStringList&) override { return false; }
  QString FindExecutable(const QString&) override { return QString(); }

  QStringList Asked;

 private:
  ui::TUiService* FPrevious;
};

class EveryReport : public TSpecialReportTest, public ::testing::WithParamInterface<TReportKindCode> {
 protected:
  void SetUp() override {
    // The program's locale, as the plug-in sets it when it starts.
    UseRussianLocale();
    TSpecialReportTest::SetUp();
    if (HasFatalFailure()) return;
    // The other units' generators, bound as when the module starts.
    InstallPassportCardServices();
    InstallReportSelectorServices();
    // The delivered workbooks' files are logged at this precision.
    SetLogPrecision(lpMain);
    // A 0.4 kV line, the one kind of line the network lacks.
    Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                        "VALUES (%1, 10, %2, 'ВЛ-0,4 №1')")
             .arg(ID(94))
             .arg(ID(1)));
    Exec(QStringLiteral("INSERT INTO Линия (Код_линии) VALUES (%1)").arg(ID(94)));
  }
  void TearDown() override {
    UninstallReportSelectorServices();
    UninstallPassportCardServices();
    TSpecialReportTest::TearDown();
    QLocale::setDefault(FLocale);
  }
  const QLocale FLocale;

  // The object a kind is run for: the first of the network's net,
  // substation, lines and transformer that the selector offers it for; none
  // when no object does (the selector then shows every kind).
  ComPtr<IPowerObject> ObjectFor(TReportKindCode Kind) {
    for (int n : {1, 10, 80, 91, 94, 25}) {
      ComPtr<IPowerObject> object = FInfo->ObjectByID(ID(n));
      if (object && AllowedReportKinds(object->ObjectTypeID(), object.get()).contains(Kind)) return object;
    }
    return nullptr;
  }

  // The template's sheets by name, as the office saves the template itself.
  QHash<QString, QJsonObject> TemplateSheets(const QString& Template) {
    QHash<QString, QJsonObject> sheets;
    ComPtr<spreadsheet::IWorkBook> book =
        FApp->Workbooks()->Open(ReportTemplateFile(FInfo.get(), Template));
    const QString file = FDir.filePath(QStringLiteral("template%1.xlsx").arg(++FSaves));
    book->SaveCopyAs(file);
    book->Close();
    for (const QJsonValue& s : testing::ReadWorkbook(file)["sheets"].toArray())
      sheets.insert(s["name"].toString(), s.toObject());
    return sheets;
  }

  // The rows of the report's sheets holding a value the template's sheet of
  // that name does not have in that cell.
  static QSet<QString> WrittenRows(const QJsonArray& Sheets, const QHash<QString, QJsonObject>& Template) {
    QSet<QString> rows;
    for (const QJsonValue& s : Sheets) {
      const QJsonObject before = Template.value(s["name"].toString())["cells"].toObject();
      const QJsonObject cells = s["cells"].toObject();
      for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonValue value = it.value().toObject()["value"];
        if (value.isNull() || value == before[it.key()]["value"]) continue;
        QString row = it.key();
        row.remove(QRegularExpression(QStringLiteral("^[A-Z]+")));
        rows.insert(s["name"].toString() + u'!' + row);
      }
    }
    return rows;
  }

  // The written cells that break the Russian locale's dates: a cell holding
  // only a date holds a date (not a text) in a day-month-year format, and no
  // text names a month in English.
  static QStringList ForeignDates(const QJsonArray& Sheets, const QHash<QString, QJsonObject>& Template) {
    static const QRegularExpression dateText(
        QStringLiteral("^'?\\s*(\\d{1,2}[./]\\d{1,2}[./]\\d{2,4}|\\d{4}-\\d{2}-\\d{2})([ T]\\d{1,2}:\\d{2}(:\\d{2})?)?\\s*$"));
    static const QRegularExpression englishMonth(
        QStringLiteral("\\b\\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]* \\d{2,4}\\b"));
    QStringList found;
    for (const QJsonValue& s : Sheets) {
      const QJsonObject before = Template.value(s["name"].toString())["cells"].toObject();
      const QJsonObject cells = s["cells"].toObject();
      for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QJsonObject cell = it.value().toObject();
        const QJsonValue value = cell["value"];
        if (value.isNull() || value == before[it.key()]["value"]) continue;
        const QString where = s["name"].toString() + u'!' + it.key() + QStringLiteral(" = ") + value.toVariant().toString();
        const QString type = cell["type"].toString();
        if (type == QLatin1String("d")) {
          // The office writes the dots escaped ("dd\\.mm\\.yyyy").
          if (!cell["format"].toString().toLower().remove(u'\\').contains(QLatin1String("dd.mm")))
            found << where + QStringLiteral(" (формат ") + cell["format"].toString() + u')';
        } else if (value.isString() && (dateText.match(value.toString()).hasMatch() ||
                                        englishMonth.match(value.toString()).hasMatch())) {
          found << where + QStringLiteral(" (текст)");
        }
      }
    }
    return found;
  }

  // The workbooks handed to the user so far: without a display the office
  // cannot show one, so each is saved as a file and the file logged.
  QStringList DeliveredWorkbooks() {
    FlushLog();
    const QString prefix = QStringLiteral("Книга отчета сохранена в файл ");
    QStringList files;
    for (const QString& line : testing::LogLines(FSettings.Path(QStringLiteral("test.log"))))
      if (int at = int(line.indexOf(prefix)); at >= 0) files << line.mid(at + prefix.size()).trimmed();
    return files;
  }
};

// Kinds whose data this network lacks (it has no relay-protection
// settings or maintenance periods): their workbook must come, its rows may not.
const QSet<TReportKindCode> kNoDataHere = {rkRelaySettingsMaps, rkRelayMaintenancePeriods};

std::vector<TReportKindCode> RunnableKinds() {
  std::vector<TReportKindCode> kinds;
  for (const TReportNode& n : ReportNodes())
    if (IsReportKind(n)) kinds.push_back(n.Code);
  return kinds;
}

TEST_P(EveryReport, MakesItsWorkbook) {
  const TReportNode& n = *FindReportNode(GetParam());
  SCOPED_TRACE(::testing::Message() << n.Code << " " << n.Caption);
  TAgreeingUser user;
  ComPtr<IPowerObject> object = ObjectFor(n.Code);
  TReportSelectorForm form(nullptr, FInfo.get());
  if (object) {
    form.CurrObj = object;
    form.CurrObjTypes = {object->ObjectTypeID()};
    form.FilterReports();
  }
  QTreeWidgetItem* node = form.FindNode(n.Code);
  ASSERT_NE(node, nullptr);
  form.ReportsTree->setCurrentItem(node);
  const QStringList before = DeliveredWorkbooks();
  form.RunButtonClick();
  const QStringList after = DeliveredWorkbooks();
  ASSERT_GT(after.size(), before.size()) << "no workbook; asked: "
                                         << user.Asked.join(QStringLiteral(" | ")).toStdString();
  const QJsonArray sheets = testing::ReadWorkbook(after.last())["sheets"].toArray();
  EXPECT_FALSE(sheets.isEmpty());
  const QHash<QString, QJsonObject> templateSheets = TemplateSheets(QString::fromUtf8(n.Template));
  const QSet<QString> rows = WrittenRows(sheets, templateSheets);
  const QStringList foreign = ForeignDates(sheets, templateSheets);
  EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QStringLiteral("; ")).toStdString();
  // A title (or header) and at least one row of data.
  EXPECT_GE(rows.size(), kNoDataHere.contains(n.Code) ? 0 : 2)
      << QStringList(rows.begin(), rows.end()).join(u' ').toStdString()
      << "; asked: " << user.Asked.join(QStringLiteral(" | ")).toStdString();
}

// Named by the kind's code: a failure reads "EveryReport.MakesItsWorkbook/61".
INSTANTIATE_TEST_SUITE_P(Kinds, EveryReport, ::testing::ValuesIn(RunnableKinds()),
                         [](const ::testing::TestParamInfo<TReportKindCode>& Info) {
                           return std::to_string(ReportKindNumber(Info.param));
                         });

}  // namespace every_kind_test
}  // namespace tavex::reporttest
