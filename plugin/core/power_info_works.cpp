// The works overview of the information system: lists of work ids by
#include "db/types/stored_kinds.h"
#include "objects/rows/rows.h"
// status, all and top-level, and the tree of top-level works with their
// sub-works for the works windows.

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/rows/row_reader.h"
#include "objects/works/power_work.h"
#include "objects/works/work_statements.h"
#include "platform/automation/handles.h"
#include "platform/data/dataset.h"
#include "plugin/core/power_info_system.h"
#include "plugin/tree/power_tree.h"

namespace tavex {

namespace {

// The positions of the columns a work's status is made of, found once per
// read rather than by name on every row.
struct TStatusColumns {
  int Accepted, StartReal, EndReal, Approved, Planned;
  explicit TStatusColumns(const QSqlRecord& Record)
      : Accepted(RequireColumn(Record, "Является_принятой")),
        StartReal(RequireColumn(Record, "Дата_начала_по_факту")),
        EndReal(RequireColumn(Record, "Дата_окончания_по_факту")),
        Approved(RequireColumn(Record, "Является_утвержденной")),
        Planned(RequireColumn(Record, "Является_запланированной")) {}
  WorkStatusConstants Status(const QSqlQuery& Row) const {
    auto flag = [&](int c) { return VariantAsBoolean(Row.value(c)); };
    return WorkStatusOf(flag(Accepted), RowDate(Row, StartReal), RowDate(Row, EndReal), flag(Approved), flag(Planned));
  }
  static int RequireColumn(const QSqlRecord& Record, const char* Name) {
    const int c = Record.indexOf(QString::fromUtf8(Name));
    if (c < 0) throw EDatabaseError(QStringLiteral("Поле '%1' не найдено").arg(QString::fromUtf8(Name)));
    return c;
  }
  // A date column: 0 for NULL.
  static TDateTime RowDate(const QSqlQuery& Row, int c) { return VariantAsDateTime(Row.value(c)); }
};

// Status 0 is kept with the running works.
int ListIndex(WorkStatusConstants Status) { return Status == wsNone ? 2 : int(Status) - 1; }

QString BelongsToTrash(const QString& Column, int32_t TrashCanID) {
  const auto dialect = SQLDialect();
  const TSQLDialect& d = *dialect;
  return d.SQLFuncSchema + QStringLiteral("BelongsToObj(") + Column + QLatin1Char(',') + QString::number(TrashCanID) +
         QStringLiteral(") = ") + d.SQLFalse;
}

ComPtr<IPowerWork> MakeWork(IPowerInfoSystem* InfoSystem, int32_t WorkID) {
  ComPtr<TPowerWork> work = MakeComObject<TPowerWork>();
  work->SetInfoSystem(ComPtr<IPowerInfoSystem>(InfoSystem));
  work->SetWorkID(WorkID);
  work->Refresh();
  return work;
}

}  // namespace

TDBWorkModule& TPowerInfoSystem::RequireWorkModule() const {
  if (!FDBWorkModule) throw EDatabaseError(QStringLiteral("Нет модуля данных"));
  return *FDBWorkModule;
}

int32_t TPowerInfoSystem::GetTrashCanID() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_объекта FROM Объект \r\nWHERE Код_типа_объекта = ") +
                  QString::number(ObjectKindNumber(potTrashCan)) + QStringLiteral(" ORDER BY Код_объекта"));
  return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

// A keyed read, not a scan of the works table: a work added by another user
// since is found too.
ComPtr<IPowerWork> TPowerInfoSystem::WorkByID(int32_t WorkID) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_работы FROM Работа WHERE Код_работы = :WorkID"),
                 {{QStringLiteral("WorkID"), WorkID}});
  if (q.IsEmpty()) return {};
  q.Close();
  return MakeWork(this, WorkID);
}

ComPtr<IPowerWork> TPowerInfoSystem::WorkByGUID(const QString& WorkGUID) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_работы FROM Работа WHERE GUID_работы = :WorkGUID ORDER BY Код_работы"),
                 {{QStringLiteral("WorkGUID"), WorkGUID}});
  if (q.IsEmpty()) return {};
  const int32_t id = q.Fields(0).AsInteger();
  q.Close();
  return MakeWork(this, id);
}

QList<int32_t>* TPowerInfoSystem::WorkList(QList<int32_t>* Lists, int32_t Status) {
  return Status >= 1 && Status <= 4 ? &Lists[Status - 1] : nullptr;
}

int32_t TPowerInfoSystem::TopLevelWorkCount(WorkStatusConstants Status) {
  if (QList<int32_t>* list = WorkList(FTopLevelWorks, Status)) return int32_t(list->size());
  return int32_t(FTopLevelWorks[0].size() + FTopLevelWorks[1].size() + FTopLevelWorks[2].size() +
                 FTopLevelWorks[3].size());
}

ComPtr<IPowerWork> TPowerInfoSystem::TopLevelWorks(WorkStatusConstants Status, int32_t Index) {
  QList<int32_t>* list = WorkList(FTopLevelWorks, Status);
  if (!list) return {};
  if (Index < 0 || Index >= list->size()) WorksListIndexError(Index);
  return WorkByID(list->at(Index));
}

int32_t TPowerInfoSystem::WorkCount(WorkStatusConstants Status) {
  if (QList<int32_t>* list = WorkList(FWorks, Status)) return int32_t(list->size());
  return int32_t(FWorks[0].size() + FWorks[1].size() + FWorks[2].size() + FWorks[3].size());
}

ComPtr<IPowerWork> TPowerInfoSystem::Works(WorkStatusConstants Status, int32_t Index) {
  QList<int32_t>* list = WorkList(FWorks, Status);
  if (!list) return {};
  if (Index < 0 || Index >= list->size()) WorksListIndexError(Index);
  return WorkByID(list->at(Index));
}

void TPowerInfoSystem::RefreshWorks() {
  LogMessage(QStringLiteral(">>>PowerInfoSystem.RefreshWorks"), lpMain);
  const int32_t trash = GetTrashCanID();
  for (int i = 0; i < 4; ++i) {
    FWorks[i].clear();
    FTopLevelWorks[i].clear();
  }
  if (!FWorksTree) FWorksTree = std::make_unique<TPowerTree>();
  FWorksTree->Clear();
  const auto dialect = SQLDialect();
  const TSQLDialect& d = *dialect;
  const QString accepted = FShowAcceptedWorks ? QString()
                                              : QStringLiteral(" AND ") + d.SQLIsNull +
                                                    QStringLiteral("(Работа.Является_принятой,") + d.SQLFalse +
                                                    QStringLiteral(") = ") + d.SQLFalse;
  std::vector<TPowerTreeNode*> withSubworks;
  // The rows go straight from the driver into the lists and the tree; the
  // columns are found once, on the first row.
  struct TColumns {
    TStatusColumns Status;
    int ID, Owner, Subworks, ObjName, WorkDesc, ObjType, StartPlanned, Planning, Approval;
    explicit TColumns(const QSqlRecord& r)
        : Status(r), ID(TStatusColumns::RequireColumn(r, "Код_работы")),
          Owner(TStatusColumns::RequireColumn(r, "Код_работы_владельца")),
          Subworks(TStatusColumns::RequireColumn(r, "SubworkCount")),
          ObjName(TStatusColumns::RequireColumn(r, "ObjName")), WorkDesc(TStatusColumns::RequireColumn(r, "WorkDesc")),
          ObjType(TStatusColumns::RequireColumn(r, "ObjTypeID")),
          StartPlanned(TStatusColumns::RequireColumn(r, "Дата_начала_по_графику")),
          Planning(TStatusColumns::RequireColumn(r, "Дата_планирования")),
          Approval(TStatusColumns::RequireColumn(r, "Дата_утверждения_графика")) {}
  };
  std::optional<TColumns> c;
  ReadRows(QStringLiteral("SELECT Работа.*, Объект.Наименование as ObjName, Спр.Описание as WorkDesc, "
                          "Спр.Код_типа_объекта as ObjTypeID,\r(\rSELECT COUNT(*) FROM Работа Подработа\r"
                          "WHERE Подработа.Код_работы_владельца = Работа.Код_работы\rAND ") +
               BelongsToTrash(QStringLiteral("Подработа.Код_объекта"), trash) +
               QStringLiteral("\r) as SubworkCount\rFROM Работа\r"
                              "INNER JOIN Справочник_видов_работ Спр ON Спр.Код_вида_работы = Работа.Код_вида_работы\r"
                              "INNER JOIN Объект ON Объект.Код_объекта = Работа.Код_объекта\rWHERE ") +
               BelongsToTrash(QStringLiteral("Работа.Код_объекта"), trash) + accepted +
               QStringLiteral("\rORDER BY Дата_окончания_по_факту, Дата_начала_по_факту, Дата_окончания_по_графику, "
                              "Дата_начала_по_графику"),
           {}, [&](const QSqlQuery& q) {
             if (!c) c.emplace(q.record());
             const WorkStatusConstants status = c->Status.Status(q);
             const int32_t workID = VariantAsInteger(q.value(c->ID));
             FWorks[ListIndex(status)] << workID;
             if (!q.isNull(c->Owner)) return;
             FTopLevelWorks[ListIndex(status)] << workID;
             TPowerTreeNode* node = FWorksTree->AddItem();
             node->ID = workID;
             node->SetWorkStatus(status);
             node->Tag = VariantAsInteger(q.value(c->Subworks));
             node->Name = VariantAsString(q.value(c->ObjName));
             node->SetDesc(VariantAsString(q.value(c->WorkDesc)));
             node->TypeID = RowObjectKind(VariantAsInteger(q.value(c->ObjType)));
             node->StartDatePlanned = TStatusColumns::RowDate(q, c->StartPlanned);
             node->StartDateReal = TStatusColumns::RowDate(q, c->Status.StartReal);
             node->EndDateReal = TStatusColumns::RowDate(q, c->Status.EndReal);
             node->PlanningDate = TStatusColumns::RowDate(q, c->Planning);
             node->ApprovalDate = TStatusColumns::RowDate(q, c->Approval);
             if (node->Tag > 0) withSubworks.push_back(node);
           });
  ReadSubworks(withSubworks, trash);
  LogMessage(QStringLiteral("<<<PowerInfoSystem.RefreshWorks"), lpMain);
}

// All levels below the given nodes in one recursive statement, instead of a
// query and a work object per node; each node's status comes from its row.
void TPowerInfoSystem::ReadSubworks(const std::vector<TPowerTreeNode*>& Nodes, int32_t TrashCanID) {
  if (Nodes.empty()) return;
  const auto dialect = SQLDialect();
  const TSQLDialect& d = *dialect;
  const QString accepted = FShowAcceptedWorks ? QString()
                                              : QStringLiteral(" AND (р.Является_принятой = ") + d.SQLFalse +
                                                    QStringLiteral(" OR р.Является_принятой IS NULL)");
  const bool postgres = ServerType() == kPostgreSQL;
  // On PostgreSQL the objects below the trash can are listed once, not
  // looked up the owner chain again for every sub-work's row.
  const QString filter =
      (postgres ? QStringLiteral("NOT EXISTS (SELECT 1 FROM Удалённые_объекты у WHERE у.id = р.Код_объекта)")
                : BelongsToTrash(QStringLiteral("р.Код_объекта"), TrashCanID)) +
      accepted;
  // A few roots are named; for many the set of all top-level works serves
  // (rows below roots not in the tree are read but never reached).
  QString roots;
  if (Nodes.size() <= 500) {
    QStringList ids;
    ids.reserve(qsizetype(Nodes.size()));
    for (const TPowerTreeNode* node : Nodes) ids << QString::number(node->ID);
    roots = ids.join(QLatin1Char(','));
  } else {
    roots = QStringLiteral("SELECT Код_работы FROM Работа WHERE Код_работы_владельца IS NULL");
  }
  const QString columns = QStringLiteral(
      "р.Код_работы, р.Код_работы_владельца, р.Является_принятой, р.Дата_начала_по_факту, "
      "р.Дата_окончания_по_факту, р.Является_утвержденной, р.Является_запланированной");
  // The trash can's own works stay: only what lies below it is left out.
  const QString with = postgres ? QStringLiteral("WITH RECURSIVE Удалённые_объекты AS (SELECT id FROM "
                                                 "Дерево_объекта(%1, 2147483646) WHERE Lev > 0),")
                                      .arg(TrashCanID)
                                : QStringLiteral("WITH");
  // Each work has one owner, so the walk down from the roots cannot loop.
  const QString text = with + QStringLiteral(" Подработы AS (\rSELECT ") + columns +
                       QStringLiteral(" FROM Работа р\rWHERE р.Код_работы_владельца IN (") + roots +
                       QStringLiteral(") AND ") + filter + QStringLiteral("\rUNION ALL\rSELECT ") + columns +
                       QStringLiteral(" FROM Работа р\rINNER JOIN Подработы п ON р.Код_работы_владельца = п.Код_работы\r"
                                      "WHERE ") +
                       filter + QStringLiteral(")\rSELECT * FROM Подработы ORDER BY Код_работы_владельца, Код_работы");
  struct TRow {
    int32_t ID, Owner;
    WorkStatusConstants Status;
  };
  QHash<int32_t, QList<TRow>> children;
  std::optional<TStatusColumns> status;
  ReadRows(text, {}, [&](const QSqlQuery& q) {
    if (!status) status.emplace(q.record());
    // The statement's own column order: the key, then the owner.
    const int32_t owner = VariantAsInteger(q.value(1));
    children[owner].append(TRow{VariantAsInteger(q.value(0)), owner, status->Status(q)});
  });
  // Depth first from each root, children in key order.
  std::vector<TPowerTreeNode*> stack(Nodes.rbegin(), Nodes.rend());
  while (!stack.empty()) {
    TPowerTreeNode* node = stack.back();
    stack.pop_back();
    node->Clear();
    const QList<TRow> rows = children.value(node->ID);
    for (const TRow& row : rows) {
      TPowerTreeNode* child = node->AddItem();
      child->ID = row.ID;
      child->SetWorkStatus(row.Status);
    }
    for (int i = node->ItemCount() - 1; i >= 0; --i) stack.push_back(node->Items(i));
  }
}

void TPowerInfoSystem::RebuildWorksTree(TPowerTreeNode* Node) {
  // The node's own status is that of its work, as the work object gives it.
  if (ComPtr<IPowerWork> work = WorkByID(Node->ID)) Node->SetWorkStatus(work->Status());
  ReadSubworks({Node}, GetTrashCanID());
}

TAutomationHandle TPowerInfoSystem::WorksTree() {
  if (!FWorksTree) FWorksTree = std::make_unique<TPowerTree>();
  return TAutomationHandle(FWorksTree->Handle());
}

void TPowerInfoSystem::RefreshWorksTree(TAutomationHandle WorksTreeNode) {
  if (WorksTreeNode == 0) {
    RefreshWorks();
    return;
  }
  // Only a node of the works tree this object handed out is accepted.
  TPowerTreeNode* node = AutomationHandles().Find<TPowerTreeNode>(uint32_t(WorksTreeNode));
  if (!FWorksTree || node->Tree != FWorksTree.get())
    throw EInvalidHandle(QStringLiteral("Узел не принадлежит дереву работ"));
  RebuildWorksTree(node);
}

bool TPowerInfoSystem::DeleteWork(int32_t Id) {
  DeleteWorkRow(Id);
  if (TADOTable* table = RequireWorkModule().WorksTable(); table && table->Active()) table->Requery();
  for (int i = 0; i < 4; ++i) {
    FWorks[i].removeAll(Id);
    FTopLevelWorks[i].removeAll(Id);
  }
  if (FWorksTree) {
    if (TPowerTreeNode* node = FWorksTree->NodeByID(Id)) {
      // The sub-works are top-level now: the next RefreshWorks shows them so.
      FWorksTree->DeleteNode(node);
    }
  }
  return true;
}

void TPowerInfoSystem::ShowWorkListForm(WorkListViewConstants Page) { CatalogueWindows().ShowWorkPlans(int(Page)); }

}  // namespace tavex
