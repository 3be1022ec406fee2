/*
 * Handles two parts of editing work type templates. The first turns investment programme rows into
 * one "$"-delimited string and splits such a string back into rows. The second fills a menu with
 * variables, fixed ones from a table and others from the work type's parameters, and inserts a
 * chosen one into an edit field. Menu actions hold only an index into Items, so menu and list have
 * to be built together and kept in step.
 */
#include "ui/dictionaries/pages/tc_templates.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>

#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

namespace {
// Doubling keeps a "$" of the text from being taken for a delimiter when the string is split.
QString EscapeDollars(QString Text) { return Text.replace(QLatin1Char('$'), QStringLiteral("$$")); }
}  // namespace

// A formula row with title "Cost" and template "a$b" becomes "Cost$~a$$b$". The rows follow one
// another with nothing between them.
QString InvestProgramTemplateText(const QList<TInvestTemplateRow>& Rows) {
  QString text;
  for (const TInvestTemplateRow& r : Rows)
    text += EscapeDollars(r.Title) + (r.Formula ? QStringLiteral("$~") : QStringLiteral("$")) + EscapeDollars(r.Template) +
            QLatin1Char('$');
  return text;
}

// The pieces between single "$"; "$$" is a "$" of the text.
QList<TInvestTemplateRow> ParseInvestProgramTemplate(const QString& Text) {
  QStringList pieces;
  QString piece;
  for (int i = 0; i < Text.size(); ++i) {
    if (Text[i] != QLatin1Char('$')) {
      piece += Text[i];
    } else if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('$')) {
      piece += QLatin1Char('$');
      // Skips the second "$" of the pair, so "a$$b$" yields the single piece "a$b".
      ++i;
    } else {
      pieces << piece;
      piece.clear();
    }
  }
  // Text after the last delimiter still counts, so "A$B" gives the same two pieces as "A$B$".
  if (!piece.isEmpty()) pieces << piece;
  QList<TInvestTemplateRow> rows;
  for (int k = 0; k < pieces.size(); ++k) {
    // Pieces alternate between title and template. Index 0 is a title, so a row exists by the time
    // a template piece is reached; a title left without a partner keeps an empty template.
    if (k % 2 == 0) {
      rows.append({pieces[k], QString(), false});
      continue;
    }
    QString t = pieces[k];
    // The "~" belongs to the delimiter "$~" and is taken off before the template is stored.
    if (t.startsWith(QLatin1Char('~'))) {
      t.remove(0, 1);
      rows.last().Formula = true;
    }
    rows.last().Template = t;
  }
  return rows;
}

}  // namespace tavex

namespace tavex {
namespace {

// One line of the fixed menu. Sub puts a variable into the group opened last; without it the
// variable goes directly into the menu.
struct TMenuFixed {
  const char* Caption;
  const char* Variable;  // null: a group (or a separator when the caption is empty)
  bool Sub;
};

// The order matters: a group line has to precede its Sub lines, so "Pmax" lands under "Параметры
// Заявки". A separator does not close the group.
const TMenuFixed kWorkTypeMenu[] = {
    {"Детали пункта ТУ", "Details", false},
    {"Описание работы", "WorkType.Description", false},
    {"Детальное описание работы", "WorkType.Details", false},
    {"Заявитель", "LegalEntity", false},
    {"", nullptr, false},
    {"Параметры Заявки", nullptr, false},
    {"Pmax", "TCApplication.Pmax", true},
    {"Qmax", "TCApplication.Qmax", true},
    {"Pmin", "TCApplication.Pmin", true},
    {"Unom", "TCApplication.Unom", true},
    {"Qmin", "TCApplication.Qmin", true},
    {"Параметры ТУ", nullptr, false},
    {"Номер ТУ", "Spec.SpecNumber", true},
    {"Дата готовности ТУ", "Spec.SigningDate", true},
    {"Дата окончания срока действия ТУ", "Spec.ExpDate", true},
    {"Срок осуществления технологического присоединения", "Spec.FulfilmentDate", true},
    {"Параметры договора", nullptr, false},
    {"Номер договора", "Contract.ContractNumber", true},
    {"Размер оплаты", "Contract.Cost", true},
    {"Состояние оплаты", "Contract.PayStateString", true},
    {"Оплачено итого", "Contract.PaySum", true},
    {"", nullptr, false},
    {"Параметры Объекта электроснабжения", nullptr, false},
    {"Категория надёжности", "ConsumingObject.Category", true},
    {"Тип объекта электроснабжения", "ConsumingObject.Type.Description", true},
    {"Адрес объекта электроснабжения", "ConsumingObject.Address", true},
    {"", nullptr, false},
};

void AddVariable(QMenu* Parent, QStringList& Items, const QString& Caption, const QString& Variable) {
  const QString braced = QLatin1Char('{') + Variable + QLatin1Char('}');
  QAction* a = Parent->addAction(Caption + QLatin1Char(' ') + braced);
  // The size before the append is the index the new entry is about to get.
  a->setData(int(Items.size()));
  Items << braced;
}

}  // namespace

// Clears both the menu and Items first, so indexes held by actions of an earlier build are no
// longer valid.
void BuildTemplateMenu(QMenu* Menu, QStringList& Items, bool CostMenu, int32_t WorkTypeID, IPowerInfoSystem* Info) {
  Items.clear();
  Menu->clear();
  if (CostMenu) {
    AddVariable(Menu, Items, QStringLiteral("Категория по стоимости"), QStringLiteral("CostID"));
  } else {
    QMenu* group = nullptr;
    for (const TMenuFixed& f : kWorkTypeMenu) {
      const QString caption = QString::fromUtf8(f.Caption);
      if (f.Variable) AddVariable(f.Sub && group ? group : Menu, Items, caption, QString::fromUtf8(f.Variable));
      else if (caption.isEmpty()) Menu->addSeparator();
      else group = Menu->addMenu(caption);
    }
  }
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT ParamNum, ParamName, ParamClass, RefTypeID FROM TCWorkTypeParams WHERE WorkTypeID = :W "
                             "ORDER BY ParamNum"),
           {{QStringLiteral("W"), WorkTypeID}});
  for (q.First(); !q.Eof(); q.Next()) {
    const QString num = q.Fields(0).AsString(), name = q.Fields(1).AsString();
    const int cls = q.Fields(2).AsInteger();
    // Class 7 is the object class; RefTypeID then names the object type whose properties are
    // listed.
    if (cls == 7) {
      // The properties of the object type are those of a new object of it.
      ComPtr<IPowerObject> object = Info ? Info->AddObject(q.Fields(3).AsInteger()) : ComPtr<IPowerObject>();
      // Without Info or an object the properties are unknown, and the parameter is left out of the
      // menu.
      if (!object) continue;
      QMenu* group = Menu->addMenu(name);
      for (int32_t i = 0; i < object->PropertyCount(); ++i) {
        const QString property = object->PropertyNames(i);
        // The caption uses the parameter's name but the variable its number: parameter 4 "Line"
        // with property "Length" shows "Line.Length {4.Length}". Renaming a parameter therefore
        // leaves existing templates valid.
        AddVariable(group, Items, name + QLatin1Char('.') + property, num + QLatin1Char('.') + property);
      }
    } else if (!CostMenu || cls == 2 || cls == 3) {
      // Classes 2 and 3 are the integer and real ones.
      AddVariable(Menu, Items, name, num);
    }
  }
}

// For a widget of another class nothing happens.
void InsertTemplateVariable(QWidget* Edit, const QString& Variable) {
  if (auto* line = qobject_cast<QLineEdit*>(Edit)) {
    line->insert(Variable);
    line->setFocus();
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(Edit)) {
    text->insertPlainText(Variable);
    text->setFocus();
  }
}

}  // namespace tavex
