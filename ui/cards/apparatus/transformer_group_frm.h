#pragma once
// The cards of a group of single-phase instrument transformers working as
// one three-phase set: TCurrentTransGroupFrm (type code 57: the connection
// scheme of each secondary winding, the members' models) and
// TVoltageTransGroupFrm (58: "УРЗА..."). Both list the members, one row per
// phase, read-only.

#include "db/types/type_library.h"
#include "ui/cards/base/table_card.h"

class QPushButton;
class QTreeWidget;

namespace tavex {

class TTransGroupCard : public TTableCard {
 public:
  QTreeWidget* PhaseList() const { return FPhaseList; }

 protected:
  TTransGroupCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face, std::span<const TCardRow> Rows,
                  PowerObjectTypesConstants MemberType);
  void AfterLoad() override;
  // The "Дата поверки" cell of a member.
  virtual QString CheckText(IPowerObject* Member) = 0;

 private:
  QTreeWidget* FPhaseList;
  PowerObjectTypesConstants FMemberType;
};

class TCurrentTransGroupFrm : public TTransGroupCard {
 public:
  explicit TCurrentTransGroupFrm(QWidget* Owner);

 protected:
  QString CheckText(IPowerObject* Member) override;
};

class TVoltageTransGroupFrm : public TTransGroupCard {
 public:
  explicit TVoltageTransGroupFrm(QWidget* Owner);
  void SaveButtonClick(QObject* Sender) override;
  QPushButton* DefencesButton() const { return FDefences; }

 protected:
  void AfterLoad() override;
  QString CheckText(IPowerObject* Member) override;

 private:
  QPushButton* FDefences;
};

// A date cell: the date (with the time when it is not midnight), empty for
// no date (before 1900).
QString GroupDateText(double Date);

}  // namespace tavex
