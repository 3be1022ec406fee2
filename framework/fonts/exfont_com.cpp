/*
 * Carries script calls over to a loaded font, which is found by handle at each call. A drawing
 * call first resolves its DC to a painter, then takes the record out of the script's object, turns
 * shapes and rectangles into device pixels and hands everything to the exfont drawing functions.
 * Setters, AddSymbol and DeleteSymbol get the font through Writable, and the two symbol members
 * load the items from file before touching the list. Once ModelDestroyed has run, calls raise or
 * give empty results and the handle is left alone.
 */
#include "framework/fonts/exfont_com.h"

#include <QBuffer>
#include <QDate>
#include <QPaintDevice>
#include <cmath>
#include <vector>

#include "core/widgets/input_password.h"
#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_fill_drawing.h"
#include "framework/fonts/exfont_line_drawing.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/fonts/exfont_password.h"
#include "framework/shapes/shape_automation.h"
#include "framework/shapes/shape_multiparts.h"
#include "platform/automation/handles.h"
#include "platform/automation/stream.h"
#include "platform/system/datetime.h"

namespace tavex {

namespace {

const QChar TextSeparator(0x0001);

// A TRect ends one past its last pixel while a QRect built from two points includes both, hence
// the minus one: Left 10 and Right 20 give pixels 10 to 19, a width of 10. normalized() swaps the
// edges of a rectangle given back to front.
QRect DeviceRect(IRect* Rect) {
  const TRect R = IntfToRect(Rect);
  return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)).normalized();
}

QRect OptionalRect(IRect* Rect) { return Rect ? DeviceRect(Rect) : QRect(); }

// The cast yields nullptr both for a null argument and for an object of another class, so callers
// need a single check. The pointer leads into the script's object and is good only while that
// object lives.
const TExDrawParams* RecordOf(IDispatch* DrawParams) {
  const auto* P = dynamic_cast<TCExDrawParams*>(DrawParams);
  return P ? &P->ExDrawParams() : nullptr;
}

// A shape's points as device pixels and its part counts.
struct TShapeDevicePoints {
  std::vector<QPoint> Points;
  std::vector<int32_t> Parts;
};

// Returns false when Shape, null included, is not of the kind that Polygon selects or holds no
// multipart shape; the drawing members then paint nothing. Points are appended to Out, so it has
// to come in empty.
bool ShapePoints(IDispatch* Shape, bool Polygon, TShapeDevicePoints& Out) {
  TCShapeMultipart* Twin = Polygon ? static_cast<TCShapeMultipart*>(dynamic_cast<TCShapePolygon*>(Shape))
                                   : static_cast<TCShapeMultipart*>(dynamic_cast<TCShapePolyline*>(Shape));
  if (!Twin) return false;
  const auto* Multipart = dynamic_cast<const TShapeMultipart*>(Twin->GetShape());
  if (!Multipart) return false;
  TModelPointDynArray Points;
  TIntegerDynArray Parts;
  Multipart->GetAllPoints(Points, Parts);
  Out.Points.reserve(Points.size());
  for (const TModelPoint& P : Points) Out.Points.emplace_back(SaturatedRound(P.X), SaturatedRound(P.Y));
  Out.Parts.assign(Parts.begin(), Parts.end());
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Painters named by handles

TExPainterHandle::TExPainterHandle(QPainter* Painter) : FHandle(AutomationHandles().Add<QPainter>(Painter)) {}

TExPainterHandle::~TExPainterHandle() { AutomationHandles().Remove(FHandle); }

// A painter registered under the handle is tried first and is borrowed as it is. If there is none,
// the same number is looked up as a paint device, and a painter is opened on it and owned by this
// object. That second lookup is not caught, so a handle naming neither fails the call, and a
// constructed object has a non-null FPainter.
TScriptPainter::TScriptPainter(int32_t DC) {
  const uint32_t Handle = uint32_t(DC);
  try {
    FPainter = AutomationHandles().Find<QPainter>(Handle);
  } catch (const EInvalidHandle&) {
    FPainter = nullptr;
  }
  if (FPainter) {
    if (!FPainter->isActive()) throw EInvalidHandle(QStringLiteral("Устройство не принимает рисование"));
    return;
  }
  QPaintDevice* Device = AutomationHandles().Find<QPaintDevice>(Handle);
  // Qt lets one painter at a time work on a device, so a device already being painted on is
  // refused before begin() is tried.
  if (!Device || Device->paintingActive())
    throw EInvalidHandle(QStringLiteral("Устройство не принимает рисование"));
  FOwned = std::make_unique<QPainter>();
  if (!FOwned->begin(Device)) throw EInvalidHandle(QStringLiteral("Устройство не принимает рисование"));
  FPainter = FOwned.get();
}

// Ends painting on a device opened here, so that a later call can open it again. A borrowed
// painter is left active for its owner.
TScriptPainter::~TScriptPainter() {
  if (FOwned) FOwned->end();
}

// ---------------------------------------------------------------------------
// Drawing records

TCExDrawParams::TCExDrawParams() { InitExDrawParams(FExDrawParams); }

int32_t TCExDrawParams::StringCount() { return int32_t(FExDrawParams.Strings.count(TextSeparator)) + 1; }

void TCExDrawParams::SetStringCount(int32_t Value) {
  if (Value < 1) return;
  if (Value > ExDrawParamsMaxStrings) throw Exception(QStringLiteral("Слишком много текстов: %1").arg(Value));
  QString& S = FExDrawParams.Strings;
  const int32_t Count = StringCount();
  if (Count > Value) {
    qsizetype At = -1;
    // Finds the separator that ends the last text to keep. With texts a, b, c and Value 2 it stops
    // at index 1, then at index 3, and truncating there leaves a and b. Because Count is above
    // Value, that separator exists and At does not end as -1.
    for (int32_t k = 0; k < Value; ++k) At = S.indexOf(TextSeparator, At + 1);
    S.truncate(At);
  } else {
    S.append(QString(Value - Count, TextSeparator));
  }
}

QString TCExDrawParams::Strings(int32_t Index) {
  if (Index < 0) return {};
  const QStringList Fields = FExDrawParams.Strings.split(TextSeparator);
  return Index < Fields.size() ? Fields[Index] : QString();
}

void TCExDrawParams::SetStrings(int32_t Index, const QString& Value) {
  if (Index < 0 || Index >= ExDrawParamsMaxStrings)
    throw Exception(QStringLiteral("Неверный номер текста: %1").arg(Index));
  // Missing texts before Index are filled with empty ones: writing index 3 to a record of one text
  // leaves four texts, the two in between blank.
  QStringList Fields = FExDrawParams.Strings.split(TextSeparator);
  while (Fields.size() <= Index) Fields.append(QString());
  // A separator inside a text would shift the texts after it.
  QString Text = Value;
  Text.remove(TextSeparator);
  Fields[Index] = Text;
  FExDrawParams.Strings = Fields.join(TextSeparator);
}

const TDispatchTable& TCExDrawParams::DispatchTable() const {
  return InterfaceDispatchTable<TCExDrawParams, IExDrawParams>();
}

bool TCExDrawParams::GetInterface(const TGUID& iid, void** obj) {
  // The cast matters: with several bases the interface part of the object can lie at its own
  // address, and the caller will use the untyped pointer as exactly that interface.
  if (iid == IExDrawParams::IID) {
    *obj = static_cast<IExDrawParams*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Fonts

TCExFont::TCExFont(HExFont AExFontHandle) : FExFontHandle(AExFontHandle) {}

// The font holds a plain pointer to this object, which would dangle if it stayed. It is cleared
// only while it still points here, so another companion's link is not lost.
TCExFont::~TCExFont() {
  if (FFontGone) return;
  if (TExFont* F = ExFontManager::GetExFontPointer(FExFontHandle))
    if (F->FCom == static_cast<TExFontComLink*>(this)) F->FCom = nullptr;
}

void TCExFont::ModelDestroyed() { FFontGone = true; }

// The handle is looked up at each call and the pointer is not kept, so a font unloaded in the
// meantime raises a message instead of being read after it is gone.
TExFont& TCExFont::Font() const {
  TExFont* F = FFontGone ? nullptr : ExFontManager::GetExFontPointer(FExFontHandle);
  if (!F) throw Exception(QStringLiteral("Ex-шрифт не загружен"));
  return *F;
}

// The two refusals differ: a font that is gone raises, while one that CheckCanModify turns down
// gives nullptr, which the setters take as a call to ignore.
TExFont* TCExFont::Writable() const {
  TExFont& F = Font();
  return F.CheckCanModify() ? &F : nullptr;
}

bool TCExFont::Registered() { return !FFontGone && ExFontManager::IsRegisteredExFont(FExFontHandle); }

int32_t TCExFont::ExFontType() { return Font().FCaps.ExFontType; }

QString TCExFont::Description() { return Font().FCaps.Description; }

void TCExFont::SetDescription(const QString& Value) {
  if (TExFont* F = Writable()) F->FCaps.Description = Value.left(128);
}

QString TCExFont::Copyright() { return Font().FCaps.Copyright; }

void TCExFont::SetCopyright(const QString& Value) {
  if (TExFont* F = Writable()) F->FCaps.Copyright = Value.left(32);
}

QString TCExFont::Author() { return Font().FCaps.Author; }

void TCExFont::SetAuthor(const QString& Value) {
  if (TExFont* F = Writable()) F->FCaps.Author = Value.left(64);
}

double TCExFont::IssueDate() {
  const TExFontCaps& C = Font().FCaps;
  const QDate D(C.Year, C.Month, C.Day);
  // The caps hold day, month and year as separate numbers, which need not form a date: 31.2.2000
  // raises instead of being converted.
  if (!D.isValid())
    throw Exception(QStringLiteral("Неверная дата выпуска ex-шрифта: %1.%2.%3").arg(C.Day).arg(C.Month).arg(C.Year));
  return QDateToDateTime(D);
}

void TCExFont::SetIssueDate(double Value) {
  TExFont* F = Writable();
  if (!F) return;
  // NaN and infinities become an invalid date before any conversion. The year may not pass 65535
  // since it is stored in 16 bits, and all checks come before the first assignment, so a refused
  // date leaves the old one whole.
  const QDate D = std::isfinite(Value) ? DateTimeToQDate(Value) : QDate();
  if (!D.isValid() || D.year() < 1 || D.year() > 65535)
    throw Exception(QStringLiteral("Неверная дата выпуска ex-шрифта"));
  F->FCaps.Day = uint8_t(D.day());
  F->FCaps.Month = uint8_t(D.month());
  F->FCaps.Year = uint16_t(D.year());
}

bool TCExFont::CanModify() { return !FFontGone && ExFontManager::CanModifyExFont(FExFontHandle); }

QString TCExFont::FileName() { return FFontGone ? QString() : ExFontManager::GetExFontFileName(FExFontHandle); }

bool TCExFont::SymbolExists(int32_t SymbolNumber) {
  return !FFontGone && ExFontManager::IsExistSymbol(FExFontHandle, SymbolNumber);
}

bool TCExFont::SaveToFile(const QString& FileName) {
  Font();
  return ExFontManager::SaveToFile(FExFontHandle, FileName);
}

bool TCExFont::Save() { return SaveToFile(QString()); }

int32_t TCExFont::SymbolCount() {
  TExFont& F = Font();
  F.LoadItemsFromFile();
  if (F.FCaps.Flag != 2 || F.ItemCount() > 0) return F.ItemCount();
  return ExFontManager::GetExFontCapsByHandle(FExFontHandle).SymbolNumber;
}

ComPtr<IExSymbol> TCExFont::Symbol(int32_t Index) {
  if (FFontGone) return {};
  TExFontItem* Item = ExFontManager::GetExFontItemPointer(FExFontHandle, Index);
  return Item ? ExSymbolCom(Item) : ComPtr<IExSymbol>();
}

void TCExFont::DrawPreview(int32_t DC, IRect* Rect, int32_t SignIndex, int32_t StateIndex, int32_t ScaleIndex) {
  TScriptPainter P(DC);
  if (!Rect || FFontGone) return;
  DrawExItemPreview(P.Get(), FExFontHandle, SignIndex, DeviceRect(Rect), false, 7, true, StateIndex, ScaleIndex);
}

void TCExFont::DrawSymbol(int32_t DC, int32_t X, int32_t Y, IDispatch* DrawParams, double MapScale) {
  TScriptPainter P(DC);
  const TExDrawParams* R = RecordOf(DrawParams);
  if (!R || FFontGone) return;
  DrawExSymbol(P.Get(), FExFontHandle, X, Y, *R, false, 1.0, true, MapScale, false);
}

void TCExFont::DrawPolyShape(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, bool Closed,
                             IRect* ClipRect, bool Bezier) {
  TScriptPainter P(DC);
  const TExDrawParams* R = RecordOf(DrawParams);
  TShapeDevicePoints S;
  if (!R || FFontGone || !ShapePoints(Shape, false, S)) return;
  const QRect Clip = OptionalRect(ClipRect);
  if (Bezier)
    DrawExPolyBezierLine(P.Get(), FExFontHandle, S.Points.data(), S.Parts.data(), int(S.Parts.size()), *R, false, 1.0,
                         Closed, true, MapScale, Clip, 0);
  else
    DrawExPolyLine(P.Get(), FExFontHandle, S.Points.data(), S.Parts.data(), int(S.Parts.size()), *R, false, 1.0,
                   Closed, true, MapScale, Clip, 0);
}

void TCExFont::DrawPolyline(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, bool Closed,
                            IRect* ClipRect) {
  DrawPolyShape(DC, Shape, DrawParams, MapScale, Closed, ClipRect, false);
}

void TCExFont::DrawPolyBezier(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, bool Closed,
                              IRect* ClipRect) {
  DrawPolyShape(DC, Shape, DrawParams, MapScale, Closed, ClipRect, true);
}

void TCExFont::DrawLine(int32_t DC, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, IDispatch* DrawParams,
                        double MapScale, IRect* ClipRect) {
  TScriptPainter P(DC);
  const TExDrawParams* R = RecordOf(DrawParams);
  if (!R || FFontGone) return;
  const QPoint Points[2] = {QPoint(X1, Y1), QPoint(X2, Y2)};
  DrawExLine(P.Get(), FExFontHandle, 2, Points, *R, false, 1.0, false, true, MapScale, OptionalRect(ClipRect), 0);
}

void TCExFont::DrawFillShape(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, IRect* ClipRect,
                             IRect* Bounds, bool Transparent, bool Bezier) {
  TScriptPainter P(DC);
  const TExDrawParams* R = RecordOf(DrawParams);
  TShapeDevicePoints S;
  if (!R || FFontGone || !ShapePoints(Shape, true, S)) return;
  const QRect B = OptionalRect(Bounds);
  // Null keeps the case of no bounds apart from a rectangle that was given but is empty. Otherwise
  // it points at the local B, which lives until both calls below are done.
  const QRect* BoundsPtr = Bounds ? &B : nullptr;
  if (Bezier)
    DrawExBezierFill(P.Get(), FExFontHandle, int(S.Points.size()), S.Points.data(), int(S.Parts.size()),
                     S.Parts.data(), *R, false, 1.0, OptionalRect(ClipRect), true, MapScale, BoundsPtr, false,
                     Transparent);
  else
    DrawExFill(P.Get(), FExFontHandle, int(S.Points.size()), S.Points.data(), int(S.Parts.size()), S.Parts.data(),
               *R, false, 1.0, OptionalRect(ClipRect), true, MapScale, BoundsPtr, false, Transparent);
}

void TCExFont::DrawPolygonFill(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, IRect* ClipRect,
                               IRect* Bounds, bool Transparent) {
  DrawFillShape(DC, Shape, DrawParams, MapScale, ClipRect, Bounds, Transparent, false);
}

void TCExFont::DrawBezierFill(int32_t DC, IDispatch* Shape, IDispatch* DrawParams, double MapScale, IRect* ClipRect,
                              IRect* Bounds, bool Transparent) {
  DrawFillShape(DC, Shape, DrawParams, MapScale, ClipRect, Bounds, Transparent, true);
}

void TCExFont::DrawFillRect(int32_t DC, IDispatch* DrawParams, double MapScale, IRect* Rect, bool Transparent) {
  TScriptPainter P(DC);
  const TExDrawParams* R = RecordOf(DrawParams);
  if (!R || !Rect || FFontGone) return;
  DrawExFillSample(P.Get(), FExFontHandle, *R, false, 1.0, true, MapScale, DeviceRect(Rect), false, Transparent);
}

ComPtr<IExSymbol> TCExFont::AddSymbol(IDispatch* Symbol) {
  try {
    TExFont* F = Writable();
    if (!F) return {};
    // Loading comes first so that the new item is appended after those stored in the file.
    F->LoadItemsFromFile();
    const int32_t Type = F->FCaps.ExFontType;
    std::unique_ptr<TExFontItem> Item;
    if (auto* Given = dynamic_cast<TCExSymbol*>(Symbol)) {
      if (!Given->ExFontItem()) return {};
      // The given item stays with its own font: this font takes a copy.
      Item = TExFontItem::CreateCopy(*Given->ExFontItem(), Type);
    } else {
      Item = std::make_unique<TExFontItem>(F->Handle);
      Item->AddNew(Type, QStringLiteral("Сост. %1").arg(1), 0);
    }
    Item->SetExfont(F->Handle);
    // Taken before the move empties Item. The item itself stays where it is on the heap, so the
    // pointer remains good once the list owns it.
    TExFontItem* Raw = Item.get();
    F->Items.push_back(std::move(Item));
    F->SetSymbolNumber();
    return ExSymbolCom(Raw);
  } catch (const Exception&) {
    return {};
  }
}

void TCExFont::DeleteSymbol(int32_t Index) {
  TExFont* F = Writable();
  if (!F) return;
  F->LoadItemsFromFile();
  if (Index < 0 || Index >= F->ItemCount()) return;
  F->Items[Index].reset();
  F->SetSymbolNumber();
}

bool TCExFont::CheckPassword(const QString& Password) {
  TExFont& F = Font();
  const bool Ok = F.Protected() ? ExFontPasswordMatches(F.Password, Password) : Password.isEmpty();
  // Stored on failure as well, so a wrong answer withdraws an earlier right one.
  F.FPasswordInputed = Ok;
  if (Ok) {
    FFailedChecks = 0;
  } else {
    // Scripts try passwords as fast as they can call: wrong answers wait
    // as the password dialog does.
    WaitAfterWrongPassword(++FFailedChecks);
  }
  return Ok;
}

bool TCExFont::ChangePassword(const QString& OldPassword, const QString& NewPassword) {
  TExFont& F = Font();
  const bool Ok = F.Protected() ? ExFontPasswordMatches(F.Password, OldPassword) : OldPassword.isEmpty();
  if (!Ok) {
    // The counter is shared with CheckPassword, so wrong answers to either add up: two there and
    // one here make this the third. A right answer to either sets it back to 0.
    WaitAfterWrongPassword(++FFailedChecks);
    return false;
  }
  FFailedChecks = 0;
  F.SetPassword(NewPassword);
  return true;
}

void TCExFont::SaveToStream(IUnknown* Stream) {
  const QString WriteError = QStringLiteral("Ошибка записи в поток");
  ComPtr<IStream> S = ComPtr<IUnknown>(Stream).As<IStream>();
  if (!S) throw EWriteError(WriteError);
  TExFont& F = Font();
  F.LoadItemsFromFile();
  // The font is written to memory first because its length has to go into the stream ahead of it.
  QBuffer Image;
  Image.open(QIODevice::ReadWrite);
  F.SaveToStream(Image);
  const QByteArray& Bytes = Image.data();
  const int32_t Length = int32_t(Bytes.size());
  uint32_t Written = 0;
  if (!Succeeded(S->Write(&Length, 4, &Written)) || Written != 4) throw EWriteError(WriteError);
  if (!Succeeded(S->Write(Bytes.constData(), uint32_t(Length), &Written)) || Written != uint32_t(Length))
    throw EWriteError(WriteError);
}

bool TCExFont::Register() {
  const QString Name = Font().FileName.trimmed();
  if (Name.isEmpty()) return false;
  return ExFontManager::RegisterExFont(Name, false, oefAsk);
}

const TDispatchTable& TCExFont::DispatchTable() const { return InterfaceDispatchTable<TCExFont, IExFont>(); }

bool TCExFont::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExFont::IID) {
    *obj = static_cast<IExFont*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

ComPtr<IExFont> ExFontCom(HExFont Handle) {
  TExFont* F = ExFontManager::GetExFontPointer(Handle);
  if (!F) return {};
  // While a companion lives, further requests get the same object, so its count of wrong passwords
  // is shared too. FCom is a plain pointer: this test is sound because the destructor clears the
  // link when the last reference goes.
  if (auto* Existing = dynamic_cast<TCExFont*>(F->FCom)) return ComPtr<IExFont>(static_cast<IExFont*>(Existing));
  auto Com = MakeComObject<TCExFont>(Handle);
  F->FCom = static_cast<TExFontComLink*>(Com.get());
  return ComPtr<IExFont>(static_cast<IExFont*>(Com.get()));
}

}  // namespace tavex
