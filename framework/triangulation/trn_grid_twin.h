#pragma once
// A regular height grid as scripts see it: ICustomGridData and its twin
// TCCustomGridData, made by the grid on the first request for its Com and
// kept linked while both live. Once the grid is gone every member does
// nothing and answers its neutral value. Description values set through
// the twin change the fields only: cells already read are not read again.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/comobjects/com_auto_object.h"
#include "framework/triangulation/trn_grids.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// Slots after IDispatch's seven.
#define TAVEX_ICUSTOMGRIDDATA_MEMBERS(M)                                      \
  M(METHOD, 7, 1, void, LoadData, ())                                         \
  M(METHOD, 8, 2, void, DiscardData, ())                                      \
  M(METHOD, 9, 3, bool, GetHeight, (double X, double Y, double& Height))      \
  M(GET, 10, 4, QByteArray, Data, ())                                         \
  M(METHOD, 11, 5, double, GetCellDouble, (int32_t Col, int32_t Row))         \
  M(METHOD, 12, 6, void, SetCellDouble, (int32_t Col, int32_t Row, double Value)) \
  M(METHOD, 13, 7, int32_t, GetCellInteger, (int32_t Col, int32_t Row))       \
  M(METHOD, 14, 8, void, SetCellInteger, (int32_t Col, int32_t Row, int32_t Value)) \
  M(METHOD, 15, 9, bool, GetCellBoolean, (int32_t Col, int32_t Row))          \
  M(METHOD, 16, 10, void, SetCellBoolean, (int32_t Col, int32_t Row, bool Value)) \
  M(GET, 17, 11, int32_t, DataType, ())                                       \
  M(GET, 18, 12, QString, FileName, ())                                       \
  M(PUT, 19, 12, void, FileName, (const QString& Value))                      \
  M(GET, 20, 13, int32_t, CountX, ())                                         \
  M(GET, 21, 14, int32_t, CountY, ())                                         \
  M(GET, 22, 15, double, Left, ())                                           \
  M(PUT, 23, 15, void, Left, (double Value))                                  \
  M(GET, 24, 16, double, Top, ())                                             \
  M(PUT, 25, 16, void, Top, (double Value))                                   \
  M(GET, 26, 17, double, StepX, ())                                           \
  M(PUT, 27, 17, void, StepX, (double Value))                                 \
  M(GET, 28, 18, double, StepY, ())                                           \
  M(PUT, 29, 18, void, StepY, (double Value))                                 \
  M(GET, 30, 19, double, CellOffset, ())                                      \
  M(PUT, 31, 19, void, CellOffset, (double Value))                            \
  M(GET, 32, 20, double, CellFactor, ())                                      \
  M(PUT, 33, 20, void, CellFactor, (double Value))                            \
  M(GET, 34, 21, double, DataSize, ())

class ICustomGridData : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600C0003-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ICustomGridData, TAVEX_ICUSTOMGRIDDATA_MEMBERS)
};

class TCCustomGridData : public TComAutoObject, public ICustomGridData, public TCustomGridDataComLink {
 public:
  explicit TCCustomGridData(TCustomGridData* AGridData);
  ~TCCustomGridData() override;
  // Nil once the grid is gone.
  TCustomGridData* GridData() const { return FGridData; }
  void GridDataDestroyed() override { FGridData = nullptr; }

  void LoadData() override;
  void DiscardData() override;
  bool GetHeight(double X, double Y, double& Height) override;
  // A copy of the cells as bytes (loading first): scripts get no pointer
  // into the grid.
  QByteArray Data() override;
  double GetCellDouble(int32_t Col, int32_t Row) override;
  void SetCellDouble(int32_t Col, int32_t Row, double Value) override;
  int32_t GetCellInteger(int32_t Col, int32_t Row) override;
  void SetCellInteger(int32_t Col, int32_t Row, int32_t Value) override;
  bool GetCellBoolean(int32_t Col, int32_t Row) override;
  void SetCellBoolean(int32_t Col, int32_t Row, bool Value) override;
  int32_t DataType() override;
  QString FileName() override;
  void SetFileName(const QString& Value) override;
  int32_t CountX() override;
  int32_t CountY() override;
  double Left() override;
  void SetLeft(double Value) override;
  double Top() override;
  void SetTop(double Value) override;
  double StepX() override;
  void SetStepX(double Value) override;
  double StepY() override;
  void SetStepY(double Value) override;
  double CellOffset() override;
  void SetCellOffset(double Value) override;
  double CellFactor() override;
  void SetCellFactor(double Value) override;
  // The byte count as a Double: a grid may hold more than 2^31 bytes.
  double DataSize() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TCustomGridData* FGridData;
};

}  // namespace tavex
