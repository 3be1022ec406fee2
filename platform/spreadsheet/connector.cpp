/*
 * Implements a spreadsheet automation model (application, workbooks, sheets, ranges and their
 * formatting) over documents open in a LibreOffice office. Objects are created from the
 * application downwards, and those of one workbook share its TBook, which holds the document, a
 * buffer of pending writes and the closed flag. Cell values, row insertions and row height fitting
 * go into that buffer, while reading and formatting first flush it, so the office meets the
 * operations in the caller's order. Office failures are turned into ESpreadsheetError on the way
 * out. The application state keeps the list of books and the display settings that later books
 * take over. The connector classes have to be registered before an application connects, or no
 * running application is published.
 */
#include "platform/spreadsheet/connector.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/automation/factory.h"
#include "platform/automation/rot.h"
#include "platform/spreadsheet/calc_engine.h"
#include "platform/spreadsheet/calc_office.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/spreadsheet/office_units.h"
#include "platform/spreadsheet/write_buffer.h"
#include "platform/system/datetime.h"
#include "platform/system/environment.h"
#include "platform/system/save_file.h"

namespace tavex::spreadsheet {

namespace {

// Sheet limits, counted from 1 and inclusive. Whole rows and columns are written as blocks that
// reach these limits.
constexpr int32_t kMaxRow = 1048576;
constexpr int32_t kMaxColumn = 1024;
// A scalar written to more cells than this is a caller's slip, not a report.
constexpr int64_t kMaxFilledCells = 1000000;

// The office's failures as the connector's.
template <class F>
auto Office(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const EOfficeLost& e) {
    // A replacement office is asked for at once, but the failed call is not repeated: the caller
    // still gets the error, and its documents belonged to the office that is gone.
    OfficeLost();
    throw ESpreadsheetError(QString::fromUtf8(e.what()));
  } catch (const std::runtime_error& e) {
    throw ESpreadsheetError(QString::fromUtf8(e.what()));
  }
}

// One open workbook with the writes it holds back.
struct TBook {
  std::shared_ptr<ICalcDocument> Document;
  TWriteBuffer Buffer;
  // Set once the office has closed the document. Sheets and ranges may outlive that moment in a
  // caller's hands, and this flag is how they find out.
  bool Closed = false;
  // The base name of the file it was opened from ("Книга" for a new one),
  // and the file it was saved to for the user, when the office could not
  // show it.
  QString Name;
  // Empty until a save has succeeded; SaveForUser tells a first save from a repeated one by it.
  QString SavedAs;

  // Sends what is still pending when the last holder lets go. The buffer is flushed directly and
  // not through Flush(), which on a lost office would start a new one from inside a destructor; an
  // exception leaving a destructor would end the program.
  ~TBook() {
    try {
      Buffer.Flush();
    } catch (...) {
      // The office is gone; nothing is left to write to.
    }
  }
  void Flush() { Office([&] { Buffer.Flush(); }); }
  // The gate to the document. Several methods call it for the check alone and drop the result, so
  // that a closed book is refused before anything is buffered or sent.
  ICalcDocument& Doc() {
    if (Closed) throw ESpreadsheetError(QStringLiteral("Книга уже закрыта"));
    return *Document;
  }
};
using TBookPtr = std::shared_ptr<TBook>;

// Guards the folder and the handler below. It is not recursive, so code holding it must not call
// the functions that take it, such as WorkbookFolder().
std::mutex gDeliveryLock;
QString gWorkbookFolder;
TWorkbookSaved gWorkbookSaved;

// Tries the plain name, then numbers from 2: with "A.xlsx" and "A (2).xlsx" in the folder the
// result is the path of "A (3).xlsx".
QString FreeFileName(const QDir& folder, const QString& base, const QString& suffix) {
  QString name = base + suffix;
  for (int k = 2; folder.exists(name); ++k) name = QStringLiteral("%1 (%2)%3").arg(base).arg(k).arg(suffix);
  return folder.filePath(name);
}

// The office cannot show the workbook: it goes to a file of its own in the
// workbooks' folder, written aside and renamed, so that a failed write
// leaves nothing half made. A book saved before is written over in place
// (a report shows its workbook more than once on the way out).
void SaveForUser(TBook& book) {
  if (book.Closed) return;
  book.Flush();
  QString file = book.SavedAs;
  // Taken before SavedAs is changed below: it decides both whether a name is made up and whether
  // the user is told.
  const bool first = file.isEmpty();
  if (first) {
    const QString folder = WorkbookFolder();
    if (!QDir().mkpath(folder))
      throw ESpreadsheetError(QStringLiteral("Не удалось создать папку для отчетов %1").arg(folder));
    // Characters no file system takes are left out of the name.
    QString base = book.Name;
    // Each such character becomes an underscore: "1/2: итог" turns into "1_2_ итог".
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    if (base.trimmed().isEmpty()) base = QStringLiteral("Книга");
    // The time is written with hyphens, as a colon is among the characters just replaced. Books of
    // one name saved in the same second are told apart by FreeFileName.
    base += QDateTime::currentDateTime().toString(QStringLiteral(" yyyy-MM-dd hh-mm-ss"));
    file = FreeFileName(QDir(folder), base, QStringLiteral(".xlsx"));
  }
  // The office writes its copy by path; the book takes its place as every
  // save does: the path walked first (a link another account planted in a
  // shared folder refused), the copy read back from the folder walked, and
  // written there aside and renamed over the old book.
  const QString aside = file + QStringLiteral(".part");
  // Only the last part of the path, in the file system's encoding: the *at calls below look it up
  // in the folder descriptor of the save and not by the full path.
  const QByteArray asideName = QFile::encodeName(QFileInfo(aside).fileName());
  // Builds the exception without throwing it, so both ways of failing below name the target file
  // in the same words; an empty reason adds no colon.
  const auto failed = [&](const QString& Why) {
    return ESpreadsheetError(QStringLiteral("Не удалось сохранить книгу в файл %1").arg(file) +
                             (Why.isEmpty() ? QString() : QStringLiteral(": ") + Why));
  };
  try {
    // Comes before the office writes anything, because it supplies the folder descriptor for the
    // calls below. A .part file left by an interrupted save is removed next, so that the bytes
    // read back are not old ones.
    TSaveFile saved(file);
    ::unlinkat(saved.Folder(), asideName.constData(), 0);
    Office([&] { book.Doc().StoreCopy(aside, FilterForFile(file)); });
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = ::openat(saved.Folder(), asideName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    QFile copy;
    // AutoCloseHandle hands the descriptor to the QFile, which closes it in close(). When the
    // QFile could not take it over, it is closed by hand below.
    if (fd < 0 || !copy.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
      if (fd >= 0) ::close(fd);
      ::unlinkat(saved.Folder(), asideName.constData(), 0);
      throw failed(QString());
    }
    const QByteArray bytes = copy.readAll();
    copy.close();
    ::unlinkat(saved.Folder(), asideName.constData(), 0);
    saved.WriteAll(bytes);
    saved.Commit();
  } catch (const ESaveFileError& e) {
    // Errors of the file layer get the connector's type here. An ESpreadsheetError raised by
    // Office() or by the failed read passes this handler unchanged.
    throw failed(e.Message());
  }
  // Recorded after the commit: if a first save fails, the field stays empty and the next attempt
  // makes up a new name.
  book.SavedAs = file;
  // The user hears of a book once; later saves go to the same file silently.
  if (!first) return;
  TWorkbookSaved handler;
  {
    // The handler is copied under the lock and called after its release, so it may itself call
    // SetWorkbookFolder or WorkbookFolder without a deadlock.
    std::lock_guard guard(gDeliveryLock);
    handler = gWorkbookSaved;
  }
  if (handler)
    handler(file);
  else
    qInfo("%s", qUtf8Printable(QStringLiteral("Книга сохранена в файл %1").arg(file)));
}

// State shared by an application object, its workbook list and its workbooks. Any of them keeps it
// alive, so a workbook works on after the caller has dropped the application.
struct TAppState {
  // Filled when a created application initializes; for the running application it stays empty
  // until the first request that needs the office.
  std::shared_ptr<ICalcOffice> Calc;
  std::vector<TBookPtr> Books;
  // Visible and ScreenUpdating are remembered as well as applied, because Adopt brings each newly
  // opened book to the same state.
  bool Visible = false;
  bool ScreenUpdating = true;
  bool DisplayAlerts = true;
  // The running office's application: its workbooks are all the office has open.
  bool Running = false;

  void FlushAll() {
    for (const TBookPtr& b : Books) b->Flush();
  }
};
using TAppPtr = std::shared_ptr<TAppState>;

// The kind a range was obtained as. Inserting, deleting and grouping need Rows, and AutoFit
// chooses between heights and widths by it.
enum class TRangeKind { Cells, Rows, Columns };

// Turns an automation value into what the write buffer takes. Empty, null and omitted values
// become an invalid QVariant, the form FromCell reads back as empty; booleans become 1 or 0; what
// fits no other case goes as text.
QVariant CellValue(const TVariant& v) {
  if (v.IsEmpty() || v.IsNull() || v.IsParamNotFound()) return {};
  if (v.IsString()) return v.ToString();
  if (v.VarType() == varBoolean) return v.ToBoolean() ? 1.0 : 0.0;
  // A date goes as one, so that a cell of the general format shows it so.
  if (v.VarType() == varDate) return DateTimeToQDateTime(v.ToDate());
  if (v.IsNumeric() || v.VarType() == varDate || v.VarType() == varCurrency) return v.ToDouble();
  return v.ToString();
}

// The way back from the office: a cell is empty, text or a double, so an integer 12 written
// earlier is read as 12.0.
TVariant FromCell(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::QString) return TVariant(v.toString());
  return TVariant(v.toDouble());
}

class TCalcRange;
class TCalcWorkSheet;

// Every object below the application keeps its workbook (and so the office
// document) alive while a caller holds it.
class TBookObject : public TAutoObject {
 public:
  // The sheet may be null for an object that concerns the whole book, as TCalcWorkSheets passes;
  // such an object must not call Flushed(), which dereferences it.
  TBookObject(TBookPtr book, std::shared_ptr<ICalcSheet> sheet) : FBook(std::move(book)), FSheet(std::move(sheet)) {}
  const TBookPtr& Book() const { return FBook; }
  const std::shared_ptr<ICalcSheet>& Sheet() const { return FSheet; }

 protected:
  // The first step of a direct office operation: refuse a closed book, send the pending writes,
  // then hand out the sheet. Setting a cell's value and then its font thus reaches the office in
  // that order; using FSheet without this could act on cells whose rows have yet to be inserted.
  ICalcSheet& Flushed() {
    FBook->Doc();
    FBook->Flush();
    return *FSheet;
  }
  TBookPtr FBook;
  std::shared_ptr<ICalcSheet> FSheet;
};

// The automation object of one interface I, for class T: its members by
// name and the interface on request.
template <class T, class I, class Base = TBookObject>
class TDual : public Base, public virtual I {
 public:
  using Base::Base;
  const TDispatchTable& DispatchTable() const override { return InterfaceDispatchTable<T, I>(); }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == I::IID) {
      *obj = static_cast<I*>(this);
      return true;
    }
    return Base::GetInterface(iid, obj);
  }
};

// Font of a whole block, or of a run of characters in its top-left cell once SetCharacters has
// given a length above zero.
class TCalcFont : public TDual<TCalcFont, IFont> {
 public:
  TCalcFont(TBookPtr book, std::shared_ptr<ICalcSheet> sheet, TCellBlock block)
      : TDual(std::move(book), std::move(sheet)), FBlock(block) {}
  // Characters start .. start + length - 1 of one cell.
  void SetCharacters(int32_t start, int32_t length) {
    FStart = start;
    FLength = length;
  }

  void SetSize(double Value) override { Change(&TFontChange::Size, Value); }
  double Size() override { return Read().Size; }
  void SetBold(bool Value) override { Change(&TFontChange::Bold, Value); }
  bool Bold() override { return Read().Bold; }
  void SetItalic(bool Value) override { Change(&TFontChange::Italic, Value); }
  bool Italic() override { return Read().Italic; }
  void SetUnderline(bool Value) override { Change(&TFontChange::Underline, Value); }
  bool Underline() override { return Read().Underline; }
  void SetName(const QString& Value) override { Change(&TFontChange::Name, Value); }
  QString Name() override { return Read().Name; }
  void SetSubscript(bool Value) override { Change(&TFontChange::Subscript, Value); }
  void SetColor(int32_t Value) override { Change(&TFontChange::Color, BgrToRgb(Value)); }


 private:
  template <class M, class V>
  void Change(M TFontChange::*member, V value) {
    // A fresh change with one field filled, so a setter for bold does not carry a size or a colour
    // along.
    TFontChange change;
    change.*member = value;
    Change(change);
  }
  void Change(const TFontChange& change) {
    ICalcSheet& sheet = Flushed();
    // A positive length selects the character run: start 3 with length 2 changes characters 3 and
    // 4. With length 0 the font of the whole block is changed.
    Office([&] {
      if (FLength > 0)
        sheet.SetCharactersFont(FBlock.Row1, FBlock.Col1, FStart, FLength, change);
      else
        sheet.SetFont(FBlock, change);
    });
  }
  TFontInfo Read() {
    ICalcSheet& sheet = Flushed();
    return Office([&] { return sheet.Font(FBlock); });
  }
  TCellBlock FBlock;
  int32_t FStart = 0;
  int32_t FLength = 0;
};

class TCalcCharacters : public TDual<TCalcCharacters, ICharacters> {
 public:
  TCalcCharacters(TBookPtr book, std::shared_ptr<ICalcSheet> sheet, TCellBlock cell, int32_t start, int32_t length)
      : TDual(std::move(book), std::move(sheet)), FCell(cell), FStart(start), FLength(length) {}
  ComPtr<IFont> Font() override {
    ComPtr<TCalcFont> font = MakeComObject<TCalcFont>(FBook, FSheet, FCell);
    font->SetCharacters(FStart, FLength);
    return font;
  }


 private:
  TCellBlock FCell;
  int32_t FStart;
  int32_t FLength;
};

class TCalcInterior : public TDual<TCalcInterior, IInterior> {
 public:
  TCalcInterior(TBookPtr book, std::shared_ptr<ICalcSheet> sheet, TCellBlock block)
      : TDual(std::move(book), std::move(sheet)), FBlock(block) {}
  // Reports pass a few palette indexes (1 to 56) as colours: taken as
  // indexes, as no report means a near-black BGR value by them.
  void SetColor(int32_t Value) override {
    // 3 is looked up in the palette, while 0 and 57 are taken as BGR values. In BGR red is the
    // lowest byte, so 0x0000FF becomes the RGB value 0xFF0000.
    const int32_t rgb = Value >= 1 && Value <= 56 ? PaletteRgb(Value) : BgrToRgb(Value);
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetBackColor(FBlock, rgb); });
  }
  int32_t Color() override {
    ICalcSheet& sheet = Flushed();
    // A negative result means that the block has no fill. Swapping red and blue is its own
    // inverse, so the same helper serves for reading and writing.
    const int32_t rgb = Office([&] { return sheet.BackColor(FBlock); });
    // No fill reads as white, as the spreadsheet's own does.
    return rgb < 0 ? 0xFFFFFF : BgrToRgb(rgb);
  }
  void SetColorIndex(int32_t Value) override {
    // -1 stands for no fill and is what "none", "automatic" and 0 send. A number the palette does
    // not know also comes back negative, so it is refused below; otherwise it would silently clear
    // the fill.
    int32_t rgb = -1;
    if (Value != xlColorIndexNone && Value != xlColorIndexAutomatic && Value != 0) {
      rgb = PaletteRgb(Value);
      if (rgb < 0) throw ESpreadsheetError(QStringLiteral("Недопустимый номер цвета %1").arg(Value));
    }
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetBackColor(FBlock, rgb); });
  }


 private:
  TCellBlock FBlock;
};

// Borders of one block, with a bit mask of the lines meant. A range starts with blAll, and Item
// narrows the mask to a single line.
class TCalcBorders : public TDual<TCalcBorders, IBorders> {
 public:
  TCalcBorders(TBookPtr book, std::shared_ptr<ICalcSheet> sheet, TCellBlock block, uint8_t lines)
      : TDual(std::move(book), std::move(sheet)), FBlock(block), FLines(lines) {}

  ComPtr<IBorders> Item(int32_t Index) override {
    // Indexed by the distance from xlEdgeLeft, so the order has to follow the consecutive Excel
    // constants: xlEdgeBottom is 9, xlEdgeLeft is 7, and entry 2 is the bottom line. Adding or
    // reordering entries means adjusting the range check as well.
    static constexpr uint8_t kEdges[] = {blLeft, blTop, blBottom, blRight, blInsideVertical, blInsideHorizontal};
    if (Index < xlEdgeLeft || Index > xlInsideHorizontal)
      throw ESpreadsheetError(QStringLiteral("Недопустимый номер границы %1").arg(Index));
    return MakeComObject<TCalcBorders>(FBook, FSheet, FBlock, kEdges[Index - xlEdgeLeft]);
  }
  void SetLineStyle(int32_t Value) override {
    TBorderChange change;
    // "None" is expressed as an absent line and not as a style. An unknown value raises here,
    // before the buffer is flushed or the office is called.
    switch (Value) {
      case xlLineStyleNone: change.Present = false; break;
      case xlContinuous: change.Style = TLineStyle::Solid; break;
      case xlDashed:
      case -4115: change.Style = TLineStyle::Dashed; break;
      case -4118: change.Style = TLineStyle::Dotted; break;
      default: throw ESpreadsheetError(QStringLiteral("Недопустимый тип линии %1").arg(Value));
    }
    Apply(change);
  }
  void SetWeight(int32_t Value) override { Apply(&TBorderChange::Width, LineWidthFromWeight(Value)); }
  void SetColorIndex(int32_t Value) override {
    // Unlike the fill, a line has no "no colour" state here: automatic and none both give 0,
    // black.
    int32_t rgb = 0;
    if (Value != xlColorIndexAutomatic && Value != xlColorIndexNone) {
      rgb = PaletteRgb(Value);
      if (rgb < 0) throw ESpreadsheetError(QStringLiteral("Недопустимый номер цвета %1").arg(Value));
    }
    Apply(&TBorderChange::Color, rgb);
  }
  void SetColor(int32_t Value) override { Apply(&TBorderChange::Color, BgrToRgb(Value)); }


 private:
  template <class M, class V>
  void Apply(M TBorderChange::*member, V value) {
    TBorderChange change;
    change.*member = value;
    Apply(change);
  }
  // Every setter of this class ends here.
  void Apply(const TBorderChange& change) {
    // Inner lines of a block one cell wide or high do not exist.
    uint8_t lines = FLines;
    // A block of one column and five rows loses the inner vertical line but keeps the inner
    // horizontal one.
    if (FBlock.ColCount() < 2) lines &= ~blInsideVertical;
    if (FBlock.RowCount() < 2) lines &= ~blInsideHorizontal;
    // Nothing is left when, for instance, the inner vertical line of a single cell was asked for;
    // the call then ends quietly without flushing.
    if (!lines) return;
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetBorders(FBlock, lines, change); });
  }
  TCellBlock FBlock;
  uint8_t FLines;
};

// Columns FFirst to FLast of the sheet, both inclusive and counted from 1. AutoFit covers exactly
// these, while Item counts from FFirst.
class TCalcColumns : public TDual<TCalcColumns, IColumns> {
 public:
  TCalcColumns(TBookPtr book, std::shared_ptr<ICalcSheet> sheet, int32_t first, int32_t last)
      : TDual(std::move(book), std::move(sheet)), FFirst(first), FLast(last) {}
  ComPtr<IRange> Item(int32_t Index) override;
  void AutoFit() override {
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.AutoFitColumns(FFirst, FLast); });
  }


 private:
  int32_t FFirst, FLast;
};

// The rows of the whole sheet. The rows of a range are a TCalcRange of kind Rows instead, which
// carries its own limits.
class TCalcRows : public TDual<TCalcRows, IRows> {
 public:
  TCalcRows(TBookPtr book, std::shared_ptr<ICalcSheet> sheet) : TDual(std::move(book), std::move(sheet)) {}
  ComPtr<IRange> Item(int32_t Index) override;
  void AutoFit() override {
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.AutoFitRows(1, kMaxRow); });
  }

};

// A rectangle of one sheet with inclusive corners counted from 1. The corners are fixed at
// construction: inserting or deleting rows does not move the ranges a caller already holds.
// Methods that fill cells go to the write buffer, and the rest that touch the office flush it
// first.
class TCalcRange : public TDual<TCalcRange, IRange> {
 public:
  TCalcRange(TBookPtr book, std::shared_ptr<ICalcSheet> sheet, TCellBlock block, TRangeKind kind)
      : TDual(std::move(book), std::move(sheet)), FBlock(block), FKind(kind) {}
  const TCellBlock& Block() const { return FBlock; }

  void Merge() override {
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.Merge(FBlock); });
  }
  ComPtr<IColumns> Columns() override { return MakeComObject<TCalcColumns>(FBook, FSheet, FBlock.Col1, FBlock.Col2); }

  TVariant Value() override {
    ICalcSheet& sheet = Flushed();
    const auto rows = Office([&] { return sheet.Data(FBlock); });
    // A single cell gives a plain value and a larger block an array of rows, each an array of
    // cells: 2 rows by 3 columns give two arrays of three. SetValue takes the same nesting.
    if (rows.size() == 1 && rows[0].size() == 1) return FromCell(rows[0][0]);
    std::vector<TVariant> lines;
    lines.reserve(rows.size());
    for (const auto& row : rows) {
      std::vector<TVariant> cells;
      cells.reserve(row.size());
      for (const QVariant& v : row) cells.push_back(FromCell(v));
      lines.push_back(TVariant::ArrayOf(cells));
    }
    return TVariant::ArrayOf(lines);
  }
  void SetValue(const TVariant& Value) override {
    // The buffer does not ask the office, so a closed book has to be caught here and not at some
    // later flush.
    FBook->Doc();
    // The size of the array and not of the block decides which cells are written, so an array
    // larger than the block runs past its edges and an empty one writes nothing.
    if (Value.IsArray()) {
      // One row of values, or rows of values, from the top-left cell.
      const bool rows = Value.ArrayCount() > 0 && Value.GetElement(Value.ArrayLowBound()).IsArray();
      // The first element alone tells rows from a flat list. From B2, the array [[1, 2], [3, 4]]
      // fills B2, C2, B3 and C3, while [1, 2] fills B2 and C2.
      int32_t r = FBlock.Row1;
      for (int i = Value.ArrayLowBound(); i <= Value.ArrayHighBound(); ++i, rows ? ++r : r) {
        const TVariant item = Value.GetElement(i);
        if (rows) {
          int32_t c = FBlock.Col1;
          for (int j = item.ArrayLowBound(); j <= item.ArrayHighBound(); ++j, ++c)
            FBook->Buffer.SetValue(FSheet, r, c, CellValue(item.GetElement(j)));
        } else {
          // The low bound is subtracted because the array may start at 0, 1 or another number; the
          // first element belongs in the block's first column.
          FBook->Buffer.SetValue(FSheet, r, FBlock.Col1 + (i - Value.ArrayLowBound()), CellValue(item));
        }
      }
      return;
    }
    const QVariant v = CellValue(Value);
    ForEachCell([&](int32_t r, int32_t c) { FBook->Buffer.SetValue(FSheet, r, c, v); });
  }
  void SetFormula(const QString& Value) override {
    FBook->Doc();
    // Text without a leading "=" is stored as a string value; the reading as a number that SetText
    // does is not applied here.
    if (!Value.startsWith(u'=')) {
      SetValue(TVariant(Value));
      return;
    }
    // Relative references depend on the cell that holds them, so the formula is converted anew for
    // each one: "=RC[-1]" refers to B5 when written to C5 and to B6 when written to C6.
    ForEachCell([&](int32_t r, int32_t c) { FBook->Buffer.SetValue(FSheet, r, c, R1C1ToA1(Value, r, c)); });
  }
  int32_t Row() override { return FBlock.Row1; }
  int32_t Column() override { return FBlock.Col1; }
  void SetNumberFormat(const QString& Value) override {
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetNumberFormat(FBlock, Value); });
  }
  void SetVerticalAlignment(int32_t Value) override {
    const TVertJustify v = VerticalFromExcel(Value);
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetVertJustify(FBlock, v); });
  }
  void SetHorizontalAlignment(int32_t Value) override {
    const THoriJustify h = HorizontalFromExcel(Value);
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetHoriJustify(FBlock, h); });
  }
  void SetWrapText(bool Value) override {
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetWrap(FBlock, Value); });
  }
  ComPtr<IFont> Font() override { return MakeComObject<TCalcFont>(FBook, FSheet, FBlock); }
  ComPtr<IInterior> Interior() override { return MakeComObject<TCalcInterior>(FBook, FSheet, FBlock); }
  double ColumnWidth() override {
    ICalcSheet& sheet = Flushed();
    // Reads the first column of the block, whereas setting the width changes every column of it.
    return WidthToCharacters(Office([&] { return sheet.ColumnWidth(FBlock.Col1); }));
  }
  void SetColumnWidth(double Value) override {
    // The width is in characters, 0 to 255 inclusive, and is converted to the office's unit after
    // the check.
    if (Value < 0 || Value > 255) throw ESpreadsheetError(QStringLiteral("Недопустимая ширина столбца %1").arg(Value));
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetColumnWidth(FBlock.Col1, FBlock.Col2, CharactersToWidth(Value)); });
  }
  double RowHeight() override {
    ICalcSheet& sheet = Flushed();
    return HeightToPoints(Office([&] { return sheet.RowHeight(FBlock.Row1); }));
  }
  void SetRowHeight(double Value) override {
    // The height is in points, 0 to 409 inclusive; like the width, it is checked before anything
    // is flushed.
    if (Value < 0 || Value > 409) throw ESpreadsheetError(QStringLiteral("Недопустимая высота строки %1").arg(Value));
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetRowHeight(FBlock.Row1, FBlock.Row2, PointsToHeight(Value)); });
  }
  QString Text() override {
    ICalcSheet& sheet = Flushed();
    return Office([&] { return sheet.Text(FBlock.Row1, FBlock.Col1); });
  }
  void SetText(const QString& Value) override {
    FBook->Doc();
    // Entered as typed: a leading apostrophe keeps the rest as text, a
    // number becomes a number, "=" starts a formula.
    QVariant v;
    if (Value.startsWith(u'\'')) {
      v = Value.mid(1);
    } else {
      bool number = false;
      const double d = Value.trimmed().toDouble(&number);
      v = number ? QVariant(d) : QVariant(Value);
    }
    // Goes to the top-left cell even when the block is larger, unlike SetValue with a single
    // value.
    FBook->Buffer.SetValue(FSheet, FBlock.Row1, FBlock.Col1, v);
  }
  ComPtr<IBorders> Borders() override { return MakeComObject<TCalcBorders>(FBook, FSheet, FBlock, blAll); }
  ComPtr<IRange> Item(const TVariant& Index1, const TVariant& Index2) override;
  ComPtr<ICharacters> Characters(int32_t Start, int32_t Length) override {
    // Start counts from 1. A length of 0 is accepted, and the font then covers the whole cell.
    // Whatever the size of the block, the characters are those of its top-left cell.
    if (Start < 1 || Length < 0)
      throw ESpreadsheetError(QStringLiteral("Недопустимая часть текста (%1, %2)").arg(Start).arg(Length));
    return MakeComObject<TCalcCharacters>(FBook, FSheet, TCellBlock{FBlock.Row1, FBlock.Col1, FBlock.Row1, FBlock.Col1},
                                          Start, Length);
  }
  void Clear() override {
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.Clear(FBlock); });
  }
  void AutoFit() override {
    // For rows the heights are fitted, through the buffer and without a flush. Any other kind,
    // plain cells included, has its column widths fitted at once.
    if (FKind == TRangeKind::Rows) {
      FBook->Doc();
      FBook->Buffer.AutoFitRows(FSheet, FBlock.Row1, FBlock.Row2);
      return;
    }
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.AutoFitColumns(FBlock.Col1, FBlock.Col2); });
  }
  void Insert() override {
    if (FKind != TRangeKind::Rows) throw ESpreadsheetError(QStringLiteral("Вставлять можно только строки"));
    FBook->Doc();
    // Each insertion is made at the same row: for rows 5 to 7 three rows are inserted at 5, and
    // the old row 5 ends up as row 8.
    for (int32_t i = 0; i < FBlock.RowCount(); ++i) FBook->Buffer.InsertRow(FSheet, FBlock.Row1);
  }
  void Delete() override {
    if (FKind != TRangeKind::Rows) throw ESpreadsheetError(QStringLiteral("Удалять можно только строки"));
    // Deletion is sent directly, so the pending writes must go first: their row numbers count from
    // before it.
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.DeleteRows(FBlock.Row1, FBlock.RowCount()); });
  }
  void SetOrientation(int32_t Value) override {
    // The C++ remainder keeps the sign, so 360 is added and the remainder taken again: -90 gives
    // 270, and the office receives 27000, in hundredths of a degree.
    const int32_t angle = ((Value % 360) + 360) % 360 * 100;
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.SetRotation(FBlock, angle); });
  }
  // The same block with its kind reset to Cells, so row operations such as Insert or Group are
  // refused on the result.
  ComPtr<IRange> Cells() override { return MakeComObject<TCalcRange>(FBook, FSheet, FBlock, TRangeKind::Cells); }
  void Copy(const TVariant& Destination) override;
  void SetLineStyle(int32_t Value) override { Borders()->SetLineStyle(Value); }
  // Widened to the full width of the sheet: the rows of B2:D4 are rows 2 to 4 from column 1 to the
  // last one.
  ComPtr<IRange> Rows() override {
    return MakeComObject<TCalcRange>(FBook, FSheet, TCellBlock{FBlock.Row1, 1, FBlock.Row2, kMaxColumn},
                                     TRangeKind::Rows);
  }
  void Group() override {
    if (FKind != TRangeKind::Rows) throw ESpreadsheetError(QStringLiteral("Группировать можно только строки"));
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.GroupRows(FBlock.Row1, FBlock.Row2); });
  }


 private:
  template <class F>
  void ForEachCell(F&& f) {
    const TCellBlock b = FKind == TRangeKind::Cells ? FBlock : FBlock;
    // One full column has 1048576 cells and is already refused, while 976 full rows with 999424
    // cells still pass. The check precedes the loop, so a refused block leaves nothing half
    // written.
    if (static_cast<int64_t>(b.RowCount()) * b.ColCount() > kMaxFilledCells)
      throw ESpreadsheetError(QStringLiteral("Слишком большой блок для записи значения"));
    for (int32_t r = b.Row1; r <= b.Row2; ++r)
      for (int32_t c = b.Col1; c <= b.Col2; ++c) f(r, c);
  }

  TCellBlock FBlock;
  TRangeKind FKind;
};

// Unwraps a range of this connector and raises for one of another kind. The pointer returned holds
// no reference of its own: it is good for as long as the caller's variant keeps the range alive.
TCalcRange* RangeOf(const TVariant& v) {
  ComPtr<IRange> range = FromVariant<ComPtr<IRange>>(v);
  auto* r = dynamic_cast<TCalcRange*>(range.get());
  if (!r) throw ESpreadsheetError(QStringLiteral("Диапазон другой программы не подходит"));
  return r;
}

void TCalcRange::Copy(const TVariant& Destination) {
  TCalcRange* target = RangeOf(Destination);
  // Book and sheet are compared as objects, by pointer, and not by name or index.
  if (target->Book() != FBook || target->Sheet() != FSheet)
    throw ESpreadsheetError(QStringLiteral("Копировать можно только в пределах листа"));
  ICalcSheet& sheet = Flushed();
  // The top-left cell of the target is what counts; the size copied is that of the source.
  Office([&] { sheet.CopyBlock(FBlock, target->Block().Row1, target->Block().Col1); });
}

// Accepts a name or address, one or two ranges, or numbers. Texts and ranges give positions on the
// sheet, while numbers count from this range's top-left cell.
ComPtr<IRange> TCalcRange::Item(const TVariant& Index1, const TVariant& Index2) {
  FBook->Doc();
  if (Index1.IsString()) {
    // Names move with inserted rows: the office must have them first.
    FBook->Flush();
    const QString name = Index1.ToString();
    int32_t sheetIndex = 0;
    TCellBlock block;
    // A name defined in the workbook is tried before an address, so it wins where a text could be
    // both. It may lie on another sheet, which is why the result takes the sheet that was found
    // and not FSheet.
    if (Office([&] { return FBook->Doc().FindName(name, &sheetIndex, &block); })) {
      std::shared_ptr<ICalcSheet> sheet = Office([&] { return FBook->Doc().Sheet(sheetIndex); });
      return MakeComObject<TCalcRange>(FBook, sheet, block, TRangeKind::Cells);
    }
    if (ParseA1(name, &block)) return MakeComObject<TCalcRange>(FBook, FSheet, block, TRangeKind::Cells);
    throw ESpreadsheetError(QStringLiteral("В книге нет имени \"%1\"").arg(name));
  }
  // A caller may leave the second index out or pass it empty; both count as absent.
  const bool second = !Index2.IsParamNotFound() && !Index2.IsEmpty();
  if (Index1.VarType() == varDispatch || Index1.VarType() == varUnknown) {
    // The block two ranges span.
    TCalcRange* a = RangeOf(Index1);
    TCellBlock b = a->Block();
    if (second) {
      const TCellBlock& o = RangeOf(Index2)->Block();
      // The smallest rectangle around both, in whichever order they come: D2 and B5 give B2:D5.
      b = {std::min(b.Row1, o.Row1), std::min(b.Col1, o.Col1), std::max(b.Row2, o.Row2), std::max(b.Col2, o.Col2)};
    }
    return MakeComObject<TCalcRange>(FBook, FSheet, b, TRangeKind::Cells);
  }
  int32_t row = 0, col = 0;
  if (second) {
    // (1, 1) is the block's own corner, and the cell may lie outside the block: from C3, (2, 1) is
    // C4 and (0, 1) is C2.
    row = FBlock.Row1 + Index1.ToInteger() - 1;
    col = FBlock.Col1 + Index2.ToInteger() - 1;
  } else {
    // One index counts the block's cells row by row.
    const int32_t n = Index1.ToInteger() - 1;
    // In B2:D4, three columns wide, index 5 gives n = 4: one row down and one column right, so C3.
    // An index past the last cell goes on into the rows below the block.
    row = FBlock.Row1 + n / FBlock.ColCount();
    col = FBlock.Col1 + n % FBlock.ColCount();
  }
  // The limit is the sheet and not the block, so it is checked on the computed position.
  if (row < 1 || col < 1 || row > kMaxRow || col > kMaxColumn)
    throw ESpreadsheetError(QStringLiteral("Ячейка (%1, %2) вне листа").arg(row).arg(col));
  return MakeComObject<TCalcRange>(FBook, FSheet, TCellBlock{row, col, row, col}, TRangeKind::Cells);
}

ComPtr<IRange> TCalcColumns::Item(int32_t Index) {
  // Counted from the first column of the set: with FFirst 3, index 2 is column 4. The column
  // returned has the full height of the sheet, whatever rows the range had.
  const int32_t col = FFirst + Index - 1;
  if (Index < 1 || col > kMaxColumn) throw ESpreadsheetError(QStringLiteral("Нет столбца %1").arg(Index));
  return MakeComObject<TCalcRange>(FBook, FSheet, TCellBlock{1, col, kMaxRow, col}, TRangeKind::Columns);
}

ComPtr<IRange> TCalcRows::Item(int32_t Index) {
  if (Index < 1 || Index > kMaxRow) throw ESpreadsheetError(QStringLiteral("Нет строки %1").arg(Index));
  // The index is the sheet's own row number. The kind Rows is what allows inserting, deleting and
  // grouping on the result.
  return MakeComObject<TCalcRange>(FBook, FSheet, TCellBlock{Index, 1, Index, kMaxColumn}, TRangeKind::Rows);
}

class TCalcWorkSheet : public TDual<TCalcWorkSheet, IWorkSheet> {
 public:
  using TDual::TDual;
  ComPtr<IColumns> Columns() override { return MakeComObject<TCalcColumns>(FBook, FSheet, 1, kMaxColumn); }
  ComPtr<IRows> Rows() override { return MakeComObject<TCalcRows>(FBook, FSheet); }
  ComPtr<IRange> Cells() override { return Whole(); }
  ComPtr<IRange> Range() override { return Whole(); }
  void Copy(const TVariant& Before, const TVariant& After) override {
    // The flush comes first so that the copy contains the values still pending.
    ICalcSheet& sheet = Flushed();
    ICalcDocument& doc = FBook->Doc();
    auto indexOf = [](const TVariant& v) {
      ComPtr<IWorkSheet> other = FromVariant<ComPtr<IWorkSheet>>(v);
      auto* s = dynamic_cast<TCalcWorkSheet*>(other.get());
      if (!s) throw ESpreadsheetError(QStringLiteral("Лист другой программы не подходит"));
      return Office([&] { return s->Sheet()->Index(); });
    };
    const bool hasBefore = !Before.IsParamNotFound() && !Before.IsEmpty();
    const bool hasAfter = !After.IsParamNotFound() && !After.IsEmpty();
    const int32_t count = Office([&] { return doc.SheetCount(); });
    // The place the copy will take, counted from 1; Before wins when both are given. With three
    // sheets, After the second gives 3, and neither gives 4, the end.
    const int32_t position = hasBefore ? indexOf(Before) : hasAfter ? indexOf(After) + 1 : count + 1;
    Office([&] { doc.CopySheet(sheet, FreeName(doc, sheet.Name()), position); });
  }
  QString Name() override {
    FBook->Doc();
    return Office([&] { return FSheet->Name(); });
  }
  void SetName(const QString& Value) override {
    const QString problem = SheetNameProblem(Value);
    if (!problem.isEmpty()) throw ESpreadsheetError(problem);
    ICalcSheet& sheet = Flushed();
    ICalcDocument& doc = FBook->Doc();
    Office([&] {
      // The sheet's own place is left out of the comparison, so a change of case alone, such as
      // "итог" to "Итог", is not taken for a duplicate.
      const int32_t own = sheet.Index();
      for (int32_t i = 1, n = doc.SheetCount(); i <= n; ++i)
        if (i != own && doc.Sheet(i)->Name().compare(Value, Qt::CaseInsensitive) == 0)
          throw ESpreadsheetError(QStringLiteral("Лист с именем \"%1\" уже есть в книге").arg(Value));
      sheet.SetName(Value);
    });
  }
  void Delete() override {
    ICalcSheet& sheet = Flushed();
    Office([&] { FBook->Doc().DeleteSheet(sheet); });
  }
  void Activate() override {
    ICalcSheet& sheet = Flushed();
    Office([&] { sheet.Activate(); });
  }


 private:
  ComPtr<IRange> Whole() {
    FBook->Doc();
    return MakeComObject<TCalcRange>(FBook, FSheet, TCellBlock{1, 1, kMaxRow, kMaxColumn}, TRangeKind::Cells);
  }
  // "Name (2)", "Name (3)" ... the first the workbook does not have.
  static QString FreeName(ICalcDocument& doc, const QString& name) {
    // Compared in lower case, as names differing in case alone count as duplicates in SetName too.
    QStringList taken;
    for (int32_t i = 1, n = doc.SheetCount(); i <= n; ++i) taken << doc.Sheet(i)->Name().toLower();
    for (int k = 2;; ++k) {
      const QString suffix = QStringLiteral(" (%1)").arg(k);
      // The name is cut so that with its suffix it stays within 31 characters: " (2)" leaves 27 of
      // the original and " (10)" leaves 26. The search ends because the workbook has a finite
      // number of names.
      const QString candidate = name.left(31 - suffix.size()) + suffix;
      if (!taken.contains(candidate.toLower())) return candidate;
    }
  }
};

class TCalcWorkSheets : public TDual<TCalcWorkSheets, IWorkSheets> {
 public:
  explicit TCalcWorkSheets(TBookPtr book) : TDual(std::move(book), nullptr) {}
  ComPtr<IWorkSheet> Item(int32_t Index) override {
    FBook->Flush();
    std::shared_ptr<ICalcSheet> sheet = Office([&] { return FBook->Doc().Sheet(Index); });
    return MakeComObject<TCalcWorkSheet>(FBook, sheet);
  }
  int32_t Count() override {
    FBook->Flush();
    return Office([&] { return FBook->Doc().SheetCount(); });
  }

};

// Holds the application's state besides the book, since closing has to take the book off the
// application's list.
class TCalcWorkBook : public TDual<TCalcWorkBook, IWorkBook, TAutoObject> {
 public:
  TCalcWorkBook(TAppPtr app, TBookPtr book) : FApp(std::move(app)), FBook(std::move(book)) {}
  const TBookPtr& BookState() const { return FBook; }
  ComPtr<IWorkSheets> Worksheets() override {
    FBook->Doc();
    return MakeComObject<TCalcWorkSheets>(FBook);
  }
  void SaveCopyAs(const QString& FileName) override {
    // The format follows from the file name; an unknown one is refused before the office is
    // involved. The copy does not touch SavedAs, which belongs to SaveForUser.
    const QString filter = FilterForFile(FileName);
    if (filter.isEmpty()) throw ESpreadsheetError(QStringLiteral("Неизвестный формат файла %1").arg(FileName));
    FBook->Doc();
    FBook->Flush();
    Office([&] { FBook->Doc().StoreCopy(FileName, filter); });
  }
  void Close() override {
    // A second Close does nothing, so callers need not keep track.
    if (FBook->Closed) return;
    FBook->Flush();
    Office([&] { FBook->Doc().Close(); });
    // Marked and taken off the list after the office has closed the document: if that call raises,
    // the book stays open and listed. Ranges still held keep the TBook alive and from now on get
    // the "already closed" error from Doc().
    FBook->Closed = true;
    std::erase(FApp->Books, FBook);
  }


 private:
  TAppPtr FApp;
  TBookPtr FBook;
};

class TCalcWorkBooks : public TDual<TCalcWorkBooks, IWorkBooks, TAutoObject> {
 public:
  explicit TCalcWorkBooks(TAppPtr app) : FApp(std::move(app)) {}
  ComPtr<IWorkBook> Open(const QString& FileName) override {
    if (!QFileInfo(FileName).isFile()) throw ESpreadsheetError(QStringLiteral("Файл \"%1\" не найден").arg(FileName));
    if (!FApp->Calc) FApp->Calc = CalcOffice();
    // The name kept is the file's without its last suffix: "итог.v2.xlsx" gives "итог.v2".
    // SaveForUser builds its file name from it.
    return Adopt(Office([&] { return FApp->Calc->Open(FileName, true); }), QFileInfo(FileName).completeBaseName());
  }
  ComPtr<IWorkBook> Add() override {
    if (!FApp->Calc) FApp->Calc = CalcOffice();
    return Adopt(Office([&] { return FApp->Calc->Create(); }), QStringLiteral("Книга"));
  }
  int32_t Count() override {
    // The running application rereads the office at every count, as other programs and the user
    // open and close documents in between; a created one counts its own books.
    if (FApp->Running) TakeOfficeDocuments();
    return static_cast<int32_t>(FApp->Books.size());
  }
  ComPtr<IWorkBook> Item(int32_t Index) override {
    // Count() does more than give the limit: for the running application it rebuilds Books, so it
    // must run before the list is indexed below.
    if (Index < 1 || Index > Count()) throw ESpreadsheetError(QStringLiteral("Нет книги %1").arg(Index));
    return MakeComObject<TCalcWorkBook>(FApp, FApp->Books[Index - 1]);
  }


 private:
  ComPtr<IWorkBook> Adopt(std::shared_ptr<ICalcDocument> document, const QString& name) {
    auto book = std::make_shared<TBook>();
    book->Document = std::move(document);
    book->Name = name;
    // The document takes over the application's present settings before it is listed; if that
    // fails, the error goes to the caller and the list is unchanged.
    Office([&] {
      if (!FApp->ScreenUpdating) book->Document->LockControllers(true);
      // An office without windows gets the book saved when it is shown
      // again, once it holds something.
      if (FApp->Visible && OfficeShowsWindows()) book->Document->SetVisible(true);
    });
    FApp->Books.push_back(book);
    return MakeComObject<TCalcWorkBook>(FApp, book);
  }
  // The books still open in the office keep their places; the documents
  // opened since (by any application, or by the user) follow.
  void TakeOfficeDocuments() {
    // Asked for anew each time, since the office used before may have been lost and replaced.
    FApp->Calc = CalcOffice();
    const std::vector<std::shared_ptr<ICalcDocument>> open = Office([&] { return FApp->Calc->Documents(); });
    auto same = [](ICalcDocument& a, ICalcDocument& b) {
      try {
        return a.Same(b);
      } catch (const std::exception&) {
        return false;  // of an office that is gone
      }
    };
    // Known books keep their TBook, because it holds pending writes, the name and the saved file
    // that a new one would lack. With books A and B listed and B and C open in the office, the
    // list becomes B and C.
    std::vector<TBookPtr> books;
    for (const TBookPtr& b : FApp->Books)
      if (!b->Closed && std::any_of(open.begin(), open.end(), [&](const auto& d) { return same(*b->Document, *d); }))
        books.push_back(b);
    for (const std::shared_ptr<ICalcDocument>& d : open)
      if (std::none_of(books.begin(), books.end(), [&](const TBookPtr& b) { return same(*b->Document, *d); })) {
        // No name is set for a book found this way, so SaveForUser would fall back to "Книга" for
        // it.
        auto book = std::make_shared<TBook>();
        book->Document = d;
        books.push_back(std::move(book));
      }
    FApp->Books = std::move(books);
  }
  TAppPtr FApp;
};

void RegisterRunningApplication();

class TCalcApplication : public TDual<TCalcApplication, IApplication, TAutoObject> {
 public:
  explicit TCalcApplication(bool Running = false) : FApp(std::make_shared<TAppState>()) { FApp->Running = Running; }
  void Initialize() override {
    TAutoObject::Initialize();
    // RegisterRunningApplication makes such an object while it holds gFactoriesLock. Going on from
    // here would enter that function again and wait for the same lock forever.
    if (FApp->Running) return;  // it reaches the office when first asked
    // Connecting comes first: when the office cannot be reached, this raises and no running
    // application is published.
    FApp->Calc = CalcOffice();
    RegisterRunningApplication();
  }
  ComPtr<IWorkBooks> Workbooks() override { return MakeComObject<TCalcWorkBooks>(FApp); }
  // Showing the workbooks: in the office's windows when it has them, else
  // each is saved to a file for the user (WorkbookFolder).
  void SetVisible(bool Value) override {
    // Pending writes go out before the books are shown, so the user sees them complete.
    FApp->FlushAll();
    if (OfficeShowsWindows()) {
      Office([&] {
        for (const TBookPtr& b : FApp->Books) b->Document->SetVisible(Value);
      });
    } else if (Value) {
      for (const TBookPtr& b : FApp->Books) SaveForUser(*b);
    }
    // Set last, so a failure above leaves the old value. Without office windows, hiding changes
    // nothing but this flag.
    FApp->Visible = Value;
  }
  bool Visible() override { return FApp->Visible; }
  void SetScreenUpdating(bool Value) override {
    FApp->FlushAll();
    // The meaning is reversed: updating switched off locks the document's controllers, which
    // suspends the redrawing of its views.
    Office([&] {
      for (const TBookPtr& b : FApp->Books) b->Document->LockControllers(!Value);
    });
    FApp->ScreenUpdating = Value;
  }
  bool ScreenUpdating() override { return FApp->ScreenUpdating; }
  void SetDisplayAlerts(bool Value) override { FApp->DisplayAlerts = Value; }
  bool DisplayAlerts() override { return FApp->DisplayAlerts; }
  // The workbooks stay open in the office for the user; the connector lets
  // them go.
  void Detach() override {
    FApp->FlushAll();
    // A book left locked would not redraw in front of the user, and after Detach nothing here
    // would unlock it.
    Office([&] {
      for (const TBookPtr& b : FApp->Books) b->Document->LockControllers(false);
    });
    // Drops the application's own references without closing anything. A workbook or range the
    // caller still holds keeps its TBook and goes on working.
    FApp->Books.clear();
  }


 private:
  TAppPtr FApp;
};

// Stands in for Excel: the class can be found by its name, but initializing it raises a message
// that tells the user which program to choose.
class TExcelApplication : public TAutoObject {
 public:
  void Initialize() override {
    throw ESpreadsheetError(
        QStringLiteral("Microsoft Excel недоступен в этой системе; используйте OpenOffice.org Calc"));
  }
};

// Guards the factory list and the cookie together, so the running application cannot be published
// while the classes are being taken away.
std::mutex gFactoriesLock;
std::vector<TComObjectFactory*> gFactories;
uint32_t gRunningCookie = 0;

// Once the office runs, a script finds it as the running spreadsheet
// program (GetActiveObject), with every workbook open in it: those a
// report left to the user too. A created application lists its own alone.
void RegisterRunningApplication() {
  std::lock_guard guard(gFactoriesLock);
  // Publishes once. With no factories the connector's classes are not registered, and then nothing
  // is published that UnregisterConnectorClasses would have to withdraw.
  if (gRunningCookie || gFactories.empty()) return;
  ComPtr<IApplication> running = MakeComObject<TCalcApplication>(true);
  // The strong registration keeps the object alive after the local reference goes, until the
  // cookie is revoked.
  RegisterActiveObject(running.get(), CLSID_OOApplication, ACTIVEOBJECT_STRONG, &gRunningCookie);
}

}  // namespace

void SetWorkbookFolder(const QString& folder) {
  std::lock_guard guard(gDeliveryLock);
  gWorkbookFolder = folder;
}

// Returns a copy taken under the lock; an empty setting selects the default folder. The folder may
// not exist yet, and SaveForUser creates it.
QString WorkbookFolder() {
  std::lock_guard guard(gDeliveryLock);
  return gWorkbookFolder.isEmpty() ? DataFolder() + QStringLiteral("/TavexSoft/Reports") : gWorkbookFolder;
}

void SetWorkbookSavedHandler(TWorkbookSaved handler) {
  std::lock_guard guard(gDeliveryLock);
  gWorkbookSaved = std::move(handler);
}

// Null, a workbook of another implementation and a book not yet saved for the user all give an
// empty string.
QString SavedWorkbookFile(IWorkBook* Book) {
  auto* workbook = dynamic_cast<TCalcWorkBook*>(Book);
  return workbook ? workbook->BookState()->SavedAs : QString();
}

void RegisterConnectorClasses() {
  std::lock_guard guard(gFactoriesLock);
  // Repeated registration changes nothing, which keeps each class to one factory.
  if (!gFactories.empty()) return;
  gFactories.push_back(RegisterAutoObjectFactory<TCalcApplication>(
      CLSID_OOApplication, QString::fromLatin1(kOOApplicationClass), QStringLiteral("OpenOffice.org Calc"),
      IID_IApplication, TGUID(), ciMultiInstance, tmApartment));
  gFactories.push_back(RegisterAutoObjectFactory<TExcelApplication>(
      CLSID_MSOApplication, QString::fromLatin1(kMSOApplicationClass), QStringLiteral("Microsoft Excel"),
      IID_IApplication, TGUID(), ciMultiInstance, tmApartment));
}

void UnregisterConnectorClasses() {
  std::lock_guard guard(gFactoriesLock);
  // The running application is withdrawn before the factories go. Resetting the cookie lets a
  // later registration publish a new one.
  if (gRunningCookie) RevokeActiveObject(gRunningCookie);
  gRunningCookie = 0;
  for (TComObjectFactory* f : gFactories) ComClassManager().RemoveObjectFactory(f);
  gFactories.clear();
}

void ListenToSelection(IWorkBook* Book, std::function<void(const ComPtr<IRange>& Range)> Handler) {
  auto* workbook = dynamic_cast<TCalcWorkBook*>(Book);
  if (!workbook) throw ESpreadsheetError(QStringLiteral("Книга не открыта в LibreOffice Calc"));
  const TBookPtr& book = workbook->BookState();
  // An empty handler stops the listening: the office's callback is replaced by none.
  if (!Handler) {
    Office([&] { book->Doc().OnSelection(nullptr); });
    return;
  }
  // The office keeps the listener: it holds the book weakly.
  std::weak_ptr<TBook> weak = book;
  // The handler is copied into the callback, which outlives this call. Holding the book strongly
  // there would keep it alive for as long as the office keeps the listener.
  Office([&] {
    book->Doc().OnSelection([weak, Handler](int32_t sheetIndex, const TCellBlock& block) {
      const TBookPtr owner = weak.lock();
      // A selection may still be reported after the book was closed or let go; it is dropped, and
      // the handler does not see it.
      if (!owner || owner->Closed) return;
      std::shared_ptr<ICalcSheet> sheet = owner->Document->Sheet(sheetIndex);
      Handler(MakeComObject<TCalcRange>(owner, sheet, block, TRangeKind::Cells));
    });
  });
}

void SelectRange(IRange* Range) {
  auto* range = dynamic_cast<TCalcRange*>(Range);
  if (!range) throw ESpreadsheetError(QStringLiteral("Диапазон не принадлежит LibreOffice Calc"));
  // A closed book is refused first, then the pending writes go out: a row insertion still waiting
  // would otherwise shift the cells away from the selection just made.
  range->Book()->Doc();
  range->Book()->Flush();
  Office([&] { range->Book()->Doc().Select(range->Sheet()->Index(), range->Block()); });
}

}  // namespace tavex::spreadsheet
