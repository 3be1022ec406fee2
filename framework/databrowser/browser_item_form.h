#pragma once
// The dialog of one browser item ("Свойства элемента просмотра"): its field,
// captions, flags and sizes, the way it is entered (which shows the pages of
// that view), the settings of each view, and a live preview browser of the
// working copy. The item changes only on OK.

#include <QDialog>
#include <memory>

#include "framework/linkeddb/browser_items.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace tavex {

class TBrowser;
class TBrowserLinkFrame;
class TDataFieldSelector;
class TDataSetSelector;
class TDatabaseSelector;
class TInterfaceSelector;
class TDatabaseInterface;
class TDatabaseInterfaces;
class TDataSource;
class TLinkedDatabase;
class TLinkedDataset;

class TBrowserItemForm : public QDialog {
 public:
  explicit TBrowserItemForm(QWidget* Parent = nullptr);
  ~TBrowserItemForm() override;

  TDatabaseInterfaces* Interfaces = nullptr;
  TDataSource* DataSource = nullptr;
  TLinkedDatabase* CurrentDatabase = nullptr;
  TDatabaseInterface* CurrentInterface = nullptr;
  TLinkedDataset* LinkedDataset = nullptr;
  // The working copy; the preview shows it.
  TBrowserItem& BrowserItem() { return *FBrowserItem; }
  bool BrowserItemVisible = true;

  QTabWidget* PageControl;
  QWidget* PageGeneral;
  QWidget* PageView;
  QWidget* PageText;
  QWidget* PageInteger;
  QWidget* PageFloat;
  QWidget* PageDateTime;
  QWidget* PageRadio;
  QWidget* PageCheck;
  QWidget* PageLookup;
  QWidget* PageMemo;
  QWidget* PageRtf;
  QWidget* PageImage;
  QWidget* PageBinary;
  QWidget* PageLink;
  QGroupBox* GroupExample;
  TBrowser* Example;

  // "Общие"
  QComboBox* ComboFieldName;
  QLineEdit* EditDisplayName;
  QLineEdit* EditColumnName;
  QLineEdit* EditDefaultValue;
  QComboBox* ComboAlignment;
  QCheckBox* CheckVisible;
  QCheckBox* CheckReadOnly;
  QCheckBox* CheckRequired;
  QLabel* LabelSize;
  QSpinBox* EditControlWidth;
  QSpinBox* EditControlHeight;
  QSpinBox* EditColumnWidth;
  // "Способ ввода", in TFieldView order of the choices below
  QRadioButton* RadioViews[12];
  // "Текст"
  QPlainTextEdit* MemoComboItems;
  QLineEdit* EditEditFormat;
  QPushButton* ButtonEditMask;
  TInterfaceSelector* ComboInterface;
  TDatabaseSelector* ComboDatabase;
  TDataSetSelector* ComboDataset;
  TDataFieldSelector* ComboField;
  // "Целые" and "Вещественные"
  QCheckBox* CheckIntRange;
  QSpinBox* EditMinInt;
  QSpinBox* EditMaxInt;
  QLineEdit* EditIntFormat;
  QLineEdit* EditFloatFormat;
  QSpinBox* EditPrecision;
  QCheckBox* CheckFloatRange;
  QLineEdit* EditMinFloat;
  QLineEdit* EditMaxFloat;
  // "Дата/время"
  QComboBox* ComboDateTimeStyle;
  QComboBox* ComboTimeView;
  // "Выпадающий список"
  QPlainTextEdit* MemoRadioItems;
  QPlainTextEdit* MemoRadioValues;
  TInterfaceSelector* RadioInterface;
  TDatabaseSelector* RadioDatabase;
  TDataSetSelector* RadioDataset;
  TDataFieldSelector* RadioItemsField;
  TDataFieldSelector* RadioValuesField;
  // "Переключатель"
  QPlainTextEdit* MemoUnchecked;
  QPlainTextEdit* MemoChecked;
  QPushButton* ButtonTrueFalse;
  // "Справочник"
  TInterfaceSelector* LookupInterface;
  TDatabaseSelector* LookupDatabase;
  TDataSetSelector* LookupDataset;
  QLineEdit* EditLookupKeyField;
  QPlainTextEdit* MemoLookupListFields;
  TDataFieldSelector* LookupListFieldSelector;
  QPushButton* ButtonLookupAdd;
  QPushButton* ButtonLookupAll;
  QComboBox* ComboDropDownAlign;
  QSpinBox* EditDropDownWidth;
  QPushButton* ButtonLookupParams;
  // "Редактор" and "RTF-редактор" (twins)
  QCheckBox* CheckMemoWordWrap;
  QCheckBox* CheckMemoHorizontal;
  QCheckBox* CheckMemoVertical;
  QCheckBox* CheckRtfWordWrap;
  QCheckBox* CheckRtfHorizontal;
  QCheckBox* CheckRtfVertical;
  QCheckBox* CheckRtfAutoDisplay;
  QCheckBox* CheckRtfPlainText;
  QCheckBox* CheckRtfHideScrollers;
  QPushButton* ButtonMemoFont;
  QPushButton* ButtonRtfFont;
  // "Изображение"
  QCheckBox* CheckImageCenter;
  QCheckBox* CheckImageStretch;
  QCheckBox* CheckImageAutoDisplay;
  // "Двоичный просмотр"
  QSpinBox* EditBytePerRow;
  QCheckBox* CheckShowAddress;
  QCheckBox* CheckShowAsText;
  QCheckBox* CheckCtrlCharAsDots;
  QPushButton* ButtonBinaryFont;
  // "Связь"
  QComboBox* ComboSubMode;
  TBrowserLinkFrame* LinkFrame;
  QPushButton* ButtonLinks;

  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  // Fills every control from the working copy.
  void ReadItem();
  // The pages of the chosen view, the size controls of the size mode, the
  // enabling rules.
  void UpdatePages();
  void UpdatePreview();
  // Sets up the three chains of source selectors from the working copy.
  void ReadSources();
  // The enabling that follows the chosen sources.
  void UpdateSources();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void Write(const std::function<void(TBrowserItem&)>& Change);
  void SetScrollBars(bool Horizontal, bool Vertical);
  void EditFont();
  std::unique_ptr<TBrowserItem> FBrowserItem;
  std::unique_ptr<TBrowserItems> FOwnerOfCopy;
  bool FReading = false;
};

// The view choices, by position of RadioViews.
inline constexpr TFieldView BrowserItemViewChoices[12] = {fvString, fvInteger, fvFloat, fvDateTime,
                                                          fvRadioGroup, fvCheck, fvLookupCombo, fvMemo,
                                                          fvRichEdit, fvImage, fvBinary, fvLink};

// On OK Item takes the working copy (its visibility the one chosen) and the
// browser of its list, when it has one, is told through OnAfterEdit.
bool EditBrowserItemProperties(TBrowserItem& Item, TDataSource* DataSource, TLinkedDataset* LinkedDataset,
                               TDatabaseInterfaces* Interfaces);

}  // namespace tavex
