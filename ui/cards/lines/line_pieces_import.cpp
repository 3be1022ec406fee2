/*
 * Replaces a line's stored pieces with those described by its map figure. ImportLinePieces finds
 * the figure, by link or by letting the user point at it, has ParseLinePieces read its text, and
 * looks each mark up in a catalogue through FirstKey, using search text cut from the mark. Asking,
 * finding the figure and parsing all come before the transaction level, so a refusal, a cancel or
 * a bad number leaves the stored pieces as they were. A mark the catalogue lacks does not stop the
 * run; it is collected and shown after the commit.
 */
#include "ui/cards/lines/line_pieces_import.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <optional>

#include "core/log/log.h"
#include "core/text/versions.h"
#include "db/dialect/dialect.h"
#include "db/module/identifiers.h"
#include "db/transactions/transaction_level.h"
#include "db/types/voltage_classes.h"
#include "objects/rows/rows.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/map/feature_links.h"
#include "plugin/map/map_tools.h"

namespace tavex {

namespace {

// The next value up to its ";"; without one the value is empty and the rest
// is dropped.
QString NextValue(QString& Rest) {
  const qsizetype end = Rest.indexOf(QLatin1Char(';'));
  if (end < 0) {
    // Clearing the rest makes every later call return empty too, so a text cut short shows up as
    // missing numbers: "a;M1;0.5" gives "a", "M1" and then only empty values.
    Rest.clear();
    return QString();
  }
  const QString value = Rest.left(end);
  Rest.remove(0, end + 1);
  return value;
}

// Returns the first capture of Pattern, or an empty string without a match. The Unicode option
// lets \w match Cyrillic letters; without it the prefix of a mark such as "ААБл-10-240" would be
// empty.
QString Replaced(const QString& Mark, const QString& Pattern) {
  const QRegularExpressionMatch m = QRegularExpression(Pattern, QRegularExpression::CaseInsensitiveOption |
                                                                    QRegularExpression::UseUnicodePropertiesOption)
                                        .match(Mark);
  return m.hasMatch() ? m.captured(1) : QString();
}

// Gives the key in the first row, or with Last the last non-zero key in the order the rows arrive.
// No rows give 0, which the callers take as not found.
int32_t FirstKey(const QString& Sql, const QList<TSQLParameter>& Parameters, bool Last = false) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, Sql, Parameters);
  int32_t key = 0;
  for (; !q.Eof(); q.Next()) {
    const int32_t value = q.Fields(0).AsInteger();
    if (!Last) return value;
    if (value != 0) key = value;
  }
  return key;
}

}  // namespace

// The text is stored by column, all marks, then all lengths and so on, and every step moves the
// same cursor, so the steps must keep this order and consume exactly Count values per column. On
// false, Pieces is already resized and partly filled and must not be used.
bool ParseLinePieces(int32_t Count, const QString& Parameters, QList<TInsRec>& Pieces, QString& Error) {
  Pieces.clear();
  if (Count < 1) return true;
  QString rest = Parameters;
  bool ok = true;
  auto fail = [&](const QString& Text) {
    // Only the first bad value is kept, so ok has to be tested before it is cleared.
    if (ok) Error = Text;
    ok = false;
  };
  auto skip = [&](int32_t N) {
    for (int32_t i = 0; i < N; ++i) NextValue(rest);
  };
  // An empty value (the text ran out) is no number either.
  auto numbers = [&](auto Set) {
    for (int32_t i = 0; i < Count; ++i) {
      const QString text = NextValue(rest).trimmed();
      if (text.isEmpty()) {
        fail(text);
        continue;
      }
      try {
        Set(Pieces[i], StrToFloatDotOrComma(text));
      } catch (const std::exception&) {
        fail(text);
      }
    }
  };
  Pieces.resize(Count);
  skip(Count);
  for (int32_t i = 0; i < Count; ++i) Pieces[i].Mark = NextValue(rest);
  // Kilometres become metres: "0.5" gives 500 and "1,25" gives 1250.
  numbers([](TInsRec& r, double v) { r.Length = v * 1000; });
  numbers([](TInsRec& r, double v) { r.Imax = v; });
  skip(5 * Count);
  for (int32_t i = 0; i < Count; ++i) {
    const QString text = NextValue(rest).trimmed();
    bool number = false;
    // toInt yields 0 for text that is no number, and 0 is also the cable type, so only the flag
    // tells the two apart.
    Pieces[i].FType = text.toInt(&number);
    if (!number) fail(text);
  }
  numbers([](TInsRec& r, double v) { r.ImaxW = v; });
  return ok;
}

// Takes the word characters up to the first other one: "AAB-3x95" gives "AAB".
QString CablePrefix(const QString& Mark) { return Replaced(Mark, QStringLiteral("^(\\w*).*")); }

QString CableSection(const QString& Mark) {
  static const QRegularExpression cross(QStringLiteral("[xXхХ]"));
  // The leading .* is greedy, so the last fitting place wins: "AASHv-10-3х120" gives 120 after the
  // cross, "ААБл-10-240" gives 240 after the last hyphen. The cross may be a Latin or a Cyrillic
  // letter.
  return Mark.contains(cross) ? Replaced(Mark, QStringLiteral(".*[xXхХ](\\d+).*"))
                              : Replaced(Mark, QStringLiteral(".*-\\D*(\\d+).*"));
}

// Keeps everything through the first number after the letters: "AC-50/8" gives "AC-50", so the
// search ignores what follows.
QString WirePrefix(const QString& Mark) { return Replaced(Mark, QStringLiteral("^(\\w*[^\\d]*\\d*).*")); }

// The user points at the line on the map: the window in front is clear
// glass meanwhile, the status bar asks for the line; the nearest figure of
// the line's type. The prompt goes and the window returns also after a
// cancel or a failure.
static ComPtr<host::IFeature> PickLineFeature(IPowerInfoSystem* Info, IPowerObject* Line) {
  ComPtr<host::IMapEditor> editor = CurrentMapEditor;
  ComPtr<host::IMapContainer> container = editor ? editor->MapContainer() : nullptr;
  if (!container) return {};
  struct TRestore {
    ComPtr<host::IMapContainer> Container;
    QPointer<QWidget> Window;
    ~TRestore() {
      // A destructor is noexcept by default, so an exception leaving it would end the program.
      // Catching it here also lets the window get its opacity back below.
      try {
        Container->StatusMessageClear();
        Container->Redraw();
      } catch (const Exception& e) {
        LogMessage(QStringLiteral("ImportLinePieces: ") + e.Message());
      }
      if (Window) Window->setWindowOpacity(1);
    }
  } restore{container, QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                           : QApplication::activeWindow()};
  // The window stays shown, only transparent: hiding a dialog that runs exec() would end its loop.
  // The restore object already exists, so every exit from here on undoes this.
  if (restore.Window) restore.Window->setWindowOpacity(0);
  container->StatusMessage(QStringLiteral("Выберите линию"));
  ComPtr<host::IModelPoint> point = container->PickPoint();
  if (!point) return {};
  return NearestFeatureOfType(Info, editor.get(), Line->ObjectTypeID(), point.get());
}

void ImportLinePieces(IPowerObject* Line) {
  ComPtr<IPowerInfoSystem> info = Line ? Line->InfoSystem() : ComPtr<IPowerInfoSystem>();
  if (!info || !CurrentMapEditor) return;
  // No hourglass over the map while the user picks the line.
  std::optional<ui::THourglass> wait;
  wait.emplace();
  Line->RefreshChildren();
  const bool hasPieces = Line->ChildrenCount(potCableSegment) > 0 || Line->ChildrenCount(potAirLinePiece) > 0;
  if (hasPieces &&
      ui::MessageDlg(
          QStringLiteral("В базе данных у линии уже есть кабельные и воздушные отрезки. Удалить эти данные?"),
          ui::mtWarning, ui::mbYesNo) != ui::mrYes)
    return;

  ComPtr<host::IFeature> feature;
  GetObjectFeature(info.get(), Line, feature);
  if (!feature) {
    wait.reset();
    feature = PickLineFeature(info.get(), Line);
    if (!feature) return;
    wait.emplace();
  }
  auto attribute = [&](const char* Name) {
    ComPtr<host::IField> field = feature->FieldByName(QString::fromLatin1(Name));
    return field ? field->Value() : TVariant();
  };
  const TVariant count = attribute("InsCount");
  const TVariant kv = attribute("U");
  const int32_t unom = kv.IsEmpty() || kv.IsNull() ? 0 : KVToVoltageClass(kv.ToInteger());
  QList<TInsRec> pieces;
  QString bad;
  // A missing or empty count reads as 0, which gives no pieces and leaves the function before
  // anything is deleted, even after a Yes.
  const int32_t n = count.IsEmpty() || count.IsNull() ? 0 : count.ToInteger();
  // Every piece is read and checked before anything is deleted.
  if (!ParseLinePieces(n, attribute("InsParameters").ToString(), pieces, bad)) {
    ui::MessageDlg(
        QStringLiteral("Значение \"%1\" параметров отрезков не является числом. Импорт не выполнен. ").arg(bad),
        ui::mtError, ui::mbOKOnly);
    return;
  }
  if (pieces.isEmpty()) return;

  const auto dialect = SQLDialect();
  const TSQLDialect d = dialect ? *dialect : DialectFor(kPostgreSQL);
  QStringList missing;
  auto miss = [&](const QString& Text) {
    if (!missing.contains(Text)) missing << Text;
  };
  TTransactionLevel level(ObjectsTransactions());
  if (hasPieces) {
    for (PowerObjectTypesConstants type : {potCableSegment, potAirLinePiece})
      for (int32_t i = Line->ChildrenCount(type) - 1; i >= 0; --i)
        info->DeleteObject(Line->ChildrenIDs(type, i), true);
    Line->RefreshChildren();
  }
  // Advances only for a stored piece, cable or wire, so skipped ones leave no gap in the names.
  int counter = 1;
  for (const TInsRec& piece : pieces) {
    if (piece.FType == 0) {
      QString description = QStringLiteral("марки кабеля \"%1\"").arg(piece.Mark);
      const QString prefix = CablePrefix(piece.Mark);
      if (prefix.isEmpty()) {
        miss(description);
        continue;
      }
      const QString section = CableSection(piece.Mark);
      if (section.isEmpty()) {
        miss(QStringLiteral("сечение для марки кабеля ") + description);
        continue;
      }
      description += QStringLiteral(" с сечением %1 мм2").arg(section) +
                     QStringLiteral(", на напряжение %1 кВт").arg(VoltageClassToKV(unom));
      // The mark is outside input: it goes as a parameter, never into the text.
      const int32_t cable = FirstKey(QStringLiteral("SELECT Код_типа_кабеля FROM ") +
                                         RewriteObjectTableIdents(QStringLiteral("Справочник_кабелей")) +
                                         QStringLiteral(" WHERE Описание ") + d.SQLLikeNoCase +
                                         QStringLiteral(" :Pattern AND Сечение = :Section AND "
                                                        "Код_класса_напряжения = :Unom"),
                                     {{QStringLiteral("Pattern"), prefix + QStringLiteral("-%")},
                                      {QStringLiteral("Section"), section.toInt()},
                                      {QStringLiteral("Unom"), unom}});
      if (cable <= 0) {
        miss(description);
        continue;
      }
      ComPtr<IPowerObject> child = Line->AddChild(potCableSegment);
      auto* segment = dynamic_cast<IPowerCableSegment*>(child.get());
      child->SetName(QStringLiteral("Отрезок %1").arg(counter));
      segment->SetCableTypeID(cable);
      segment->SetLength(piece.Length);
      segment->SetImax(piece.Imax);
      segment->SetImaxW(piece.ImaxW);
      child->Post();
      ++counter;
    } else if (piece.FType == 1) {
      const QString description = QStringLiteral("марки провода \"%1\" ").arg(piece.Mark);
      const QString prefix = WirePrefix(piece.Mark);
      // An empty prefix would turn the pattern into "%", which matches any description.
      if (prefix.isEmpty()) {
        miss(description);
        continue;
      }
      const int32_t wire =
          FirstKey(QStringLiteral("SELECT Код_типа_провода FROM ") +
                       RewriteObjectTableIdents(QStringLiteral("Справочник_проводов")) +
                       QStringLiteral(" WHERE Описание ") + d.SQLLikeNoCase + QStringLiteral(" :Pattern"),
                   {{QStringLiteral("Pattern"), prefix + QStringLiteral("%")}});
      if (wire <= 0) {
        miss(description);
        continue;
      }
      // Rows for the line's voltage class and rows without a class both qualify, and the last one
      // is taken: with 1 (no class), 2 (class 8) and 3 (class 6) arriving in that order, class 8
      // gives 2.
      const int32_t parameter = FirstKey(
          QStringLiteral("SELECT Код_параметра_провода\rFROM ") +
              RewriteObjectTableIdents(QStringLiteral("Спр_парам_проводов")) +
              QStringLiteral("\rWHERE Код_типа_провода = :Wire\rAND (Код_Unom_исп is NULL OR Код_Unom_исп = :Unom)"),
          {{QStringLiteral("Wire"), wire}, {QStringLiteral("Unom"), unom}}, true);
      if (parameter == 0) {
        miss(QStringLiteral("параметров для ") + description);
        continue;
      }
      // The child is added only after both lookups succeed, so a missing parameter leaves no
      // half-filled piece.
      ComPtr<IPowerObject> child = Line->AddChild(potAirLinePiece);
      auto* air = dynamic_cast<IPowerAirLinePiece*>(child.get());
      child->SetName(QStringLiteral("Отрезок %1").arg(counter));
      air->SetWireTypeID(wire);
      air->SetLength(piece.Length);
      air->SetWireParamID(parameter);
      child->Post();
      ++counter;
    }
  }
  // The commit comes before the message, so the level is not held open while the user reads it,
  // and the pieces that were found stay stored.
  level.Commit();
  if (!missing.isEmpty())
    ui::MessageDlg(QStringLiteral("В результате импорта параметров отрезков не было обнаружено: \r") +
                       missing.join(QLatin1Char('\r')),
                   ui::mtCustom, ui::mbOKOnly);
}

}  // namespace tavex
