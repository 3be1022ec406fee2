/*
 * Converts between the two stored cycle texts of a service group and the single row of cells shown
 * for editing, and saves the group. CycleGridCells builds the row, and the two Stored functions
 * cut it back into texts for PostDefenceServiceGroup.
 */
#include "ui/dictionaries/pages/defence_service_groups.h"

#include <algorithm>

#include "db/statements/obj_modify_query.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

namespace {
const QString kNullCell = QStringLiteral("NULL");

// Both ends are included. value() gives an empty string past the end of the list, so a short row
// is filled up with "NULL": cells 1 to 3 holding "К", "" and "В" give "К,NULL,В".
QString StoredRange(const QStringList& Cells, int From, int To) {
  QStringList parts;
  for (int i = From; i <= To; ++i) {
    const QString cell = Cells.value(i);
    parts << (cell.isEmpty() ? kNullCell : cell);
  }
  return parts.join(QLatin1Char(','));
}
}  // namespace

QStringList CycleGridCells(int N, const QString& FirstCycle, const QString& CommonCycle) {
  N = std::max(1, N);
  QStringList cells(2 * N + 1);
  // Surplus pieces are cut at Last and missing ones leave blank cells. For N = 3 the cycles land
  // in cells 1 to 3 and 4 to 6.
  auto put = [&cells](const QString& Stored, int First, int Last) {
    const QStringList pieces = Stored.split(QLatin1Char(','));
    for (int i = 0; i < pieces.size() && First + i <= Last; ++i)
      cells[First + i] = pieces[i] == kNullCell ? QString() : pieces[i];
  };
  if (!FirstCycle.isEmpty()) put(FirstCycle, 1, N);
  if (!CommonCycle.isEmpty()) put(CommonCycle, N + 1, 2 * N);
  // The fixed marks are written last, so they replace whatever the stored texts held at 0, N and
  // 2N.
  cells[0] = QStringLiteral("Н");
  cells[N] = QStringLiteral("В");
  cells[2 * N] = QStringLiteral("В");
  return cells;
}

QString StoredFirstCycle(const QStringList& Cells, int N) { return StoredRange(Cells, 1, N); }
QString StoredCommonCycle(const QStringList& Cells, int N) { return StoredRange(Cells, N + 1, 2 * N); }

bool PostDefenceServiceGroup(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, int N,
                             const QString& Description, const QStringList& Cells) {
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить новую группу ТО УРЗА!"),
                    QStringLiteral("Не удалось сохранить изменения группе ТО УРЗА!")};
  return SaveSpecialRecord(
      Dict, save,
      [&](TObjModifyQuery& Query) {
        Query.AddIntAttribute(QStringLiteral("Длина_цикла"), N);
        Query.AddStrAttribute(QStringLiteral("Описание"), Description);
        Query.AddStrAttribute(QStringLiteral("Первый_цикл"), StoredFirstCycle(Cells, N));
        Query.AddStrAttribute(QStringLiteral("Обычный_цикл"), StoredCommonCycle(Cells, N));
      },
      nullptr);
}

}  // namespace tavex
