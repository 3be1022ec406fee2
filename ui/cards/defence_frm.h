#pragma once
// TDefenceForm: the card of a relay protection and automation device (type
// code 89): its name, the kind of protected object and the object chosen
// for it, subtype and type, maintenance group, voltage class, stage, the
// main relay with its count, and the device's state flags.

#include <QList>

#include "ui/cards/base/table_card.h"

namespace tavex {

class IPowerDefence;
class TItemListPage;

class TDefenceForm : public TTableCard {
 public:
  explicit TDefenceForm(QWidget* Owner);
  // The kind shown is stored also when only its object decided it.
  bool PostFrame() override;

  // The transformers that feed the device, written on save.
  TItemListPage* VoltageTransPage() const { return FVoltagePage; }
  TItemListPage* CurrentTransPage() const { return FCurrentPage; }

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;

 private:
  IPowerDefence* Defence() const;
  void ObjectKindChanged();
  void ChooseProtectedObject();
  void SubTypeChanged();
  void TypeChanged();
  void MainRelayChanged();
  void FillTypes(int Subtype);
  TItemListPage* AddTransList(const QString& Column, int32_t Group, const QString& Title, QList<int32_t>& Ids);
  QList<int32_t> FVoltageIds, FCurrentIds;
  TItemListPage* FVoltagePage = nullptr;
  TItemListPage* FCurrentPage = nullptr;
};

}  // namespace tavex
