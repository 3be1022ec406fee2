#include "ui/cards/cells/busbar_pages.h"

#include <QAction>
#include <QTreeWidget>

#include "core/text/number_text.h"
#include "objects/typelib/interfaces.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/cells/bus_dialog.h"
#include "ui/cards/fittings/fittings_list_page.h"
#include "ui/cards/fittings/insulator_dialog.h"

namespace tavex {

namespace {

constexpr int32_t kBusImage = 533;

QString Number(double Value) {
  return QString::number(Value, 'g', 15).replace(QLatin1Char('.'), LocaleDecimalSeparator());
}

}  // namespace

QString BusDescription(IPowerBus* Bus) {
  const QString length = QStringLiteral(", ") + Number(Bus->Length()) + QStringLiteral(" м");
  const QString rigid = Bus->BusProfileString() + QLatin1Char(' ') + Bus->BusMaterialString() + QStringLiteral(", ") +
                        Number(Bus->Section()) + QStringLiteral("мм2") + length;
  switch (Bus->BusTypeID()) {
    case 1: return QStringLiteral("подвесная, ") + Bus->WireType().Description + length;
    case 2:
    case 3:
    case 4: return QStringLiteral("кабель, ") + Bus->CableType().Description + length;
    case 5: return QStringLiteral("шинопровод, ") + rigid;
    default: return Bus->BusTypeString() + QStringLiteral(", ") + rigid;
  }
}

QString InsulatorCountText(IPowerInsulator* Insulator) {
  return QString::number(Insulator->InsulatorStringCount()) + QLatin1Char('x') + QString::number(Insulator->DiskCount());
}

TBusesPage::TBusesPage(std::function<ComPtr<IPowerBuses>()> Buses, std::function<bool()> Stored, QWidget* Parent)
    : TItemListPage({QStringLiteral("Шина"), QStringLiteral("Тип")}, Parent) {
  setObjectName(QStringLiteral("BusesSheet"));
  List()->setObjectName(QStringLiteral("BusesView"));
  List()->setColumnWidth(0, 80);
  AddAction()->setToolTip(QStringLiteral("Добавить описание шины"));
  EditAction()->setToolTip(QStringLiteral("Редактировать описание"));
  DeleteAction()->setToolTip(QStringLiteral("Удалить выделенное описание"));
  CanAdd = Stored;
  OnFill = [this, Buses] {
    ComPtr<IPowerBuses> buses = Buses();
    if (!buses) return;
    buses->RefreshBuses();
    for (int32_t i = 0; i < buses->BusCount(); ++i)
      if (ComPtr<IPowerBus> b = buses->Buses(i)) AddRow({b->Name(), BusDescription(b.get())}, b->Id(), kBusImage);
  };
  OnAdd = [Buses] {
    ComPtr<IPowerBuses> buses = Buses();
    ComPtr<IPowerBus> bus = buses ? buses->AddBus() : ComPtr<IPowerBus>();
    return bus && EditBus(bus.get());
  };
  OnEdit = [this, Buses](QTreeWidgetItem* Row) {
    ComPtr<IPowerBuses> buses = Buses();
    ComPtr<IPowerBus> bus = buses ? buses->Buses(List()->indexOfTopLevelItem(Row)) : ComPtr<IPowerBus>();
    return bus && EditBus(bus.get());
  };
  OnDelete = [this, Buses](QTreeWidgetItem* Row) {
    ComPtr<IPowerBuses> buses = Buses();
    const int32_t index = List()->indexOfTopLevelItem(Row);
    return buses && RunReporting([&] { buses->DeleteBus(index); }, QStringLiteral("DeleteBus"));
  };
}

TInsulatorsPage::TInsulatorsPage(std::function<ComPtr<IPowerInsulationPack>()> Insulators, std::function<bool()> Stored,
                                 QWidget* Parent)
    : TItemListPage({QStringLiteral("Тип"), QStringLiteral("Количество")}, Parent) {
  setObjectName(QStringLiteral("InsulSheet"));
  List()->setObjectName(QStringLiteral("InsulView"));
  List()->setColumnWidth(0, 158);
  AddAction()->setToolTip(QStringLiteral("Добавить описание изоляторов"));
  EditAction()->setToolTip(QStringLiteral("Редактировать описание"));
  DeleteAction()->setToolTip(QStringLiteral("Удалить выделенное описание"));
  CanAdd = Stored;
  OnFill = [this, Insulators] {
    ComPtr<IPowerInsulationPack> pack = Insulators();
    if (!pack) return;
    pack->RefreshInsulators();
    for (int32_t i = 0; i < pack->InsulatorCount(); ++i)
      if (ComPtr<IPowerInsulator> ins = pack->Insulators(i))
        AddRow({ins->InsulatorTypeString(), InsulatorCountText(ins.get())}, ins->Id(), kInsulatorImage);
  };
  // The insulator of a row's id (its index in the set), -1 when none.
  auto indexOf = [Insulators](int32_t Id) {
    ComPtr<IPowerInsulationPack> pack = Insulators();
    for (int32_t i = 0; pack && i < pack->InsulatorCount(); ++i)
      if (ComPtr<IPowerInsulator> ins = pack->Insulators(i); ins && ins->Id() == Id) return i;
    return -1;
  };
  OnAdd = [Insulators] {
    ComPtr<IPowerInsulationPack> pack = Insulators();
    ComPtr<IPowerInsulator> ins = pack ? pack->AddInsulator() : ComPtr<IPowerInsulator>();
    return ins && EditInsulator(ins.get());
  };
  OnEdit = [Insulators, indexOf](QTreeWidgetItem* Row) {
    const int32_t index = indexOf(RowKey(Row));
    if (index < 0) return false;
    ComPtr<IPowerInsulator> ins = Insulators()->Insulators(index);
    return EditInsulator(ins.get());
  };
  OnDelete = [Insulators, indexOf](QTreeWidgetItem* Row) {
    const int32_t index = indexOf(RowKey(Row));
    ComPtr<IPowerInsulationPack> pack = Insulators();
    return index >= 0 && RunReporting([&] { pack->DeleteInsulator(index); }, QStringLiteral("DeleteInsulator"));
  };
}

}  // namespace tavex
