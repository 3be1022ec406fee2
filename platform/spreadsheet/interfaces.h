#pragma once
// The spreadsheet connector as its callers see it: the application, its
// workbooks, sheets, ranges, fonts, borders, rows and columns, each a dual
// interface with one member list (early calls and calls by name alike).
// Rows, columns and cells are 1-based. Colours are BGR integers
// (0x99FFFF is light yellow), as the reports write them.

#include <QString>
#include <cstdint>

#include "platform/automation/dispatch.h"

namespace tavex::spreadsheet {

class IApplication;
class IWorkBooks;
class IWorkBook;
class IWorkSheets;
class IWorkSheet;
class IRange;
class IFont;
class IBorders;
class IColumns;
class IRows;
class IInterior;
class ICharacters;

// Constants the reports pass through unchanged.
inline constexpr int32_t xlCenter = -4108;
inline constexpr int32_t xlLeft = -4131;
inline constexpr int32_t xlRight = -4152;
inline constexpr int32_t xlTop = -4160;
inline constexpr int32_t xlBottom = -4107;
inline constexpr int32_t xlJustify = -4130;
inline constexpr int32_t xlGeneral = 1;
inline constexpr int32_t xlThin = 2;
inline constexpr int32_t xlHairline = 1;
inline constexpr int32_t xlMedium = -4138;
inline constexpr int32_t xlThick = 4;
inline constexpr int32_t xlContinuous = 1;
inline constexpr int32_t xlDashed = 2;
inline constexpr int32_t xlLineStyleNone = -4142;
inline constexpr int32_t xlColorIndexAutomatic = -4105;
inline constexpr int32_t xlColorIndexNone = -4142;
// Border edges of IBorders.Item.
inline constexpr int32_t xlEdgeLeft = 7;
inline constexpr int32_t xlEdgeTop = 8;
inline constexpr int32_t xlEdgeBottom = 9;
inline constexpr int32_t xlEdgeRight = 10;
inline constexpr int32_t xlInsideVertical = 11;
inline constexpr int32_t xlInsideHorizontal = 12;

// The interface ids: IApplication's is the connector's own; the others are
// this project's, kept here in one table, one series.
inline constexpr TGUID IID_IApplication = "{01911EC4-8D87-34FD-B374-AA6F24871D45}"_guid;
inline constexpr TGUID IID_IWorkBooks = "{7A5E0800-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IWorkBook = "{7A5E0801-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IWorkSheets = "{7A5E0802-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IWorkSheet = "{7A5E0803-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IRange = "{7A5E0804-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IFont = "{7A5E0805-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IBorders = "{7A5E0806-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IColumns = "{7A5E0807-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IRows = "{7A5E0808-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_IInterior = "{7A5E0809-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;
inline constexpr TGUID IID_ICharacters = "{7A5E080A-5C1D-4E0B-9A51-3D2C6B0F1A00}"_guid;

// The two application classes.
inline constexpr TGUID CLSID_OOApplication = "{C65C033B-1B8B-389C-853A-CD7D6CA49C79}"_guid;
inline constexpr TGUID CLSID_MSOApplication = "{1041E4DA-A4B6-3955-8E0F-4FB82CEFB15B}"_guid;
inline constexpr const char* kOOApplicationClass = "Tavex_ExcelConnector_OO_Application";
inline constexpr const char* kMSOApplicationClass = "Tavex_ExcelConnector_MSO_Application";

// Any failure of the connector (the office, a member, an argument).
TAVEX_EXCEPTION(ESpreadsheetError, Exception);

#define TAVEX_SPREADSHEET_IAPPLICATION_MEMBERS(M)           \
  M(GET, 1, 1, ComPtr<IWorkBooks>, Workbooks, ())           \
  M(PUT, 2, 2, void, Visible, (bool Value))                 \
  M(PUT, 3, 3, void, ScreenUpdating, (bool Value))          \
  M(GET, 4, 3, bool, ScreenUpdating, ())                    \
  M(PUT, 5, 4, void, DisplayAlerts, (bool Value))           \
  M(GET, 6, 2, bool, Visible, ())                           \
  M(GET, 7, 4, bool, DisplayAlerts, ())                     \
  M(METHOD, 8, 5, void, Detach, ())

class IApplication : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IApplication;
  TAVEX_DISPATCH_MEMBERS(IApplication, TAVEX_SPREADSHEET_IAPPLICATION_MEMBERS)
};

// Open opens a file as a template: the workbook is a new, untitled one, so
// nothing is ever written back to the file. Item: the open workbooks of this
// application, from 1.
#define TAVEX_SPREADSHEET_IWORKBOOKS_MEMBERS(M)                    \
  M(METHOD, 1, 1, ComPtr<IWorkBook>, Open, (const QString& FileName)) \
  M(METHOD, 2, 2, ComPtr<IWorkBook>, Add, ())                      \
  M(GET, 3, 3, int32_t, Count, ())                                 \
  M(GET, 4, 0, ComPtr<IWorkBook>, Item, (int32_t Index))

class IWorkBooks : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IWorkBooks;
  TAVEX_DISPATCH_MEMBERS(IWorkBooks, TAVEX_SPREADSHEET_IWORKBOOKS_MEMBERS)
};

// SaveCopyAs writes a copy in the format its extension names (.xls, .xlsx,
// .ods, .fods, .pdf); the workbook itself stays as it is.
#define TAVEX_SPREADSHEET_IWORKBOOK_MEMBERS(M)                        \
  M(GET, 1, 1, ComPtr<IWorkSheets>, Worksheets, ())                  \
  M(METHOD, 2, 2, void, SaveCopyAs, (const QString& FileName))       \
  M(METHOD, 3, 3, void, Close, ())

class IWorkBook : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IWorkBook;
  TAVEX_DISPATCH_MEMBERS(IWorkBook, TAVEX_SPREADSHEET_IWORKBOOK_MEMBERS)
};

#define TAVEX_SPREADSHEET_IWORKSHEETS_MEMBERS(M)               \
  M(GET, 4, 0, ComPtr<IWorkSheet>, Item, (int32_t Index))      \
  M(GET, 6, 1, int32_t, Count, ())

class IWorkSheets : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IWorkSheets;
  TAVEX_DISPATCH_MEMBERS(IWorkSheets, TAVEX_SPREADSHEET_IWORKSHEETS_MEMBERS)
};

// Copy places a copy of the sheet before `Before` or after `After` (one of
// them given); Name checks the name as the office would and refuses, never
// changes, a name it cannot take.
#define TAVEX_SPREADSHEET_IWORKSHEET_MEMBERS(M)                                                         \
  M(GET, 1, 1, ComPtr<IColumns>, Columns, ())                                                           \
  M(GET, 2, 2, ComPtr<IRows>, Rows, ())                                                                 \
  M(GET, 3, 3, ComPtr<IRange>, Cells, ())                                                               \
  M(GET, 4, 4, ComPtr<IRange>, Range, ())                                                               \
  M(METHOD, 5, 5, void, Copy, (const TVariant& Before, const TVariant& After), TVariant::ParamNotFound(), \
    TVariant::ParamNotFound())                                                                          \
  M(GET, 6, 6, QString, Name, ())                                                                       \
  M(PUT, 7, 6, void, Name, (const QString& Value))                                                      \
  M(METHOD, 8, 7, void, Delete, ())                                                                     \
  M(METHOD, 18, 8, void, Activate, ())

class IWorkSheet : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IWorkSheet;
  TAVEX_DISPATCH_MEMBERS(IWorkSheet, TAVEX_SPREADSHEET_IWORKSHEET_MEMBERS)
};

// A block of cells, whole rows or whole columns of a sheet. Item takes
// (row, column) relative to the block's top-left cell, two ranges (the block
// they span), or a name (a named range, else an A1 address); a missing name
// fails. A block's Value is an array of rows, each an array of cells.
// Copy puts the block's contents and formats at a destination cell; Rows
// are the whole sheet rows of the block, which Group makes one outline
// group; LineStyle sets the style of all the block's borders.
#define TAVEX_SPREADSHEET_IRANGE_MEMBERS(M)                                                          \
  M(METHOD, 1, 1, void, Merge, ())                                                                   \
  M(GET, 2, 2, ComPtr<IColumns>, Columns, ())                                                        \
  M(GET, 4, 0, TVariant, Value, ())                                                                  \
  M(PUT, 5, 0, void, Value, (const TVariant& Value))                                                 \
  M(PUT, 6, 3, void, Formula, (const QString& Value))                                                \
  M(GET, 7, 4, int32_t, Row, ())                                                                     \
  M(GET, 8, 5, int32_t, Column, ())                                                                  \
  M(PUT, 9, 6, void, NumberFormat, (const QString& Value))                                           \
  M(PUT, 10, 7, void, VerticalAlignment, (int32_t Value))                                            \
  M(PUT, 11, 8, void, HorizontalAlignment, (int32_t Value))                                          \
  M(PUT, 12, 9, void, WrapText, (bool Value))                                                        \
  M(GET, 14, 10, ComPtr<IFont>, Font, ())                                                            \
  M(GET, 15, 11, ComPtr<IInterior>, Interior, ())                                                    \
  M(GET, 16, 12, double, ColumnWidth, ())                                                            \
  M(PUT, 17, 12, void, ColumnWidth, (double Value))                                                  \
  M(GET, 18, 13, double, RowHeight, ())                                                              \
  M(PUT, 19, 13, void, RowHeight, (double Value))                                                    \
  M(GET, 20, 14, QString, Text, ())                                                                  \
  M(PUT, 21, 14, void, Text, (const QString& Value))                                                 \
  M(GET, 22, 15, ComPtr<IBorders>, Borders, ())                                                      \
  M(METHOD, 23, 24, void, Copy, (const TVariant& Destination))                                       \
  M(GET, 24, 16, ComPtr<IRange>, Item, (const TVariant& Index1, const TVariant& Index2),             \
    TVariant::ParamNotFound())                                                                       \
  M(METHOD, 26, 17, ComPtr<ICharacters>, Characters, (int32_t Start, int32_t Length))                \
  M(METHOD, 27, 18, void, Clear, ())                                                                 \
  M(PUT, 28, 25, void, LineStyle, (int32_t Value))                                                   \
  M(METHOD, 29, 19, void, AutoFit, ())                                                               \
  M(METHOD, 30, 20, void, Insert, ())                                                                \
  M(METHOD, 31, 21, void, Delete, ())                                                                \
  M(PUT, 41, 22, void, Orientation, (int32_t Value))                                                 \
  M(GET, 45, 23, ComPtr<IRange>, Cells, ())                                                          \
  M(GET, 46, 26, ComPtr<IRange>, Rows, ())                                                           \
  M(METHOD, 47, 27, void, Group, ())

class IRange : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IRange;
  TAVEX_DISPATCH_MEMBERS(IRange, TAVEX_SPREADSHEET_IRANGE_MEMBERS)
};

#define TAVEX_SPREADSHEET_IFONT_MEMBERS(M)           \
  M(PUT, 1, 1, void, Size, (double Value))           \
  M(GET, 2, 1, double, Size, ())                     \
  M(PUT, 3, 2, void, Bold, (bool Value))             \
  M(GET, 4, 2, bool, Bold, ())                       \
  M(PUT, 5, 3, void, Italic, (bool Value))           \
  M(GET, 6, 3, bool, Italic, ())                     \
  M(PUT, 7, 4, void, Underline, (bool Value))        \
  M(GET, 8, 4, bool, Underline, ())                  \
  M(PUT, 9, 5, void, Name, (const QString& Value))   \
  M(GET, 10, 5, QString, Name, ())                   \
  M(PUT, 11, 6, void, Subscript, (bool Value))       \
  M(PUT, 12, 7, void, Color, (int32_t Value))

class IFont : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IFont;
  TAVEX_DISPATCH_MEMBERS(IFont, TAVEX_SPREADSHEET_IFONT_MEMBERS)
};

// All borders of a block, or one edge of them (Item).
#define TAVEX_SPREADSHEET_IBORDERS_MEMBERS(M)                  \
  M(GET, 1, 0, ComPtr<IBorders>, Item, (int32_t Index))        \
  M(PUT, 2, 1, void, LineStyle, (int32_t Value))               \
  M(PUT, 3, 2, void, Weight, (int32_t Value))                  \
  M(PUT, 4, 3, void, ColorIndex, (int32_t Value))              \
  M(PUT, 5, 4, void, Color, (int32_t Value))

class IBorders : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IBorders;
  TAVEX_DISPATCH_MEMBERS(IBorders, TAVEX_SPREADSHEET_IBORDERS_MEMBERS)
};

#define TAVEX_SPREADSHEET_ICOLUMNS_MEMBERS(M)              \
  M(GET, 1, 0, ComPtr<IRange>, Item, (int32_t Index))      \
  M(METHOD, 3, 1, void, AutoFit, ())

class IColumns : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IColumns;
  TAVEX_DISPATCH_MEMBERS(IColumns, TAVEX_SPREADSHEET_ICOLUMNS_MEMBERS)
};

#define TAVEX_SPREADSHEET_IROWS_MEMBERS(M)                 \
  M(GET, 1, 0, ComPtr<IRange>, Item, (int32_t Index))      \
  M(METHOD, 4, 1, void, AutoFit, ())

class IRows : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IRows;
  TAVEX_DISPATCH_MEMBERS(IRows, TAVEX_SPREADSHEET_IROWS_MEMBERS)
};

// The fill of a block: Color (BGR) or ColorIndex (1 to 56 of the standard
// palette; -4142 and -4105 remove the fill).
#define TAVEX_SPREADSHEET_IINTERIOR_MEMBERS(M)      \
  M(PUT, 1, 1, void, Color, (int32_t Value))        \
  M(GET, 2, 1, int32_t, Color, ())                  \
  M(PUT, 3, 2, void, ColorIndex, (int32_t Value))

class IInterior : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_IInterior;
  TAVEX_DISPATCH_MEMBERS(IInterior, TAVEX_SPREADSHEET_IINTERIOR_MEMBERS)
};

// Part of a cell's text (1-based start, length), with its own font.
#define TAVEX_SPREADSHEET_ICHARACTERS_MEMBERS(M) M(GET, 1, 1, ComPtr<IFont>, Font, ())

class ICharacters : public virtual IDispatch {
 public:
  static constexpr TGUID IID = IID_ICharacters;
  TAVEX_DISPATCH_MEMBERS(ICharacters, TAVEX_SPREADSHEET_ICHARACTERS_MEMBERS)
};

}  // namespace tavex::spreadsheet
