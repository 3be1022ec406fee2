/*
 * Writes one section per net into a single sheet: a caption, the substations with their equipment
 * by group, then the lines by kind with length totals. ReportNets settles the scope, reads the ids
 * and names of the nets, and hands them one by one to a single TNetReport, which keeps the running
 * net number and the length sums. Within a section, ids are read from the database in full before
 * the objects behind them are loaded. All cells are addressed through the frame's current row, so
 * a row is inserted before anything is written, merged or coloured in it.
 */
#include "reports/standard/summary/net_report.h"

#include <QLocale>
#include <algorithm>
#include <vector>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/object_type_settings.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Width of the line table, the widest part of a section; captions and merges of the other rows run
// to the same column.
constexpr int32_t kColumns = 7;
constexpr int32_t kFillCaption = 37, kFillHeader = 36, kFillTitle = 6, kFillGroup = 0xBBFFBB;

QString General(double Value) { return GeneralNumber(Value); }

// Holds the frame by reference and the information system by a plain pointer, so both must outlive
// it. One object serves all nets of a report, because the net number has to go on from section to
// section.
class TNetReport {
 public:
  TNetReport(TSummarySheet& Frame, IPowerInfoSystem* Info) : F(Frame), FInfo(Info) {}

  void WriteNetSection(int32_t NetID, const QString& NetName);

 private:
  IWorkSheet* Sheet() const { return F.Sheet.get(); }
  // Refers to the current row at the time of the call, so a cell has to be fetched again after the
  // next InsertRow.
  ComPtr<IRange> Cell(int32_t Column) const { return SheetCell(Sheet(), F.Row, Column); }
  ComPtr<IRange> Block(int32_t FirstCol, int32_t LastCol) const {
    return Sheet()->Range()->Item(TVariant::Dispatch(Cell(FirstCol).get()), TVariant::Dispatch(Cell(LastCol).get()));
  }
  // Joins the cells from FirstCol to the last column of the table.
  void Merge(int32_t FirstCol) const { MergeAndAlignRange(Sheet(), F.Row, FirstCol, F.Row, kColumns, false, 0); }
  void Centre() const { Block(1, kColumns)->SetHorizontalAlignment(xlCenter); }
  void Fill(int32_t Colour) const { Block(1, kColumns)->Interior()->SetColor(Colour); }
  void CloseKind();

  TSummarySheet& F;
  IPowerInfoSystem* FInfo;
  // Goes on over all sections; the other counters and sums start again with each net.
  int32_t FNetCount = 0;
  int32_t FLineNumber = 0;
  PowerObjectTypesConstants FKind = potUnknown;
  double FKindSum = 0;
  double FNetSum = 0;
};

// Ends a kind of lines: writes its length total, adds it to the net's sum and clears it. It is
// needed before every new kind and once after the last; otherwise lengths run into the next kind
// or are lost to the net. A kind with one line of 1500 m writes "Итого: 1500 м" and raises FNetSum
// by 1500.
void TNetReport::CloseKind() {
  F.InsertRow();
  Cell(3)->SetValue(TVariant(QStringLiteral("Итого: ") + General(FKindSum) + QStringLiteral(" м")));
  Cell(3)->SetHorizontalAlignment(4152);
  FNetSum += FKindSum;
  FKindSum = 0;
}

void TNetReport::WriteNetSection(int32_t NetID, const QString& NetName) {
  const auto dialect = SQLDialect();
  const QString prefix = dialect->SQLFuncSchema, yes = dialect->SQLTrue, net = QString::number(NetID);
  // Cleared per net, so line numbers start at 1 in each section and no length is carried over from
  // the net before.
  FLineNumber = 0;
  FKind = potUnknown;
  FKindSum = FNetSum = 0;

  // Net caption.
  ++FNetCount;
  F.InsertRow();
  Block(1, kColumns)->Font()->SetBold(true);
  Cell(1)->SetValue(TVariant(FNetCount));
  Cell(2)->SetValue(TVariant(NetName));
  Merge(2);
  Centre();

  // Substations.
  F.InsertRow();
  Cell(2)->SetValue(TVariant(QStringLiteral("Подстанции")));
  Merge(2);
  Centre();
  Fill(kFillCaption);
  TReportQuery stations(DBWorkModule->ReportsQuery2());
  TADOQuery& s = stations.Open(QStringLiteral("SELECT Код_объекта FROM Объект \rWHERE ") + prefix +
                               QStringLiteral("BelongsToObj(Код_объекта,") + net + QStringLiteral(") = ") + yes +
                               QStringLiteral(" AND Код_типа_объекта = ") +
                               QString::number(ObjectKindNumber(potSubStation)));
  // Copied out in full, since the lines further down are read through the same ReportsQuery2.
  std::vector<int32_t> stationIDs;
  for (s.First(); !s.Eof(); s.Next()) stationIDs.push_back(s.FieldByName(QStringLiteral("Код_объекта")).AsInteger());
  int32_t stationCount = 0;
  for (int32_t stationID : stationIDs) {
    // The header waits for the first substation, so a net without any goes straight to the count
    // of 0.
    if (stationCount == 0) {
      F.InsertRow();
      Cell(1)->SetValue(TVariant(QStringLiteral("№")));
      Cell(2)->SetValue(TVariant(QStringLiteral("Наименование")));
      Cell(3)->SetValue(TVariant(QStringLiteral("Тип")));
      Centre();
      Fill(kFillHeader);
      Merge(3);
    }
    ComPtr<IPowerSubStation> station = FInfo->ObjectByID(stationID).As<IPowerSubStation>();
    // Counted whether or not the object could be loaded. An id without a substation object keeps
    // its row, with a text in place of the name, so the count agrees with the query.
    ++stationCount;
    F.InsertRow();
    Cell(1)->SetValue(TVariant(stationCount));
    Cell(2)->SetValue(TVariant(station ? station->Name() : QStringLiteral("Не удалось найти объект")));
    Cell(3)->SetValue(TVariant(station ? station->StationTypeDesc() : QString()));
    Merge(3);

    // Read once per substation and then gone through for each group, which puts the items under
    // their captions without further queries.
    const auto items = SubstationEquipment(stationID);
    for (const TEquipmentGroup& group : EquipmentGroups()) {
      // The group caption is written before the items are looked at, so a group with nothing in it
      // still has its row.
      F.InsertRow();
      Cell(2)->SetValue(TVariant(QString::fromUtf8(group.Caption)));
      Fill(kFillGroup);
      for (const auto& [id, type] : items) {
        if (!group.Contains(type)) continue;
        ComPtr<IPowerEquipment> item = FInfo->ObjectByID(id).As<IPowerEquipment>();
        if (!item) continue;
        F.InsertRow();
        Cell(2)->SetValue(TVariant(item->Name()));
        Cell(3)->SetValue(TVariant(item->ModelString()));
        Merge(3);
      }
    }
  }
  F.InsertRow();
  Cell(2)->SetValue(TVariant(QStringLiteral("Итого подстанций: %1 шт.").arg(stationCount)));
  Merge(2);
  Cell(2)->SetHorizontalAlignment(xlCenter);

  // Lines, by kind. Every line type of the type list, not only codes up to 10.
  F.InsertRow();
  Cell(2)->SetValue(TVariant(QStringLiteral("Линии")));
  Fill(kFillCaption);
  Centre();
  Merge(2);
  TReportQuery lines(DBWorkModule->ReportsQuery2());
  // The order by type is what lets the loop below recognise a new kind by comparing with the line
  // before.
  TADOQuery& l = lines.Open(QStringLiteral("SELECT Код_объекта FROM Объект\rWHERE ") + prefix +
                            QStringLiteral("BelongsToObj(Код_объекта, ") + net + QStringLiteral(") = ") + yes +
                            QStringLiteral(" AND Код_типа_объекта in (") + LineTypeCodesText() +
                            QStringLiteral(") ORDER BY Код_типа_объекта"));
  std::vector<int32_t> lineIDs;
  for (l.First(); !l.Eof(); l.Next()) lineIDs.push_back(l.FieldByName(QStringLiteral("Код_объекта")).AsInteger());
  bool header = false;
  for (int32_t lineID : lineIDs) {
    // Written once, ahead of the first line, so a net without lines has no column captions.
    if (!header) {
      header = true;
      F.InsertRow();
      // The loop below reads kColumns entries, so this list and the constant must change together.
      const char* texts[] = {"№", "Наименование", "Длина, м", "R, Ом", "X, Ом", "Imax, А", "Кол-во опор"};
      for (int32_t c = 0; c < kColumns; ++c) Cell(c + 1)->SetValue(TVariant(QString::fromUtf8(texts[c])));
      Centre();
      Fill(kFillHeader);
    }
    ComPtr<IPowerObject> object = FInfo->ObjectByID(lineID);
    ComPtr<IPowerLine> line = object ? object.As<IPowerLine>() : nullptr;
    // Unlike a substation, an id that yields no line object leaves no row and takes no number.
    if (!line) continue;
    // Parameters and children are brought up to date before the row is written from them.
    line->RecomputeParams();
    line->RefreshChildren();
    const PowerObjectTypesConstants kind = line->ObjectTypeID();
    if (kind != FKind) {
      // With no line numbered yet there is no kind to close.
      if (FLineNumber > 0) CloseKind();
      F.InsertRow();
      Cell(1)->SetValue(TVariant(QStringLiteral("Линии ") + General(line->UnomValue()) + QStringLiteral(" кВ")));
      Cell(1)->Interior()->SetColor(kFillGroup);
      Cell(1)->SetHorizontalAlignment(xlCenter);
      Merge(1);
      FKind = kind;
    }
    ++FLineNumber;
    F.InsertRow();
    FKindSum += WriteLineRow(Sheet(), F.Row, FLineNumber, line.get());
  }
  // No further change of kind closes the last one. It must be closed before the net total below,
  // because FNetSum grows in CloseKind alone.
  if (FLineNumber > 0) CloseKind();
  F.InsertRow();
  Cell(2)->SetValue(TVariant(QStringLiteral("Итого линий: ") + General(FNetSum) + QStringLiteral(" м.")));
  Merge(2);
  Cell(2)->SetHorizontalAlignment(4152);
}

}  // namespace

void ReportNets(IApplication* Application, IPowerInfoSystem* InfoSystem) {
  ComPtr<IPowerObject> current = SummaryCurrentObject();
  const QList<int32_t> objects = ParseIdList(SummaryObjectList());
  TReportScope scope;
  // The dialog is for the case with neither a current object nor an id list. If it is refused,
  // nothing has been opened yet.
  if (!current && objects.isEmpty() && !AskSummaryScope(InfoSystem, scope)) return;

  ui::THourglass hourglass;
  TSummarySheet frame;
  if (!frame.Open(Application, InfoSystem)) return;

  const QString title =
      current ? QStringLiteral("Сводный отчет по сети \"") + current->Name() + u'"'
              : ScopeTitle(scope, QStringLiteral("Сводный отчет по сетям"), QStringLiteral("Сводный отчет по сети "),
                           QStringLiteral(" и ее подсетям"));
  frame.WriteHeader({QStringLiteral("№"), QStringLiteral("Наименование")}, kColumns, kFillTitle);
  // Two captions stand in a table of seven columns, so the name caption is stretched from the
  // second column to the last.
  MergeAndAlignRange(frame.Sheet.get(), frame.Row, 2, frame.Row, kColumns, false, 0);

  const auto dialect = SQLDialect();
  const QString prefix = dialect->SQLFuncSchema, yes = dialect->SQLTrue;
  // Part of the query in all three cases, so ids of other kinds of objects in a list produce no
  // section.
  const QString isNet = QStringLiteral("Код_типа_объекта=") + QString::number(ObjectKindNumber(potPowerNet));
  QString sql;
  if (current) {
    sql = QStringLiteral("SELECT Код_объекта, Наименование FROM Объект WHERE ") + isNet +
          QStringLiteral(" AND Код_объекта = ") + QString::number(current->Id());
  } else if (!objects.isEmpty()) {
    sql = QStringLiteral("SELECT Код_объекта, Наименование FROM Объект\rWHERE ") + isNet +
          QStringLiteral(" AND Код_объекта in ") + ObjectListText(objects);
  } else {
    sql = QStringLiteral("SELECT Код_объекта, Наименование FROM Объект\rWHERE ") + isNet + u'\r';
    const QString net = QString::number(scope.NetID);
    // The chosen net is named beside its subtree so that it gets a section of its own. The
    // brackets keep the OR from undoing the conditions joined by AND.
    if (scope.UseNet)
      sql += QStringLiteral("AND (") + prefix + QStringLiteral("BelongsToObj(Код_объекта, ") + net +
             QStringLiteral(") = ") + yes + QStringLiteral(" OR Код_объекта = ") + net + QStringLiteral(")\r");
    // Each restriction is added with AND, so a net has to meet all of those switched on.
    if (scope.UseOwners)
      sql += QStringLiteral("AND ") + prefix + QStringLiteral("HasInOwners(Код_объекта, '") + IdListText(scope.OwnerIDs) +
             QStringLiteral("') = ") + yes + u'\r';
    if (scope.UseUsers)
      sql += QStringLiteral("AND ") + prefix + QStringLiteral("HasInUsers(Код_объекта, '") + IdListText(scope.UserIDs) +
             QStringLiteral("') = ") + yes + u'\r';
  }
  // Ids and names are taken over first, so this query is done with before the sections run their
  // own.
  std::vector<std::pair<int32_t, QString>> nets;
  {
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(sql);
    for (q.First(); !q.Eof(); q.Next())
      nets.emplace_back(q.FieldByName(QStringLiteral("Код_объекта")).AsInteger(),
                        q.FieldByName(QStringLiteral("Наименование")).AsString());
  }
  TNetReport report(frame, InfoSystem);
  for (const auto& [id, name] : nets) report.WriteNetSection(id, name);
  frame.Show(title, kColumns);
}

}  // namespace tavex
