/*
 * Reads an SQL script from disk, turns its @N marks into numbers, empties the tables and runs the
 * script one statement at a time on the given connection. The text is complete before the first
 * DELETE, so a script that cannot be opened leaves the tables untouched. Marks and tests must get
 * their ids from the same function with the same flag, or a test looks up the wrong object.
 */
#include "testing/report_network.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace tavex::testing {

// Reversal keeps ids distinct but flips their order: 3 and 7 become 997 and 993. N must stay
// within 1 to 999 for the result to be positive.
int ReportNetworkID(int N, bool ReversedIds) { return ReversedIds ? 1000 - N : N; }

void LoadReportNetwork(QSqlDatabase Db, bool ReversedIds) {
  QFile file(QStringLiteral(TAVEX_REPORT_NETWORK_SQL));
  // A failed ASSERT leaves only this function; the caller runs on unless it checks
  // HasFatalFailure().
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << TAVEX_REPORT_NETWORK_SQL;
  // Comment lines out first: the statements are then split at ";".
  QString script;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
    if (!line.trimmed().startsWith(QStringLiteral("--"))) script += line + u'\n';
  static const QRegularExpression id(QStringLiteral("@(\\d+)"));
  QString text;
  qsizetype at = 0;
  // The digits are matched greedily, so reversed "(@12, @3)" becomes "(988, 997)".
  for (auto m = id.globalMatch(script); m.hasNext();) {
    const auto match = m.next();
    text += script.mid(at, match.capturedStart() - at) +
            QString::number(ReportNetworkID(match.captured(1).toInt(), ReversedIds));
    at = match.capturedEnd();
  }
  // Without any mark, at is still 0 and this copies the whole script.
  text += script.mid(at);
  QSqlQuery q(Db);
  // The rows that refer first, then the objects (their kinds' rows go with
  // them), then the dictionaries they referred to.
  for (const char* table :
       {"PowerObjectOwners", "PowerObjectUsers", "Значения_измерений", "Измерение", "Неисправность",
        "Архив_коммутаций", "Изолятор", "Трос", "Отрезок_ВЛЭП", "Пролет", "Опора", "Линия", "Отрезок_кабеля", "Работа",
        "Реактор_заземляющий_дугогосящий", "Двухобмоточный_трансформатор", "Трансформатор", "Разъединитель",
        "Масляный_выключатель", "Вакуумный_выключатель", "Элегазовый_выключатель", "Выключатель", "Коммутатор",
        "Оборудование", "Ячейка", "Секция", "РУ", "Подстанция", "Сеть", "Архив_изменений", "Объект",
        "Справочник_опорных_изоляторов", "Справочник_проходных_изоляторов", "Справочник_подвесных_изоляторов",
        "Справочник_марок_тросов", "Справочник_проводов", "Справочник_видов_опор", "Справочник_крепления_проводов",
        "Справочник_кабелей", "Справочник_видов_работ", "Справочник_заземляющих_дугогосящих_реакторов",
        "Справочник_двухобм_тр", "Справочник_разъединителей", "Справочник_масляных_выключателей",
        "Справочник_вакуумных_выключателей", "Справочник_элегазовых_выключателей"})
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)))) << q.lastError().text().toStdString();
  // One statement at a time: the script has no semicolons inside texts.
  for (const QString& sql : text.split(u';')) {
    // The blank piece after the last semicolon would fail in exec.
    if (sql.trimmed().isEmpty()) continue;
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
  }
}

}  // namespace tavex::testing
