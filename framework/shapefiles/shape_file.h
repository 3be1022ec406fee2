#pragma once
// A shape file: one kind of shape in memory plus a working copy of its
// dBase attribute table in a temporary file, edited in place record by
// record. TShapeSet keeps the map from shape positions to table records so
// that every shape keeps its own attribute values through add, remove,
// move, exchange, purge and undo. The shapefile triple (.shp, .shx, .dbf)
// is read and written in shapefile_io.cpp.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/figures/figure_base.h"
#include "framework/figures/figure_sets.h"
#include "framework/files/file_manager.h"
#include "framework/shapefiles/shape_field.h"
#include "framework/shapes/shape_figure.h"
#include "platform/automation/stream.h"

namespace tavex {

class TShapeFile;
class IShapeFile;

// Whether Code is one of the twelve shapefile type codes.
bool IsShapeFileType(uint8_t Code);

class TShapeSet : public TFigureList {
 public:
  class TShapeFigureUndoData : public TFigureUndoData {
   public:
    TShapeFigureUndoData(TFigure* AFigure, const QString& AAttrs, const QByteArray& AFieldValues)
        : TFigureUndoData(AFigure, AAttrs), FieldValues(AFieldValues) {}
    QByteArray FieldValues;
  };

  explicit TShapeSet(TShapeFile* AShapeFile);
  ~TShapeSet() override;

  QString GetCaption() override { return QStringLiteral("Шейп-фигуры"); }
  TFigure* CreateFigure() override;
  void Clear() override;

  TShapeFile* ShapeFile() const { return FShapeFile; }
  TShapeFigure* GetShape(int32_t Index) const { return static_cast<TShapeFigure*>(GetFigure(Index)); }
  // Adds a new figure of the set's class and assigns Figure to it.
  TShapeFigure* Append(TShapeFigure* Figure);

  int32_t AttrRecordLength() const { return int32_t(FDbfRecord.size()); }
  int32_t RecordIndexOf(int32_t Index) const;
  void CreateRecordIndexes();
  bool HasRecordIndexes() const { return FDbfIndexes.has_value(); }
  // False, with Buffer all spaces, when the record cannot be had.
  bool ReadRecord(int32_t Index, QByteArray& Buffer) const;
  bool WriteRecord(int32_t Index, const QByteArray& Data);
  bool LoadCurrentRecord();
  bool SaveCurrentRecord();
  QByteArray& RecordBuffer() { return FDbfRecord; }

  std::unique_ptr<TFigureUndoData> CreateUndoData(TFigure* Figure) override;
  void RestoreUndoData(TFigureUndoData* UndoData) override;
  void DoClear() override;
  void DoAdd(TFigure* Figure) override;
  void DoMove(int32_t CurIndex, int32_t NewIndex) override;
  void DoExchange(int32_t Index1, int32_t Index2) override;
  void DoDelete(int32_t Index) override;
  void DoCopy(int32_t DestIndex, int32_t SrcIndex) override;
  void SetStorageCount(int32_t Count) override;

 private:
  friend class TShapeFile;
  friend class TShapeField;
  // Records the table holds now (from its size).
  int32_t TableRecordCount() const;
  void SetLoading(bool Value) { SetState(Value ? fssLoading : fssNormal); }

  TShapeFile* FShapeFile;
  std::unique_ptr<TFileStream> FDbfStream;
  QByteArray FDbfRecord;
  int32_t FDbfFirstRecord = 0;
  std::optional<std::vector<int32_t>> FDbfIndexes;
  // Writes the held record when it has changes the table has not had yet.
  void FlushRecord() const;
  // FlushRecord, then the file's buffer written out; EWriteError when the
  // table could not take it.
  void FlushTable() const;
  // The table was replaced or cut: the held record belongs to no table.
  void ForgetRecord() {
    FLoadedRecord = -1;
    FRecordDirty = false;
  }

  // The table record that FDbfRecord holds; -1 none. When FRecordDirty is
  // set the buffer is newer than the table: a record's fields set one after
  // another reach the table in one write, when another record is wanted or
  // the table is read.
  int32_t FLoadedRecord = -1;
  mutable bool FRecordDirty = false;
};

// Serves the file manager as a layer's data: saving, the embedded form, the
// shape type written into client references, and the refresh of the layers
// that show it when its modified state changes.
class TShapeFile : public TFigureBase, public IClientData, public ILayerData, public IClientVariantWriter {
 public:
  explicit TShapeFile(IFigureBaseEvents* AEvents = nullptr);
  ~TShapeFile() override;

  static std::unique_ptr<TShapeFile> CreateFromFile(const QString& AFileName);
  static std::unique_ptr<TShapeFile> CreateNewFile(const QString& AFileName, uint8_t AShapeType, bool WithIdField);
  static std::unique_ptr<TShapeFile> CreateInMemory(uint8_t AShapeType, bool WithIdField);
  // A copy through a temporary triple, which is removed afterwards.
  static std::unique_ptr<TShapeFile> CreateCopy(TShapeFile* AShapeFile);

  int32_t GetFigureSetCount() override { return 1; }
  TFigureSet* GetFigureSet(int32_t) override { return FShapes.get(); }
  QString GetCaption() override;

  void OpenFromFile(const QString& AFileName);
  void CreateNew(const QString& AFileName, uint8_t AShapeType, bool WithIdField);
  void CreateNewTemporal(uint8_t AShapeType, bool WithIdField);
  void CreateNewLike(const QString& AFileName, uint8_t AShapeType, TShapeFile* Source);
  // CreateNewLike under a new temporary name, removed on closing.
  void CreateNewTemporalLike(uint8_t AShapeType, TShapeFile* Source);
  // The automation twin (shape_file_automation.h): the base's, as IShapeFile.
  ComPtr<IShapeFile> Com();
  void Close();
  void Save() override { SaveCopyTo(FFileName, FShapeType); }
  void SaveCopyTo(const QString& AFileName) override { SaveCopyTo(AFileName, FShapeType); }
  void SaveCopyTo(const QString& AFileName, uint8_t AShapeType);
  void SaveAsToFile(const QString& AFileName) override;
  void SaveAsToFile(const QString& AFileName, uint8_t AShapeType);
  void CopyFigures(TShapeFile* Source, bool ClearBeforeCopy);
  // Polylines of this file whose ends meet within Precision joined pair by
  // pair (the later one of a pair removed), as one step "Объединение близких
  // полилиний"; with CheckOnly nothing changes and the answer is whether
  // any pair could be joined. The shapes are those meeting the square of
  // half-size Precision around Pos, those listed, or those of the pack.
  bool UniteClosePolylines(const TModelPoint& Pos, double Precision, bool CheckOnly);
  bool UniteClosePolylines(const std::vector<TShapeFigure*>& Shapes, double Precision, bool CheckOnly);
  bool UniteClosePolylines(TFigurePack* Pack, double Precision, bool CheckOnly);
  // Saves, then writes the main file and the table through zlib at the best
  // level: each as a 32-bit little-endian byte count and the bytes.
  void SaveToStream(QIODevice& S) override;
  // Unpacks into a triple of a new temporary name (never over the file's
  // own files) and opens it; the name the file had stays its name.
  void LoadFromStream(QIODevice& S);
  std::unique_ptr<TShapeFigure> CreateAloneShape() const;

  // The table's code page as its ".cpg" names it ("CP1251", "UTF-8"), empty
  // when the file declared it only by its language driver id (byte 29 of
  // the table), which LanguageDriver holds. New tables are "CP1251", 0xC9;
  // a file read keeps what it declared and is written back so. Text of a
  // "UTF-8" table is UTF-8; every other table's is the system's code page.
  const QString& CodePage() const { return FCodePage; }
  uint8_t LanguageDriver() const { return FLanguageDriver; }
  // Chooses the code page of a table that has no records yet (a new file),
  // such as "UTF-8" for text beyond the system's code page; the field names
  // are written anew in it. EShapeError for a table with records, or for a
  // field name the new code page cannot hold.
  void SetCodePage(const QString& CodePage);
  // Whether the table's text is UTF-8.
  bool TextIsUtf8() const;
  QString DecodeText(QByteArrayView Bytes) const;
  // The bytes of Text in the table's code page. Text it cannot hold raises
  // EShapeError: naming the field FieldName and the current record when
  // given, else naming the text; nothing is ever stored as "?".
  QByteArray EncodeText(QStringView Text, const QString& FieldName = QString()) const;
  // Whether shapes with heights carry measures too: set when a file read
  // has them or the file was made like one that has; a shape with a
  // measure other than 0 counts as well. Without them the optional measure
  // section is left out when saving.
  bool Measured() const { return FMeasured; }
  void SetMeasured(bool Value) { FMeasured = Value; }

  bool IsOpen() const { return FShapes->FDbfStream != nullptr; }
  bool HasZ() const;
  bool HasM() const;
  uint8_t ShapeType() const { return FShapeType; }
  void SetShapeType(uint8_t AShapeType);
  uint8_t GetBaseType() const;

  TShapeSet* Shapes() const { return FShapes.get(); }
  const QString& FileName() const { return FFileName; }
  const QString& CaptionText() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  bool UseIndexFile() const { return FUseIndexFile; }
  void SetUseIndexFile(bool Value) { FUseIndexFile = Value; }
  int32_t LastOpenErrorCount() const { return FLastOpenErrorCount; }
  bool Temporal() const { return FTemporal; }
  int32_t Current() const { return FCurrent; }
  void SetCurrent(int32_t Value);
  TShapeFigure* CurrentShape() const;
  void SetCurrentShape(TShapeFigure* Figure);

  // --- The file manager's interfaces
  int32_t ImageIndex() override;
  void GetFileName(QString& Name) override { Name = FFileName; }
  bool GetModified() override { return Modified(); }
  void SetModified(bool Value) override { TFigureBase::SetModified(Value); }
  void ModifiedChanged() override;
  // The item "ShapeType".
  void WriteClientVariant(TPropertyStream& Stream, const QString& RootPath) override;

  // --- Fields
  int32_t FieldCount() const;
  TShapeField* GetField(int32_t Index) const;
  TShapeField* FieldByName(const QString& FieldName) const;
  int32_t FieldIndexOf(const TShapeField* Field) const;
  TShapeField* CreateNewField(const QString& AFieldName, text::TFieldKind AFieldKind, int32_t ASize, uint8_t AScale);
  TShapeField* AddField(const QString& Name, text::TFieldKind Kind, bool AutoRename, bool WidenRecords, uint8_t Scale,
                        int32_t Size);
  void DeleteAllFields();
  bool SetupFields(const std::vector<TShapeFileFieldDef>& Fields);
  void CopyAttrValues(TShapeFile* Source);

  // A save renames the triple; tests replace this to make a rename fail.
  using TRenameHook = std::function<bool(const QString& From, const QString& To)>;
  static void SetRenameHook(TRenameHook Hook);

 protected:
  TCFigureBase* CreateCom() override;

 private:
  friend class TShapeSet;
  void CheckOpen() const;
  // EShapeError unless the file is open and of polylines.
  void CheckPolylines() const;
  void NewTable(bool WithIdField);
  // Reads the table; gives which of its records are flagged deleted.
  std::vector<bool> ReadTable(const QString& DbfName);
  // Deleted: the table's deleted records, whose shapes are left out.
  void ReadShapes(const QString& ShpName, const QString& ShxName, const std::vector<bool>& Deleted);

  std::unique_ptr<TShapeSet> FShapes;
  uint8_t FShapeType = 1;
  std::vector<std::unique_ptr<TShapeField>> FFields;
  QString FCaption;
  QString FFileName;
  bool FUseIndexFile = false;
  int32_t FLastOpenErrorCount = 0;
  bool FTemporal = false;
  // The unpacked triple behind a file loaded from a stream, removed on closing.
  QString FUnpackedName;
  int32_t FCurrent = -1;
  QString FCodePage;
  uint8_t FLanguageDriver = 0;
  bool FMeasured = false;
};

// The dBase language driver id of a code page named as ".cpg" files name it
// ("CP1251", "1251"); 0 for one that has none.
uint8_t LanguageDriverOf(const QString& CodePage);

// The file of Name with its extension replaced by Ext; when a file of that
// name exists in another letter case, that one.
QString ShapeSiblingFile(const QString& Name, const QString& Ext);

}  // namespace tavex
