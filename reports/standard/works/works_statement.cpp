/*
 * Builds a statement of the works on overhead lines that started within a chosen period, and keeps
 * the scope of event reports. RunWorksStatement asks for the period, opens the template, turns the
 * current object, object list or dialog scope into one SQL condition and a title, and reads the
 * matching line ids. For each line, WriteWorks adds rows for the line and then for its children,
 * through one TStatement whose running row moves down the sheet. The title is written last, at a
 * row worked out before the first insertion.
 */
#include "reports/standard/works/works_statement.h"

#include <QCheckBox>
#include <QDate>
#include <cmath>
#include <QDateEdit>
#include <vector>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_401.h"
#include "reports/standard/settings/scope_conditions.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Holds a reference to the object until the next RunEventReport or ReleaseEventReportState.
ComPtr<IPowerObject> gCurrentObject;
QString gObjIDList;

// Passed by reference through the WriteWorks calls, so Row carries on from one object to the next.
// Sheet is borrowed and must outlive the struct; First and Last both belong to the period.
struct TStatement {
  IWorkSheet* Sheet;
  int32_t Row;
  int32_t Column;
  QDate First, Last;
};

// The works of an object whose actual start lies in the period, a row each.
void WriteWorks(TStatement& S, IPowerObject* Object, const QString& Caption) {
  // The works are refreshed before they are counted, so that the count and the indexes below refer
  // to the same list.
  Object->RefreshWorks();
  const int32_t count = Object->WorkCount(wsNone);
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<IPowerWork> work = Object->Works(wsNone, i);
    if (!work) continue;
    const double start = work->StartDateReal();
    // A start of zero or less counts as no date: it gives an invalid QDate, and the work is left
    // out.
    const QDate day = start > 0 ? DateTimeToQDate(start) : QDate();
    // Whole days are compared, so a work begun at 15:00 on the last day of the period is still
    // listed.
    if (!day.isValid() || day < S.First || day > S.Last) continue;
    // Inserted only once the work has passed the checks, so skipped works leave no blank rows. The
    // insertion moves S.Row on to the new row.
    InsertSheetRows(S.Sheet, S.Row, 1);
    SheetCell(S.Sheet, S.Row, S.Column)->SetValue(TVariant::Date(start));
    SheetCell(S.Sheet, S.Row, S.Column + 1)->SetValue(TVariant(Caption));
    SheetCell(S.Sheet, S.Row, S.Column + 2)->SetValue(TVariant(work->WorkType().Description));
  }
}

}  // namespace

void ReleaseEventReportState() {
  gCurrentObject = nullptr;
  gObjIDList.clear();
}

void RunEventReport(IApplication*, IPowerInfoSystem*, int32_t, IPowerObject* CurrentObject, const QString& ObjIDList) {
  // The test protocols (411 to 418) keep their scope and produce nothing.
  gCurrentObject = ComPtr<IPowerObject>(CurrentObject);
  gObjIDList = ObjIDList;
}

void RunWorksStatement(IApplication* Application, IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject,
                       const QString& ObjIDList) {
  gObjIDList = ObjIDList;
  // Parsed ahead of the dialog, so a malformed list fails before the user is asked anything.
  const QList<int32_t> objects = ParseIdList(ObjIDList);

  TReportScope scope;
  QDate first, last;
  {
    // The block ends the dialog's life before the report starts, so the dates and conditions are
    // copied out first. The conditions are used only when there is neither a current object nor an
    // object list; the dates apply in each case.
    TReportSettings401Form dialog(ui::MainForm(), InfoSystem, rkOverheadLineWorks, CurrentObject, ObjIDList);
    if (ui::ShowModal(dialog) != ui::mrOk) return;
    ReadScopeConditions(dialog.Conditions(), scope);
    first = dialog.StartDateEdit->date();
    last = dialog.EndDateEdit->date();
  }

  ui::THourglass hourglass;
  const QString templateName = QStringLiteral("Ведомость работ на ВЛ");
  if (!Application) return;
  ComPtr<IWorkBook> book;
  ComPtr<IWorkSheet> sheet = OpenReportTemplate(Application, InfoSystem, templateName, &book);
  if (!sheet) return;
  // Created once the template is open; an exception from here on leaves it undismissed, and only a
  // completed report reaches Dismiss.
  TReportWorkbookGuard guard(Application);

  if (ComPtr<IRange> date = FindNamedCell(sheet.get(), QStringLiteral("DateValue")))
    date->SetValue(TVariant::Date(std::floor(Now())));
  // Row 4 and column 1 are starting values that the position of TitleFirstCell may replace.
  TStatement s{sheet.get(), 4, 1, first, last};
  GetRangePosition(FindNamedRange(sheet.get(), QStringLiteral("TitleFirstCell")).get(), s.Row, s.Column);
  // Taken now because s.Row moves with every inserted row. Row 4 gives title row 1; a first cell
  // in row 2 would give -1, which is raised to 1.
  const int32_t titleRow = std::max(1, s.Row - 3);

  const auto dialect = SQLDialect();
  const QString prefix = dialect->SQLFuncSchema, yes = dialect->SQLTrue;
  QString condition, title;
  const QChar q = u'"';
  // The first source that applies decides: a current net selects the lines belonging to it,
  // another current object selects the line with its id, then comes the object list, and last the
  // dialog's scope. A list sets no title and takes the general one below.
  if (CurrentObject && CurrentObject->ObjectTypeID() == potPowerNet) {
    condition = QStringLiteral("WHERE ") + prefix + QStringLiteral("BelongsToObj(Код_линии, ") +
                QString::number(CurrentObject->Id()) + QStringLiteral(") = ") + yes;
    title = QStringLiteral("Ведомость работ на воздушных линиях в сети ") + q + CurrentObject->Name() + q;
  } else if (CurrentObject) {
    condition = QStringLiteral("WHERE Код_линии = ") + QString::number(CurrentObject->Id());
    title = QStringLiteral("Ведомость работ на воздушной линии ") + q + CurrentObject->Name() + q;
  } else if (!objects.isEmpty()) {
    TReportScope list;
    list.Objects = objects;
    condition = ScopeCondition(list, QStringLiteral("Линия.Код_линии"));
  } else {
    condition = ScopeCondition(scope, QStringLiteral("Код_линии"));
    // The title grows by the parts chosen. A net, owners and users give the net's name, then the
    // owners after a comma, then the users joined with "и"; users after a net alone follow a
    // comma, and the first part present opens the sentence.
    if (scope.UseNet) title = QStringLiteral("Ведомость работ на воздушных линиях в сети ") + q + scope.NetName + q;
    if (scope.UseOwners)
      title = (title.isEmpty() ? QStringLiteral("Ведомость работ на воздушных линиях, принадлежащих ")
                               : title + QStringLiteral(", принадлежащих ")) +
              q + scope.OwnersText + q;
    if (scope.UseUsers) {
      if (title.isEmpty())
        title = QStringLiteral("Ведомость работ на воздушных линиях, обслуживаемыx ");
      else
        title += scope.UseOwners ? QStringLiteral(" и обслуживаемыx ") : QStringLiteral(", обслуживаемыx ");
      title += q + scope.UsersText + q;
    }
  }
  if (title.isEmpty()) title = QStringLiteral("Ведомость работ на воздушных линиях");

  std::vector<int32_t> lines;
  {
    TADOQuery* query = DBWorkModule->ReportsQuery();
    query->Close();
    query->SetSQL(QStringLiteral("SELECT Код_линии FROM Линия\r") + condition);
    // The query is shared, so it is closed on failure as well as on success, and the error goes on
    // to the caller. The ids are already copied out when the objects are loaded.
    try {
      query->Open();
      for (query->First(); !query->Eof(); query->Next())
        lines.push_back(query->FieldByName(QStringLiteral("Код_линии")).AsInteger());
    } catch (...) {
      query->Close();
      throw;
    }
    query->Close();
  }

  for (int32_t id : lines) {
    ComPtr<IPowerObject> line = InfoSystem->ObjectByID(id);
    if (!line) continue;
    // The first insertion will land one below the running row. From row 4, three works fill rows 5
    // to 7 and that block is framed; with no works s.Row stays 4, below firstRow, and nothing is
    // formatted.
    const int32_t firstRow = s.Row + 1;
    WriteWorks(s, line.get(), line->Name());
    // Refreshed before counting, so that the count and the indexes refer to the same children.
    line->RefreshChildren();
    const int32_t children = line->ChildrenCount(potUnknown);
    for (int32_t i = 0; i < children; ++i)
      if (ComPtr<IPowerObject> child = line->Children(potUnknown, i))
        WriteWorks(s, child.get(), child->ObjectTypeString() + u' ' + child->Name());
    if (s.Row >= firstRow)
      FormatBlockByName(sheet.get(), firstRow, s.Column, s.Row, s.Column + 4, xlLeft, xlCenter, xlContinuous, xlThin,
                        false);
  }
  // The sheet says which works it lists: those of the period chosen.
  SheetCell(sheet.get(), titleRow + 1, 1)
      ->SetValue(TVariant(QStringLiteral("за период с %1 по %2")
                              .arg(first.toString(QStringLiteral("dd.MM.yyyy")), last.toString(QStringLiteral("dd.MM.yyyy")))));
  // The inserted rows all lie below titleRow, so the row saved at the start is still the right
  // one.
  ShowReportSheet(Application, sheet.get(), title, titleRow, 1, 5);
  guard.Dismiss();
}

}  // namespace tavex
