#pragma once
// The record property list of an ordinary dictionary: one row of a
// TPropertyTree per item of the open dictionary (a label row with the
// record's description first), filled from the current record or prepared
// for a new one, with the address, document and picture buttons, and read
// back as the values the save writes. Id2 of an item row is its null mark
// (-1: NULL is written); any edit of a row clears it.

#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

#include "objects/parties/addresses.h"
#include "ui/dictionaries/dict_record_post.h"

namespace tavex {

class TActiveDict;
class TProperty;
class TPropertyTree;

class TDictPropList {
 public:
  TDictPropList(TActiveDict& Dict, TPropertyTree& Tree);
  ~TDictPropList();

  // Builds the rows (FillPropCaptions); false when an item of a type
  // without a row kind stopped the build ("Поле нереализованного типа!!!").
  bool FillPropCaptions();
  // Shows the current record, or prepares a new one (Adding: editable).
  void ShowRecordValues(bool Adding);
  // The rows as the save reads them.
  TDictRecordEdit RecordEdit(const QString& Caption, bool Visible, bool Adding) const;

  // The row of an item (nil when it has none).
  TProperty* Row(int Item) const;
  // A lookup row: the key of the entry it shows (0 when none), and the text
  // of a key's entry (empty when none).
  int32_t ComboSelectedKey(int Item) const;
  QString ComboTextOfKey(int Item, int32_t Key) const;
  const QImage& Picture() const { return FPicture; }

  bool Modified = false;

  // The buttons of the rows.
  void AddressButtonClick(int Item);
  void DocumentButtonClick(int Item);
  void OpenDocumentButtonClick(int Item);
  void ImageButtonClick(int Item);
  // An edit of a row: it holds a value now.
  void PropertyChanged(TProperty* Row);

 private:
  TActiveDict& FDict;
  TPropertyTree& FTree;
  std::vector<QList<int32_t>> FComboKeys;  // per item: the keys of its entries
  std::vector<ComPtr<TAddress>> FAddresses;  // per item: the address shown
  QImage FPicture;
};

}  // namespace tavex
