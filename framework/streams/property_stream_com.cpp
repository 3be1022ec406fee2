/*
 * Ties a property stream to its automation wrapper and forwards the wrapper's calls. Com() makes
 * the wrapper on first use, and the two then hold plain pointers to each other, FCom and FStream,
 * which both destructors keep valid. A wrapper made without a stream gets an in-memory one in
 * Initialize and owns it. The forwarding members test FStream on each call, because the stream may
 * be destroyed while a script still holds the wrapper; exceptions from the stream pass through
 * uncaught.
 */
#include "framework/streams/property_stream_com.h"

#include <vector>

namespace tavex {

// The stream and its wrapper point at each other; whichever goes first
// clears the other's pointer.
TPropertyStream::~TPropertyStream() {
  // The wrapper is not deleted here, since others may still hold references to it. With FStream
  // cleared, its own destructor later returns at once and frees nothing twice.
  if (FCom) FCom->FStream = nullptr;
}

ComPtr<IPropertyStream> TPropertyStream::Com() {
  // Repeated calls share one wrapper for as long as it lives. FCom counts as no reference, or the
  // wrapper could never go before its stream; after it has gone, the next call makes a new one.
  if (!FCom) FCom = new TCPropertyStream(this);
  return ComPtr<IPropertyStream>(static_cast<IPropertyStream*>(FCom));
}

TCPropertyStream::TCPropertyStream(TPropertyStream* AStream) : FStream(AStream) {}

void TCPropertyStream::Initialize() {
  TAutoObject::Initialize();
  // A wrapper made by Com() already has its stream and stays a mere borrower of it.
  if (FStream) return;
  // release() takes the stream out of its smart pointer, so from here only the flag set below gets
  // it freed.
  FStream = CreatePropertyStreamInMemory(QString()).release();
  FFreeStreamOnRelease = true;
  // With the link back, Com() on this stream finds this wrapper instead of making a second one.
  FStream->FCom = this;
}

TCPropertyStream::~TCPropertyStream() {
  if (!FStream) return;
  // Must come before the delete: ~TPropertyStream then finds no wrapper and does not write into
  // this one while it is being destroyed.
  FStream->FCom = nullptr;
  if (FFreeStreamOnRelease) delete FStream;
}

const TDispatchTable& TCPropertyStream::DispatchTable() const {
  return InterfaceDispatchTable<TCPropertyStream, IPropertyStream>();
}

bool TCPropertyStream::GetInterface(const TGUID& iid, void** obj) {
  // Only the interface's own IID is answered here; other requests go to the base class. The
  // reference count is not touched.
  if (iid == IPropertyStream::IID) {
    *obj = static_cast<IPropertyStream*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

int32_t TCPropertyStream::Count() { return FStream ? FStream->Count() : 0; }
int32_t TCPropertyStream::GetItemSize(const QString& Name) { return FStream ? FStream->GetItemSize(Name) : 0; }
void TCPropertyStream::Clear() {
  if (FStream) FStream->Clear();
}
void TCPropertyStream::OpenRoot() {
  if (FStream) FStream->OpenRoot();
}
void TCPropertyStream::CreateDir(const QString& Name) {
  if (FStream) FStream->CreateDir(Name);
}
// Without a stream the answer is false, the same as for a directory that could not be opened.
bool TCPropertyStream::OpenDir(const QString& Name) { return FStream && FStream->OpenDir(Name); }
bool TCPropertyStream::Close() { return FStream && FStream->Close(); }
void TCPropertyStream::WriteBoolean(const QString& Name, bool Value, bool DefaultValue) {
  if (FStream) FStream->WriteBoolean(Name, Value, DefaultValue);
}
bool TCPropertyStream::ReadBoolean(const QString& Name, bool DefaultValue) {
  // The default serves twice: the stream gets it for its own use, and it is the answer when there
  // is no stream.
  return FStream ? FStream->ReadBoolean(Name, DefaultValue) : DefaultValue;
}
void TCPropertyStream::WriteInteger(const QString& Name, int32_t Value, int32_t DefaultValue) {
  if (FStream) FStream->WriteInteger(Name, Value, DefaultValue);
}
int32_t TCPropertyStream::ReadInteger(const QString& Name, int32_t DefaultValue) {
  return FStream ? FStream->ReadInteger(Name, DefaultValue) : DefaultValue;
}
void TCPropertyStream::WriteDoubleDirect(const QString& Name, double Value) {
  if (FStream) FStream->WriteDoubleDirect(Name, Value);
}
void TCPropertyStream::WriteDouble(const QString& Name, double Value, double DefaultValue) {
  if (FStream) FStream->WriteDouble(Name, Value, DefaultValue);
}
double TCPropertyStream::ReadDouble(const QString& Name, double DefaultValue) {
  return FStream ? FStream->ReadDouble(Name, DefaultValue) : DefaultValue;
}
void TCPropertyStream::WriteDate(const QString& Name, double Value, double DefaultValue) {
  if (FStream) FStream->WriteDate(Name, Value, DefaultValue);
}
double TCPropertyStream::ReadDate(const QString& Name, double DefaultValue) {
  return FStream ? FStream->ReadDate(Name, DefaultValue) : DefaultValue;
}
void TCPropertyStream::WriteString(const QString& Name, const QString& Value, const QString& DefaultValue) {
  if (FStream) FStream->WriteString(Name, Value, DefaultValue);
}
QString TCPropertyStream::ReadString(const QString& Name, const QString& DefaultValue) {
  return FStream ? FStream->ReadString(Name, DefaultValue) : DefaultValue;
}
void TCPropertyStream::WriteXYint(const QString& Name, int32_t X, int32_t Y) {
  if (FStream) FStream->WriteXYint(Name, X, Y);
}
void TCPropertyStream::WriteGUID(const QString& Name, const QString& GUIDText) {
  TGUID g;
  // Spaces around the text are allowed. Text that does not parse is passed on as the null GUID,
  // whatever the failed parse left in g.
  if (!TryStringToGUID(GUIDText.trimmed(), g)) g = TGUID();
  if (FStream) FStream->WriteGUID(Name, g);
}
bool TCPropertyStream::ReadXYint(const QString& Name, int32_t& X, int32_t& Y) {
  // Cleared first, so that without a stream the caller gets zeros and not its old values. The
  // point readers below do the same.
  X = Y = 0;
  return FStream && FStream->ReadXYint(Name, X, Y);
}
bool TCPropertyStream::ReadGUID(const QString& Name, QString& GUIDText) {
  TGUID g;
  const bool found = FStream && FStream->ReadGUID(Name, g);
  // g is used only after a successful read.
  GUIDText = GUIDToString(found ? g : TGUID());
  return found;
}
void TCPropertyStream::WriteBinary(const QString& Name, const QByteArray& Data) {
  if (FStream) FStream->WriteBinary(Name, Data.constData(), int32_t(Data.size()));
}
QByteArray TCPropertyStream::ReadBinary(const QString& Name) {
  if (!FStream) return QByteArray();
  // The size is asked first because a block is read only with its exact length. Other kinds have a
  // size too, such as 2 for a directory of two items, so the buffer is returned only if ReadBinary
  // then succeeds.
  const int32_t size = FStream->GetItemSize(Name);
  if (size <= 0) return QByteArray();
  QByteArray bytes(size, 0);
  return FStream->ReadBinary(Name, bytes.data(), size) ? bytes : QByteArray();
}
void TCPropertyStream::WriteXY(const QString& Name, double X, double Y) {
  if (FStream) FStream->WriteXY(Name, X, Y);
}
bool TCPropertyStream::ReadXY(const QString& Name, double& X, double& Y) {
  X = Y = 0;
  return FStream && FStream->ReadXY(Name, X, Y);
}
void TCPropertyStream::WriteXYZ(const QString& Name, double X, double Y, double Z) {
  if (FStream) FStream->WriteXYZ(Name, X, Y, Z);
}
bool TCPropertyStream::ReadXYZ(const QString& Name, double& X, double& Y, double& Z) {
  X = Y = Z = 0;
  return FStream && FStream->ReadXYZ(Name, X, Y, Z);
}
void TCPropertyStream::WriteXYZM(const QString& Name, double X, double Y, double Z, double M) {
  if (FStream) FStream->WriteXYZM(Name, X, Y, Z, M);
}
bool TCPropertyStream::ReadXYZM(const QString& Name, double& X, double& Y, double& Z, double& M) {
  X = Y = Z = M = 0;
  return FStream && FStream->ReadXYZM(Name, X, Y, Z, M);
}
void TCPropertyStream::WriteIdXY(const QString& Name, int32_t ID, double X, double Y) {
  if (FStream) FStream->WriteIdXY(Name, ID, X, Y);
}
bool TCPropertyStream::ReadIdXY(const QString& Name, int32_t& ID, double& X, double& Y) {
  ID = 0;
  X = Y = 0;
  return FStream && FStream->ReadIdXY(Name, ID, X, Y);
}
void TCPropertyStream::WriteIdXYZ(const QString& Name, int32_t ID, double X, double Y, double Z) {
  if (FStream) FStream->WriteIdXYZ(Name, ID, X, Y, Z);
}
bool TCPropertyStream::ReadIdXYZ(const QString& Name, int32_t& ID, double& X, double& Y, double& Z) {
  ID = 0;
  X = Y = Z = 0;
  return FStream && FStream->ReadIdXYZ(Name, ID, X, Y, Z);
}
void TCPropertyStream::WriteIdXYZM(const QString& Name, int32_t ID, double X, double Y, double Z, double M) {
  if (FStream) FStream->WriteIdXYZM(Name, ID, X, Y, Z, M);
}

bool TCPropertyStream::ReadIdXYZM(const QString& Name, int32_t& ID, double& X, double& Y, double& Z, double& M) {
  ID = 0;
  X = Y = Z = M = 0;
  return FStream && FStream->ReadIdXYZM(Name, ID, X, Y, Z, M);
}

bool TCPropertyStream::GetItem(int32_t Index, uint8_t& Kind, QString& Name) {
  Kind = 0;
  Name.clear();
  // Only streams with direct access can list items by index. For another kind of stream, or for
  // none, the cast gives null and the caller gets false, kind 0 and an empty name.
  auto* direct = dynamic_cast<TDirectAccessPropertyStream*>(FStream);
  return direct && direct->GetItemInfo(Index, Kind, Name);
}

}  // namespace tavex
