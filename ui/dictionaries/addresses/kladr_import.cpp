/*
 * Writes classifier rows by matching codes first: kinds on their type code, localities on the four
 * code parts, streets on the street code with name and type as the fallback. The kinds have to be
 * in place beforehand, because localities and streets look up their type by abbreviation and throw
 * when it is missing. Import writes a locality, then hands its key to ImportStreets when the item
 * is marked. A child finds its parent by querying rows already written, which is why ancestors
 * come first. Existing localities are overwritten without a question, while changes to existing
 * streets are confirmed by the user.
 */
#include "ui/dictionaries/addresses/kladr_import.h"

#include <QHash>
#include <functional>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/keys/keys.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

// A null that still carries the integer type, bound as ParentLocalityID when a locality has no
// parent row.
QVariant NullInt() { return QVariant(QMetaType::fromType<int>()); }

// Reads the keys already in the table once, then decides per kind between UPDATE and INSERT
// without another lookup. Rows whose key the classifier does not have are left as they are.
void ImportKinds(const TKladrClassifier& Classifier, const QString& Table, bool Streets) {
  QSet<int32_t> kept;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT TypeID FROM %1").arg(Table));
    for (q.First(); !q.Eof(); q.Next()) kept.insert(q.Fields(0).AsInteger());
  }
  bool added = false;
  for (const TKladrKind& k : Classifier.Kinds()) {
    // With Streets true, level 5 passes and level 3 is skipped; with Streets false it is the other
    // way round.
    if ((k.Level == 5) != Streets) continue;
    const QList<TSQLParameter> params{{QStringLiteral("ID"), k.TypeID},
                                      {QStringLiteral("Abbr"), k.ShortName},
                                      {QStringLiteral("Name"), k.FullName},
                                      {QStringLiteral("Level"), k.Level}};
    if (kept.contains(k.TypeID)) {
      ExecRows(QStringLiteral("UPDATE %1 SET Abbr = :Abbr, Name = :Name, Level = :Level WHERE TypeID = :ID").arg(Table), params);
    } else {
      ExecRows(QStringLiteral("INSERT INTO %1 (TypeID, Abbr, Name, Level) VALUES (:ID, :Abbr, :Name, :Level)").arg(Table),
               params);
      // If the classifier repeats a type code, the second row now takes the UPDATE branch: its
      // text wins instead of the INSERT failing on a duplicate key.
      kept.insert(k.TypeID);
      added = true;
    }
  }
  // Rows written with their own keys leave the key sequence behind them.
  if (added && ServerType() == QLatin1String("PostgreSQL"))
    ExecRows(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'typeid'), (SELECT max(TypeID) FROM %1))")
                 .arg(Table.toLower()));
}

QString QuestionTail() {
  return QStringLiteral("\n\"Да для всех\" чтобы аналогично обработать все улицы и \n\"Нет\" чтобы оставить элемент без изменений");
}

}  // namespace

void ImportKladrKinds(const TKladrClassifier& Classifier) {
  ImportKinds(Classifier, QStringLiteral("LocalityTypes"), false);
  ImportKinds(Classifier, QStringLiteral("StreetTypes"), true);
}

TKladrImporter::TKladrImporter(const TKladrClassifier& Classifier) : FClassifier(Classifier) {}

// Progress is reported once the locality is written and before its streets, so the count can rest
// on an item with many streets. An exception leaves the loop with the earlier rows written;
// undoing them is up to the caller's transaction.
void TKladrImporter::Import(const std::vector<TKladrImportItem>& Items, const std::function<void(int)>& OnProgress) {
  LogMessage(QStringLiteral(">>>KLADR:Добавление выбранных административно-территориальных единиц"), lpMain);
  int done = 0;
  for (const TKladrImportItem& item : Items) {
    LogMessage(QStringLiteral("Обрабатывается элемент с кодом %1 (%2 %3)").arg(item.Node.Code, item.Node.Socr, item.Node.Name),
               lpMain);
    const int32_t id = ImportLocality(item);
    if (OnProgress) OnProgress(++done);
    // Ancestors brought along just to complete the tree have Process false and get no streets.
    if (item.Process) ImportStreets(item.Node.Code, id, item.Node.Socr + QLatin1Char(' ') + item.Node.Name);
  }
  LogMessage(QStringLiteral("<<<KLADR:Добавление выбранных административно-территориальных единиц"), lpMain);
}

namespace {

// Binds the parts under the names used in kByCodes. Code 5001000100200 gives S = 50, R = 10, T = 1
// and P = 2.
QList<TSQLParameter> CodeParams(const QString& Code) {
  const TLocalityCodes c = SplitLocalityCode(Code);
  return {{QStringLiteral("S"), c.Subject}, {QStringLiteral("R"), c.Region}, {QStringLiteral("T"), c.Town},
          {QStringLiteral("P"), c.Settlement}};
}

// The order makes the choice repeatable: if several rows carry the same four codes, the lowest
// LocalityID is taken.
const QString kByCodes = QStringLiteral(
    "SELECT LocalityID FROM Localities WHERE SubjectCode = :S AND RegionCode = :R AND TownCode = :T AND "
    "SettlementCode = :P ORDER BY LocalityID");

// Returns 0 when no locality has these codes; the callers test for a key above 0.
int32_t LocalityByCodes(const QString& Code) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, kByCodes, CodeParams(Code));
  return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

}  // namespace

// Returns the key of the updated or inserted row, which ImportStreets needs as the owner of the
// streets.
int32_t TKladrImporter::ImportLocality(const TKladrImportItem& Item) {
  const TKladrNode& n = Item.Node;
  // An empty parent code and a parent that is not in the table both give 0, and a new row then
  // stores a null parent.
  const int32_t parent = Item.ParentCode.isEmpty() ? 0 : LocalityByCodes(Item.ParentCode);
  int32_t type = 0;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    // The level is part of the search, so an abbreviation used on two levels resolves to the type
    // of the node's own level.
    OpenRows(q, QStringLiteral("select TypeID from LocalityTypes\rwhere level = :Level AND Abbr = :Abbr"),
             {{QStringLiteral("Level"), n.Level}, {QStringLiteral("Abbr"), n.Socr}});
    if (q.Eof())
      throw Exception(QStringLiteral("Не удалось найти подходящий LocalityTypes.TypeID для %1 уровня %2").arg(n.Socr).arg(n.Level));
    type = q.Fields(0).AsInteger();
  }
  const int32_t own = LocalityByCodes(n.Code);
  if (own > 0) {
    // An existing locality keeps its key, codes and parent; the name and type are refreshed.
    ExecRows(QStringLiteral("UPDATE Localities SET Name = :Name, TypeID = :Type WHERE LocalityID = :ID"),
             {{QStringLiteral("Name"), n.Name}, {QStringLiteral("Type"), type}, {QStringLiteral("ID"), own}});
    return own;
  }
  const TLocalityCodes c = SplitLocalityCode(n.Code);
  return InsertReturningKey(QStringLiteral("Localities"), QStringLiteral("LocalityID"),
                            {QStringLiteral("SubjectCode"), QStringLiteral("RegionCode"), QStringLiteral("TownCode"),
                             QStringLiteral("SettlementCode"), QStringLiteral("ParentLocalityID"), QStringLiteral("Name"),
                             QStringLiteral("TypeID")},
                            {c.Subject, c.Region, c.Town, c.Settlement, parent > 0 ? QVariant(parent) : NullInt(), n.Name, type});
}

// Each street takes one of three ways: its code is known and the row may be updated, its name and
// type are known and the row may be given the code, or it is inserted. The lookup maps are kept in
// step with the writes, so the tables are not queried per street.
void TKladrImporter::ImportStreets(const QString& Code, int32_t LocalityID, const QString& Text) {
  LogMessage(QStringLiteral(">>>Добавление улиц для ") + Code, lpMain);
  const std::vector<TKladrStreet> streets = FClassifier.Streets(Code);
  LogMessage(QStringLiteral("Найдено улиц %1 шт.").arg(streets.size()), lpMain);
  // The street types and the locality's streets are read once.
  QHash<QString, int32_t> types;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    // Ordered by key and inserted on first sight, so the lowest TypeID wins for a repeated
    // abbreviation.
    OpenRows(q, QStringLiteral("SELECT Abbr, TypeID FROM StreetTypes ORDER BY TypeID"));
    for (q.First(); !q.Eof(); q.Next())
      if (!types.contains(q.Fields(0).AsString())) types.insert(q.Fields(0).AsString(), q.Fields(1).AsInteger());
  }
  struct TKnown {
    int32_t ID;
    QString Name;
    int32_t Type;
  };
  QHash<int32_t, int32_t> byCode;              // StreetCode -> StreetID
  QHash<QString, std::vector<TKnown>> byName;  // lower-case name -> streets
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT StreetID, StreetCode, Name, TypeID FROM Streets WHERE LocalityID = :L ORDER BY StreetID"),
             {{QStringLiteral("L"), LocalityID}});
    for (q.First(); !q.Eof(); q.Next()) {
      const int32_t id = q.Fields(0).AsInteger();
      // Streets without a code stay out of byCode. For a code held by two streets the lower
      // StreetID is kept.
      if (!q.Fields(1).IsNull() && !byCode.contains(q.Fields(1).AsInteger())) byCode.insert(q.Fields(1).AsInteger(), id);
      byName[q.Fields(2).AsString().toLower()].push_back({id, q.Fields(2).AsString(), q.Fields(3).AsInteger()});
    }
  }
  // All is a reference to an importer field, so one "Да для всех" silences this kind of question
  // for later streets and later localities too. An answer other than the two forms of yes counts
  // as no.
  auto ask = [](const QString& Text, bool& All) {
    if (All) return true;
    const int answer = ui::MessageDlg(Text, ui::mtConfirmation, ui::mbYesNoYesToAll);
    if (answer == ui::mrYesToAll) All = true;
    return answer == ui::mrYes || answer == ui::mrYesToAll;
  };
  for (const TKladrStreet& s : streets) {
    const auto type = types.constFind(s.Socr);
    if (type == types.constEnd()) throw Exception(QStringLiteral("Не удалось найти подходящий StreetTypes.TypeID для ") + s.Socr);
    // Digits 12 to 15 are the street's number within its locality: 50010001002000300 gives "0003",
    // stored as 3.
    const int32_t streetCode = s.Code.mid(11, 4).toInt();
    if (const auto known = byCode.constFind(streetCode); known != byCode.constEnd()) {
      const QString q = QStringLiteral("Элемент с кодом %1 (%2 по КЛАДР) для %3 уже существует в базе. ")
                            .arg(streetCode, 4, 10, QLatin1Char('0'))
                            .arg(s.Code, Text) +
                        QStringLiteral("\nНажмите \"Да\" чтобы обновить информацию по нему из КЛАДР, ") + QuestionTail();
      if (ask(q, FUpdateAll))
        ExecRows(QStringLiteral("UPDATE Streets SET Name = :Name, TypeID = :Type WHERE StreetID = :ID"),
                 {{QStringLiteral("Name"), s.Name}, {QStringLiteral("Type"), *type}, {QStringLiteral("ID"), *known}});
      // Reached after a refusal as well: a street with a known code must not go on to the name
      // search or be inserted a second time.
      continue;
    }
    const TKnown* match = nullptr;
    // Both sides are lowered, so "полевая" in the database meets "Полевая" from the classifier.
    // The type must agree too, which keeps a street and a lane of the same name apart.
    if (const auto named = byName.constFind(s.Name.toLower()); named != byName.constEnd())
      for (const TKnown& k : *named)
        if (k.Type == *type) {
          match = &k;
          break;
        }
    if (match) {
      const QString q = QStringLiteral("В базе для %1 найден элемент с наименованием \"%2\" и типом \"%3\" без кода КЛАДР. ")
                            .arg(Text, s.Name, s.Socr) +
                        QStringLiteral("\nНажмите \"Да\" чтобы сопоставить ему код КЛАДР, ") + QuestionTail();
      if (ask(q, FMatchAll)) {
        ExecRows(QStringLiteral("UPDATE Streets SET StreetCode = :Code WHERE StreetID = :ID"),
                 {{QStringLiteral("Code"), streetCode}, {QStringLiteral("ID"), match->ID}});
        // Recorded at once, so a later row with the same code is treated as known.
        byCode.insert(streetCode, match->ID);
      }
      // A refused match is skipped rather than inserted, as an insert would duplicate the street
      // under the same name.
      continue;
    }
    const int32_t id = InsertReturningKey(QStringLiteral("Streets"), QStringLiteral("StreetID"),
                                          {QStringLiteral("LocalityID"), QStringLiteral("StreetCode"), QStringLiteral("Name"),
                                           QStringLiteral("TypeID")},
                                          {LocalityID, streetCode, s.Name, *type});
    byCode.insert(streetCode, id);
  }
  LogMessage(QStringLiteral("<<<Добавление улиц для ") + Code, lpMain);
}

}  // namespace tavex
