#pragma once
// All ex-fonts the process knows, in one growing list: a handle is a
// font's position and stays valid, since fonts are never removed. The
// handles -1, -2, -3 are the built-in line, symbol and fill sets.

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "framework/fonts/exfont_draw_params.h"
#include "framework/fonts/exfont_file.h"

namespace tavex {

inline constexpr HExFont ExFontStandardLines = -1;
inline constexpr HExFont ExFontStandardSymbols = -2;
inline constexpr HExFont ExFontStandardFills = -3;

extern const char* const StandardLinesName;
extern const char* const StandardSymbolsName;
extern const char* const StandardFillsName;

enum TOverrideExistingExFont { oefAsk = 0, oefYes = 1, oefNo = 2 };
using TExFontCallback = std::function<void(HExFont Handle, const QString& ExFontName, int ExFontType, void* Data)>;

// Where registrations live, in the current user's and the machine's roots.
extern const char* const ExFontsRegistryKey;

class ExFontManager {
 public:
  // Reads the registrations of both roots once, while the list is empty; a
  // missing file gives a placeholder font and one message naming them all.
  static void InitExFonts(bool ShowErrorMessage);
  // Registers a font file in both roots; a different file already
  // registered under the font's description is replaced only after one Yes
  // (or with oefYes). True when a registration was written.
  static bool RegisterExFont(const QString& FileName, bool ShowErrorMessage,
                             TOverrideExistingExFont OverrideExistingFont = oefAsk);
  // Registers every ".xfs", ".xfl" and ".xfp" file matching a mask such as
  // "/fonts/*.x*"; the errors of single files are collected and shown once.
  static bool RegisterExFontByMask(const QString& FileNameMask, bool ShowErrorMessage,
                                   TOverrideExistingExFont OverrideExistingFont = oefAsk);
  static bool UnregisterExFont(const QString& ExFontName, bool ShowMsg);
  static bool IsRegisteredExFont(HExFont ExFont);
  static void EnumerateExFonts(const TExFontCallback& ExFontCallback, int RequiredExFontTypes, void* Data);
  // A font opened from a file's header and listed, unregistered; nullptr
  // when the file is missing or not a font.
  static TExFont* OpenExFont(const QString& FileName);

  // A new empty font appended to the list.
  static TExFont* AddNew();
  // A font read whole from a script's stream: an int32 length, then the
  // file image. Its description is made unique among the known fonts.
  static TExFont* LoadFontFromStream(QIODevice& Stream, bool Hidden);

  static int Count() { return static_cast<int>(List().size()); }
  static bool ValidExFontHandle(HExFont Handle);
  static TExFont* GetExFontPointer(HExFont Handle);
  // By description ignoring case, or the built-in set of DefaultExFontType
  // when Flags is 0 and no font has the name.
  static HExFont GetExFontHandle(const QString& FontName, int Flags = 0, int DefaultExFontType = 0);
  static HExFont GetExFontHandleByFileName(const QString& FileName);
  static QString GetExFontName(HExFont Handle);
  static QString GetExFontFileName(HExFont Handle);
  static int GetExFontType(HExFont Handle);
  static TExFontCaps GetExFontCapsByHandle(HExFont Handle);
  static int GetExFontVersion(HExFont Handle);
  static bool SaveToFile(HExFont Handle, const QString& FileName);
  static bool CanModifyExFont(HExFont Handle);
  static bool NeedReloadExFont(HExFont Handle);
  static void UnLoadExFontItems(HExFont Handle);
  static void UnLoadAllExFontItems();

  // The item in a slot, the font's items read first when needed.
  static TExFontItem* GetExFontItemPointer(HExFont Handle, int ItemCode);
  static bool IsExistSymbol(HExFont Handle, int ItemCode) { return GetExFontItemPointer(Handle, ItemCode) != nullptr; }
  static void CopySymbolsToClipboard(HExFont Handle, const TEFSelectedItems& SelectedItems);
  static bool PasteSymbolsFromClipBoard(HExFont Handle, int StartItemNumber, TEFSelectedItems& SelectedItems);
  static void DeleteSymbols(HExFont Handle, const TEFSelectedItems& SelectedItems);
  static TExFontCaps GetExFontCaps(const QString& ExFontName) {
    return GetExFontCapsByHandle(GetExFontHandle(ExFontName, 1, 0));
  }
  // A state at a scale, its figure list's size and a figure; nullptr or 0
  // when absent.
  static TCustomSymbol* _GetExFontItemStatePointer(HExFont Handle, int ItemCode, int StateNumber, int ScaleIndex);
  static int _GetExFontItemStateFigureCount(HExFont Handle, int ItemCode, int StateNumber, int ScaleIndex);
  static TExFontFigure* _GetExFontItemStateFigurePointer(HExFont Handle, int ItemCode, int StateNumber, int ScaleIndex,
                                                         int FigureNumber);
  // The adjustable colours (bits 0 to 3) a state uses at a scale; every
  // state or scale when its index is -1.
  static uint8_t GetExSymbolAdjustColorSet(HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex);
  static int GetExSymbolAdjustColorCountEx(HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex);
  static int GetExSymbolAdjustColorNumberEx(HExFont Handle, int ItemCode, int Index, int ScaleIndex, int StateIndex);
  // Fill fonts: the fixed background colour of a state ($FFFFFF when none).
  static bool GetExSymbolFixedBackColor(HExFont Handle, int ItemCode, int StateIndex, uint32_t& Color, int ScaleIndex);
  static bool IsExSymbolBackColorFixed(HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex);

  // Symbol queries: a missing item gives an empty text, 0 or false.
  static QString GetExSymbolDescription(HExFont Handle, int ItemCode);
  // The item's caps with its radius; for the none handle a radius of 20.
  // The built-in symbols, lines and fills give the caps of their drawing.
  static bool GetExSymbolCaps(HExFont Handle, int ItemCode, TExFontItemCaps& ExFontItemCaps);
  static QString GetExSymbolStateName(HExFont Handle, int ItemCode, int Number);
  static int GetExSymbolStateCount(HExFont Handle, int ItemCode);
  static int GetExSymbolContactCount(HExFont Handle, int ItemCode);
  static QString GetExSymbolContactDescription(HExFont Handle, int ItemCode, int Number);
  // A contact named by a Latin letter: "A" or "a" is contact 0.
  static QString GetExSymbolContactDescriptionByName(HExFont Handle, int ItemCode, QChar Name);
  static int ContactNumberOfName(QChar Name);
  // Where contact Number (counted from the end of the figure list of state 0
  // at scale 0; it must be a contact figure) of the symbol DrawRecord.SignIndex
  // lies in the model when the symbol stands at (X, Y) with the record's
  // rotation, mirroring and size times DeviceScale. With RecalcScale an item
  // linked to the map scale takes DeviceScale from its ratio. Symbol fonts only.
  static bool GetExSymbolContactPos(HExFont Handle, double X, double Y, int Number, TExDrawParams& DrawRecord,
                                    double& XContactPos, double& YContactPos, double DeviceScale, bool RecalcScale);
  // The same with a contact named by a Latin letter; any other character gives false.
  static bool GetExSymbolContactPosByName(HExFont Handle, double X, double Y, QChar Name, TExDrawParams& DrawRecord,
                                          double& XContactPos, double& YContactPos, double DeviceScale,
                                          bool RecalcScale);
  // The device rectangle of the record's state, each side rounded outwards,
  // Top holding the greater vertical value. Without such a state a default
  // box by the font's kind, grown with the rotation, stands in for it.
  static void GetExSymbolBoundsRect(HExFont Handle, TExDrawParams& DrawRecord, double DeviceScale, TRect& ARect);
  // The rectangle in symbol units (Y up, Top the greater value) behind it.
  static TSingleRect GetExSymbolSymbolBounds(HExFont Handle, const TExDrawParams& DrawRecord);
  static bool SetExSymbolContactDescription(HExFont Handle, int ItemCode, int Number, const QString& Description);
  static QString GetExSymbolColorDescription(HExFont Handle, int ItemCode, int Number);
  static bool SetExSymbolColorDescription(HExFont Handle, int ItemCode, int Number, const QString& Description);
  static int GetExSymbolScaleCount(HExFont Handle, int ItemCode);
  static double GetExSymbolScaleValue(HExFont Handle, int ItemCode, int Number);
  static int GetExSymbolTextCount(HExFont Handle, int ItemCode);
  static int GetExSymbolTextNumber(HExFont Handle, int ItemCode, int Index);
  static int GetExSymbolTextCountEx(HExFont Handle, int ItemCode, int StateIndex, int ScaleIndex);
  static int GetExSymbolTextNumberEx(HExFont Handle, int ItemCode, int Index, int StateIndex, int ScaleIndex);

  // The kinds' bit of ExFontType whose items the clipboard holds, else 0.
  static int IsExFontSymbolsInClipboard(int ExFontType);

  // Frees every font; only for tests and shutdown, since it ends the
  // validity of every handle.
  static void Clear() { List().clear(); }

 private:
  static std::vector<std::unique_ptr<TExFont>>& List();
  static TExFont* Append(std::unique_ptr<TExFont> Font);
};

}  // namespace tavex
