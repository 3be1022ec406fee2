#include "host/demo/demo_dictionaries.h"

#include <QHash>
#include <QSet>

#include "db/types/type_library.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "ui/cards/card_dictionary_needs.h"

namespace tavex {

namespace {

// One entry: "column=value" pairs split by '|', its first pair naming it.
// Values are written as text and cast by the server; a column the table
// lacks is left out. An entry that is an INSERT statement (rows linking
// other dictionaries) is run as it is: it adds only what is missing. One
// marked '+' adds rows for this table's entries alone (their executions):
// it runs whenever the table takes its entries, the table it writes filled
// or not.
struct TTypicalEntries {
  const char* Table;
  std::initializer_list<const char*> Entries;
};

const TTypicalEntries kTypical[] = {
    {"Справочник_типов_подстанций",
     {"Описание=ПС 110/35/10 кВ", "Описание=ПС 35/10 кВ", "Описание=КТП 10/0,4 кВ", "Описание=ЗТП 10/0,4 кВ",
      "Описание=РП 10 кВ"}},
    // Two classes each: a line takes the kinds of its own class and of the next higher.
    {"Справочник_видов_опор",
     {"Описание=П10-1|Назначение=промежуточная|Материал=железобетон|Количество_цепей=1|Количество_фаз=3|"
      "Код_класса_напряжения=8|Высота=10",
      "Описание=А10-1|Назначение=анкерная|Материал=железобетон|Количество_цепей=1|Количество_фаз=3|"
      "Код_класса_напряжения=8|Высота=10",
      "Описание=УА10-1|Назначение=угловая анкерная|Материал=железобетон|Количество_цепей=1|Количество_фаз=3|"
      "Код_класса_напряжения=8|Высота=10",
      "Описание=П35-1|Назначение=промежуточная|Материал=железобетон|Количество_цепей=1|Количество_фаз=3|"
      "Код_класса_напряжения=7|Высота=16",
      "Описание=НП-0,4|Назначение=промежуточная|Материал=железобетон|Количество_цепей=1|Количество_фаз=4|"
      "Код_класса_напряжения=10|Высота=9.5",
      "Описание=НА-0,4|Назначение=анкерная|Материал=железобетон|Количество_цепей=1|Количество_фаз=4|"
      "Код_класса_напряжения=10|Высота=9.5"}},
    // Cells by their greatest voltage in volts.
    {"Справочник_типов_ячеек",
     {"Описание=КСО-393|Unom_max=10000|Inom_откл=20|Inom_присоед_min=200|Inom_присоед_max=630",
      "Описание=КРУ К-59|Unom_max=10000|Inom_откл=31.5|Inom_присоед_min=630|Inom_присоед_max=1600",
      "Описание=ЩО-70|Unom_max=400|Inom_откл=10|Inom_присоед_min=100|Inom_присоед_max=1000",
      "Описание=КРУ К-37|Unom_max=35000|Inom_откл=25|Inom_присоед_min=630|Inom_присоед_max=1600"}},
    // Breakers' currents in kA, as their cards caption them; the breaking
    // current is the one their names give.
    {"Справочник_вакуумных_выключателей",
     {"Описание=ВВ/TEL-10-20/630|Unom=10|Inom=0.63|Iоткл=20", "Описание=ВВ/TEL-10-20/1000|Unom=10|Inom=1|Iоткл=20",
      "Описание=ВР35НС-35-20/1600|Unom=35|Inom=1.6|Iоткл=20"}},
    {"Справочник_масляных_выключателей",
     {"Описание=ВМП-10-630-20|Unom=10|Inom=0.63|Iоткл=20|Является_маломасляным=true",
      "Описание=ВМГ-10-630-20|Unom=10|Inom=0.63|Iоткл=20|Является_маломасляным=true",
      "Описание=С-35М-630-10|Unom=35|Inom=0.63|Iоткл=10|Является_маломасляным=false"}},
    // Disconnectors' rated current in amperes, as their card captions it.
    {"Справочник_разъединителей",
     {"Описание=РВ-10/400 УХЛ2|Unom=10|Inom=400", "Описание=РЛНД-10/400 УХЛ1|Unom=10|Inom=400",
      "Описание=РНДЗ-35/1000 УХЛ1|Unom=35|Inom=1000"}},
    {"Справочник_рубильников",
     {"Описание=РПС-250|Unom=0.4|Inom=250", "Описание=РПС-400|Unom=0.4|Inom=400", "Описание=РЕ19-41|Unom=0.4|Inom=1000"}},
    // By the class of the substation they stand in (its highest section's);
    // Snom in MVA, as the dictionary and the card keep it.
    {"Справочник_двухобм_тр",
     {"Описание=ТМН-6300/35|Unom_ВН=35|Unom_НН=10|Код_класса_напряжения=7|Snom=6.3",
      "Описание=ТДН-10000/110|Unom_ВН=110|Unom_НН=10|Код_класса_напряжения=6|Snom=10",
      "Описание=ТМ-400/10|Unom_ВН=10|Unom_НН=0.4|Код_класса_напряжения=8|Snom=0.4",
      "Описание=ТМГ-250/10|Unom_ВН=10|Unom_НН=0.4|Код_класса_напряжения=8|Snom=0.25"}},
    // Wire grades, each with its execution of one wire a phase for 10 kV.
    {"Справочник_проводов",
     {"Описание=АС-70/11|Материал=сталеалюминий|Сечение=70", "Описание=АС-50/8|Материал=сталеалюминий|Сечение=50",
      "Описание=СИП-3 1х70|Материал=алюминий|Сечение=70",
      "+INSERT INTO Спр_парам_проводов (Код_типа_провода, Количество_проводов, Код_Unom_исп, R0, X0, b0, g0, Imax) "
      "SELECT п.Код_типа_провода, 1, 8, t.r0, t.x0, 0, 0, t.imax FROM Справочник_проводов п JOIN (VALUES "
      "('АС-70/11', 0.428, 0.392, 265), ('АС-50/8', 0.603, 0.403, 210), ('СИП-3 1х70', 0.493, 0.3, 310)) AS "
      "t(d, r0, x0, imax) ON п.Описание = t.d WHERE NOT EXISTS (SELECT 1 FROM Спр_парам_проводов с WHERE "
      "с.Код_типа_провода = п.Код_типа_провода)"}},
    // Cables with their resistance and reactance per km and the current of
    // one cable laid in the ground, as the catalogues of their makers give.
    {"Справочник_кабелей",
     {"Описание=АСБ-10 3х120|Код_класса_напряжения=8|Материал=алюминий|Количество_жил=3|Сечение=120|R0=0.258|"
      "X0=0.081|Imax=240",
      "Описание=ААШв-10 3х185|Код_класса_напряжения=8|Материал=алюминий|Количество_жил=3|Сечение=185|R0=0.167|"
      "X0=0.077|Imax=310",
      "Описание=АВБбШв 4х95|Код_класса_напряжения=10|Материал=алюминий|Количество_жил=4|Сечение=95|R0=0.326|"
      "X0=0.06|Imax=225",
      // A line's current of its cable comes from the catalogue of cable
      // currents by class, material and section: the rows of these types.
      "+INSERT INTO DictCableImaxes (VoltageLevelID, Square, Material, GroundImax, AirImax) SELECT t.c, t.q, "
      "'алюминий', t.g, t.a FROM (VALUES (8, 120, 240, 200), (8, 185, 310, 270), (10, 95, 225, 190)) AS t(c, q, g, a) "
      "WHERE NOT EXISTS (SELECT 1 FROM DictCableImaxes d WHERE d.VoltageLevelID = t.c AND abs(d.Square - t.q) < 0.1 "
      "AND d.Material = 'алюминий')"}},
    // The conditions the catalogue of cable currents knows.
    {"Спр_условий_прокладки", {"Описание=В земле", "Описание=По воздуху", "Описание=В трубе"}},
    // The quantities a meter measures, each offered for every meter type.
    {"Тип_прибора_изм_характеристика",
     {"INSERT INTO Справочник_измеряемых_характеристик (Величина, Единица_измерения, Прибор) SELECT v, u, 'счётчик' "
      "FROM (VALUES ('Активная энергия', 'кВт·ч'), ('Реактивная энергия', 'квар·ч')) AS t(v, u) WHERE NOT EXISTS "
      "(SELECT 1 FROM Справочник_измеряемых_характеристик х WHERE х.Величина = t.v)",
      "INSERT INTO Тип_прибора_изм_характеристика (Код_типа_прибора, Код_измеряемой_характеристики) SELECT "
      "п.Код_типа_прибора, х.Код_измеряемой_характеристики FROM Справочник_измерительных_приборов п CROSS JOIN "
      "Справочник_измеряемых_характеристик х WHERE NOT EXISTS (SELECT 1 FROM Тип_прибора_изм_характеристика т "
      "WHERE т.Код_типа_прибора = п.Код_типа_прибора AND т.Код_измеряемой_характеристики = "
      "х.Код_измеряемой_характеристики)"}},
    // Defects and works of the demo's kinds of objects (supports, spans,
    // wire pieces, cable pieces, transformers, vacuum breakers, 10 kV lines;
    // "@name" stands for the kind, see EntryValue), so a new user's first
    // defect or work has a type to take. A work's class is its place in the
    // card's list (3 an inspection, 4 a test, 5 a current repair, 6 a major
    // one); its period in months.
    {"Справочник_типов_неисправностей",
     {"Описание=Наклон опоры|Код_типа_объекта=@support|Следствия=Угроза падения опоры|Единица_измерения=град",
      "Описание=Трещины и сколы бетона стойки|Код_типа_объекта=@support|Следствия=Снижение прочности опоры",
      "Описание=Провис провода сверх нормы|Код_типа_объекта=@span|Следствия=Перекрытие на деревья и строения|"
      "Единица_измерения=м",
      "Описание=Обрыв жилы провода|Код_типа_объекта=@wire|Следствия=Снижение пропускной способности",
      "Описание=Повреждение оболочки кабеля|Код_типа_объекта=@cable|Следствия=Увлажнение изоляции",
      "Описание=Течь масла|Код_типа_объекта=@transformer|Следствия=Перегрев обмоток",
      "Описание=Отказ привода выключателя|Код_типа_объекта=@vacuum|Следствия=Выключатель не отключается"}},
    {"Справочник_видов_работ",
     {"Описание=Обход и осмотр ВЛ|Код_типа_объекта=@line10|Группа_работ=Осмотры|Класс_работы=3|Нормативный_период=6|"
      "Допуск_по_срокам=1",
      "Описание=Осмотр опоры|Код_типа_объекта=@support|Группа_работ=Осмотры|Класс_работы=3|Нормативный_период=12|"
      "Допуск_по_срокам=1",
      "Описание=Выправка опоры|Код_типа_объекта=@support|Группа_работ=Ремонты|Класс_работы=5",
      "Описание=Замена опоры|Код_типа_объекта=@support|Группа_работ=Ремонты|Класс_работы=6",
      "Описание=Перетяжка провода в пролёте|Код_типа_объекта=@span|Группа_работ=Ремонты|Класс_работы=5",
      "Описание=Замена провода|Код_типа_объекта=@wire|Группа_работ=Ремонты|Класс_работы=6",
      "Описание=Ремонт кабельной муфты|Код_типа_объекта=@cable|Группа_работ=Ремонты|Класс_работы=5",
      "Описание=Текущий ремонт трансформатора|Код_типа_объекта=@transformer|Группа_работ=Ремонты|Класс_работы=5|"
      "Нормативный_период=24|Допуск_по_срокам=2",
      "Описание=Испытание выключателя|Код_типа_объекта=@vacuum|Группа_работ=Испытания|Класс_работы=4|"
      "Нормативный_период=36|Допуск_по_срокам=3"}},
    {"Справочник_измерительных_приборов",
     {"Описание=Меркурий 230|Класс_точности=1", "Описание=СЕ-101|Класс_точности=1",
      "Описание=СЭТ-4ТМ.03М|Класс_точности=0.5"}},
};


// The columns of a table, in lower case.
QSet<QString> Columns(TADOConnection* Connection, const QString& Table) {
  TADOQuery q;
  q.SetConnection(Connection);
  q.SetSQL(QStringLiteral("SELECT lower(column_name) FROM information_schema.columns WHERE lower(table_name) = "
                          "lower('%1')")
               .arg(Table));
  q.Open();
  QSet<QString> columns;
  for (; !q.Eof(); q.Next()) columns.insert(q.Fields(0).AsString());
  return columns;
}

bool TableEmpty(TADOConnection* Connection, const QString& Table) {
  TADOQuery q;
  q.SetConnection(Connection);
  q.SetSQL(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT 1) t").arg(Table));
  q.Open();
  return q.Fields(0).AsInteger() == 0;
}

// The table an INSERT entry writes.
QString InsertTarget(const QString& Statement) {
  return Statement.section(u' ', 2, 2, QString::SectionSkipEmpty);
}

QString Quoted(const QString& Text) { return u'\'' + QString(Text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// An entry's value: "@name" is the kind of that name (so the table names no
// kind by its number), anything else the text itself.
QString EntryValue(const QString& Value) {
  static const QHash<QString, PowerObjectTypesConstants> kinds{
      {QStringLiteral("@line10"), potLine10},          {QStringLiteral("@support"), potSupport},
      {QStringLiteral("@span"), potAirSpan},           {QStringLiteral("@cable"), potCableSegment},
      {QStringLiteral("@wire"), potAirLinePiece},      {QStringLiteral("@transformer"), potTransformer2W},
      {QStringLiteral("@vacuum"), potVacuumSwitch}};
  const auto kind = kinds.constFind(Value);
  return kind == kinds.constEnd() ? Value : QString::number(ObjectKindNumber(*kind));
}

}  // namespace

void MendDemoRatingUnits(TADOConnection* Connection) {
  // Each typical entry with the figure the earlier version wrote (kVA, a
  // thousand times the MVA it means) and the one it means.
  QStringList figures;
  for (const TTypicalEntries& t : kTypical) {
    if (QString::fromUtf8(t.Table).compare(QStringLiteral("Справочник_двухобм_тр"), Qt::CaseInsensitive) != 0) continue;
    for (const char* entry : t.Entries) {
      QString name;
      double snom = 0;
      for (const QString& part : QString::fromUtf8(entry).split(u'|')) {
        if (part.startsWith(QStringLiteral("Описание="))) name = part.section(u'=', 1);
        if (part.startsWith(QStringLiteral("Snom="))) snom = part.section(u'=', 1).toDouble();
      }
      if (!name.isEmpty() && snom > 0)
        figures << QStringLiteral("(%1, CAST(%2 AS double precision), CAST(%3 AS double precision))")
                       .arg(Quoted(name), QString::number(snom * 1000, 'g', 12), QString::number(snom, 'g', 12));
    }
  }
  if (figures.isEmpty()) return;
  // One statement: an entry still holding the earlier figure is mended, and
  // with it the demo's transformers that hold that same figure. Once mended
  // the entry no longer matches, so a rating set later (by a user, in MVA,
  // whatever its size) is never divided; nor is any figure the earlier
  // version did not write.
  Connection->Execute(
      QStringLiteral("WITH f(name, old, new) AS (VALUES %1),\r"
                     "d AS (UPDATE Справочник_двухобм_тр s SET Snom = f.new FROM f WHERE s.Описание = f.name AND "
                     "s.Snom = f.old RETURNING f.old, f.new)\r"
                     "UPDATE Трансформатор t SET Snom = d.new FROM d, Объект o WHERE o.Код_объекта = "
                     "t.Код_трансформатора AND o.GUID LIKE '{D3E40000-%' AND t.Snom = d.old")
          .arg(figures.join(u',')));
}

void MendDemoCableParameters(TADOConnection* Connection) {
  // The demo's cable entries as an earlier version wrote them: no R0, X0
  // nor Imax. Only an entry of the demo's name holding none of the three is
  // given them; an entry a user gave any value keeps its own.
  QStringList rows;
  for (const TTypicalEntries& t : kTypical) {
    if (QString::fromUtf8(t.Table).compare(QStringLiteral("Справочник_кабелей"), Qt::CaseInsensitive) != 0) continue;
    for (const char* entry : t.Entries) {
      if (entry[0] == '+') continue;
      QHash<QString, QString> values;
      for (const QString& part : QString::fromUtf8(entry).split(u'|')) values.insert(part.section(u'=', 0, 0), part.section(u'=', 1));
      rows << QStringList{Quoted(values.value(QStringLiteral("Описание"))), Quoted(values.value(QStringLiteral("R0"))),
                          Quoted(values.value(QStringLiteral("X0"))), Quoted(values.value(QStringLiteral("Imax"))),
                          Quoted(values.value(QStringLiteral("Материал"))), Quoted(values.value(QStringLiteral("Сечение"))),
                          Quoted(values.value(QStringLiteral("Количество_жил")))}
                  .join(u',')
                  .prepend(u'(')
                  .append(u')');
    }
  }
  if (rows.isEmpty()) return;
  for (const TTypicalEntries& t : kTypical)
    if (QString::fromUtf8(t.Table).compare(QStringLiteral("Справочник_кабелей"), Qt::CaseInsensitive) == 0)
      for (const char* entry : t.Entries)
        if (entry[0] == '+') Connection->Execute(QString::fromUtf8(entry + 1));
  Connection->Execute(
      QStringLiteral("UPDATE Справочник_кабелей s SET R0 = CAST(v.r0 AS double precision), X0 = CAST(v.x0 AS double "
                     "precision), Imax = CAST(v.imax AS double precision), Материал = COALESCE(s.Материал, v.m), "
                     "Сечение = COALESCE(s.Сечение, CAST(v.q AS double precision)), Количество_жил = "
                     "COALESCE(s.Количество_жил, CAST(v.n AS integer)) FROM (VALUES %1) AS v(d, r0, x0, imax, m, q, n) "
                     "WHERE s.Описание = v.d AND s.R0 IS NULL AND s.X0 IS NULL AND s.Imax IS NULL")
          .arg(rows.join(u',')));
}

QStringList DemoDictionaryTables() {
  QStringList tables;
  for (const TTypicalEntries& t : kTypical) tables << QString::fromUtf8(t.Table).toLower();
  return tables;
}

bool AddDemoDictionaryEntries(TADOConnection* Connection, const TCardDictionaryNeed& Need, bool OnlyIntoEmpty) {
  bool added = false;
  for (const TTypicalEntries& t : kTypical) {
    const QString table = QString::fromUtf8(t.Table);
    if (table.compare(Need.Table, Qt::CaseInsensitive) != 0) continue;
    // Which tables may take entries is decided before the first goes in.
    QSet<QString> filled;
    if (OnlyIntoEmpty) {
      if (!TableEmpty(Connection, table)) return false;
      for (const char* entry : t.Entries)
        if (const QString e = QString::fromUtf8(entry); e.startsWith(QLatin1String("INSERT ")))
          if (!TableEmpty(Connection, InsertTarget(e))) filled.insert(InsertTarget(e).toLower());
    }
    const QSet<QString> columns = Columns(Connection, table);
    for (const char* entry : t.Entries) {
      if (QString::fromUtf8(entry).startsWith(QLatin1String("+INSERT "))) {
        Connection->Execute(QString::fromUtf8(entry + 1));
        continue;
      }
      if (QString::fromUtf8(entry).startsWith(QLatin1String("INSERT "))) {
        if (filled.contains(InsertTarget(QString::fromUtf8(entry)).toLower())) continue;
        Connection->Execute(QString::fromUtf8(entry));
        added = true;
        continue;
      }
      QStringList names, values;
      for (const QString& pair : QString::fromUtf8(entry).split(u'|')) {
        const QString name = pair.section(u'=', 0, 0), value = pair.section(u'=', 1);
        if (!columns.contains(name.toLower())) continue;
        names << name;
        values << Quoted(EntryValue(value));
      }
      if (names.isEmpty()) continue;
      TADOQuery q;
      q.SetConnection(Connection);
      q.SetSQL(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3").arg(table, names[0], values[0]));
      q.Open();
      if (q.Fields(0).AsInteger() > 0) continue;
      Connection->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), values.join(u',')));
      added = true;
    }
  }
  return added;
}

}  // namespace tavex
