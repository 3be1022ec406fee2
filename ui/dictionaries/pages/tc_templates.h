#pragma once
// The stored form of a TC work type's investment-programme template: per
// row its title, "$~" for a formula or "$" otherwise, its template and "$".
// A "$" inside a title or template is written "$$" and read back as "$";
// texts without "$$" read as before.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tavex {

struct TInvestTemplateRow {
  QString Title;
  QString Template;
  bool Formula = false;
  bool operator==(const TInvestTemplateRow&) const = default;
};

QString InvestProgramTemplateText(const QList<TInvestTemplateRow>& Rows);
QList<TInvestTemplateRow> ParseInvestProgramTemplate(const QString& Text);

}  // namespace tavex

class QMenu;
class QWidget;

namespace tavex {

class IPowerInfoSystem;

// The variable menus of a TC work type's templates: fixed variables, then
// one per parameter of the work type ("ParamNum"; an object parameter gives
// a group with "ParamNum.<property>" per generic property of a new object
// of its type, made through Info). The cost menu offers only the numeric
// parameters. Items holds the variables in braces; an action's data is its
// index there.
void BuildTemplateMenu(QMenu* Menu, QStringList& Items, bool CostMenu, int32_t WorkTypeID, IPowerInfoSystem* Info);

// Replaces the selection of Edit (a line edit or plain text edit) with the
// variable and puts the caret behind it.
void InsertTemplateVariable(QWidget* Edit, const QString& Variable);

}  // namespace tavex
