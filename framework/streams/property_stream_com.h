/*
 * Describes the members once, in a macro list, builds the IPropertyStream interface from it and
 * declares the class that implements it. A member therefore has three places that must agree: its
 * row in the list, its declaration in TCPropertyStream and its body, which forwards to FStream.
 * The directory calls set the place that later reads and writes refer to, so their order matters
 * to the caller. The wrapper keeps no state besides the stream pointer and the flag that tells
 * whether it owns the stream.
 */
#pragma once
// IPropertyStream: the automation face of a property stream, which scripts
// and the host reach by name. TCPropertyStream forwards each member to the
// stream it wraps; once that stream is freed every member answers its
// default. The readers of GUIDs, points and item names give their values
// through out parameters (by reference through dispatch, see ByRef).

#include "framework/streams/property_stream.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// Members in slot order; the dispids are the slots counted from 1.
#define TAVEX_IPROPERTYSTREAM_MEMBERS(M)                                                                              \
  M(GET, 0, 1, int32_t, Count, ())                                                                                    \
  M(METHOD, 1, 2, bool, GetItem, (int32_t Index, uint8_t& Kind, QString& Name))                                       \
  M(METHOD, 2, 3, int32_t, GetItemSize, (const QString& Name))                                                        \
  M(METHOD, 3, 4, void, Clear, ())                                                                                    \
  M(METHOD, 4, 5, void, OpenRoot, ())                                                                                 \
  M(METHOD, 5, 6, void, CreateDir, (const QString& Name))                                                             \
  M(METHOD, 6, 7, bool, OpenDir, (const QString& Name))                                                               \
  M(METHOD, 7, 8, bool, Close, ())                                                                                    \
  M(METHOD, 8, 9, void, WriteBoolean, (const QString& Name, bool Value, bool DefaultValue))                           \
  M(METHOD, 9, 10, bool, ReadBoolean, (const QString& Name, bool DefaultValue))                                       \
  M(METHOD, 10, 11, void, WriteInteger, (const QString& Name, int32_t Value, int32_t DefaultValue))                   \
  M(METHOD, 11, 12, int32_t, ReadInteger, (const QString& Name, int32_t DefaultValue))                                \
  M(METHOD, 12, 13, void, WriteDoubleDirect, (const QString& Name, double Value))                                     \
  M(METHOD, 13, 14, void, WriteDouble, (const QString& Name, double Value, double DefaultValue))                      \
  M(METHOD, 14, 15, double, ReadDouble, (const QString& Name, double DefaultValue))                                   \
  M(METHOD, 15, 16, void, WriteDate, (const QString& Name, double Value, double DefaultValue))                        \
  M(METHOD, 16, 17, double, ReadDate, (const QString& Name, double DefaultValue))                                     \
  M(METHOD, 17, 18, void, WriteString, (const QString& Name, const QString& Value, const QString& DefaultValue))      \
  M(METHOD, 18, 19, QString, ReadString, (const QString& Name, const QString& DefaultValue))                          \
  M(METHOD, 19, 20, void, WriteXYint, (const QString& Name, int32_t X, int32_t Y))                                    \
  M(METHOD, 20, 21, bool, ReadXYint, (const QString& Name, int32_t& X, int32_t& Y))                                   \
  M(METHOD, 21, 22, void, WriteGUID, (const QString& Name, const QString& GUIDText))                                  \
  M(METHOD, 22, 23, bool, ReadGUID, (const QString& Name, QString& GUIDText))                                         \
  M(METHOD, 23, 24, void, WriteBinary, (const QString& Name, const QByteArray& Data))                                 \
  M(METHOD, 24, 25, QByteArray, ReadBinary, (const QString& Name))                                                    \
  M(METHOD, 25, 26, void, WriteXY, (const QString& Name, double X, double Y))                                         \
  M(METHOD, 26, 27, bool, ReadXY, (const QString& Name, double& X, double& Y))                                        \
  M(METHOD, 27, 28, void, WriteXYZ, (const QString& Name, double X, double Y, double Z))                              \
  M(METHOD, 28, 29, bool, ReadXYZ, (const QString& Name, double& X, double& Y, double& Z))                            \
  M(METHOD, 29, 30, void, WriteXYZM, (const QString& Name, double X, double Y, double Z, double M))                   \
  M(METHOD, 30, 31, bool, ReadXYZM, (const QString& Name, double& X, double& Y, double& Z, double& M))                \
  M(METHOD, 31, 32, void, WriteIdXY, (const QString& Name, int32_t ID, double X, double Y))                           \
  M(METHOD, 32, 33, bool, ReadIdXY, (const QString& Name, int32_t& ID, double& X, double& Y))                         \
  M(METHOD, 33, 34, void, WriteIdXYZ, (const QString& Name, int32_t ID, double X, double Y, double Z))                \
  M(METHOD, 34, 35, bool, ReadIdXYZ, (const QString& Name, int32_t& ID, double& X, double& Y, double& Z))             \
  M(METHOD, 35, 36, void, WriteIdXYZM, (const QString& Name, int32_t ID, double X, double Y, double Z, double M))     \
  M(METHOD, 36, 37, bool, ReadIdXYZM, (const QString& Name, int32_t& ID, double& X, double& Y, double& Z, double& M))

// A row of the list gives the sort of member, slot, dispid, result, name and parameters;
// ReadBinary, for example, has slot 24 and dispid 25. Callers may hold on to these numbers, so a
// new member belongs at the end: a row put in the middle would renumber those after it.
class IPropertyStream : public virtual IDispatch {
 public:
  // Clients ask for the interface by this value, and TCPropertyStream::GetInterface compares
  // against it, so it must not change.
  static constexpr TGUID IID = "{600F0003-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IPropertyStream, TAVEX_IPROPERTYSTREAM_MEMBERS)
};

// Lives in one of two ways: made by TPropertyStream::Com() it borrows the stream, made by a class
// factory it owns one after Initialize. It catches no exceptions, so writing to a binary stream
// opened for reading raises EPropertyStream through the wrapper too.
class TCPropertyStream : public TAutoObject, public IPropertyStream {
 public:
  // The wrapper of an existing stream, which it does not own.
  explicit TCPropertyStream(TPropertyStream* AStream);
  // For a class factory: Initialize gives it an empty in-memory stream of its own.
  TCPropertyStream() : TCPropertyStream(nullptr) {}
  // Unlinks the stream, and deletes it only if it was made by Initialize.
  ~TCPropertyStream() override;

  void Initialize() override;
  // Null before Initialize of a factory-made wrapper and after the stream was destroyed. The
  // pointer is lent: the caller must not delete it.
  TPropertyStream* Stream() const { return FStream; }
  // Whether the wrapper frees its stream when it goes.
  bool OwnsStream() const { return FFreeStreamOnRelease; }

  // Items of the same name are counted one by one.
  int32_t Count() override;
  // Kind and name of the item at a 0-based index of the current directory.
  bool GetItem(int32_t Index, uint8_t& Kind, QString& Name) override;
  // The unit depends on the kind of item. In a binary stream it is 300 for a block of 300 bytes, 2
  // for a directory of two items and 8 for a text of eight characters.
  int32_t GetItemSize(const QString& Name) override;
  // Also takes a binary stream out of reading mode, after which the writers work again.
  void Clear() override;
  // In a binary stream that was being written, this also makes the new values readable.
  void OpenRoot() override;
  // Enters the new directory, so what is written next lands inside it until Close. A binary stream
  // raises if the current directory already has a directory of that name.
  void CreateDir(const QString& Name) override;
  // After true the current directory has changed and a Close must follow; after false there is
  // nothing to close.
  bool OpenDir(const QString& Name) override;
  bool Close() override;
  // The wrapper does not compare Value with DefaultValue itself; both go to the stream, here and
  // in the other writers that take a default.
  void WriteBoolean(const QString& Name, bool Value, bool DefaultValue) override;
  // The default also comes back when the stream is gone, so a caller cannot tell that from a
  // missing item.
  bool ReadBoolean(const QString& Name, bool DefaultValue) override;
  void WriteInteger(const QString& Name, int32_t Value, int32_t DefaultValue) override;
  // A binary stream converts other numbers: a double rounds with halves to even, 2.5 to 2 and 3.5
  // to 4, and a 64-bit number keeps its low 32 bits.
  int32_t ReadInteger(const QString& Name, int32_t DefaultValue) override;
  void WriteDoubleDirect(const QString& Name, double Value) override;
  void WriteDouble(const QString& Name, double Value, double DefaultValue) override;
  // Integers convert as well: a stored -5 reads as -5.0.
  double ReadDouble(const QString& Name, double DefaultValue) override;
  void WriteDate(const QString& Name, double Value, double DefaultValue) override;
  // Stricter than ReadDouble: in a binary stream an item stored as a plain double gives the
  // default.
  double ReadDate(const QString& Name, double DefaultValue) override;
  void WriteString(const QString& Name, const QString& Value, const QString& DefaultValue) override;
  QString ReadString(const QString& Name, const QString& DefaultValue) override;
  void WriteXYint(const QString& Name, int32_t X, int32_t Y) override;
  // X and Y are set to 0 before the stream is asked, so values the caller had in them are lost
  // even when the result is false.
  bool ReadXYint(const QString& Name, int32_t& X, int32_t& Y) override;
  // Text that is no GUID stores nothing.
  void WriteGUID(const QString& Name, const QString& GUIDText) override;
  // The GUID in braces; the null GUID when it is missing.
  bool ReadGUID(const QString& Name, QString& GUIDText) override;
  // An empty array leaves no item behind in a binary stream.
  void WriteBinary(const QString& Name, const QByteArray& Data) override;
  // The whole block; empty when it is missing.
  QByteArray ReadBinary(const QString& Name) override;
  void WriteXY(const QString& Name, double X, double Y) override;
  // The number of coordinates must match the item: in a binary stream a point written by WriteXYZM
  // gives false here.
  bool ReadXY(const QString& Name, double& X, double& Y) override;
  void WriteXYZ(const QString& Name, double X, double Y, double Z) override;
  bool ReadXYZ(const QString& Name, double& X, double& Y, double& Z) override;
  void WriteXYZM(const QString& Name, double X, double Y, double Z, double M) override;
  bool ReadXYZM(const QString& Name, double& X, double& Y, double& Z, double& M) override;
  void WriteIdXY(const QString& Name, int32_t ID, double X, double Y) override;
  bool ReadIdXY(const QString& Name, int32_t& ID, double& X, double& Y) override;
  void WriteIdXYZ(const QString& Name, int32_t ID, double X, double Y, double Z) override;
  bool ReadIdXYZ(const QString& Name, int32_t& ID, double& X, double& Y, double& Z) override;
  void WriteIdXYZM(const QString& Name, int32_t ID, double X, double Y, double Z, double M) override;
  bool ReadIdXYZM(const QString& Name, int32_t& ID, double& X, double& Y, double& Z, double& M) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  // Adds IPropertyStream to the interfaces that TAutoObject answers for.
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // Lets the stream's destructor clear FStream, which is private.
  friend class TPropertyStream;
  // May become null at any time between two calls, so a new member must test it before use.
  TPropertyStream* FStream;
  // Set only by Initialize, together with the stream it makes; for a borrowed stream it must stay
  // false, or the destructor would delete what others own.
  bool FFreeStreamOnRelease = false;
};

}  // namespace tavex
