#pragma once
// The open dictionary of the editor: one reference table described by its
// metadata record, the server's column catalogue and "Характеристики_полей",
// with one item per column besides the key, the description and the hidden
// flag, the values of the current record and the user's text filters.
// Organisations and individuals keep part of each record in "LegalEntities";
// the model reads both tables as one record.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/data/dataset.h"

namespace tavex {

struct TDictInfo;
class TProperties;
class TProperty;

enum TSpecialDictItemType { sditOther, sditDictDocument };

struct TActiveDictItem {
  QString Descr;
  QString SimpleDescr;
  QString FieldName;
  QVariant FieldValue;  // invalid: none
  bool IsNull = true;
  bool FieldRequired = false;
  QString SourceTable;
  QString SourceField;
  QString SourceKeyField;
  TFieldType DataType = ftUnknown;
  QString Defaults;
  bool ReadOnly = false;
  int32_t MaxLength = 0;
  TSpecialDictItemType SpecialType = sditOther;
  bool Descriptive = false;
  QString FilterString;
};

class TActiveDict {
 public:
  TActiveDict();
  ~TActiveDict();
  TActiveDict(const TActiveDict&) = delete;
  TActiveDict& operator=(const TActiveDict&) = delete;

  QString TableName;
  bool PropListReady = false;
  QString KeyFieldName;
  int32_t KeyFieldValue = 0;
  QString DescrFieldName;
  // The metadata's description columns, as the metadata spells them.
  QString DescField;
  QString DescrFieldValue;
  QString DescrFieldDisplayValue = QStringLiteral("Описание");
  QString DescrFieldFilterString;
  QString HiddenFlagFieldName;
  // The column of the record's version (raised by the server on every write
  // of the record or of its item rows); empty for a table without one.
  QString VersionFieldName;
  // The current record's version as it was read (-1: none read).
  int64_t Version = -1;
  // Set when a save refused as another user's change read the record again:
  // the editor shows it anew.
  bool Reloaded = false;
  bool ReadOnly = false;
  bool SpecialProcessing = false;
  int32_t pdType = 0;
  QList<TADOTable*> ADOTables;
  // The current record's picture (blob) columns, one after the other.
  QByteArray MS;
  // The descriptive items, in item order (not owned).
  std::vector<TActiveDictItem*> Descriptives;

  // Reads the dictionary the record describes; nil does nothing.
  void Fill(const TDictInfo* Info);
  // Loads the record of the key; true when it was found or already current.
  bool SetCurRecord(int32_t Key);
  // Reads the current record again from the database.
  bool ReloadCurRecord();

  int Count() const { return int(FItems.size()); }
  TActiveDictItem& GetDictItem(int Index) const { return *FItems.at(size_t(Index)); }
  void AddDictItem(std::unique_ptr<TActiveDictItem> Item);
  // By column name, ignoring case; nil (-1) when none.
  TActiveDictItem* GetDictItemByName(const QString& Name) const;
  int GetDictItemIDByName(const QString& Name) const;
  QVariant GetDictItemValue(const QString& Name) const;

  // The filters as the dictionary's DescriptionFilter text, and back.
  QString DescriptionFilterText() const;
  void ParseDescriptionFilter(const QString& Text);
  // Stores the filters in the dictionary's metadata record.
  void SaveDictInfo() const;
  // The filter rows: the description's (Id2 -1), then one per descriptive
  // item (Id2 its position in Descriptives), all under FilterPropertyId().
  void GetFilterProperties(TProperties& Properties) const;
  // Takes the text of a changed filter row.
  void SetProperty(const TProperty* Property);
  static int32_t FilterPropertyId();

  bool IsLegalEntityDict() const;

 private:
  std::vector<std::unique_ptr<TActiveDictItem>> FItems;
};

// The column every dictionary table keeps its record's version in.
extern const QString kDictVersionColumn;  // "Версия_записи"

// The text before the first ";" (all of it without one).
QString FirstDescField(const QString& DescField);
// The field type of a column of that catalogue data type on the server.
TFieldType DictColumnType(const QString& ServerType, const QString& DataType);

}  // namespace tavex
