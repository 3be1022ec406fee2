#pragma once
// The boundary between the connector and its UNO module (TavexCalcUno.so,
// loaded at the first creation so that the plug-in loads without
// LibreOffice). Plain operations on documents and sheets of a running
// office, 1-based rows and columns, lengths in 1/100 mm, colours RGB. The
// module raises std::runtime_error with a UTF-8 message; the connector turns
// it into ESpreadsheetError.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavex::spreadsheet {

// The office is gone (it died, or its bridge did): raised by the module in
// place of a plain std::runtime_error, so that the connector starts a new
// office at once.
class EOfficeLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rows Row1..Row2, columns Col1..Col2, both ends included.
struct TCellBlock {
  int32_t Row1 = 1;
  int32_t Col1 = 1;
  int32_t Row2 = 1;
  int32_t Col2 = 1;
  int32_t RowCount() const { return Row2 - Row1 + 1; }
  int32_t ColCount() const { return Col2 - Col1 + 1; }
  friend bool operator==(const TCellBlock&, const TCellBlock&) = default;
};

// Font properties to change; an empty one stays as it is.
struct TFontChange {
  std::optional<double> Size;
  std::optional<bool> Bold;
  std::optional<bool> Italic;
  std::optional<bool> Underline;
  std::optional<bool> Subscript;
  std::optional<QString> Name;
  std::optional<int32_t> Color;  // RGB
};

struct TFontInfo {
  double Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  QString Name;
};

// Line styles of the office (com.sun.star.table.BorderLineStyle).
enum class TLineStyle : int16_t { Solid = 0, Dotted = 1, Dashed = 2 };

// A change of border lines: a line with Width 0 is no line.
struct TBorderChange {
  std::optional<bool> Present;  // false removes the line
  std::optional<TLineStyle> Style;
  std::optional<int32_t> Width;  // 1/100 mm
  std::optional<int32_t> Color;  // RGB
};

// Border lines of a block as bits: the four edges and the two inner lines.
enum TBorderLines : uint8_t {
  blLeft = 1,
  blTop = 2,
  blBottom = 4,
  blRight = 8,
  blInsideVertical = 16,
  blInsideHorizontal = 32,
  blAll = 63,
};

// Horizontal and vertical placement of the office
// (com.sun.star.table.CellHoriJustify and CellVertJustify2).
enum class THoriJustify : int32_t { Standard = 0, Left = 1, Center = 2, Right = 3, Block = 4 };
enum class TVertJustify : int32_t { Standard = 0, Top = 1, Center = 2, Bottom = 3, Block = 4 };

class ICalcSheet {
 public:
  virtual ~ICalcSheet() = default;
  virtual QString Name() = 0;
  virtual void SetName(const QString& name) = 0;
  // Position among the workbook's sheets, from 1.
  virtual int32_t Index() = 0;

  // Values of a block, row by row: doubles and strings (strings as text,
  // never interpreted); an invalid QVariant empties the cell.
  virtual void SetData(const TCellBlock& block, const std::vector<std::vector<QVariant>>& rows) = 0;
  // Values as shown by cells: doubles, strings, invalid for empty cells.
  virtual std::vector<std::vector<QVariant>> Data(const TCellBlock& block) = 0;
  // A formula in the office's A1 notation ("=SUM(A1:A3)").
  virtual void SetFormula(int32_t row, int32_t col, const QString& formula) = 0;
  // The text the cell shows.
  virtual QString Text(int32_t row, int32_t col) = 0;
  // Contents and formats.
  virtual void Clear(const TCellBlock& block) = 0;
  virtual void Merge(const TCellBlock& block) = 0;
  virtual void SetFont(const TCellBlock& block, const TFontChange& font) = 0;
  virtual TFontInfo Font(const TCellBlock& block) = 0;
  // Part of a cell's text: characters start .. start + length - 1 (from 1).
  virtual void SetCharactersFont(int32_t row, int32_t col, int32_t start, int32_t length,
                                 const TFontChange& font) = 0;
  virtual void SetHoriJustify(const TCellBlock& block, THoriJustify value) = 0;
  virtual void SetVertJustify(const TCellBlock& block, TVertJustify value) = 0;
  virtual void SetWrap(const TCellBlock& block, bool wrap) = 0;
  // Text rotation in 1/100 degree, counter-clockwise.
  virtual void SetRotation(const TCellBlock& block, int32_t angle) = 0;
  // A number format code ("@" text, "0.00" ...).
  virtual void SetNumberFormat(const TCellBlock& block, const QString& format) = 0;
  // The fill; a negative colour removes it.
  virtual void SetBackColor(const TCellBlock& block, int32_t rgb) = 0;
  virtual int32_t BackColor(const TCellBlock& block) = 0;
  virtual void SetBorders(const TCellBlock& block, uint8_t lines, const TBorderChange& change) = 0;

  virtual int32_t ColumnWidth(int32_t col) = 0;
  virtual void SetColumnWidth(int32_t col1, int32_t col2, int32_t width) = 0;
  virtual void AutoFitColumns(int32_t col1, int32_t col2) = 0;
  virtual int32_t RowHeight(int32_t row) = 0;
  virtual void SetRowHeight(int32_t row1, int32_t row2, int32_t height) = 0;
  virtual void AutoFitRows(int32_t row1, int32_t row2) = 0;
  // New empty rows before `at`: the rows from `at` move down, with the
  // names and merges over them.
  virtual void InsertRows(int32_t at, int32_t count) = 0;
  virtual void DeleteRows(int32_t at, int32_t count) = 0;
  virtual void Activate() = 0;
  // Contents and formats of the block to the cell (row, col) of this sheet.
  virtual void CopyBlock(const TCellBlock& block, int32_t row, int32_t col) = 0;
  // Rows row1..row2 become one outline group.
  virtual void GroupRows(int32_t row1, int32_t row2) = 0;
};

class ICalcDocument {
 public:
  virtual ~ICalcDocument() = default;
  virtual int32_t SheetCount() = 0;
  virtual std::shared_ptr<ICalcSheet> Sheet(int32_t index) = 0;
  // A copy of the sheet under the new name at position `index` (from 1).
  virtual std::shared_ptr<ICalcSheet> CopySheet(ICalcSheet& sheet, const QString& newName, int32_t index) = 0;
  virtual void DeleteSheet(ICalcSheet& sheet) = 0;
  // A named range: its sheet and block; false when the document has none.
  virtual bool FindName(const QString& name, int32_t* sheetIndex, TCellBlock* block) = 0;
  // Screen updating off locks the document's views.
  virtual void LockControllers(bool lock) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Calls the handler with the sheet (from 1) and block of each selection
  // made in the document's window, on a thread of the office's bridge; an
  // empty handler stops listening. A document without a window has none.
  virtual void OnSelection(std::function<void(int32_t sheet, const TCellBlock& block)> handler) = 0;
  // Selects the block in the document's window, as the user would.
  virtual void Select(int32_t sheet, const TCellBlock& block) = 0;
  // Writes a copy with the office's filter of that name.
  virtual void StoreCopy(const QString& fileName, const QString& filter) = 0;
  virtual void Close() = 0;
  // Whether both stand for the one document of the office.
  virtual bool Same(ICalcDocument& other) = 0;
};

class ICalcOffice {
 public:
  virtual ~ICalcOffice() = default;
  // A new workbook from the file opened as a template (untitled, so that
  // saving asks for a new name), or a plain copy when asTemplate is false.
  virtual std::shared_ptr<ICalcDocument> Open(const QString& fileName, bool asTemplate) = 0;
  virtual std::shared_ptr<ICalcDocument> Create() = 0;
  // The spreadsheet documents open in the office, whoever opened them.
  virtual std::vector<std::shared_ptr<ICalcDocument>> Documents() = 0;
  // Whether the office still answers.
  virtual bool Alive() = 0;
};

// The module's entry: connects to the office listening on the pipe; nullptr
// when none listens there, std::runtime_error on any other failure.
using TCalcConnect = ICalcOffice* (*)(const QString& pipeName);
inline constexpr const char* kCalcConnectSymbol = "TavexCalcConnect";

}  // namespace tavex::spreadsheet
