/*
 * Looks up one topographic ex-font for each kind of sign and serves its groups and signs as names,
 * tree nodes, inspector rows, text and draw records. A sign travels as one code, which is split
 * into group and item when the font is asked. Names asked for by code pass through
 * GetSignGroupAndName, which turns down codes the font does not hold; draw records are filled
 * without that check. Each catalogue caches its group names and its last used codes, and writes
 * the codes to the registry after a choice. One shared object owns the three catalogues and
 * registers the fonts before they are looked up.
 */
#include "framework/topostyles/topo_signs.h"

#include <QCoreApplication>
#include <QFile>
#include <QTreeWidget>
#include <QtEndian>

#include "controls/properties/text_kinds.h"
#include "core/formatted/formatted_text.h"
#include "core/product/product.h"
#include "framework/fonts/exfont_manager.h"
#include "platform/registry/registry.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

// First is the font name tried first and Second the fallback when that font is not found. Value
// names the registry value of the last used signs, and Image is the index shown on sign nodes.
struct TTypeNames {
  const char* First;
  const char* Second;
  const char* Value;
  int32_t Image;
};

// Indexed directly by TExFontType, so the rows must stay in the order eftSymbol, eftLine, eftFill.
const TTypeNames TypeNames[3] = {
    {"TavexSoft Topographic Symbols", "Dazevovaruze Vedado", "Symbols", 36},
    {"TavexSoft Topographic Lines", "Zereroziduze Doduv", "Lines", 37},
    {"TavexSoft Topographic Fills", "Zurevederaze Vuvoziza", "Fills", 38},
};

const TTypeNames& NamesOf(TExFontType Type) { return TypeNames[Type]; }

QString LastUsedKey() { return CurrentProduct::RegistryBranch() + QStringLiteral("\\LastUsedSigns"); }

std::unique_ptr<TTopographicSigns>& Instance() {
  static std::unique_ptr<TTopographicSigns> Signs;
  return Signs;
}

}  // namespace

int32_t TopoSignImage(TExFontType Type) { return NamesOf(Type).Image; }

int32_t TopoCatalogueGroupId() {
  // The local static takes one id on the first call and keeps it, so rows built at different times
  // carry the same id.
  static const int32_t Id = NewPropertyId();
  return Id;
}

int32_t TopoCatalogueSignId() {
  static const int32_t Id = NewPropertyId();
  return Id;
}

QString TopoLastUsedValueName(TExFontType Type) { return QString::fromLatin1(NamesOf(Type).Value); }

// The base class is given the handle of the first font name; the second is tried only if that gave
// ExFontNone. When neither is found the handle stays ExFontNone and Groups() returns an empty
// list. ReadLastUsed depends on FExFontType, which is set before the body runs.
TTopographicSignCatalogue::TTopographicSignCatalogue(TExFontType AExFontType)
    : TExFontSignSet(ExFontManager::GetExFontHandle(QString::fromLatin1(NamesOf(AExFontType).First), 0, 0)),
      FExFontType(AExFontType) {
  ReadLastUsed();
  if (ExFont() == ExFontNone)
    SetExFont(ExFontManager::GetExFontHandle(QString::fromLatin1(NamesOf(AExFontType).Second), 0, 0));
}

void TTopographicSignCatalogue::ReadLastUsed() {
  try {
    TRegistry Reg;
    if (!Reg.OpenKeyReadOnly(LastUsedKey())) return;
    const QString Name = TopoLastUsedValueName(FExFontType);
    if (!Reg.ValueExists(Name)) return;
    const QByteArray Bytes = Reg.ReadBinaryData(Name);
    // Whole four-byte codes only, and no more than the limit: 43 bytes give 10 codes and the last
    // 3 bytes are ignored. The codes are not checked against the font here; BuildTreeView skips
    // those it cannot name.
    const int N = std::min<int>(int(Bytes.size() / 4), TopoLastUsedMax);
    for (int i = 0; i < N; ++i) FLastUsedCodes.append(qFromLittleEndian<int32_t>(Bytes.constData() + 4 * i));
  } catch (const Exception&) {
    // The list stays as far as it was read; choosing a sign refills it.
  }
}

void TTopographicSignCatalogue::WriteLastUsed() {
  // Each code takes four bytes, little-endian, most recent first. ReadLastUsed expects exactly
  // this layout.
  QByteArray Bytes(FLastUsedCodes.size() * 4, '\0');
  for (int i = 0; i < FLastUsedCodes.size(); ++i) qToLittleEndian<int32_t>(FLastUsedCodes[i], Bytes.data() + 4 * i);
  try {
    TRegistry Reg;
    if (Reg.OpenKey(LastUsedKey(), true)) Reg.WriteBinaryData(TopoLastUsedValueName(FExFontType), Bytes);
  } catch (const Exception&) {
    // Remembering the choice is a convenience; the choice itself stands.
  }
}

const QStringList& TTopographicSignCatalogue::Groups() {
  if (FGroups.isEmpty() && ExFont() != ExFontNone) {
    const int N = GroupCount();
    for (int g = 0; g < N; ++g) {
      QString Name;
      GetSignGroup(MakeTopoSignCode(g, 0), Name);
      // The result of GetSignGroup is not tested: a name is appended for every group, even an
      // empty one, because the position in this list serves as the group number in the tree, the
      // export and the chooser.
      FGroups.append(Name);
    }
  }
  return FGroups;
}

void TTopographicSignCatalogue::AddLastUsed(TTopoSignCode Sign) {
  if (Sign == TopoSignNone) return;
  // Removing the code before putting it in front keeps it unique: choosing C with the list A, B, C
  // gives C, A, B.
  FLastUsedCodes.removeAll(Sign);
  FLastUsedCodes.prepend(Sign);
  while (FLastUsedCodes.size() > TopoLastUsedMax) FLastUsedCodes.removeLast();
  WriteLastUsed();
}

bool TTopographicSignCatalogue::GetSignGroupAndName(TTopoSignCode Sign, QString& GroupName, QString& SignName) const {
  GroupName.clear();
  SignName.clear();
  if (Sign == TopoSignNone) return false;
  // The font manager answers an unknown sign with empty names; such a code
  // (a stale last-used entry) cannot be named.
  const int32_t Group = SignCodeGroup(Sign), Item = SignCodeItem(Sign);
  // The group is checked first, so SignCount is asked only about a group the font has. Items run
  // from 0 to the count less one.
  if (!ExFontManager::IsExistSymbol(ExFont(), Group) || Item < 0 || Item >= SignCount(Group)) return false;
  try {
    GroupName = ExFontManager::GetExSymbolDescription(ExFont(), SignCodeGroup(Sign));
    SignName = ExFontManager::GetExSymbolStateName(ExFont(), SignCodeGroup(Sign), SignCodeItem(Sign));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool TTopographicSignCatalogue::GetSignDescription(TTopoSignCode Sign, QString& Description,
                                                   const QString& Format) const {
  QString Group, Name;
  if (!GetSignGroupAndName(Sign, Group, Name)) return false;
  // Both names are passed in one arg call, so a percent sign followed by a digit inside the group
  // name is not taken for a placeholder.
  Description = (Format.isEmpty() ? QStringLiteral("%1: %2") : Format).arg(Group, Name);
  return true;
}

bool TTopographicSignCatalogue::GetSignGroup(TTopoSignCode Sign, QString& GroupName) const {
  QString Name;
  return GetSignGroupAndName(Sign, GroupName, Name);
}

QString TTopographicSignCatalogue::GetSignStateName(TTopoSignCode Sign) const {
  QString Group, Name;
  return GetSignGroupAndName(Sign, Group, Name) ? Name : QString();
}

QStringList TTopographicSignCatalogue::GetItemNames(int Group) const {
  QStringList Names;
  const int N = GetItemCount(Group);
  for (int i = 0; i < N; ++i) Names.append(ExFontManager::GetExSymbolStateName(ExFont(), Group, i));
  return Names;
}

int TTopographicSignCatalogue::GetScaleIndex(TTopoSignCode Sign, double BaseScale) const {
  // A base scale of 1000 gives 2, 2500 gives 1 and 5000 gives 0. If the item lacks the scale
  // found, the next line falls back to 0 and not to the nearest one: with two scales, 1:500 gives
  // 0, not 1.
  int Result = BaseScale <= 1000 ? 2 : BaseScale < 5000 ? 1 : 0;
  if (ExFontManager::GetExSymbolScaleCount(ExFont(), SignCodeGroup(Sign)) <= Result) Result = 0;
  return Result;
}

void TTopographicSignCatalogue::BuildTreeView(QTreeWidget* TreeView, TTopoSignCode SelectSign, bool AddNone) {
  // Signals are held back so that clearing, filling and selecting do not look like a choice by the
  // user. The earlier state is kept and put back at the end, as the caller may have blocked them
  // already.
  const bool Blocked = TreeView->blockSignals(true);
  TreeView->setUpdatesEnabled(false);
  TreeView->clear();
  const int32_t SignImage = TopoSignImage(FExFontType);
  QTreeWidgetItem* Selected = nullptr;
  auto Node = [](QTreeWidgetItem* Item, const QString& Text, TTopoSignCode Code, int32_t Image) {
    Item->setText(0, Text);
    // The code is kept under UserRole and the image index under the role after it. Group nodes
    // carry TopoSignNone just like the node for no sign, so the code alone does not tell them
    // apart.
    Item->setData(0, Qt::UserRole, Code);
    Item->setData(0, Qt::UserRole + 1, Image);
    return Item;
  };
  if (AddNone) {
    auto* None = Node(new QTreeWidgetItem(TreeView), QStringLiteral("(нет)"), TopoSignNone, TopoSignNoneImage);
    if (SelectSign == TopoSignNone) Selected = None;
  }
  for (TTopoSignCode Code : FLastUsedCodes) {
    QString Description;
    if (!GetSignDescription(Code, Description)) continue;
    auto* Item = Node(new QTreeWidgetItem(TreeView), Description, Code, SignImage);
    // The first match wins, so a sign that is also among the last used is selected there and not
    // inside its group.
    if (!Selected && Code == SelectSign) Selected = Item;
  }
  const QStringList& Names = Groups();
  for (int g = 0; g < Names.size(); ++g) {
    auto* Group = Node(new QTreeWidgetItem(TreeView), Names[g], TopoSignNone, TopoSignGroupImage);
    const QStringList Signs = GetItemNames(g);
    for (int i = 0; i < Signs.size(); ++i) {
      const TTopoSignCode Code = MakeTopoSignCode(g, i);
      auto* Item = Node(new QTreeWidgetItem(Group), Signs[i], Code, SignImage);
      if (!Selected && Code == SelectSign) Selected = Item;
    }
    Group->setExpanded(false);
  }
  if (Selected) {
    TreeView->setCurrentItem(Selected);
    TreeView->scrollToItem(Selected, QAbstractItemView::PositionAtTop);
  }
  TreeView->setUpdatesEnabled(true);
  TreeView->blockSignals(Blocked);
}

void TTopographicSignCatalogue::FillStrings(QStringList& Strings, QList<TTopoSignCode>& Codes, int GroupIndex) const {
  const QStringList Names = GetItemNames(GroupIndex);
  for (int i = 0; i < Names.size(); ++i) {
    Strings.append(Names[i]);
    Codes.append(MakeTopoSignCode(GroupIndex, i));
  }
}

void TTopographicSignCatalogue::ExportToTextFile(const QString& FileName) {
  QString Text;
  const QStringList& Names = Groups();
  for (int g = 0; g < Names.size(); ++g) {
    Text += QStringLiteral("Группа %1 (№%2)\r\n").arg(Names[g]).arg(g);
    QStringList Signs;
    QList<TTopoSignCode> Codes;
    // FillStrings appends one name and one code per sign, so the two lists, made afresh for each
    // group, stay in step by index.
    FillStrings(Signs, Codes, g);
    for (int i = 0; i < Signs.size(); ++i)
      Text += QStringLiteral("  %1 %2\r\n").arg(QString::number(uint32_t(Codes[i]), 16), Signs[i]);
  }
  SaveFileContents(FileName, StringToAnsi(Text));
}

void TTopographicSignCatalogue::PrepareTree(TProperties* Properties, const QString& NameSubstring,
                                            const TPropertyPaintEvent& PreviewPainter) {
  // The text is trimmed and put in upper case once; names are put in upper case for each
  // comparison. Blank text offers every group, even one without signs.
  const QString S = NameSubstring.trimmed().toUpper();
  const QStringList& GroupNames = Groups();
  for (int g = 0; g < GroupNames.size(); ++g) {
    const QStringList Names = GetItemNames(g);
    bool Offered = S.isEmpty();
    for (int i = 0; !Offered && i < Names.size(); ++i) Offered = Names[i].toUpper().contains(S);
    if (!Offered) continue;
    // The cast relies on the class passed to AddMain, which makes the row a TPropertyLabelWithSub.
    auto* Row = static_cast<TPropertyLabelWithSub*>(
        Properties->AddMain(GroupNames[g], {TopoCatalogueGroupId(), g}, TPropertyLabelWithSub::StaticClass()));
    Row->SetImageIndex(TopoSignGroupImage);
    Row->FSignSet = this;
    Row->FNameSubstring = S;
    Row->FPreviewPainter = PreviewPainter;
    Row->FSignGroup = g;
    Row->FNames = Names;
    // The sign rows are left to the expansion callback, so all it needs (group number, names,
    // filter and painter) is stored on the row beforehand.
    Row->SetExpandedDefault(false, [](TProperty* P, const ComPtr<IContainer>&) { ExpandSignGroup(P); });
  }
}

// Applies the same filter as PrepareTree to the names stored on the row. A row of another class is
// ignored.
void ExpandSignGroup(TProperty* Prop) {
  auto* Row = dynamic_cast<TPropertyLabelWithSub*>(Prop);
  if (!Row) return;
  TProperties* Sub = Row->SubProperties();
  for (int i = 0; i < Row->FNames.size(); ++i) {
    const QString& Name = Row->FNames[i];
    if (!Row->FNameSubstring.isEmpty() && !Name.toUpper().contains(Row->FNameSubstring)) continue;
    const QString Caption = Row->FNameSubstring.isEmpty() ? Name : HighlightSubstring(Name, Row->FNameSubstring);
    // The id holds i, the sign's place in the group, not its place among the rows shown: if only
    // the third name matches, its row still carries 2. The last part is 0 for the sign row and 1
    // for its preview.
    TPropertyLabel* Label = Sub->AddLabel(Caption, {TopoCatalogueSignId(), Row->FSignGroup, i, 0});
    Label->SetImageIndex(37);
    Label->SetExpandedDefault(false);
    if (Row->FPreviewPainter) {
      TPropertyCustom* Preview = Label->SubProperties()->AddCustom(
          QStringLiteral("Просмотр"), 1, TRowNumberRange{1, 1}, Row->FPreviewPainter,
          {TopoCatalogueSignId(), Row->FSignGroup, i, 1});
      Preview->SetImageIndex(TopoSignPreviewImage);
    }
  }
}

// The record is filled before the code is tested, so with TopoSignNone it is changed although the
// result is false. Fields not set here, such as the size and the rotation, keep the caller's
// values.
bool TTopographicSignCatalogue::PrepareDrawRecord(TTopoSignCode Sign, const std::array<uint32_t, 4>& Colors,
                                                  TExDrawParams& DR, double BaseScale, const QString& Texts) const {
  DR.Colors = Colors;
  DR.SignIndex = SignCodeGroup(Sign);
  DR.StateIndex = uint8_t(SignCodeItem(Sign));
  DR.ScaleIndex = uint8_t(GetScaleIndex(Sign, BaseScale));
  DR.Strings = Texts;
  return Sign != TopoSignNone;
}

// Hides the base method rather than overriding it, as neither is virtual and the parameters
// differ. Unlike the base, it leaves the record untouched for TopoSignNone.
bool TTopographicSymbols::PrepareDrawRecord(TTopoSignCode Sign, float Rotation, const std::array<uint32_t, 4>& Colors,
                                            TExDrawParams& DR, double BaseScale, const QString& Texts) const {
  if (Sign == TopoSignNone) return false;
  TTopographicSignCatalogue::PrepareDrawRecord(Sign, Colors, DR, BaseScale, Texts);
  // A quarter turn, about 1.5708 radians, becomes 90 degrees.
  DR.Rotation = float(double(Rotation) * 180.0 / M_PI);
  return true;
}

bool TTopographicSymbols::GetSymbolBoundsRect(TTopoSignCode Sign, double BaseScale, TModelRect& Rect,
                                              IScaleProvider* ScaleProvider) const {
  if (Sign == TopoSignNone) return false;
  TExDrawParams DR;
  DR.SignIndex = SignCodeGroup(Sign);
  DR.StateIndex = uint8_t(SignCodeItem(Sign));
  DR.ScaleIndex = uint8_t(GetScaleIndex(Sign, BaseScale));
  DR.Size = 0;
  DR.Colors = {0, 0, 0, 0};
  DR.BackColor = 0;
  DR.SmoothColor = 0;
  TRect R{};
  ExFontManager::GetExSymbolBoundsRect(ExFont(), DR, 1.0, R);
  // Without a provider the bounds are returned unscaled, with a factor of 1.
  const double K = ScaleProvider ? ScaleProvider->ScaleFactor() : 1.0;
  Rect.Xmin = R.Left * K;
  Rect.Xmax = R.Right * K;
  // Bottom goes to Ymin and Top to Ymax, since the model rectangle names its sides by value and
  // not by position.
  Rect.Ymin = R.Bottom * K;
  Rect.Ymax = R.Top * K;
  return true;
}

TTopographicSigns::TTopographicSigns() {
  // Must come before the catalogues are made, because their constructors look the fonts up by
  // name. It is skipped when there is no application object.
  if (QCoreApplication::instance()) ExFontManager::InitExFonts(false);
  FSymbols = std::make_unique<TTopographicSymbols>();
  FLines = std::make_unique<TTopographicLines>();
  FFills = std::make_unique<TTopographicFills>();
  // The sets are installed as plain pointers; this object keeps ownership, so the destructor has
  // to withdraw them before its members are freed.
  SetTopographicSignSet(ExFontTypeSymbols, FSymbols.get());
  SetTopographicSignSet(ExFontTypeLines, FLines.get());
  SetTopographicSignSet(ExFontTypeFills, FFills.get());
}

TTopographicSigns::~TTopographicSigns() {
  // Only the sets this object installed are taken back.
  for (auto [Kind, Set] : {std::pair<int32_t, TTopographicSignSet*>{ExFontTypeSymbols, FSymbols.get()},
                           {ExFontTypeLines, FLines.get()},
                           {ExFontTypeFills, FFills.get()}})
    if (TopographicSignSet(Kind) == Set) SetTopographicSignSet(Kind, nullptr);
}

TTopographicSigns* TopographicSigns() {
  auto& Signs = Instance();
  if (!Signs) Signs = std::make_unique<TTopographicSigns>();
  return Signs.get();
}

// Pointers obtained earlier from TopographicSigns(), and those to its catalogues, dangle after
// this call.
void FreeTopographicSigns() { Instance().reset(); }

}  // namespace tavex
