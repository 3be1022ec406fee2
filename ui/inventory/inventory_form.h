#pragma once
// The inventory window "Ведомость объектов и оборудования": one list of
// network objects a page, narrowed by the page's filter fields, in four
// roles: browser, object picker, query-result view and consumer view. A
// refresh turns the page's fields into one statement with bound values and
// fills the list row by row while the user can watch the count and stop it.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "platform/automation/unknown.h"
#include "ui/inventory/inventory_filters.h"

class QAction;
class QIcon;
class QObject;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class IAddress;
class IBaseAddress;
class TCalcConsumedElectricityForm;
class TComplexEdit;
class TDataSet;

// The pages, in their order; their captions are the keys refresh and the
// commands tell them apart by.
enum class TInventoryPage {
  Nets,
  Stations,
  Lines,
  Equipment,
  Telemetry,
  Defence,
  Consumers,
  ConsumingObjects,
  Meters,
  Query,
};
inline constexpr int kInventoryPageCount = 10;
QString InventoryPageCaption(TInventoryPage Page);

// The roles of a list item's data: the object id (the data word), the
// picture index, and the row's own object type.
inline constexpr int kItemIdRole = 0x0100;       // Qt::UserRole
inline constexpr int kItemImageRole = 0x0101;
inline constexpr int kItemTypeRole = 0x0102;

// The text comparison of the lists: only the Latin letters a to z fold to
// upper case, whatever the locale; the difference of the first differing
// characters, else of the lengths.
int InventoryCompareText(const QString& A, const QString& B);
// The picture of an index of the shared small images; none for -1.
QIcon InventoryImageIcon(int Index);
// Adds an item with the picture of an index, kept in the item's
// kItemImageRole as the lists keep theirs.
void AddPicturedItem(QComboBox* Combo, int Image, const QString& Text, const QVariant& Data = {});
// The drop-down list of a field as wide as its widest item and 30 pixels
// (and a scroll bar when it scrolls), never narrower than the field.
void FitDropDownWidth(QComboBox* Combo);
// A compound edit field of the window by its name.
TComplexEdit* FindComplexEdit(const QObject& Parent, const QString& Name);

class TInventoryForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInventoryForm(IPowerInfoSystem* PIS, QWidget* Parent = nullptr);
  ~TInventoryForm() override;

  IPowerInfoSystem* PIS() const { return FPIS; }
  QTabWidget* PageControl() const { return FPageControl; }
  QWidget* PageWidget(TInventoryPage Page) const { return FPages[int(Page)]; }
  QTreeWidget* View(TInventoryPage Page) const { return FViews[int(Page)]; }
  QTreeWidget* ActiveView() const { return FActiveView; }
  QLabel* CountLabel() const { return FCountLabel; }
  QPushButton* CloseButton() const { return FCloseButton; }
  QPushButton* UseEmptyButton() const { return FUseEmptyButton; }
  QPushButton* UseSelectedButton() const { return FUseSelectedButton; }
  QLineEdit* SearchTextEdit() const { return FSearchTextEdit; }
  QAction* Action(const QString& Name) const;

  // Shows a page (also hidden ones are made visible first).
  void ShowPage(TInventoryPage Page);
  void HidePage(TInventoryPage Page);
  TInventoryPage ActivePage() const;

  // The refresh of the page shown. Refused while one runs.
  void RefreshButtonClick();
  bool Refreshing() const { return FRefreshing; }
  // Writes ObjID as "Owner" and fills the selectors from that object (clears
  // them without one).
  void SetAsOwner(int32_t ObjID);
  // The search of "Найти:" over the active list.
  void Search(const QString& Text);

  // Selector fields keep their object in their Tag: 0 none, -1 top level.
  static int32_t SelectorTag(const TComplexEdit* Edit);
  void SetSelector(TComplexEdit* Edit, int32_t Tag);

  // Roles: the picker's accepted types (absent elsewhere) and the items of
  // the query-result and consumer views.
  void SetupPicker(const QList<int32_t>& ObjTypes);
  void FillQueryResult(TDataSet& Query, const QString& GUIDField);
  void FillConsumers(const QList<QPair<QString, int32_t>>& Entries);
  // The picker's answer: -1 cancelled, 0 empty or no row, else the row's id.
  int32_t PickerResult(int ModalResult) const;

  // The owner id list of a page's owners field ("1,5"), empty for none.
  QString OwnerIDs(TInventoryPage Page) const;
  void SetOwnerIDs(TInventoryPage Page, const QString& IDs, const QString& Names);

  // The equipment page: the codes of the chosen class (none chosen: all),
  // and the two change handlers of the class and type fields.
  QList<PowerObjectTypesConstants> GetEquipmentClassObjectTypes() const;
  void EquipmentTypeBoxChange();
  void EqSubtypeEditChange();

  // The attribute filters of the equipment page and the catalogue of the
  // chosen type they point into.
  const QList<TPropertyDescription>& Catalogue() const { return FCatalogue; }
  void SetCatalogue(const QList<TPropertyDescription>& Value);
  const QList<TFilterEntry>& Filters() const { return FFilters; }
  const QList<TPropertyDescription>& EqTables() const { return FEqTables; }
  void AddFilterEntry(const TFilterEntry& Entry);
  void RefreshFilterList();
  void EqFilterAddButtonClick();
  void EqFilterEditButtonClick();
  void EqFilterDeleteButtonClick();

  // The XML exchange buttons: import a file, export the selected object.
  void ImportXMLButtonClick();
  void Save2XMLButtonClick();
  // The list shown into a new spreadsheet workbook.
  void PrintBtnClick();

  // The commands on the selected rows. Edit opens the object's card and
  // rewrites the row when the card changed it.
  void EditButtonClick();
  void NetsListViewDblClick();
  void DeleteButtonClick();
  // True when the row is to go; Cancelled stops the command.
  bool DeleteObjectToTrash(int32_t ObjID, bool& YesToAll, bool& Cancelled);
  void ActionConvertExecute();
  // True when the object's type was changed.
  bool ChangeLineTypeOf(int32_t ObjID, PowerObjectTypesConstants NewType, bool& Cancelled, bool& YesToAll,
                        bool Recursive);
  bool ChangeSwitchTypeOf(int32_t ObjID, PowerObjectTypesConstants NewType, bool& Cancelled, bool& YesToAll,
                          int32_t SwitchTypeID);
  void FeatureFlashButtonClick();
  void FlashVariantsBtnClick();
  // Hides the window while the user scrolls and zooms the current map.
  void PanButtonClick();

  // The consuming-objects page: its three drop-down fields refilled on each
  // show, and the consumer installation of each listed row (the row's hidden
  // "ID ЭПУ" is its position here).
  void ConsumingObjectSheetShow();
  const QList<int32_t>& CalcConsumerEPUs() const { return FCalcConsumerEPUs; }
  // The consumption of each row's installation over a period, in the
  // consumed-electricity form opened for the list; and the feeding line's
  // length and cable models of each row.
  void ButtonCalcConsumerElectricityClick();
  void CalcConsumerElectricity();
  void btnCalcLineParamsClick();
  TCalcConsumedElectricityForm* CalcForm() const { return FCalcForm; }

  // The enabled state of the actions and of "Использовать выбранное
  // значение" after a click or a key.
  void UpdateActions();

 signals:
  // A row was added to the list being refreshed (Count rows now).
  void RowAdded(int Count);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The fields every page builder makes.
  struct TPageFields;
  void BuildPages();
  // The pages, each with its list and fields, in the order of the tabs.
  QWidget* AddPage(TInventoryPage Page, const char* Name);
  void BuildNetsAndStationsPages(const TPageFields& fields);
  void BuildLinesPage(const TPageFields& fields);
  void BuildEquipmentPage(const TPageFields& fields);
  void BuildTelemetryAndDefencePages(const TPageFields& fields);
  void BuildConsumerPages(const TPageFields& fields);
  void BuildMetersAndQueryPages(const TPageFields& fields);
  void BuildToolbar();
  QTreeWidget* MakeView(TInventoryPage Page, const QStringList& Columns, const QList<int>& Widths);
  // A chooser of an object of the kinds, or "<нет>".
  TComplexEdit* MakeSelector(QWidget* Page, const QString& Name, const QString& Hint,
                             const QList<PowerObjectTypesConstants>& Kinds, const QString& Caption);
  TComplexEdit* MakeOwnersEdit(QWidget* Page, TInventoryPage Owner, const QString& Name);
  void ChooseSelector(TComplexEdit* Edit);
  void PageShown(int Index);
  void ColumnClicked(QTreeWidget* View, int Column);
  void SortView(QTreeWidget* View);
  void CloseButtonClick();

  // The refresh of each page; the frame is RefreshButtonClick.
  void RefreshNets(int32_t TrashCan);
  void RefreshStations(int32_t TrashCan);
  void RefreshEquipment();
  void RefreshLines(int32_t TrashCan);
  void RefreshLinesTree(int32_t TrashCan);
  void LinesSecondPass();
  void RefreshMeters(int32_t TrashCan);
  void RefreshTelemetry();
  void RefreshDefence(int32_t TrashCan);
  void RefreshConsumers(int32_t TrashCan);
  void RefreshQuery(int32_t TrashCan);
  void RefreshConsumingObjects(int32_t TrashCan);
  // True when the loop is to stop: the count line says how many of Total
  // were shown (the list's top rows unless Shown is given).
  bool StopRequested(QTreeWidget* View, int Total, int Shown = -1);
  // The join and the condition of the lines page's address field.
  void LineAddressFilter(QString& Join, QString& Where) const;
  void StartCount(int Total, const QString& EmptyText);
  // The rows of the pages read through the object model.
  void EachRow(QTreeWidget* View, int Total, const QString& LogText, bool ProcessMessages,
               const std::function<void(int)>& Row);
  void StepProgress();
  QTreeWidgetItem* AddItem(QTreeWidget* View, const QString& Caption, int32_t Id, PowerObjectTypesConstants ObjectType,
                           int ImageIndex = -2);
  // A row of a pseudo type (the consuming objects'), which has no picture of its own.
  QTreeWidgetItem* AddItem(QTreeWidget* View, const QString& Caption, int32_t Id, TPseudoObjectType ObjectType,
                           int ImageIndex);
  QTreeWidgetItem* AddItemOfCode(QTreeWidget* View, const QString& Caption, int32_t Id, int32_t Code, int ImageIndex);
  // The object of the selected row; none for a row without one.
  ComPtr<IPowerObject> SelectedObject() const;
  // The page whose list View is.
  TInventoryPage PageOf(const QTreeWidget* View) const;
  // The selected rows of the active list in their order.
  QList<QTreeWidgetItem*> SelectedRows() const;
  // The cells of a row read again from its object after its card changed it.
  void RewriteRow(TInventoryPage Page, QTreeWidgetItem* Item, IPowerObject* Object);
  void SetRowType(QTreeWidgetItem* Item, PowerObjectTypesConstants ObjectType);

  IPowerInfoSystem* FPIS;
  QTabWidget* FPageControl = nullptr;
  QWidget* FPages[kInventoryPageCount] = {};
  QTreeWidget* FViews[kInventoryPageCount] = {};
  QTreeWidget* FActiveView = nullptr;
  QToolBar* FToolBar = nullptr;
  QLineEdit* FSearchTextEdit = nullptr;
  QLabel* FCountLabel = nullptr;
  QProgressBar* FProgressBar = nullptr;
  QPushButton* FCloseButton = nullptr;
  QPushButton* FUseEmptyButton = nullptr;
  QPushButton* FUseSelectedButton = nullptr;
  bool FIsClosing = false;
  bool FRefreshing = false;
  std::optional<QList<int32_t>> FObjTypes;
  QString FOwnerIDs[kInventoryPageCount];
  ComPtr<IBaseAddress> FSubstationAddress;
  ComPtr<IBaseAddress> FConsumerAddress;
  ComPtr<IBaseAddress> FMeterAddress;
  ComPtr<IBaseAddress> FConsumingObjectAddress;
  ComPtr<IAddress> FLineAddress;
  QList<int32_t> FCalcConsumerEPUs;
  TCalcConsumedElectricityForm* FCalcForm = nullptr;
  QList<TComplexEdit*> FSelectors;
  QList<TPropertyDescription> FCatalogue;
  QList<TPropertyDescription> FEqTables;
  QList<TFilterEntry> FFilters;
};

// The four roles, as the services table reaches them.
void ShowInventoryBrowser(IPowerInfoSystem* PIS);
// The picker works on the given information system, else on the module's one.
int32_t SelectObjectFromInventory(const QList<int32_t>& ObjTypes, IPowerInfoSystem* PIS = nullptr);
void ShowQueryResultInInventory(IPowerInfoSystem* PIS, TDataSet& Query, const QString& GUIDField);
void ShowConsumersInInventory(IPowerInfoSystem* PIS, const QList<QPair<QString, int32_t>>& Entries);

}  // namespace tavex
