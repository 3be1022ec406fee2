#pragma once
// The stored form of a TC work type's investment-programme template: per
// row its title, "$~" for a formula or "$" otherwise, its template and "$".
// A "$" inside a title or template is written "$$" and read back as "$";
// texts without "$$" read as before.

#include <QList>
#include <QString>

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
