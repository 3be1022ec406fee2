#pragma once
// Regular height grids: a raw raster of heights (".ggg", no header, rows
// from the top, little-endian cells) described by an INI file or a
// property-stream record, held in memory once read, interpolated bilinearly.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

namespace tavex {

class TPropertyStream;
class ICustomGridData;

// The twin's side of the link between a grid and its twin: the grid tells
// it when it goes.
class TCustomGridDataComLink {
 public:
  virtual void GridDataDestroyed() = 0;

 protected:
  ~TCustomGridDataComLink() = default;
};

TAVEX_EXCEPTION(EGridDataError, Exception);

enum TGridDataType : uint8_t { gdByte, gdSmallInt, gdInteger, gdSingle, gdDouble, gdExtended };

// The bytes of one cell of the type (10 for the x87 extended form).
int32_t GridCellSize(TGridDataType Type);

class TCustomGridData {
 public:
  TCustomGridData() = default;
  // The twin, when one lives, answers neutral values from then on.
  virtual ~TCustomGridData();
  TCustomGridData(const TCustomGridData&) = delete;
  TCustomGridData& operator=(const TCustomGridData&) = delete;

  // Reads the description of an INI file and then the cells. The data file
  // is searched beside the INI file when the name does not lead to it; an
  // INI with zero counts or steps aborts silently (EAbort).
  void ReadConfigFile(const QString& IniFileName);
  // With NeedLoadedItems reads the cells from FileName now.
  void LoadData(bool NeedLoadedItems);
  void DiscardData() {
    FData.clear();
    FData.squeeze();
    FHasCells = false;
  }
  bool HasData() const { return FHasCells; }

  // Bilinear height; false (Height 0) outside the cells' span.
  bool GetHeight(double X, double Y, double& Height);

  // Outside the grid or without cells the getters answer 0 / false and the
  // setters do nothing.
  double GetCellDouble(int32_t Col, int32_t Row);
  void SetCellDouble(int32_t Col, int32_t Row, double Value);
  int32_t GetCellInteger(int32_t Col, int32_t Row);
  void SetCellInteger(int32_t Col, int32_t Row, int32_t Value);
  bool GetCellBoolean(int32_t Col, int32_t Row);
  void SetCellBoolean(int32_t Col, int32_t Row, bool Value);

  // The property-stream record; the file name relative to RootPath.
  void SaveTo(TPropertyStream& Stream, const QString& RootPath);
  void LoadFrom(TPropertyStream& Stream, const QString& RootPath);

  virtual QString GetCaption() const;
  // Called after a dialog sets a new file name.
  virtual void FileNameChanged() {}

  // The cells as bytes, loading first (a copy: callers get no pointer into
  // the grid). Only the cells the data file held or that were written since:
  // a short file's missing tail is not made up.
  QByteArray Data();
  TGridDataType DataType() const { return FDataType; }
  void SetDataType(TGridDataType Value) { FDataType = Value; }
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  int32_t CountX() const { return FCountX; }
  int32_t CountY() const { return FCountY; }
  void SetCountX(int32_t Value) { FCountX = Value; }
  void SetCountY(int32_t Value) { FCountY = Value; }
  double Left() const { return FLeft; }
  void SetLeft(double Value) { FLeft = Value; }
  double Top() const { return FTop; }
  void SetTop(double Value) { FTop = Value; }
  double StepX() const { return FStepX; }
  void SetStepX(double Value) { FStepX = Value; }
  double StepY() const { return FStepY; }
  void SetStepY(double Value) { FStepY = Value; }
  double CellOffset() const { return FCellOffset; }
  void SetCellOffset(double Value) { FCellOffset = Value; }
  double CellFactor() const { return FCellFactor; }
  void SetCellFactor(double Value) { FCellFactor = Value; }
  // EGridDataError for negative counts or a size beyond 32 bits.
  int64_t DataSize() const;
  bool ItemsLoaded() const { return FItemsLoaded; }
  // The number of blocks the last load read (for progress and tests).
  int32_t LastBlockCount() const { return FLastBlockCount; }
  // The automation twin (trn_grid_twin.h), made on first request and kept
  // linked while it lives.
  ComPtr<ICustomGridData> Com();

 private:
  friend class TCCustomGridData;
  TCustomGridDataComLink* FCom = nullptr;
  // Loads the cells once when they were deferred; the cell's bytes (zeros
  // beyond the end of a short file) or nil outside the grid.
  const char* Cell(int32_t Col, int32_t Row);
  // The same for storing: a cell beyond the end of a short file is added.
  char* WritableCell(int32_t Col, int32_t Row);
  double Raw(const char* P) const;
  void StoreRaw(char* P, double Value);

  QByteArray FData;  // the cells read, possibly fewer than DataSize bytes
  bool FHasCells = false;
  TGridDataType FDataType = gdByte;
  QString FFileName;
  int32_t FCountX = 0, FCountY = 0;
  double FLeft = 0, FStepX = 0, FTop = 0, FStepY = 0;
  double FCellOffset = 0, FCellFactor = 1;
  bool FItemsLoaded = true;
  int32_t FLastBlockCount = 0;
};

}  // namespace tavex
