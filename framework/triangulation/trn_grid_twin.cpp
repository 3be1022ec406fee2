/*
 * Forwards script calls to a grid through a twin object that may outlive it. The grid and the twin
 * hold plain pointers to each other: Com() sets the grid's side, and whichever object goes first
 * has the other's pointer cleared. Each forwarding member therefore tests FGridData before using
 * it.
 */
#include "framework/triangulation/trn_grid_twin.h"

namespace tavex {

// Only the twin's side of the link is set here; Com() fills in FCom once the object exists.
TCCustomGridData::TCCustomGridData(TCustomGridData* AGridData) : FGridData(AGridData) {}

// FCom is cleared only if it still points at this twin, so a link to a different one is left
// alone. Without this the grid would hand out a destroyed object on its next Com() call.
TCCustomGridData::~TCCustomGridData() {
  if (FGridData && FGridData->FCom == static_cast<TCustomGridDataComLink*>(this)) FGridData->FCom = nullptr;
}

void TCCustomGridData::LoadData() {
  if (FGridData) FGridData->LoadData(true);
}

void TCCustomGridData::DiscardData() {
  if (FGridData) FGridData->DiscardData();
}

// Height is zeroed first so that the caller gets a defined value even when there is no grid to
// ask.
bool TCCustomGridData::GetHeight(double X, double Y, double& Height) {
  Height = 0;
  return FGridData && FGridData->GetHeight(X, Y, Height);
}

QByteArray TCCustomGridData::Data() { return FGridData ? FGridData->Data() : QByteArray(); }

double TCCustomGridData::GetCellDouble(int32_t Col, int32_t Row) {
  return FGridData ? FGridData->GetCellDouble(Col, Row) : 0;
}

void TCCustomGridData::SetCellDouble(int32_t Col, int32_t Row, double Value) {
  if (FGridData) FGridData->SetCellDouble(Col, Row, Value);
}

int32_t TCCustomGridData::GetCellInteger(int32_t Col, int32_t Row) {
  return FGridData ? FGridData->GetCellInteger(Col, Row) : 0;
}

void TCCustomGridData::SetCellInteger(int32_t Col, int32_t Row, int32_t Value) {
  if (FGridData) FGridData->SetCellInteger(Col, Row, Value);
}

bool TCCustomGridData::GetCellBoolean(int32_t Col, int32_t Row) {
  return FGridData && FGridData->GetCellBoolean(Col, Row);
}

void TCCustomGridData::SetCellBoolean(int32_t Col, int32_t Row, bool Value) {
  if (FGridData) FGridData->SetCellBoolean(Col, Row, Value);
}

int32_t TCCustomGridData::DataType() { return FGridData ? int32_t(FGridData->DataType()) : 0; }

QString TCCustomGridData::FileName() { return FGridData ? FGridData->FileName() : QString(); }

void TCCustomGridData::SetFileName(const QString& Value) {
  if (FGridData) FGridData->SetFileName(Value);
}

int32_t TCCustomGridData::CountX() { return FGridData ? FGridData->CountX() : 0; }
int32_t TCCustomGridData::CountY() { return FGridData ? FGridData->CountY() : 0; }

double TCCustomGridData::Left() { return FGridData ? FGridData->Left() : 0; }
void TCCustomGridData::SetLeft(double Value) {
  if (FGridData) FGridData->SetLeft(Value);
}
double TCCustomGridData::Top() { return FGridData ? FGridData->Top() : 0; }
void TCCustomGridData::SetTop(double Value) {
  if (FGridData) FGridData->SetTop(Value);
}
double TCCustomGridData::StepX() { return FGridData ? FGridData->StepX() : 0; }
void TCCustomGridData::SetStepX(double Value) {
  if (FGridData) FGridData->SetStepX(Value);
}
double TCCustomGridData::StepY() { return FGridData ? FGridData->StepY() : 0; }
void TCCustomGridData::SetStepY(double Value) {
  if (FGridData) FGridData->SetStepY(Value);
}
double TCCustomGridData::CellOffset() { return FGridData ? FGridData->CellOffset() : 0; }
void TCCustomGridData::SetCellOffset(double Value) {
  if (FGridData) FGridData->SetCellOffset(Value);
}
// The neutral factor is 1 rather than 0, because it multiplies: together with the neutral offset 0
// it leaves a value unchanged.
double TCCustomGridData::CellFactor() { return FGridData ? FGridData->CellFactor() : 1; }
void TCCustomGridData::SetCellFactor(double Value) {
  if (FGridData) FGridData->SetCellFactor(Value);
}

// A double holds whole numbers exactly up to 2^53, so large byte counts survive the conversion.
double TCCustomGridData::DataSize() { return FGridData ? double(FGridData->DataSize()) : 0; }

const TDispatchTable& TCCustomGridData::DispatchTable() const {
  return InterfaceDispatchTable<TCCustomGridData, ICustomGridData>();
}

// The cast picks the ICustomGridData base explicitly, since with several bases its address can
// differ from that of the object, and a void pointer could not be adjusted later. Other ids go to
// the base class.
bool TCCustomGridData::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ICustomGridData::IID) {
    *obj = static_cast<ICustomGridData*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// While a twin lives, each call returns that same one, so scripts see a single identity per grid.
// After its destructor has reset FCom, the next call makes a new twin.
ComPtr<ICustomGridData> TCustomGridData::Com() {
  // The link type and ICustomGridData are unrelated bases, so the cast must go down to
  // TCCustomGridData and up again. This relies on FCom pointing to no other kind of link.
  if (FCom) return ComPtr<ICustomGridData>(static_cast<ICustomGridData*>(static_cast<TCCustomGridData*>(FCom)));
  auto twin = MakeComObject<TCCustomGridData>(this);
  FCom = static_cast<TCustomGridDataComLink*>(twin.get());
  return ComPtr<ICustomGridData>(static_cast<ICustomGridData*>(twin.get()));
}

}  // namespace tavex
