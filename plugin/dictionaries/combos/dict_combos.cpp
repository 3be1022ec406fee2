#include "plugin/dictionaries/combos/dict_combos.h"

#include <QComboBox>
#include <QHash>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <vector>

#include "controls/edits/complex_edit.h"
#include "controls/edits/text_edits.h"
#include "controls/trees/ex_tree_view.h"
#include "controls/trees/tree_edit.h"
#include "controls/trees/tree_selectors.h"
#include "core/log/log.h"
#include "core/regex/regex.h"
#include "core/widgets/combo_edit.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/dictionaries/dict_rows.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"

namespace tavex {

const QString kDictNoneText = QStringLiteral("<не задано>");
const QString kDictNotInListText = QStringLiteral("<не из списка>");

namespace {

const char* const kTagProperty = "Tag";
const char* const kSortedProperty = "Sorted";
const char* const kItemKeysProperty = "ComboItemKeys";

void LogException(const Exception& e, const QString& Where) {
  LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре %3").arg(QString::fromLatin1(e.ClassName()), e.Message(), Where),
             lpMain);
}

TADOConnection* MainConnection() {
  if (!DBWorkModule) throw EDatabaseError(QStringLiteral("Нет модуля данных"));
  return DBWorkModule->ADOConnection();
}

// A query of its own on the main connection, for one statement.
std::unique_ptr<TADOQuery> TempQuery(const QString& SQL) {
  auto query = std::make_unique<TADOQuery>();
  query->SetConnection(MainConnection());
  // The texts carry no parameters; a ":" in a filter stays text.
  query->SetParamCheck(false);
  query->SetSQL(SQL);
  return query;
}

// The column names of Source, or false when the probe fails.
bool ProbeColumns(const QString& Source, QStringList& Names) {
  try {
    std::unique_ptr<TADOQuery> query = TempQuery(QStringLiteral("SELECT * FROM ") + Source + QStringLiteral(" WHERE 1=0"));
    query->Open();
    Names = query->FieldNames();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

QString FirstColumnOf(const QStringList& Names, const QStringList& Wanted) {
  for (const QString& w : Wanted)
    for (const QString& n : Names)
      if (n.compare(w, Qt::CaseInsensitive) == 0) return w;
  return {};
}

bool FiresChange(QComboBox* Combo) {
  return qobject_cast<TComboEdit*>(Combo) || qobject_cast<TComboEditEx*>(Combo);
}

void SelectComboIndex(QComboBox* Combo, int Index) {
  Combo->setCurrentIndex(Index);
  if (FiresChange(Combo)) emit Combo->activated(Index);
}

int IndexOfKey(const QComboBox* Combo, int32_t Key) {
  for (int i = 0; i < Combo->count(); ++i) {
    const QVariant data = Combo->itemData(i);
    if (data.isValid() && data.toInt() == Key) return i;
  }
  return -1;
}

bool IsNoneItem(const QComboBox* Combo, int Index) {
  return Combo->itemText(Index) == kDictNoneText && Combo->itemData(Index).toInt() == 0;
}

// Empties a combo for a filler without telling anyone; EndFill leaves it
// with nothing chosen.
void BeginFill(QComboBox* Combo) {
  const QSignalBlocker blocker(Combo);
  Combo->clear();
}

void EndFill(QComboBox* Combo) {
  const QSignalBlocker blocker(Combo);
  Combo->setCurrentIndex(-1);
  if (auto* edit = qobject_cast<TCustomComboEdit*>(Combo)) edit->SetNone(true);
}

void AddItems(QComboBox* Combo, const TStringObjects& Rows) {
  const QSignalBlocker blocker(Combo);
  for (const auto& [text, key] : Rows) Combo->addItem(text, key);
}

void SortRows(TStringObjects& Rows) {
  std::stable_sort(Rows.begin(), Rows.end(), [](const auto& a, const auto& b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
}

void SelectTreeNode(TTreeEdit* Edit, QTreeWidgetItem* Node) {
  Edit->SetText(Node->text(0));
  Edit->TreeView()->setCurrentItem(Node);
  if (Edit->OnChange) Edit->OnChange(Edit);
}

}  // namespace

int32_t FieldTag(const QObject* Field) { return Field ? Field->property(kTagProperty).toInt() : 0; }
void SetFieldTag(QObject* Field, int32_t Value) { Field->setProperty(kTagProperty, Value); }

QList<int32_t> ComplexEditItemKeys(const TCustomComplexEdit* Edit) {
  return Edit->property(kItemKeysProperty).value<QList<int32_t>>();
}

void SetComplexEditItemKeys(TCustomComplexEdit* Edit, const QList<int32_t>& Keys) {
  Edit->setProperty(kItemKeysProperty, QVariant::fromValue(Keys));
}

bool ComboSorted(const QComboBox* Combo) { return Combo->property(kSortedProperty).toBool(); }

int AddComboItem(QComboBox* Combo, const QString& Text, int32_t Key) {
  int at = Combo->count();
  if (ComboSorted(Combo)) {
    int first = Combo->count() > 0 && IsNoneItem(Combo, 0) ? 1 : 0;
    at = first;
    while (at < Combo->count() && Combo->itemText(at).compare(Text, Qt::CaseInsensitive) <= 0) ++at;
  }
  const QSignalBlocker blocker(Combo);
  Combo->insertItem(at, Text, Key);
  return at;
}

// ---------------------------------------------------------------- fillers

void FillCombo(QComboBox* Combo, const QString& TableName, const QString& KeyField, const QString& DescFields,
               const QString& Filter, const QString& Order) {
  try {
    Combo->setProperty(kSortedProperty, Order.isEmpty());
    const TDictInfo& info = GetDictInfoByTableName(TableName);
    QString source;
    if (info.pdType != pdNone) {
      source = info.ADOTable && !info.ADOTable->CommandText().isEmpty() ? info.ADOTable->CommandText() : info.DSName;
      SetFieldTag(Combo, info.pdType);
    }
    if (source.isEmpty()) source = TableName;
    if (auto* edit = qobject_cast<TCustomComboEdit*>(Combo)) edit->SetNoneText(kDictNoneText);
    BeginFill(Combo);
    AddItems(Combo, {{kDictNoneText, 0}});

    QStringList names;
    const QString hidden = ProbeColumns(source, names)
                               ? FirstColumnOf(names, {QStringLiteral("Hidden"), QStringLiteral("Скрытое")})
                               : QString();
    QStringList pieces;
    RegExSplit(QStringLiteral(";"), DescFields, pieces);
    QStringList columns;
    for (const QString& p : pieces)
      if (!p.trimmed().isEmpty()) columns << p.trimmed();

    std::unique_ptr<TADOQuery> query = TempQuery(QString());
    query->AddSQL(QStringLiteral("SELECT * "));
    query->AddSQL(QStringLiteral("FROM ") + source + QStringLiteral(" "));
    query->AddSQL(QStringLiteral("WHERE (1 = 1) "));
    if (!hidden.isEmpty()) {
      const std::shared_ptr<const TSQLDialect> dialect = SQLDialect();
      const QString falseLiteral = dialect->SQLFalse.isEmpty() ? QStringLiteral("0") : dialect->SQLFalse;
      query->AddSQL(QStringLiteral("AND (") + hidden + QStringLiteral(" IS NULL OR ") + hidden + QStringLiteral(" = ") +
                    falseLiteral + QStringLiteral(") "));
    }
    if (!Filter.isEmpty()) query->AddSQL(QStringLiteral("AND (") + Filter + QStringLiteral(") "));
    if (!Order.isEmpty()) query->AddSQL(QStringLiteral("ORDER BY ") + Order);
    query->Open();

    std::vector<const TField*> fields;
    for (const QString& c : columns) fields.push_back(&query->FieldByName(c));
    const TField& key = query->FieldByName(KeyField);
    TStringObjects rows;
    for (query->First(); !query->Eof(); query->Next()) {
      QStringList parts;
      for (const TField* f : fields) parts << f->AsString().trimmed();
      rows.append({parts.join(QStringLiteral(", ")), key.AsInteger()});
    }
    if (Order.isEmpty()) SortRows(rows);
    AddItems(Combo, rows);
    EndFill(Combo);
  } catch (const Exception& e) {
    LogException(e, QStringLiteral("FillCombo(ComboEdit, %1)").arg(TableName));
    throw;
  }
}

void FillComboByDict(QComboBox* Combo, int32_t DictType, const QString& Filter, const QString& Order) {
  try {
    const TDictInfo& info = GetDictInfoByID(DictType);
    if (info.pdType == pdNone) return;
    FillCombo(Combo, info.DSName, info.KeyField, info.DescField, Filter, Order);
    SetFieldTag(Combo, DictType);
  } catch (const Exception& e) {
    LogException(e, QStringLiteral("FillCombo(ComboEdit, %1)").arg(DictType));
    throw;
  }
}

void FillTreeCombo(TTreeEdit* Edit, const QString& TableName, const QString& KeyField, const QString& DescFields,
                   const QString& Filter, const QString& Order) {
  try {
    Edit->SetText(QString());
    FillTree(Edit->TreeView(), TableName, KeyField, DescFields, Filter, Order);
  } catch (const Exception& e) {
    LogException(e, QStringLiteral("FillCombo(TreeEdit, %1)").arg(TableName));
    throw;
  }
}

void FillTreeComboByDict(TTreeEdit* Edit, int32_t DictType, const QString& Filter, const QString& Order) {
  try {
    const TDictInfo& info = GetDictInfoByID(DictType);
    if (info.pdType == pdNone) return;
    FillTreeCombo(Edit, info.DSName, info.KeyField,
                  info.TreeSelectString.isEmpty() ? info.DescField : info.TreeSelectString, Filter, Order);
    SetFieldTag(Edit, DictType);
  } catch (const Exception& e) {
    LogException(e, QStringLiteral("FillCombo(ComboEdit, %1)").arg(DictType));
    throw;
  }
}

QString BuildTreeSelect(const QString& TableName, const QString& KeyField, const QString& HiddenField,
                        const QStringList& DescFields, const QString& Filter, const QString& Order) {
  QString s = QStringLiteral("SELECT ") + KeyField;
  if (!HiddenField.isEmpty()) s += QStringLiteral(", ") + HiddenField;
  s += QStringLiteral(", ") + DescFields.value(0) + QStringLiteral(" AS Expr0");
  for (int k = 1; k < DescFields.size(); ++k)
    s += QStringLiteral(" , ") + DescFields[k] + QStringLiteral(" AS Expr") + QString::number(k);
  s += QStringLiteral(" FROM ") + TableName;
  if (!Filter.isEmpty()) s += QStringLiteral(" WHERE ") + Filter;
  if (DescFields.size() == 1 && !Order.isEmpty()) s += QStringLiteral(" ORDER BY ") + Order;
  if (DescFields.size() > 1) {
    s += QStringLiteral(" ORDER BY Expr0");
    for (int k = 1; k < DescFields.size(); ++k) s += QStringLiteral(" , Expr") + QString::number(k);
  }
  return s;
}

void FillTree(QTreeWidget* Tree, const QString& TableName, const QString& KeyField, const QString& DescFields,
              const QString& Filter, const QString& Order) {
  const bool updates = Tree->updatesEnabled();
  Tree->setUpdatesEnabled(false);
  // The nodes are built apart from the tree and handed to it at the end, so
  // that a dictionary of 10^4 rows is not shown to the tree node by node.
  QList<QTreeWidgetItem*> tops;
  const bool exTree = dynamic_cast<TCustomExTreeView*>(Tree) != nullptr;
  try {
    Tree->clear();
    const QStringList columns = DescFields.split(QLatin1Char(';'));
    QStringList names;
    QString hidden;
    if (ProbeColumns(TableName, names)) {
      hidden = FirstColumnOf(names, {QStringLiteral("Скрытое"), QStringLiteral("Hidden")});
    } else {
      QString server, database;
      if (TPowerInfoSystem* info = PowerInfoSystemInstance()) {
        server = info->ServerName();
        database = info->DBName();
      }
      LogMessage(QStringLiteral("FillCombo: Ошибка - не удалось определить наличие колонки \"Скрытое\" в справочнике ") +
                 TableName + QStringLiteral(". Необходимо обновить базу \\\\") + server + QStringLiteral("\\") + database);
    }
    std::unique_ptr<TADOQuery> query =
        TempQuery(RewriteObjectTableIdents(BuildTreeSelect(TableName, KeyField, hidden, columns, Filter, Order)));
    query->Open();
    const int levels = int(columns.size());
    const TField* hiddenField = hidden.isEmpty() ? nullptr : query->FindField(hidden);
    const TField& key = query->Fields(0);
    std::vector<const TField*> exprs;
    for (int k = 0; k < levels; ++k) exprs.push_back(&query->FieldByName(QStringLiteral("Expr") + QString::number(k)));
    // Per level the value last seen and its node; an empty value is never
    // kept (an empty column reads "?"), so it stands for "forgotten".
    std::vector<QString> values(levels);
    std::vector<QTreeWidgetItem*> nodes(levels, nullptr);
    for (query->First(); !query->Eof(); query->Next()) {
      if (hiddenField && hiddenField->AsBoolean()) continue;
      const QString leafText = exprs[levels - 1]->AsString();
      for (int level = 0; level < levels; ++level) {
        QString value = exprs[level]->AsString();
        if (value.isEmpty()) value = QStringLiteral("?");
        bool leaf = level == levels - 1;
        // A group that would hold the row under its own text alone (a grade
        // that is its own family) is not made: the row stands in its place.
        if (!leaf && value == leafText) leaf = true;
        if (value == values[level]) {
          if (leaf) break;
          continue;
        }
        // Its pictures, height and key kept as members, not as item roles.
        auto* node = new TExTreeNode(kNodeDataRole);
        node->setText(0, value);
        if (level == 0)
          tops << node;
        else
          nodes[level - 1]->addChild(node);
        // The row height the tree would give it on arrival.
        if (exTree) PresetNodeHeight(node);
        SetNodeImageIndex(node, leaf ? kDictValueImage : kDictGroupImage);
        SetNodeSelectedIndex(node, leaf ? kDictValueImage : kDictGroupImage);
        values[level] = value;
        nodes[level] = node;
        for (int deeper = level + 1; deeper < levels; ++deeper) {
          values[deeper].clear();
          nodes[deeper] = nullptr;
        }
        if (leaf) {
          node->setData(0, kNodeDataRole, key.AsInteger());
          break;
        }
      }
    }
    Tree->addTopLevelItems(tops);
  } catch (const Exception& e) {
    qDeleteAll(tops);
    Tree->setUpdatesEnabled(updates);
    LogException(e, QStringLiteral("FillTree(TreeView, %1)").arg(TableName));
    throw;
  }
  Tree->setUpdatesEnabled(updates);
}

void FillComplexEditByDict(TCustomComplexEdit* Edit, int32_t DictType, const QString& Filter, const QString& Sort) {
  const TDictInfo& info = GetDictInfoByID(DictType);
  if (info.pdType == pdNone) return;
  try {
    SetFieldTag(Edit, DictType);
    QStringList items{kDictNoneText};
    QList<int32_t> keys{0};
    Edit->SetComboItems(items);
    SetComplexEditItemKeys(Edit, keys);
    ReadDictRows(DictType, Filter, Sort, [&](const QString& Text, int32_t Key) {
      items << Text;
      keys << Key;
    });
    Edit->SetComboItems(items);
    SetComplexEditItemKeys(Edit, keys);
    Edit->SetComboMode(true);
    Edit->OnComboSelected = &TCustomEventHandlers::ComplexEditComboSelected;
  } catch (const Exception& e) {
    LogException(e, QStringLiteral("FillCombo(ComboEdit, %1)").arg(DictType));
    throw;
  }
}

void FillRelayTypesCombo(QComboBox* Combo, int32_t DefenceTypeID) {
  if (!DBWorkModule) throw EDatabaseError(QStringLiteral("Нет модуля данных"));
  TADOQuery* query = DBWorkModule->ObjectsQuery();
  BeginFill(Combo);
  AddItems(Combo, {{kDictNoneText, 0}});
  try {
    query->Close();
    query->SetSQL(QStringLiteral("SELECT * FROM Справочник_типов_реле WHERE Код_типа_реле IN (SELECT Код_типа_реле FROM "
                                 "Тип_УРЗА_тип_реле WHERE Код_типа_УРЗА = ") +
                  QString::number(DefenceTypeID) + QStringLiteral(")"));
    query->Open();
    TStringObjects rows;
    const TField& text = query->FieldByName(QStringLiteral("Описание"));
    const TField& key = query->FieldByName(QStringLiteral("Код_типа_реле"));
    for (query->First(); !query->Eof(); query->Next()) rows.append({text.AsString(), key.AsInteger()});
    query->Close();
    AddItems(Combo, rows);
  } catch (...) {
    query->Close();
    EndFill(Combo);
    throw;
  }
  EndFill(Combo);
}

void FillPhasesCombo(QComboBox* Combo) {
  static const TStringObjects phases{{"ABCN", 15}, {"ABC", 14}, {"ABN", 13}, {"ACN", 11}, {"BCN", 7},
                                     {"AB", 12},   {"AC", 10},  {"BC", 6},   {"AN", 9},   {"BN", 5},
                                     {"CN", 3},    {"A", 8},    {"B", 4},    {"C", 2},    {"N", 1}};
  BeginFill(Combo);
  AddItems(Combo, {{kDictNoneText, 0}});
  AddItems(Combo, phases);
  EndFill(Combo);
}

void FillHouseKindCombo(QComboBox* Combo) {
  BeginFill(Combo);
  AddItems(Combo, {{QStringLiteral("дом"), 0}, {QStringLiteral("владение"), 1}, {QStringLiteral("участок"), 2}});
  EndFill(Combo);
}

void FillStreetsCombo(QComboBox* Combo, int32_t LocalityID) {
  BeginFill(Combo);
  AddItems(Combo, {{QString(), 0}});
  try {
    std::unique_ptr<TADOQuery> query = TempQuery(
        QStringLiteral("Select S.Name as Name, ST.Abbr as Abbr, StreetID as ID\rFROM Streets S\rinner join StreetTypes ST "
                       "on ST.TypeID = S.TypeID\rWHERE LocalityID = ") +
        QString::number(LocalityID) + QStringLiteral("\rORDER BY Name"));
    query->Open();
    const TField& name = query->FieldByName(QStringLiteral("Name"));
    const TField& abbr = query->FieldByName(QStringLiteral("Abbr"));
    const TField& id = query->FieldByName(QStringLiteral("ID"));
    TStringObjects rows;
    for (query->First(); !query->Eof(); query->Next())
      rows.append({name.AsString() + QStringLiteral(" ") + abbr.AsString(), id.AsInteger()});
    AddItems(Combo, rows);
  } catch (...) {
    EndFill(Combo);
    throw;
  }
  EndFill(Combo);
}

void FillWindingSchemeCombo(QComboBox* Combo, bool IsAuto, bool IsSinglePhase) {
  struct TScheme {
    const char* Text;
    int Image;
    int32_t Key;
  };
  static const std::vector<TScheme> threePhase{{"звезда", 2487, 2},
                                               {"звезда с нейтралью", 2488, 3},
                                               {"треугольник", 2489, 5},
                                               {"зигзаг", 2490, 8},
                                               {"зигзаг с нейтралью", 2491, 9}};
  static const std::vector<TScheme> singlePhase{{"прямая однофазная", 2494, 11}};
  static const std::vector<TScheme> autoThreePhase{{"звезда авто", 2492, 10}, {"звезда с нейтралью авто", 2493, 7}};
  static const std::vector<TScheme> autoSinglePhase{{"прямая однофазная авто", 2495, 12}};
  const std::vector<TScheme>& schemes =
      IsAuto ? (IsSinglePhase ? autoSinglePhase : autoThreePhase) : (IsSinglePhase ? singlePhase : threePhase);
  BeginFill(Combo);
  {
    const QSignalBlocker blocker(Combo);
    Combo->addItem(kDictNoneText, 0);
    Combo->setItemData(0, -1, kComboImageRole);
    for (const TScheme& s : schemes) {
      Combo->addItem(QString::fromUtf8(s.Text), s.Key);
      Combo->setItemData(Combo->count() - 1, s.Image, kComboImageRole);
    }
  }
  EndFill(Combo);
}

void InitLocalitiesTreeEdit(TTreeEdit* Edit) {
  QTreeWidget* tree = Edit->TreeView();
  const bool updates = tree->updatesEnabled();
  tree->setUpdatesEnabled(false);
  try {
    tree->clear();
    // The classifier in one statement, read forward only; each parent's
    // children keep the order of the names.
    TADOConnection* connection = MainConnection();
    QSqlQuery query(connection->Database());
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT L.LocalityID, L.Name as Name, LT.Abbr as Type, L.ParentLocalityID\rFROM "
                                       "Localities L\rinner join LocalityTypes LT on LT.TypeID = L.TypeID\r"
                                       "ORDER BY Name, L.LocalityID");
    // Read past the datasets for speed, but still seen by the connection's hook.
    connection->NotifyStatement(sql);
    if (!query.exec(sql))
      throw EDatabaseError(query.lastError().text());
    struct TRow {
      int32_t ID;
      QTreeWidgetItem* Node;
    };
    QList<TRow> roots;
    QHash<int32_t, QList<TRow>> children;
    const QString blank = QStringLiteral(" ");
    while (query.next()) {
      auto* node = new QTreeWidgetItem(QStringList{query.value(1).toString() + blank + query.value(2).toString()});
      const int32_t key = query.value(0).toInt();
      node->setData(0, kNodeDataRole, key);
      const QVariant parent = query.value(3);
      if (parent.isNull()) roots.append({key, node});
      else children[parent.toInt()].append({key, node});
    }
    query.finish();
    // Only what hangs under the root is shown, as a walk from the root
    // finds it; the rest (rows under a missing parent, loops) is dropped.
    auto* none = new QTreeWidgetItem(QStringList{kDictNoneText});
    none->setData(0, kNodeDataRole, 0);
    QList<QTreeWidgetItem*> top{none};
    std::vector<TRow> stack;
    for (const TRow& r : roots) {
      top << r.Node;
      stack.push_back(r);
    }
    while (!stack.empty()) {
      const TRow row = stack.back();
      stack.pop_back();
      const auto it = children.find(row.ID);
      if (it == children.end()) continue;
      QList<QTreeWidgetItem*> nodes;
      for (const TRow& child : *it) {
        nodes << child.Node;
        stack.push_back(child);
      }
      row.Node->addChildren(nodes);
      children.erase(it);
    }
    for (const QList<TRow>& rest : std::as_const(children))
      for (const TRow& r : rest) delete r.Node;
    tree->addTopLevelItems(top);
  } catch (...) {
    tree->setUpdatesEnabled(updates);
    throw;
  }
  tree->setUpdatesEnabled(updates);
  Edit->OnNodeSelecting = &TCustomEventHandlers::LocalitiesEditNodeSelecting;
}

// ---------------------------------------------------------------- readers

int32_t GetComboValueID(const QComboBox* Combo) {
  if (!Combo || Combo->currentIndex() < 0) return 0;
  return Combo->itemData(Combo->currentIndex()).toInt();
}

int32_t GetTreeComboValueID(const TTreeEdit* Edit) { return Edit->SelectionData().toInt(); }

int32_t GetEditTag(const TCustomComplexEdit* Edit) { return FieldTag(Edit); }

int32_t GetTreeSelectorValueID(const TCustomTreeSelector* Selector) {
  const int index = Selector->ItemIndex();
  if (index < 0) return 0;
  const QTreeWidgetItem* node = Selector->NodeAt(index);
  return node ? node->data(0, kNodeDataRole).toInt() : 0;
}

// ---------------------------------------------------------------- selectors

bool SelectComboValue(QComboBox* Combo, int32_t Key, const QString& Text, bool NoLookup) {
  const TDictInfo& info = GetDictInfoByID(FieldTag(Combo));
  if (!Text.isEmpty()) {
    for (int i = 0; i < Combo->count(); ++i)
      if (Combo->itemText(i) == Text) {
        SelectComboIndex(Combo, i);
        return true;
      }
    return false;
  }
  const int index = IndexOfKey(Combo, Key);
  if (index >= 0) {
    SelectComboIndex(Combo, index);
    return true;
  }
  if (Key == 0) {
    if (auto* edit = qobject_cast<TComboEdit*>(Combo)) {
      edit->SetNone(true);
      return false;
    }
  }
  if (NoLookup) return false;
  if (info.pdType == pdNone) {
    SelectComboIndex(Combo, AddComboItem(Combo, kDictNotInListText, Key));
    return true;
  }
  QString text;
  if (!LookupDictRow(info.pdType, Key, text)) return false;
  AddComboItem(Combo, text, Key);
  SelectComboIndex(Combo, IndexOfKey(Combo, Key));
  return true;
}

bool SelectTreeComboValue(TTreeEdit* Edit, int32_t Key, const QString& Text) {
  QTreeWidget* tree = Edit->TreeView();
  bool result = false;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    QTreeWidgetItem* node = *it;
    const bool match = Text.isEmpty() ? (node->data(0, kNodeDataRole).toInt() != 0 &&
                                         node->data(0, kNodeDataRole).toInt() == Key)
                                      : node->text(0) == Text;
    if (match) {
      SelectTreeNode(Edit, node);
      result = true;
      break;
    }
  }
  if (!tree->currentItem()) {
    if (Key < 1) {
      Edit->SetText(QString());
      tree->clearSelection();
    } else {
      auto* node = new QTreeWidgetItem(tree, QStringList{kDictNotInListText});
      SetNodeImageIndex(node, kDictValueImage);
      SetNodeSelectedIndex(node, kDictValueImage);
      node->setData(0, kNodeDataRole, Key);
      SelectTreeNode(Edit, node);
    }
  }
  return result;
}

bool SelectComplexEditItemByID(TCustomComplexEdit* Edit, int32_t Key) {
  const QList<int32_t> keys = ComplexEditItemKeys(Edit);
  const QStringList& items = Edit->ComboItems();
  for (int i = 0; i < keys.size() && i < items.size(); ++i)
    if (keys[i] == Key) {
      Edit->SetText(items[i]);
      if (Edit->OnComboSelected) Edit->OnComboSelected(Edit, i);
      return true;
    }
  return false;
}

void SelectTreeSelectorValue(TCustomTreeSelector* Selector, int32_t Key) {
  int index = -1;
  if (Key != 0) {
    int i = 0;
    for (QTreeWidgetItemIterator it(Selector->TreeView()); *it; ++it, ++i)
      if ((*it)->data(0, kNodeDataRole).toInt() == Key) {
        index = i;
        break;
      }
  }
  Selector->SetItemIndex(index);
}

// ---------------------------------------------------------------- buttons

namespace {

// The editor opened on a dictionary with the field's key preselected: the
// key chosen there, or the key the field had when nothing was chosen.
int32_t EditDictionaryKeeping(int32_t DictType, int32_t Current) {
  const int32_t chosen = DictionaryWindows().EditDictionary(DictType, Current > 0 ? Current : -1);
  return chosen == -1 ? Current : chosen;
}

}  // namespace

void EditTableAndRefillCombo(QComboBox* Combo, int32_t DictType, const QString& TableName, const QString& KeyField,
                             const QString& DescFields, const QString& Filter, const QString& Order) {
  const int32_t key = EditDictionaryKeeping(DictType, GetComboValueID(Combo));
  if (DescFields.isEmpty()) FillCombo(Combo, TableName, KeyField, QStringLiteral("Описание"));
  else if (!Filter.isEmpty()) FillCombo(Combo, TableName, KeyField, DescFields, Filter, Order);
  else FillCombo(Combo, TableName, KeyField, DescFields);
  SelectComboValue(Combo, key);
}

void EditTableAndRefillTreeCombo(TTreeEdit* Edit, int32_t DictType, const QString& TableName, const QString& KeyField,
                                 const QString& DescFields, const QString& Filter, const QString& Order) {
  const int32_t key = EditDictionaryKeeping(DictType, GetTreeComboValueID(Edit));
  FillTreeCombo(Edit, TableName, KeyField, DescFields, Filter, Order);
  SelectTreeComboValue(Edit, key);
}

void EditDictAndRefillCombo(QComboBox* Combo, const QString& Filter, const QString& Order) {
  const int32_t dict = FieldTag(Combo);
  if (dict == 0) return;
  const int32_t key = EditDictionaryKeeping(dict, GetComboValueID(Combo));
  FillComboByDict(Combo, dict, Filter, Order);
  SelectComboValue(Combo, key);
}

void EditDictAndRefillTreeCombo(TTreeEdit* Edit, const QString& Filter, const QString& Order) {
  const int32_t dict = FieldTag(Edit);
  if (dict == 0) return;
  const int32_t key = EditDictionaryKeeping(dict, GetTreeComboValueID(Edit));
  FillTreeComboByDict(Edit, dict, Filter, Order);
  SelectTreeComboValue(Edit, key);
}

// ---------------------------------------------------------------- handlers

void TCustomEventHandlers::ComplexEditComboSelected(TCustomComplexEdit* Sender, int Index) {
  if (!dynamic_cast<TComplexEdit*>(Sender)) return;
  const QStringList& items = Sender->ComboItems();
  const QList<int32_t> keys = ComplexEditItemKeys(Sender);
  if (Index < 0 || Index >= items.size()) return;
  Sender->setText(items[Index]);
  SetFieldTag(Sender, keys.value(Index));
}

void TCustomEventHandlers::LocalitiesEditNodeSelecting(QObject*, QTreeWidgetItem*, bool& AllowSelection) {
  AllowSelection = true;
}

}  // namespace tavex
