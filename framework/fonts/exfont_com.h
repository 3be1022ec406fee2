/*
 * Declares the script interfaces IExDrawParams and IExFont with the classes that implement them.
 * Each interface is written as a macro table of members, whose methods the implementing class
 * overrides; DispatchTable serves calls made through IDispatch and GetInterface hands out the
 * typed interface. Property access on a record is inline here, apart from the texts, which are
 * packed into one string. ExFontCom is the way to a font's companion, and TExPainterHandle on the
 * calling side and TScriptPainter on the drawing side meet at the DC number.
 */
#pragma once
// Ex-fonts and drawing records as scripts see them: TCExFont, the companion
// of a loaded ex-font (made on first request and kept by the font, which
// clears the link when it goes), and TCExDrawParams, an object owning one
// drawing record that scripts hand to the drawing members.
//
// The drawing members name their painter by a handle of the automation
// handle table: a painter registered there (TExPainterHandle), or a paint
// device (a surface hands out its device's handle) on which nothing else is
// painting at the time. An unknown or stale handle fails the call. Shapes
// hold model coordinates; they are used as device pixels, rounded to the
// nearest and saturated to the 32-bit range.

#include <QPainter>
#include <cstdint>
#include <memory>

#include "core/comobjects/com_auto_object.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/fonts/exfont_automation.h"
#include "framework/fonts/exfont_draw_params.h"
#include "framework/fonts/exfont_file.h"

namespace tavex {

// Numbering of both interfaces starts after IDispatch's seven slots.
#define TAVEX_IEXDRAWPARAMS_MEMBERS(M)                            \
  M(GET, 7, 1, int32_t, Color0, ())                               \
  M(PUT, 8, 1, void, Color0, (int32_t Value))                     \
  M(GET, 9, 2, int32_t, Color1, ())                               \
  M(PUT, 10, 2, void, Color1, (int32_t Value))                    \
  M(GET, 11, 3, int32_t, Color2, ())                              \
  M(PUT, 12, 3, void, Color2, (int32_t Value))                    \
  M(GET, 13, 4, int32_t, Color3, ())                              \
  M(PUT, 14, 4, void, Color3, (int32_t Value))                    \
  M(GET, 15, 5, int32_t, BackColor, ())                           \
  M(PUT, 16, 5, void, BackColor, (int32_t Value))                 \
  M(GET, 17, 6, int32_t, SmoothColor, ())                         \
  M(PUT, 18, 6, void, SmoothColor, (int32_t Value))               \
  M(GET, 19, 7, int32_t, SignIndex, ())                           \
  M(PUT, 20, 7, void, SignIndex, (int32_t Value))                 \
  M(GET, 21, 8, int32_t, StateIndex, ())                          \
  M(PUT, 22, 8, void, StateIndex, (int32_t Value))                \
  M(GET, 23, 9, double, Rotation, ())                             \
  M(PUT, 24, 9, void, Rotation, (double Value))                   \
  M(GET, 25, 10, bool, Mirror, ())                                \
  M(PUT, 26, 10, void, Mirror, (bool Value))                      \
  M(GET, 27, 11, double, Size, ())                                \
  M(PUT, 28, 11, void, Size, (double Value))                      \
  M(GET, 29, 12, int32_t, StringCount, ())                        \
  M(PUT, 30, 12, void, StringCount, (int32_t Value))              \
  M(GET, 31, 13, QString, Strings, (int32_t Index))               \
  M(PUT, 32, 13, void, Strings, (int32_t Index, const QString& Value)) \
  M(GET, 33, 14, int32_t, ScaleIndex, ())                         \
  M(PUT, 34, 14, void, ScaleIndex, (int32_t Value))

// Each row of the table above gives the kind, slot, id, type, name and arguments of a member. The
// GET and PUT of a property share an id but take two slots: Color0 has id 1 and slots 7 and 8. A
// PUT becomes a method with Set in front, such as SetColor0. Callers bind to slots and ids, so
// existing rows must keep theirs.
class IExDrawParams : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6701000D-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExDrawParams, TAVEX_IEXDRAWPARAMS_MEMBERS)
};

// Columns are the same as in the record's table. Shapes and records arrive as plain IDispatch, so
// the implementation has to find the concrete class by a cast and cope with null and with objects
// of other classes.
#define TAVEX_IEXFONT_MEMBERS(M)                                                                                   \
  M(GET, 7, 1, bool, Registered, ())                                                                               \
  M(GET, 8, 2, int32_t, ExFontType, ())                                                                            \
  M(GET, 9, 3, QString, Description, ())                                                                           \
  M(PUT, 10, 3, void, Description, (const QString& Value))                                                         \
  M(GET, 11, 4, QString, Copyright, ())                                                                            \
  M(PUT, 12, 4, void, Copyright, (const QString& Value))                                                           \
  M(GET, 13, 5, QString, Author, ())                                                                               \
  M(PUT, 14, 5, void, Author, (const QString& Value))                                                              \
  M(GET, 15, 6, double, IssueDate, ())                                                                             \
  M(PUT, 16, 6, void, IssueDate, (double Value))                                                                   \
  M(GET, 17, 7, bool, CanModify, ())                                                                               \
  M(GET, 18, 8, QString, FileName, ())                                                                             \
  M(METHOD, 19, 9, bool, SymbolExists, (int32_t SymbolNumber))                                                     \
  M(METHOD, 20, 10, bool, SaveToFile, (const QString& FileName))                                                   \
  M(METHOD, 21, 11, bool, Save, ())                                                                                \
  M(GET, 22, 12, int32_t, SymbolCount, ())                                                                         \
  M(GET, 23, 13, ComPtr<IExSymbol>, Symbol, (int32_t Index))                                                       \
  M(METHOD, 24, 14, void, DrawPreview,                                                                             \
    (int32_t DC, IRect * Rect, int32_t SignIndex, int32_t StateIndex, int32_t ScaleIndex))                         \
  M(METHOD, 25, 15, void, DrawSymbol, (int32_t DC, int32_t X, int32_t Y, IDispatch * DrawParams, double MapScale)) \
  M(METHOD, 26, 16, void, DrawPolyline,                                                                            \
    (int32_t DC, IDispatch * Shape, IDispatch * DrawParams, double MapScale, bool Closed, IRect * ClipRect))       \
  M(METHOD, 27, 17, void, DrawPolyBezier,                                                                          \
    (int32_t DC, IDispatch * Shape, IDispatch * DrawParams, double MapScale, bool Closed, IRect * ClipRect))       \
  M(METHOD, 28, 18, void, DrawLine,                                                                                \
    (int32_t DC, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, IDispatch * DrawParams, double MapScale,          \
     IRect * ClipRect))                                                                                            \
  M(METHOD, 29, 19, void, DrawPolygonFill,                                                                         \
    (int32_t DC, IDispatch * Shape, IDispatch * DrawParams, double MapScale, IRect * ClipRect, IRect * Bounds,     \
     bool Transparent))                                                                                            \
  M(METHOD, 30, 20, void, DrawBezierFill,                                                                          \
    (int32_t DC, IDispatch * Shape, IDispatch * DrawParams, double MapScale, IRect * ClipRect, IRect * Bounds,     \
     bool Transparent))                                                                                            \
  M(METHOD, 31, 21, void, DrawFillRect,                                                                            \
    (int32_t DC, IDispatch * DrawParams, double MapScale, IRect * Rect, bool Transparent))                         \
  M(METHOD, 32, 22, ComPtr<IExSymbol>, AddSymbol, (IDispatch * Symbol), nullptr)                                   \
  M(METHOD, 33, 23, void, DeleteSymbol, (int32_t Index))                                                           \
  M(METHOD, 34, 24, bool, CheckPassword, (const QString& Password))                                                \
  M(METHOD, 35, 25, bool, ChangePassword, (const QString& OldPassword, const QString& NewPassword))                \
  M(METHOD, 36, 26, void, SaveToStream, (IUnknown * Stream))                                                       \
  M(METHOD, 37, 27, bool, Register, ())

class IExFont : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{67010009-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExFont, TAVEX_IEXFONT_MEMBERS)
};

class TCExDrawParams : public TComAutoObject, public IExDrawParams {
 public:
  TCExDrawParams();
  const TExDrawParams& ExDrawParams() const { return FExDrawParams; }
  TExDrawParams& ExDrawParams() { return FExDrawParams; }

  // Scripts see colours as signed numbers while the record keeps them unsigned. The casts keep all
  // 32 bits, so 0xFF000000 reads as -16777216 and writing that number back restores it.
  int32_t Color0() override { return int32_t(FExDrawParams.Colors[0]); }
  void SetColor0(int32_t Value) override { FExDrawParams.Colors[0] = uint32_t(Value); }
  int32_t Color1() override { return int32_t(FExDrawParams.Colors[1]); }
  void SetColor1(int32_t Value) override { FExDrawParams.Colors[1] = uint32_t(Value); }
  int32_t Color2() override { return int32_t(FExDrawParams.Colors[2]); }
  void SetColor2(int32_t Value) override { FExDrawParams.Colors[2] = uint32_t(Value); }
  int32_t Color3() override { return int32_t(FExDrawParams.Colors[3]); }
  void SetColor3(int32_t Value) override { FExDrawParams.Colors[3] = uint32_t(Value); }
  int32_t BackColor() override { return int32_t(FExDrawParams.BackColor); }
  void SetBackColor(int32_t Value) override { FExDrawParams.BackColor = uint32_t(Value); }
  int32_t SmoothColor() override { return int32_t(FExDrawParams.SmoothColor); }
  void SetSmoothColor(int32_t Value) override { FExDrawParams.SmoothColor = uint32_t(Value); }
  int32_t SignIndex() override { return FExDrawParams.SignIndex; }
  void SetSignIndex(int32_t Value) override { FExDrawParams.SignIndex = Value; }
  int32_t StateIndex() override { return FExDrawParams.StateIndex; }
  // The record takes the state as one byte, as it does ScaleIndex, so values from 0 to 255 read
  // back unchanged.
  void SetStateIndex(int32_t Value) override { FExDrawParams.StateIndex = uint8_t(Value); }
  double Rotation() override { return FExDrawParams.Rotation; }
  // Narrowed to float, so a script may read back a slightly different number: 0.5 returns exactly,
  // 0.1 returns as about 0.1000000015. Size behaves the same way.
  void SetRotation(double Value) override { FExDrawParams.Rotation = float(Value); }
  bool Mirror() override { return FExDrawParams.Mirror; }
  void SetMirror(bool Value) override { FExDrawParams.Mirror = Value; }
  double Size() override { return FExDrawParams.Size; }
  void SetSize(double Value) override { FExDrawParams.Size = float(Value); }
  // Counts separators and adds one, so a record without any text still reports one, empty, text.
  int32_t StringCount() override;
  // Growing adds empty texts at the end and shrinking drops the last ones: from 1 to 3, two
  // separators are appended. Values below 1 change nothing, and values above
  // ExDrawParamsMaxStrings raise.
  void SetStringCount(int32_t Value) override;
  // An index outside the record reads as an empty text and does not raise, unlike SetStrings,
  // which raises for an index that is negative or not below ExDrawParamsMaxStrings.
  QString Strings(int32_t Index) override;
  void SetStrings(int32_t Index, const QString& Value) override;
  int32_t ScaleIndex() override { return FExDrawParams.ScaleIndex; }
  void SetScaleIndex(int32_t Value) override { FExDrawParams.ScaleIndex = uint8_t(Value); }

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // Filled with defaults by the constructor. Its Strings field holds all texts in one string with
  // the character 0x0001 between them, which is why that character is removed from a text on
  // writing.
  TExDrawParams FExDrawParams;
};

// At most this many texts in a record: a script asking for more is refused
// rather than allowed to grow the record without bound.
inline constexpr int32_t ExDrawParamsMaxStrings = 65536;

// Three bases meet here: the automation object, the interface scripts call, and the link through
// which the font reports its end. The object refers to the font by handle and does not own it, so
// it can outlive the font.
class TCExFont : public TComAutoObject, public IExFont, public TExFontComLink {
 public:
  explicit TCExFont(HExFont AExFontHandle);
  ~TCExFont() override;
  HExFont ExFontHandle() const { return FExFontHandle; }

  bool Registered() override;
  int32_t ExFontType() override;
  QString Description() override;
  void SetDescription(const QString& Value) override;
  QString Copyright() override;
  void SetCopyright(const QString& Value) override;
  QString Author() override;
  void SetAuthor(const QString& Value) override;
  double IssueDate() override;
  void SetIssueDate(double Value) override;
  bool CanModify() override;
  QString FileName() override;
  bool SymbolExists(int32_t SymbolNumber) override;
  // Raises when the font is gone, before the manager is asked to save; otherwise the result is the
  // manager's.
  bool SaveToFile(const QString& FileName) override;
  bool Save() override;
  // Loads the items and counts them. A font whose Flag is 2 and which still has no items takes the
  // number from the caps the manager gives for its handle.
  int32_t SymbolCount() override;
  ComPtr<IExSymbol> Symbol(int32_t Index) override;
  // The DC is resolved before the other arguments are checked, so an unusable one raises even when
  // nothing would be drawn. After that, a missing rectangle or a gone font quietly draws nothing.
  // The other drawing members keep this order and treat a missing record or shape alike.
  void DrawPreview(int32_t DC, IRect* Rect, int32_t SignIndex, int32_t StateIndex, int32_t ScaleIndex) override;
  void DrawSymbol(int32_t DC, int32_t X, int32_t Y, IDispatch* DrawParams, double MapScale) override;
  void DrawPolyline(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, bool Closed,
                    IRect* ClipRect) override;
  void DrawPolyBezier(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, bool Closed,
                      IRect* ClipRect) override;
  void DrawLine(int32_t DC, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, IDispatch* DrawParams, double MapScale,
                IRect* ClipRect) override;
  void DrawPolygonFill(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, IRect* ClipRect,
                       IRect* Bounds, bool Transparent) override;
  void DrawBezierFill(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, IRect* ClipRect,
                      IRect* Bounds, bool Transparent) override;
  void DrawFillRect(int32_t DC, IDispatch* DrawParams, double MapScale, IRect* Rect, bool Transparent) override;
  // Given a symbol object, adds a copy of its item; given anything else, null included, adds a new
  // blank item. The result is empty when the given symbol has no item, the font may not be
  // modified or an Exception is raised on the way, a gone font among them.
  ComPtr<IExSymbol> AddSymbol(IDispatch* Symbol) override;
  // Empties the slot without erasing it, so later symbols keep their indexes: after deleting index
  // 2, index 3 still names the same symbol. Code that walks Items has to expect null entries. An
  // index out of range is ignored.
  void DeleteSymbol(int32_t Index) override;
  // A font without protection accepts just the empty password. A wrong answer delays the return,
  // with the number of failures in a row passed to the wait.
  bool CheckPassword(const QString& Password) override;
  bool ChangePassword(const QString& OldPassword, const QString& NewPassword) override;
  // Writes a 4-byte length and then the font, so 1000 bytes of font take 1004 in the stream. A
  // short write raises just as a failed one does, since the byte count is checked too.
  void SaveToStream(IUnknown* Stream) override;
  // Goes by the font's file name, so a font whose name is blank gives false.
  bool Register() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // After this call the handle is no longer looked up: members that need the font raise through
  // Font(), except AddSymbol, which returns empty, and the rest answer false or empty or draw
  // nothing.
  void ModelDestroyed() override;
  // The loaded font; raises when the handle no longer names one.
  TExFont& Font() const;
  // The font when it may be changed, else nullptr.
  TExFont* Writable() const;
  // Shared body of DrawPolyline and DrawPolyBezier, which differ in Bezier alone; DrawFillShape
  // does the same for the two fills but wants a polygon.
  void DrawPolyShape(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, bool Closed,
                     IRect* ClipRect, bool Bezier);
  void DrawFillShape(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, IRect* ClipRect,
                     IRect* Bounds, bool Transparent, bool Bezier);
  HExFont FExFontHandle;
  // Stays set once ModelDestroyed has run, and is tested before each use of the handle.
  bool FFontGone = false;
  // Wrong answers of CheckPassword in a row.
  int FFailedChecks = 0;
};

// The font's companion, made on first request; empty for a handle that
// names no loaded font.
ComPtr<IExFont> ExFontCom(HExFont Handle);

// A painter registered in the automation handle table for as long as the
// object lives; its Handle is what scripts pass as DC.
class TExPainterHandle {
 public:
  // The table gets the bare pointer, so the painter has to stay alive at least as long as this
  // object.
  explicit TExPainterHandle(QPainter* Painter);
  ~TExPainterHandle();
  // A copy would remove the same handle a second time, and the first removal would leave the other
  // object with a stale number.
  TExPainterHandle(const TExPainterHandle&) = delete;
  TExPainterHandle& operator=(const TExPainterHandle&) = delete;
  // Scripts carry the handle as a signed number; TScriptPainter casts it back, so values above
  // 0x7FFFFFFF survive the round trip.
  int32_t Handle() const { return int32_t(FHandle); }

 private:
  uint32_t FHandle;
};

// The painter a script's DC handle names: a registered painter, or one
// opened on a registered device for the duration of the call.
class TScriptPainter {
 public:
  explicit TScriptPainter(int32_t DC);
  ~TScriptPainter();
  TScriptPainter(const TScriptPainter&) = delete;
  TScriptPainter& operator=(const TScriptPainter&) = delete;
  QPainter* operator->() const { return FPainter; }
  QPainter* Get() const { return FPainter; }

 private:
  // The painter to draw with, either borrowed from the handle table or the one held by FOwned.
  QPainter* FPainter = nullptr;
  // Set only when the handle named a device; the destructor uses this to decide whether painting
  // is its to end.
  std::unique_ptr<QPainter> FOwned;
};

}  // namespace tavex
