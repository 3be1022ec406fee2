#pragma once
// TConsumerFrm: the card of an electricity consumer (type code 1001): name,
// remarks, nominal voltage and point of connection, its load as power drawn
// or as phase currents (with an optional minimal load), the static voltage
// characteristic, the daily graph, and the consuming objects linked to it
// (stored at once when added or removed).

#include <memory>

#include "ui/cards/base/table_card.h"

class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tavex {

class IPowerConsumer;
class TItemListPage;
class TStaticFactorForm;

class TConsumerFrm : public TTableCard {
 public:
  explicit TConsumerFrm(QWidget* Owner);
  ~TConsumerFrm() override;

  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  bool PostFrame() override;

  QStackedWidget* Notebook() const { return FNotebook; }
  QPlainTextEdit* RemarksMemo() const { return FRemarks; }
  QRadioButton* UseQnomButton() const { return FUseQnom; }
  QRadioButton* UseTGnomButton() const { return FUseTGnom; }
  QRadioButton* UseQminButton() const { return FUseQmin; }
  QRadioButton* UseTGminButton() const { return FUseTGmin; }
  QPushButton* StaticDiagramButton() const { return FDiagram; }
  QPushButton* DailyGraphButton() const { return FDailyGraph; }
  TItemListPage* ConsumingObjectsPage() const { return FObjects; }
  TStaticFactorForm* StaticFactorForm() const { return FStaticForm.get(); }

  // The point of connection chosen among the network objects that may
  // supply a consumer.
  void PowerSourceEditButtonClick();
  void StaticDiagramButtonClick();

 protected:
  void AfterLoad() override;

 private:
  IPowerConsumer* Cons() const;
  double Value(const char* Name) const;
  void SetValue(const char* Name, double Value);
  void ShowPowerSource(int32_t Id);
  // The edits of the maximal or the minimal load and their radio buttons.
  struct TLoadFields {
    const char* P;
    const char* Q;
    const char* Tg;
    QRadioButton* UseQ;
    QRadioButton* UseTg;
  };
  void UpdateLoad(const TLoadFields& Load, bool FromQ);
  void UpdateEnabling();
  void UpdateStaticWindow();
  int32_t LoadModelValue() const;

  QStackedWidget* FNotebook;
  QPlainTextEdit* FRemarks;
  QRadioButton* FUseQnom;
  QRadioButton* FUseTGnom;
  QRadioButton* FUseQmin;
  QRadioButton* FUseTGmin;
  QPushButton* FDiagram;
  QPushButton* FDailyGraph;
  TItemListPage* FObjects;
  TLoadFields FMaxLoad{}, FMinLoad{};
  std::unique_ptr<TStaticFactorForm> FStaticForm;
};

}  // namespace tavex
