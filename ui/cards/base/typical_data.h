#pragma once
// The read-only "Типовые данные" page of a card: the catalogue data of the
// chosen type as rows of a property tree, built inside one update bracket.
// Each row gets an id of its own (the property model merges rows of equal
// class and id), and every row is made read-only when the bracket closes.
// A card describes its rows as a table: caption and record field, the kind
// following from the field's type.

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>

class QImage;

namespace tavex {

class TPropertyTree;
class TTreeProperties;
struct OilTypeRecord;

class TTypicalData {
 public:
  // Opens the bracket and clears the rows.
  explicit TTypicalData(TPropertyTree* Tree);
  // Makes every row read-only and closes the bracket, keeping the active row.
  ~TTypicalData();
  TTypicalData(const TTypicalData&) = delete;
  TTypicalData& operator=(const TTypicalData&) = delete;

  void Main(const QString& Caption);
  // A heading of the second level (style plsMain2).
  void Heading(const QString& Caption);
  void Number(const QString& Caption, double Value);
  void Integer(const QString& Caption, int32_t Value, int32_t Min, int32_t Max);
  void Text(const QString& Caption, const QString& Value);
  void Check(const QString& Caption, bool Value);
  // A picture row; the image must live as long as the rows (the card keeps it).
  void Picture(const QString& Caption, const QImage* Image);
  // A dictionary text: FieldName of the row of Table whose Key is Id
  // (empty when there is none).
  void DictText(const QString& Caption, const QString& Table, const QString& Key, const QString& FieldName, int32_t Id);
  // The same for a dictionary by number (its description when FieldName is empty).
  void DictText(const QString& Caption, int32_t Dictionary, int32_t Id, const QString& FieldName = QString());
  int32_t Count() const;

  // One row of a record's table.
  template <class R>
  struct Row {
    std::function<void(TTypicalData&, const R&)> Add;
    Row(const char* Caption, double R::*Field)
        : Add([=](TTypicalData& d, const R& r) { d.Number(QString::fromUtf8(Caption), r.*Field); }) {}
    Row(const char* Caption, int32_t R::*Field, int32_t Min, int32_t Max)
        : Add([=](TTypicalData& d, const R& r) { d.Integer(QString::fromUtf8(Caption), r.*Field, Min, Max); }) {}
    Row(const char* Caption, QString R::*Field)
        : Add([=](TTypicalData& d, const R& r) { d.Text(QString::fromUtf8(Caption), r.*Field); }) {}
    Row(const char* Caption, bool R::*Field)
        : Add([=](TTypicalData& d, const R& r) { d.Check(QString::fromUtf8(Caption), r.*Field); }) {}
    // A row computed from the record.
    Row(std::function<void(TTypicalData&, const R&)> Custom) : Add(std::move(Custom)) {}
  };
  template <class R>
  void Rows(const R& Record, std::initializer_list<Row<R>> Table) {
    for (const Row<R>& row : Table) row.Add(*this, Record);
  }

 private:
  int32_t NextId() { return FNextId++; }
  TPropertyTree* FTree;
  TTreeProperties* FProps;
  int32_t FNextId = 1;
};

// The oil grade section shared by the cards of oil-filled apparatus: the
// heading "Марка масла: " with the grade's text, then its 35 rows.
void AddOilGradeRows(TTypicalData& Data, const OilTypeRecord& Grade, const QString& GradeText);

}  // namespace tavex
