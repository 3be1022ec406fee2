/*
 * Shows the records of a data source in a table view, edits them in place and keeps the view's
 * current row and the dataset's record in step. The model holds no data: cells are fetched by
 * record number through RowValue and CellText, and the delegate paints them or makes editors. An
 * edit goes from the delegate's setModelData to WriteFieldValue, which edits and posts the dataset
 * directly. Columns find their field by name on each use, so they outlive a closed dataset. Rows
 * count from 0 and records from 1, and FSyncing marks cell moves that must not move the dataset
 * again.
 */
#include "framework/databrowser/dbx_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include "controls/kit/themes.h"
#include "controls/panels/field_views.h"
#include "framework/databrowser/dbx_inplace_edit.h"
#include "platform/data/ado_components.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// --- Glyphs ------------------------------------------------------------------

namespace {

constexpr int kGlyphWidth = 18;
constexpr int kGlyphHeight = 13;

// Relies on the order of the glyph indices: four field kinds, the same four in their empty look,
// then the check boxes. Index 5, for instance, gives 5 % 4 = 1, a memo page drawn in the pale
// colours. Check boxes get 4 added, which takes them to the default branch whatever their
// remainder.
QPixmap DrawGlyph(int Index) {
  QPixmap p(kGlyphWidth, kGlyphHeight);
  p.fill(Qt::transparent);
  QPainter g(&p);
  const bool empty = Index >= gBlobEmpty && Index <= gOleEmpty;
  const QColor ink = empty ? QColor(160, 160, 160) : Qt::black;
  const QColor paper = empty ? QColor(240, 240, 240) : Qt::white;
  g.setPen(ink);
  switch (Index % 4 + (Index >= gChecked ? 4 : 0)) {
    case 0:  // a block of binary: a sheet with rows of bits
      g.fillRect(3, 1, 11, 11, paper);
      g.drawRect(3, 1, 11, 11);
      for (int y = 3; y <= 9; y += 3)
        for (int x = 5; x <= 12; x += 2)
          if ((x + y) % 3 != 0) g.drawPoint(x, y);
      break;
    case 1:  // a memo: a page with text lines
      g.fillRect(4, 1, 10, 11, paper);
      g.drawRect(4, 1, 10, 11);
      // Lines fall at y = 3, 5, 7 and 9; the last ends at x = 9 instead of 12, like the short end
      // of a paragraph.
      for (int y = 3; y <= 10; y += 2) g.drawLine(6, y, y == 9 ? 9 : 12, y);
      break;
    case 2:  // a picture: a frame with a sun and a hill
      g.fillRect(2, 1, 14, 11, paper);
      g.drawRect(2, 1, 14, 11);
      g.setBrush(empty ? QColor(220, 220, 160) : QColor(230, 190, 0));
      g.drawEllipse(5, 3, 3, 3);
      g.setBrush(empty ? QColor(180, 210, 180) : QColor(0, 128, 0));
      g.drawPolygon(QPolygon({QPoint(3, 11), QPoint(9, 6), QPoint(15, 11)}));
      break;
    case 3:  // an OLE object: two overlapping frames
      g.fillRect(2, 1, 9, 7, paper);
      g.drawRect(2, 1, 9, 7);
      g.fillRect(7, 5, 9, 7, paper);
      g.drawRect(7, 5, 9, 7);
      break;
    default: {  // check boxes: checked, unchecked, grayed
      g.fillRect(3, 0, 12, 12, Index == gGrayed ? QColor(192, 192, 192) : Qt::white);
      g.setPen(QColor(128, 128, 128));
      g.drawRect(3, 0, 12, 12);
      if (Index != gUnchecked) {
        g.setPen(QPen(Index == gGrayed ? QColor(128, 128, 128) : Qt::black, 2));
        g.drawPolyline(QPolygon({QPoint(6, 6), QPoint(8, 9), QPoint(13, 3)}));
      }
      break;
    }
  }
  return p;
}

bool IsBooleanField(const TField* Field) { return Field && Field->DataType() == ftBoolean; }

// Upper-cased so that checks ignore case: "y;Yes" gives "Y" and "YES". Spaces around a part are
// kept, and an empty text gives one empty item, which CheckStateOf never compares because it
// returns grayed for empty values first.
QStringList SplitChecks(const QString& Text) {
  QStringList items;
  for (const QString& s : Text.split(QLatin1Char(';'))) items << s.toUpper();
  return items;
}

// A value of the editor or a list in the type of the field it goes into.
QVariant ValueForField(const TField& Field, const QVariant& Value) {
  // Only strings need converting; null and values that already have a type pass through unchanged.
  if (Value.isNull() || Value.typeId() != QMetaType::QString) return Value;
  const QString text = Value.toString();
  switch (Field.DataType()) {
    case ftString: case ftWideString: case ftFixedChar: case ftFixedWideChar: case ftMemo: case ftWideMemo:
    case ftFmtMemo: case ftGuid:
      return text;
    default:
      break;
  }
  // Text fields have returned by now, so they keep blank text as typed. For the remaining types
  // blank input means null: "  " typed into an integer column clears it, while "42" is converted
  // to the number 42.
  if (text.trimmed().isEmpty()) return QVariant();
  switch (Field.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
      return VariantAsInteger(text);
    case ftLargeint:
      return qlonglong(VariantAsLargeInt(text));
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
      return VariantAsFloat(text);
    case ftBoolean:
      return VariantAsBoolean(text);
    default:
      return text;
  }
}

}  // namespace

const std::vector<QPixmap>& DBXGridGlyphs() {
  // Drawn on the first call and then shared. QPixmap needs a running GUI application, so this must
  // not become a global initialised at program start.
  static const std::vector<QPixmap> glyphs = [] {
    std::vector<QPixmap> list;
    for (int i = gBlob; i <= gGrayed; ++i) list.push_back(DrawGlyph(i));
    return list;
  }();
  return glyphs;
}

// Besides choosing the picture, the result decides behaviour elsewhere: 0 or more means the cell
// has no display text or tooltip and cannot be edited in place, and -1 means it is handled as text
// or a check box.
int FieldGlyphKind(const TField* Field) {
  if (!Field) return -1;
  switch (Field->DataType()) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftTypedBinary: case ftADT: case ftArray: case ftReference:
    case ftDataSet: case ftOraBlob: case ftOraClob:
      return 0;
    case ftMemo: case ftFmtMemo: case ftWideMemo:
      return 1;
    case ftGraphic:
      return 2;
    case ftParadoxOle: case ftDBaseOle: case ftInterface: case ftIDispatch:
      return 3;
    default:
      return -1;
  }
}

// --- Model -------------------------------------------------------------------

class TDBXGridModel : public QAbstractTableModel {
 public:
  explicit TDBXGridModel(TCustomDBXGrid& Grid) : QAbstractTableModel(&Grid), FGrid(Grid) {}

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override {
    if (Parent.isValid()) return 0;
    TDataSet* ds = FGrid.DataSet();
    if (!ds) return 0;
    // A record being inserted is not in RecordCount yet, so it gets one extra row at the end: with
    // 5 records the new one is row 5, addressed as record 6.
    return ds->RecordCount() + (ds->State() == dsInsert ? 1 : 0);
  }
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override {
    return Parent.isValid() ? 0 : FGrid.ColumnCount();
  }
  QVariant data(const QModelIndex& Index, int Role) const override {
    // The column count can have changed since the view obtained the index, so it is checked before
    // Columns, which throws on a bad index.
    if (!Index.isValid() || Index.column() >= FGrid.ColumnCount()) return QVariant();
    TColumn& column = FGrid.Columns(Index.column());
    switch (Role) {
      case Qt::DisplayRole: {
        TField* field = column.Field();
        // Glyph and check box cells return no text because the delegate paints them from the raw
        // value.
        if (!field || FieldGlyphKind(field) >= 0 || column.IsCheckColumn()) return QVariant();
        return FGrid.CellText(Index.row() + 1, Index.column());
      }
      case Qt::ToolTipRole: {
        // A value wider than its column is read whole in the tooltip.
        TField* field = column.Field();
        if (!field || FieldGlyphKind(field) >= 0 || column.IsCheckColumn()) return QVariant();
        const QString text = FGrid.CellText(Index.row() + 1, Index.column());
        const QFontMetrics metrics(column.Font());
        // The 8 pixels allow for cell margins: a text 95 pixels wide in a column of 100 gives 103
        // and gets a tooltip, while one of 92 fits exactly and gets none.
        if (text.isEmpty() || metrics.horizontalAdvance(text) + 8 <= FGrid.columnWidth(Index.column())) return QVariant();
        return text;
      }
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.Alignment() | Qt::AlignVCenter);
      case Qt::FontRole:
        return column.Font();
      default:
        return QVariant();
    }
  }
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= FGrid.ColumnCount()) return QVariant();
    if (Role == Qt::DisplayRole) return FGrid.Columns(Section).TitleCaption();
    return QVariant();
  }
  Qt::ItemFlags flags(const QModelIndex& Index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Index.isValid() && Index.column() < FGrid.ColumnCount() && FGrid.CanEditColumn(FGrid.Columns(Index.column())))
      f |= Qt::ItemIsEditable;
    return f;
  }
  // Makes the view drop its open editors, current cell and section sizes, so callers restore what
  // they need: ColumnsChanged reapplies the widths and DataChanged sets the current cell.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RowChanged(int Row) {
    // A row of -1, which WriteFieldValue passes when no cell is current, is ignored.
    if (Row >= 0 && Row < rowCount()) emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
  }

 private:
  TCustomDBXGrid& FGrid;
};

// --- Title row ---------------------------------------------------------------

namespace {

class TDBXGridHeader : public QHeaderView {
 public:
  explicit TDBXGridHeader(TCustomDBXGrid& Grid) : QHeaderView(Qt::Horizontal, &Grid), FGrid(Grid) {
    setSectionsClickable(true);
    setHighlightSections(false);
  }

 protected:
  void paintSection(QPainter* Painter, const QRect& Rect, int Section) const override {
    // The selected column's title looks pressed, the others raised.
    const bool selected = Section == FGrid.SelectedColumnIndex();
    const QString caption = model() ? model()->headerData(Section, Qt::Horizontal).toString() : QString();
    Painter->save();
    if (UseVisualStyles()) {
      QStyleOptionHeader option;
      initStyleOption(&option);
      option.rect = Rect;
      option.section = Section;
      option.text = caption;
      option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
      option.state |= selected ? QStyle::State_Sunken : QStyle::State_Raised;
      if (isEnabled()) option.state |= QStyle::State_Enabled;
      // A style may leave the painter changed, so its state is restored before the shade is drawn
      // over the title.
      Painter->save();
      style()->drawControl(QStyle::CE_Header, &option, Painter, this);
      Painter->restore();
      // Not every style draws a pressed header differently: shade it.
      if (selected) {
        QColor shade = palette().color(QPalette::Dark);
        shade.setAlpha(48);
        Painter->fillRect(Rect.adjusted(1, 1, -2, -2), shade);
      }
    } else {
      Painter->fillRect(Rect, palette().button());
      qDrawShadePanel(Painter, Rect.adjusted(0, 0, -1, -1), palette(), selected, 1);
      const QRect text = Rect.adjusted(3, 1, -3, -1);
      Painter->setPen(palette().color(QPalette::ButtonText));
      Painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                        fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
    }
    Painter->restore();
  }

 private:
  TCustomDBXGrid& FGrid;
};

// Paints the cells and makes the in-place editors.
class TDBXGridDelegate : public QStyledItemDelegate {
 public:
  explicit TDBXGridDelegate(TCustomDBXGrid& Grid) : QStyledItemDelegate(&Grid), FGrid(Grid) {}

  // The order of the tests decides the look: a column without a field becomes a raised panel, then
  // a grid without default drawing leaves the cell unpainted, and after that come background,
  // glyph or check box, and last plain text.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (Index.column() >= FGrid.ColumnCount()) return;
    TColumn& column = FGrid.Columns(Index.column());
    TField* field = column.Field();
    const QRect r = Option.rect;
    // A cell is highlighted by the view's own selection or by the OnGetRecordSelected handler,
    // which can mark whole records.
    const bool highlighted = (Option.state & QStyle::State_Selected) || FGrid.RecordSelected(Index.row() + 1);
    const QColor back = column.Color().isValid() ? column.Color() : Option.palette.color(QPalette::Base);
    if (!field) {
      // A column without a field: a raised panel.
      qDrawShadePanel(Painter, r, Option.palette, false, 1, &Option.palette.button());
      return;
    }
    if (!FGrid.DefaultDrawing()) return;
    Painter->fillRect(r, highlighted ? Option.palette.color(QPalette::Highlight) : back);
    const int kind = FieldGlyphKind(field);
    if (kind >= 0 || column.IsCheckColumn()) {
      const QVariant value = FGrid.RowValue(Index.row() + 1, *field);
      int glyph;
      if (kind >= 0)
        glyph = kind + (value.isNull() || (value.typeId() == QMetaType::QByteArray && value.toByteArray().isEmpty())
                            ? 4 : 0);
      else
        glyph = gChecked + [&] {
          switch (column.CheckStateOf(value)) {
            case cbChecked: return 0;
            case cbUnchecked: return 1;
            default: return 2;
          }
        }();
      // Columns that are check boxes through their value lists keep the drawn glyph even in the
      // themed look; just Boolean fields take the style's box.
      if (kind < 0 && IsBooleanField(field) && UseVisualStyles()) {
        // A Boolean field in the themed look: the style's own check box.
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled;
        box.state |= glyph == gChecked ? QStyle::State_On : glyph == gUnchecked ? QStyle::State_Off
                                                                                : QStyle::State_NoChange;
        const QStyle* style = FGrid.style();
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &FGrid),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &FGrid));
        box.rect = QRect(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2,
                         size.width(), size.height());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, Painter, &FGrid);
        return;
      }
      const QPixmap& p = DBXGridGlyphs()[size_t(glyph)];
      // Centred in the cell: in a column 40 pixels wide the 18-pixel glyph starts (40 - 18) / 2 =
      // 11 pixels from the left.
      Painter->drawPixmap(r.left() + (r.width() - p.width()) / 2, r.top() + (r.height() - p.height()) / 2, p);
      return;
    }
    Painter->save();
    Painter->setFont(column.Font());
    Painter->setPen(Option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
    Painter->setClipRect(r);
    Painter->drawText(r.adjusted(2, 2, -2, -2), int(column.Alignment()) | Qt::TextWordWrap | Qt::TextExpandTabs,
                      Index.data(Qt::DisplayRole).toString());
    Painter->restore();
  }

  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    if (Index.column() >= FGrid.ColumnCount() || !FGrid.CanEditColumn(FGrid.Columns(Index.column()))) return nullptr;
    auto* editor = new TDBXGridInplaceEdit(FGrid, FGrid.Columns(Index.column()), Parent);
    // Registered with the grid so that DropDown and the destructor can reach the open editor.
    FGrid.SetInplaceEditor(editor);
    return editor;
  }

  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    auto* editor = static_cast<TDBXGridInplaceEdit*>(Editor);
    editor->UpdateContents();
    editor->setText(EditText(editor->Column(), Index.row() + 1));
  }

  // The model is bypassed: the value goes straight to the dataset through WriteFieldValue, which
  // also refreshes the row.
  void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex&) const override {
    auto* editor = static_cast<TDBXGridInplaceEdit*>(Editor);
    TColumn& column = editor->Column();
    // A list choice is written when it is made; a lookup column takes its
    // values from its list only.
    if (editor->HasChosenValue() || editor->isReadOnly()) return;
    const QString text = editor->text();
    // Nothing typed over the text the editor started with: nothing to write.
    if (text == EditText(column, FGrid.currentIndex().row() + 1)) return;
    QVariant value = text;
    // Turns a typed caption back into its stored value: with captions "Yes", "No" and values "1",
    // "0", typing "No" writes "0". Text that is not among the captions is written as typed.
    if (!column.PickList().isEmpty() && column.HasPickValues() &&
        column.PickValues().size() == column.PickList().size()) {
      const int i = column.PickList().indexOf(text);
      if (i >= 0) value = column.PickValues().at(i);
    }
    FGrid.WriteFieldValue(column, value);
  }

  void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option, const QModelIndex&) const override {
    Editor->setGeometry(Option.rect);
  }

  bool eventFilter(QObject* Object, QEvent* Event) override {
    // While a list is open its keys belong to the editor, not to the view.
    if (auto* editor = qobject_cast<QLineEdit*>(Object); editor && Event->type() == QEvent::KeyPress) {
      auto* edit = static_cast<TDBXGridInplaceEdit*>(editor);
      auto* key = static_cast<QKeyEvent*>(Event);
      if (edit->ListVisible() || ((key->modifiers() & Qt::AltModifier) &&
                                  (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) ||
          (edit->EditStyle() == esEllipsis && (key->modifiers() & Qt::ControlModifier) &&
           (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)))
        return false;
    }
    return QStyledItemDelegate::eventFilter(Object, Event);
  }

  // The text the editor starts with.
  QString EditText(TColumn& Column, int RecNo) const {
    TField* field = Column.Field();
    if (!FGrid.DataLinkActive() || !field) return QString();
    const QVariant value = FGrid.RowValue(RecNo, *field);
    bool applies = false;
    const QString caption = Column.PickCaption(VariantAsString(value), applies);
    if (applies) return caption;
    if (Column.LookupDataSet()) return Column.LookupText(value, false);
    return VariantAsString(value);
  }

 private:
  TCustomDBXGrid& FGrid;
};

}  // namespace

// --- Column ------------------------------------------------------------------

TColumn::TColumn(TCustomDBXGrid& Grid) : FGrid(Grid) {}
TColumn::~TColumn() = default;

// Searches by address and gives -1 for a column that is not in the grid's list.
int TColumn::Index() const {
  for (int i = 0; i < FGrid.ColumnCount(); ++i)
    if (&FGrid.Columns(i) == this) return i;
  return -1;
}

// Resets the model, which closes an open editor; setters that affect painting alone update the
// viewport instead.
void TColumn::Changed() { FGrid.ColumnsChanged(); }

void TColumn::SetFieldName(const QString& Value) {
  FFieldName = Value;
  Changed();
}

// Looked up by name on each call and not stored, so no field pointer is left behind when the
// dataset closes. Null for a closed dataset, an empty name or an unknown one, so callers must test
// it.
TField* TColumn::Field() const {
  TDataSet* ds = FGrid.DataSet();
  return ds && !FFieldName.isEmpty() ? ds->FindField(FFieldName) : nullptr;
}

QString TColumn::TitleCaption() const {
  if (!FTitleCaption.isEmpty()) return FTitleCaption;
  if (TField* f = Field()) return f->DisplayName();
  return FFieldName;
}

void TColumn::SetTitleCaption(const QString& Value) {
  FTitleCaption = Value;
  Changed();
}

void TColumn::SetWidth(int Value) {
  // Stored before the section is resized: the grid's sectionResized handler compares the new size
  // with FWidth and stays silent when they agree, so OnColumnResized is not raised for widths set
  // by code.
  FWidth = std::max(0, Value);
  const int i = Index();
  if (i >= 0) FGrid.horizontalHeader()->resizeSection(i, FWidth);
}

void TColumn::SetAlignment(Qt::Alignment Value) {
  FAlignment = Value;
  FGrid.viewport()->update();
}

void TColumn::SetPickList(const QStringList& Value) { FPickList = Value; }

void TColumn::SetColor(const QColor& Value) {
  FColor = Value;
  FGrid.viewport()->update();
}

// Until SetFont is called the column follows the grid's font, including later changes to it.
QFont TColumn::Font() const { return FFont ? *FFont : FGrid.font(); }

void TColumn::SetFont(const QFont& Value) {
  FFont = std::make_unique<QFont>(Value);
  FGrid.viewport()->update();
}

// Creates the list on first access, so even reading it makes one. PickCaption disregards it until
// it is as long as the pick list.
QStringList& TColumn::PickValues() {
  if (!FPickValues) FPickValues = std::make_unique<QStringList>();
  return *FPickValues;
}

void TColumn::SetPickValues(const QStringList* Value) {
  if (!Value)
    FPickValues.reset();
  else
    FPickValues = std::make_unique<QStringList>(*Value);
}

bool TColumn::Selected() const { return FGrid.SelectedColumn() == this; }

void TColumn::SetSelected(bool Value) {
  if (Value)
    FGrid.SetSelectedColumn(this);
  else
    FGrid.SetSelectedColumnIndex(-1);
}

void TColumn::SetLookupDataSource(TDataSource* Value) {
  FLookupDataSource = Value;
  // Cached texts belong to the former source and must go. The key and list field setters need no
  // such call, because LookupText compares the field names itself.
  LookupDataChanged();
  Changed();
}

void TColumn::SetKeyField(const QString& Value) {
  FKeyField = Value;
  Changed();
}

void TColumn::SetListField(const QString& Value) {
  FListField = Value;
  Changed();
}

void TColumn::SetDropDownAlign(TDropDownAlign Value) {
  FDropDownAlign = Value;
  Changed();
}

void TColumn::SetDropDownWidth(int Value) {
  FDropDownWidth = Value;
  Changed();
}

void TColumn::Assign(const TColumn& Source) {
  if (&Source == this) return;
  FFieldName = Source.FFieldName;
  FTitleCaption = Source.FTitleCaption;
  FAlignment = Source.FAlignment;
  FReadOnly = Source.FReadOnly;
  FButtonStyle = Source.FButtonStyle;
  FPickList = Source.FPickList;
  FDropDownRows = Source.FDropDownRows;
  FColor = Source.FColor;
  // The font is copied, not shared; a source without its own font leaves this column following its
  // grid's font.
  FFont = Source.FFont ? std::make_unique<QFont>(*Source.FFont) : nullptr;
  FLookupDataSource = Source.FLookupDataSource;
  FKeyField = Source.FKeyField;
  FListField = Source.FListField;
  FDropDownAlign = Source.FDropDownAlign;
  FDropDownWidth = Source.FDropDownWidth;
  FValueChecked = Source.FValueChecked;
  FValueUnchecked = Source.FValueUnchecked;
  LookupDataChanged();
  Changed();
  // Done through SetWidth, after the reset in Changed, so that the header section takes the new
  // width as well.
  SetWidth(Source.FWidth);
}

// A closed lookup dataset counts as none, so callers then fall back to the plain value.
TDataSet* TColumn::LookupDataSet() const {
  TDataSet* ds = FLookupDataSource ? FLookupDataSource->DataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}

// Boolean fields are judged by their value and ignore the lists. Otherwise, with "Y;1" as the
// checked list, a stored "y" is checked; a value in both lists is checked, and one in neither is
// grayed.
TCheckBoxState TColumn::CheckStateOf(const QVariant& Value) const {
  if (Value.isNull()) return cbGrayed;
  if (IsBooleanField(Field())) return VariantAsBoolean(Value) ? cbChecked : cbUnchecked;
  const QString text = VariantAsString(Value).toUpper();
  if (text.isEmpty()) return cbGrayed;
  if (SplitChecks(FValueChecked).contains(text)) return cbChecked;
  if (SplitChecks(FValueUnchecked).contains(text)) return cbUnchecked;
  return cbGrayed;
}

bool TColumn::IsCheckColumn() const {
  return IsBooleanField(Field()) || !FValueChecked.isEmpty() || !FValueUnchecked.isEmpty();
}

// The lists work as pairs and apply only when their lengths agree. With captions "Red", "Green"
// and values "1", "2", a stored "2" gives "Green" and a stored "3" gives an empty caption, with
// Applies still true.
QString TColumn::PickCaption(const QString& Stored, bool& Applies) const {
  Applies = !FPickList.isEmpty() && FPickValues && FPickValues->size() == FPickList.size();
  if (!Applies) return Stored;
  const int i = FPickValues->indexOf(Stored);
  return i >= 0 ? FPickList.at(i) : QString();
}

void TColumn::LookupDataChanged() const { FLookupCache = TLookupCache(); }

QString TColumn::LookupText(const QVariant& Key, bool DisplayText) const {
  TDataSet* ds = LookupDataSet();
  if (!ds || Key.isNull() || FKeyField.isEmpty()) return QString();
  const QString fields = FKeyField + QLatin1Char('|') + FListField;
  // The cache is dropped when the dataset, its record count or the field names differ. An edit
  // that leaves the count unchanged is not noticed here, so LookupDataChanged must be called for
  // it.
  if (FLookupCache.DataSet != ds || FLookupCache.RecordCount != ds->RecordCount() || FLookupCache.Fields != fields) {
    FLookupCache = TLookupCache();
    FLookupCache.DataSet = ds;
    FLookupCache.RecordCount = ds->RecordCount();
    FLookupCache.Fields = fields;
  }
  const QString key = VariantAsString(Key);
  auto& cache = DisplayText ? FLookupCache.Display : FLookupCache.Values;
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  // A dataset being edited cannot move; its text is not cached then.
  if (ds->State() != dsBrowse) return QString();
  // The non-empty list fields are joined with a comma: "name;size" may give "Bolt, M8", or just
  // "Bolt" when size is empty. A key that is not found gives an empty text, which is cached as
  // well, so repaints do not search for it again.
  QStringList parts;
  QString bookmark;
  try {
    bookmark = ds->Bookmark();
    if (ds->Locate(FKeyField, Key)) {
      for (const QString& name : FListField.split(QLatin1Char(';'))) {
        TField* f = ds->FindField(name.trimmed());
        if (!f) continue;
        const QString s = f->AsString();
        if (!s.isEmpty()) parts << s;
      }
    }
  } catch (const std::exception&) {
  }
  // Painting must not move the lookup dataset: another grid may show it.
  try {
    // In a block of its own, so the position is restored even when Locate or a field read has
    // thrown.
    if (!bookmark.isEmpty()) ds->SetBookmark(bookmark);
  } catch (const std::exception&) {
  }
  const QString text = parts.join(QStringLiteral(", "));
  cache.insert(key, text);
  return text;
}

// --- Grid --------------------------------------------------------------------

// The grid as a control of its data source: a field's FocusControl reaches
// it here.
class TDBXGridFocusLink : public TDataLink {
 public:
  explicit TDBXGridFocusLink(TCustomDBXGrid& Grid) : FGrid(Grid) {}

 protected:
  void FocusControl(TField*& Field) override {
    // Field is cleared only when the grid has taken the focus; otherwise the request goes on as it
    // came.
    if (FGrid.FocusField(Field)) Field = nullptr;
  }

 private:
  TCustomDBXGrid& FGrid;
};

TCustomDBXGrid::TCustomDBXGrid(QWidget* Parent)
    : QTableView(Parent), FModel(new TDBXGridModel(*this)), FFocusLink(std::make_unique<TDBXGridFocusLink>(*this)) {
  // The header is replaced before the connections below, which must attach to the new one;
  // replacing it later would lose them.
  setHorizontalHeader(new TDBXGridHeader(*this));
  setModel(FModel);
  setItemDelegate(new TDBXGridDelegate(*this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  // The 4 extra pixels match the margins of 2 above and below the text in the delegate's paint: a
  // font 16 pixels high gives rows of 20.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setFixedWidth(12);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(4);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { TitleClicked(s); });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int s, int, int w) {
    // Widths set by code are already in FWidth when this runs, so what goes on to OnColumnResized
    // is in effect the user's dragging.
    if (s < 0 || s >= ColumnCount() || Columns(s).FWidth == w) return;
    Columns(s).FWidth = w;
    if (OnColumnResized) OnColumnResized(s, w);
  });
}

TCustomDBXGrid::~TCustomDBXGrid() {
  // The editor goes first: its lists talk to the columns.
  try {
    if (TDBXGridInplaceEdit* editor = InplaceEditor()) editor->CloseUp(false);
    if (hasFocus() && parentWidget()) parentWidget()->setFocus();
  } catch (...) {
  }
  FInplaceEdit = nullptr;
  // The model is a child object, deleted by the base class after the columns are gone. Detaching
  // it now keeps the view from asking it about them while it is being destroyed.
  setModel(nullptr);
}

void TCustomDBXGrid::SetDataSource(TDataSource* Value) {
  FDataSource = Value;
  FFocusLink->SetDataSource(Value);
  BindColumns();
}

// Gives an open dataset or null, so the rest of the grid needs one test for no source, no dataset
// and a closed dataset.
TDataSet* TCustomDBXGrid::DataSet() const {
  TDataSet* ds = FDataSource ? FDataSource->DataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}

void TCustomDBXGrid::BindColumns() {
  // Columns made from the dataset's visible fields are replaced on each binding, while columns
  // added by the program are kept. If no dataset is open the list ends up empty and the next
  // binding tries again.
  if (FDefaultColumns || FColumns.empty()) {
    FColumns.clear();
    FDefaultColumns = false;
    if (TDataSet* ds = DataSet()) {
      for (int i = 0; i < ds->FieldCount(); ++i) {
        if (!ds->Fields(i).Visible()) continue;
        auto c = std::make_unique<TColumn>(*this);
        c->FFieldName = ds->Fields(i).FieldName();
        FColumns.push_back(std::move(c));
      }
      FDefaultColumns = !FColumns.empty();
    }
  }
  ColumnsChanged();
  DataChanged();
}

TColumn& TCustomDBXGrid::Columns(int Index) const {
  if (Index < 0 || Index >= ColumnCount()) throw Exception(QStringLiteral("Неверный индекс колонки: %1").arg(Index));
  return *FColumns[size_t(Index)];
}

TColumn& TCustomDBXGrid::AddColumn() {
  // The first explicit column replaces the automatic ones, so references to those become invalid
  // here. References to explicit columns stay valid as more are added, because the vector holds
  // pointers.
  if (FDefaultColumns) {
    FColumns.clear();
    FDefaultColumns = false;
  }
  FColumns.push_back(std::make_unique<TColumn>(*this));
  ColumnsChanged();
  return *FColumns.back();
}

void TCustomDBXGrid::ClearColumns() {
  FColumns.clear();
  FDefaultColumns = false;
  ColumnsChanged();
}

void TCustomDBXGrid::RemoveColumn(int Index) {
  // Called for its range check: a bad index throws before anything is erased.
  Columns(Index);
  FColumns.erase(FColumns.begin() + Index);
  ColumnsChanged();
}

void TCustomDBXGrid::ColumnsChanged() {
  // Keeps the selection in range: with column 4 selected and 3 columns left it becomes 2, and with
  // none left it becomes -1, no selection.
  if (FSelectedColumnIndex >= ColumnCount()) FSelectedColumnIndex = ColumnCount() - 1;
  FModel->Reset();
  for (int i = 0; i < ColumnCount(); ++i) horizontalHeader()->resizeSection(i, FColumns[size_t(i)]->FWidth);
  viewport()->update();
}

// Compares resolved field pointers; when several columns show one field, the first is returned.
TColumn* TCustomDBXGrid::ItemByField(const TField* F) const {
  if (!F) return nullptr;
  for (const auto& c : FColumns)
    if (c->Field() == F) return c.get();
  return nullptr;
}

// Out-of-range values are clamped, not refused; -1 means no selected column. This is the column
// marked by its title and is separate from the current cell.
void TCustomDBXGrid::SetSelectedColumnIndex(int Value) {
  if (Value >= ColumnCount()) Value = ColumnCount() - 1;
  if (Value < -1) Value = -1;
  if (Value == FSelectedColumnIndex) return;
  FSelectedColumnIndex = Value;
  horizontalHeader()->viewport()->update();
  viewport()->update();
}

TColumn* TCustomDBXGrid::SelectedColumn() const {
  return FSelectedColumnIndex >= 0 && FSelectedColumnIndex < ColumnCount() ? FColumns[size_t(FSelectedColumnIndex)].get()
                                                                           : nullptr;
}

void TCustomDBXGrid::SetSelectedColumn(TColumn* Value) { SetSelectedColumnIndex(Value ? Value->Index() : -1); }

void TCustomDBXGrid::SetReadOnly(bool Value) {
  FReadOnly = Value;
  FModel->Reset();
  DataChanged();
}

TColumn* TCustomDBXGrid::CurrentColumn() const {
  const QModelIndex i = currentIndex();
  return i.isValid() && i.column() < ColumnCount() ? FColumns[size_t(i.column())].get() : nullptr;
}

// Memo, binary, picture and Boolean fields have no in-place editor. A read-only column is not
// excluded here; it is WriteFieldValue that refuses the write.
bool TCustomDBXGrid::CanEditColumn(const TColumn& Column) const {
  if (FReadOnly || !DataLinkActive()) return false;
  TField* field = Column.Field();
  if (!field) return false;
  if (FieldGlyphKind(field) >= 0 || IsBooleanField(field)) return false;
  if (!Column.ValueChecked().isEmpty() && !Column.ValueUnchecked().isEmpty()) return false;
  return true;
}

TDBXGridInplaceEdit* TCustomDBXGrid::InplaceEditor() const {
  return static_cast<TDBXGridInplaceEdit*>(FInplaceEdit.data());
}

void TCustomDBXGrid::SetInplaceEditor(TDBXGridInplaceEdit* Editor) { FInplaceEdit = Editor; }

void TCustomDBXGrid::DropDown() {
  if (TDBXGridInplaceEdit* editor = InplaceEditor()) editor->DropDown();
}

// Asked from the delegate's paint for cells the view has not selected itself, so the handler runs
// often and should be quick. It must not change the grid's data while painting is under way.
bool TCustomDBXGrid::RecordSelected(int RecNo) const {
  if (!DataLinkActive()) return false;
  bool selected = false;
  if (OnGetRecordSelected) OnGetRecordSelected(const_cast<TCustomDBXGrid&>(*this), RecNo, selected);
  return selected;
}

QVariant TCustomDBXGrid::RowValue(int RecNo, const TField& Field) const {
  TDataSet* ds = DataSet();
  if (!ds) return QVariant();
  // The row being edited or inserted shows its buffer.
  if (ds->State() == dsInsert && RecNo == ds->RecordCount() + 1) return Field.Value();
  if (ds->State() == dsEdit && RecNo == ds->RecNo()) return Field.Value();
  return ds->RowValue(RecNo, Field.Index());
}

QString TCustomDBXGrid::CellText(int RecNo, int ColumnIndex) const {
  TColumn& column = Columns(ColumnIndex);
  TField* field = column.Field();
  if (!field) return QString();
  const QVariant value = RowValue(RecNo, *field);
  // Pick captions take precedence over a lookup, and a lookup over the plain value. EditText
  // follows the same order, so the editor opens on the same kind of text as the cell.
  bool applies = false;
  const QString caption = column.PickCaption(VariantAsString(value), applies);
  if (applies) return caption;
  if (column.LookupDataSet()) return column.LookupText(value, true);
  return VariantAsString(value);
}

// A negative index measures all columns. Widths start from the title plus 2 and grow to the widest
// value, then gain 4: a title of 40 and a widest value of 60 give max(42, 60) + 4 = 64. With no
// open dataset the widths stay as they were.
void TCustomDBXGrid::CalculateColumnWidth(int ColumnIndex) {
  std::vector<int> measured;
  std::vector<int> widths(FColumns.size(), 0);
  if (ColumnIndex >= 0) {
    if (ColumnIndex >= ColumnCount() || !Columns(ColumnIndex).Field()) return;
    measured.push_back(ColumnIndex);
  } else {
    for (int i = 0; i < ColumnCount(); ++i) measured.push_back(i);
  }
  const QFontMetrics title(horizontalHeader()->font());
  for (int i : measured) widths[size_t(i)] = title.horizontalAdvance(Columns(i).TitleCaption()) + 2;
  TDataSet* ds = DataSet();
  if (!ds) return;
  QElapsedTimer clock;
  clock.start();
  const int count = ds->RecordCount();
  // Measuring stops after ten seconds, so on a large dataset the width may reflect just the first
  // records.
  for (int rec = 1; rec <= count && clock.elapsed() <= 10000; ++rec) {
    for (int i : measured) {
      TColumn& column = Columns(i);
      TField* field = column.Field();
      if (!field) continue;
      const QFontMetrics fm(column.Font());
      const QVariant value = RowValue(rec, *field);
      int w;
      bool applies = false;
      if (FieldGlyphKind(field) >= 0) {
        w = 16;
      } else if (const QString caption = column.PickCaption(VariantAsString(value), applies); applies) {
        w = caption.isEmpty() ? 0 : fm.horizontalAdvance(caption);
      } else if (IsBooleanField(field) || (!column.ValueChecked().isEmpty() && !column.ValueUnchecked().isEmpty())) {
        w = 14;
      } else if (column.LookupDataSource()) {
        w = fm.horizontalAdvance(column.LookupText(value, true));
      } else {
        w = fm.horizontalAdvance(VariantAsString(value));
      }
      widths[size_t(i)] = std::max(widths[size_t(i)], w);
    }
  }
  for (int i : measured)
    if (Columns(i).Field()) Columns(i).SetWidth(widths[size_t(i)] + 4);
}

void TCustomDBXGrid::DataChanged() {
  FModel->Reset();
  TDataSet* ds = DataSet();
  if (!ds) return;
  // The row being inserted comes after the last record. Otherwise record 3 is row 2, and a record
  // number of 0 gives -1, which leaves no cell to select.
  const int row = ds->State() == dsInsert ? ds->RecordCount() : ds->RecNo() - 1;
  if (row < 0) return;
  // Setting the current cell calls currentChanged, which would move the dataset; the flag stops
  // that, since the dataset is the source of this move.
  FSyncing = true;
  const int column = std::max(0, currentIndex().column());
  setCurrentIndex(FModel->index(row, std::min(column, std::max(0, ColumnCount() - 1))));
  FSyncing = false;
}

// Returns false, leaving the focus where it is, if no column shows the field or the grid is hidden
// or disabled.
bool TCustomDBXGrid::FocusField(const TField* Field) {
  TColumn* column = ItemByField(Field);
  if (!column || !isEnabled() || !isVisible()) return false;
  TDataSet* ds = DataSet();
  int row = currentIndex().row();
  if (ds) row = ds->State() == dsInsert ? ds->RecordCount() : ds->RecNo() - 1;
  if (row >= 0) {
    // The dataset is on that row already: only the column moves.
    FSyncing = true;
    setCurrentIndex(FModel->index(row, column->Index()));
    FSyncing = false;
  }
  setFocus(Qt::OtherFocusReason);
  return true;
}

void TCustomDBXGrid::LookupDataChanged() {
  for (const auto& c : FColumns) c->LookupDataChanged();
  viewport()->update();
}

bool TCustomDBXGrid::WriteFieldValue(TColumn& Column, const QVariant& Value) {
  TDataSet* ds = DataSet();
  TField* field = Column.Field();
  if (!ds || !field || FReadOnly || Column.ReadOnly() || field->ReadOnly()) return false;
  const int row = currentIndex().row();
  try {
    // In browse state the dataset is first moved to the cell's row, row 2 being record 3, and put
    // into edit. A record already being edited or inserted takes the value into its buffer as it
    // stands.
    if (ds->State() == dsBrowse) {
      if (row >= 0 && ds->RecNo() != row + 1) ds->SetRecNo(row + 1);
      ds->Edit();
    }
    field->SetValue(ValueForField(*field, Value));
    // Each cell is posted on its own, so a write during an insert posts the whole new record,
    // together with whatever its buffer already holds.
    ds->Post();
  } catch (const std::exception& e) {
    // The row keeps what it had; nothing half-written stays in the buffer.
    try {
      // Cancel can fail as well; its exception is swallowed so that the first error is the one
      // reported.
      ds->Cancel();
    } catch (const std::exception&) {
    }
    const QString message = QString::fromUtf8(e.what());
    if (OnWriteError)
      OnWriteError(message);
    else
      ui::ShowError(message);
    FModel->RowChanged(row);
    return false;
  }
  FModel->RowChanged(row);
  return true;
}

void TCustomDBXGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTableView::currentChanged(Current, Previous);
  // Moves made by the grid itself are skipped. So is a move within one row, and a move to the row
  // being inserted, which has no record number to go to yet.
  if (FSyncing || !Current.isValid()) return;
  TDataSet* ds = DataSet();
  if (!ds || Current.row() == Previous.row() || Current.row() >= ds->RecordCount()) return;
  try {
    ds->SetRecNo(Current.row() + 1);
  } catch (const std::exception& e) {
    if (OnWriteError)
      OnWriteError(QString::fromUtf8(e.what()));
    else
      ui::ShowError(QString::fromUtf8(e.what()));
  }
}

void TCustomDBXGrid::TitleClicked(int Section) {
  if (Section < 0 || Section >= ColumnCount()) return;
  TColumn& column = Columns(Section);
  // Toggled before OnTitleClick is raised, so the handler sees the new selection.
  if (FColumnSelect && column.Field()) column.SetSelected(!column.Selected());
  if (OnTitleClick) OnTitleClick(column);
}

void TCustomDBXGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QModelIndex index = indexAt(Event->position().toPoint());
  TDataSet* ds = DataSet();
  if (index.isValid() && ds && index.column() < ColumnCount()) {
    if (TField* field = Columns(index.column()).Field()) {
      // The field views read the current record, so the dataset is moved to the clicked row first,
      // but only from browse state, so a record being edited is not left.
      if (index.row() < ds->RecordCount() && ds->State() == dsBrowse && ds->RecNo() != index.row() + 1)
        ds->SetRecNo(index.row() + 1);
      // Text columns of the server read as wide memos: they are memos too.
      const TFieldType type = field->DataType();
      if (type == ftMemo || type == ftWideMemo || type == ftFmtMemo) {
        ShowMemoFieldView(ds, field, true);
        // Returning here skips OnDblClick and the base handler, so a memo or picture opens its
        // view and nothing else.
        return;
      }
      if (type == ftGraphic) {
        ShowImageFieldView(ds, field, true);
        return;
      }
    }
  }
  if (OnDblClick) OnDblClick(*this);
  QTableView::mouseDoubleClickEvent(Event);
}

}  // namespace tavex
