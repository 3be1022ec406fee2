#pragma once
// Addresses in the classifier form: a locality and a street of the address
// classifier plus the house part as text (TBaseAddress, one row of
// "AddressBaseParts"), the entrance and flat (TExtraAddress, one row of
// "AddressExtraParts"), and the full address joining both under the base
// part's key in "Addresses" (TAddress). Delete empties an address and keeps
// its old key: storing it then writes nothing, while editing it first brings
// the old key back so that the old row is updated.

#include "db/dialect/dialect.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

// The prefix of a house number of that kind ("д. ", "вл. ", "уч. "); empty
// for a kind outside the three.
QString EstateTypePrefix(int32_t EstateType);

class TExtraAddress : public TAutoObject, public virtual IExtraAddress {
 public:
  const TDispatchTable& DispatchTable() const override;
  // Logs the creation, takes the key and loads a stored part.
  void Open(int32_t aAddressID);

  void Refresh() override;
  void Post() override;
  void Delete() override;
  bool Modified() override { return FModified; }
  void SetModified(bool Value) override;
  int32_t AddressID() override { return FExtraAddressID; }
  QString Entrance() override { return FEntrance; }
  void SetEntrance(const QString& Value) override;
  QString Flat() override { return FFlat; }
  void SetFlat(const QString& Value) override;
  QString ShortView() override;
  QString AsString() override;
  void SetAsString(const QString& Value) override;
  ComPtr<IExtraAddress> Clone() override;
  void BuildFilterString(const QString& TableName, const QString& FKName, const QString& Alias, QString& JoinString,
                         QString& FilterString) override;
  void BuildFilterStringIn(const TSQLDialect& Dialect, const QString& TableName, const QString& FKName,
                           const QString& Alias, QString& JoinString, QString& FilterString) const;

  // What a failed save of the full address puts back.
  struct TState {
    int32_t ID = 0, DeletedID = 0;
    bool Modified = false;
  };
  TState State() const { return {FExtraAddressID, FDeletedID, FModified}; }
  void Restore(const TState& S) {
    FExtraAddressID = S.ID;
    FDeletedID = S.DeletedID;
    FModified = S.Modified;
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  int32_t FExtraAddressID = 0;
  QString FEntrance;
  QString FFlat;
  bool FModified = false;
  int32_t FDeletedID = 0;
};

class TBaseAddress : public TAutoObject, public virtual IBaseAddress {
 public:
  const TDispatchTable& DispatchTable() const override;
  // Logs the creation, takes the key and loads a stored address.
  void Open(int32_t aAddressID);

  void Refresh() override;
  void Post() override;
  void Delete() override;
  bool Modified() override { return FModified; }
  int32_t AddressID() override { return FAddressID; }
  int32_t LocalityID() override { return FLocalityID; }
  void SetLocalityID(int32_t Value) override;
  LocalityRecord Locality() override { return FLocality; }
  int32_t StreetID() override { return FStreetID; }
  void SetStreetID(int32_t Value) override;
  StreetRecord Street() override { return FStreet; }
  EstateTypeConstants EstateType() override { return FEstateType; }
  void SetEstateType(EstateTypeConstants Value) override;
  QString Estate() override { return FEstate; }
  void SetEstate(const QString& Value) override;
  QString Fraction() override { return FFraction; }
  void SetFraction(const QString& Value) override;
  QString Housing() override { return FHousing; }
  void SetHousing(const QString& Value) override;
  QString Building() override { return FBuilding; }
  void SetBuilding(const QString& Value) override;
  QString Note() override { return FNote; }
  void SetNote(const QString& Value) override;
  QString ShortView() override;
  QString FullView() override;
  QString AsString() override;
  void SetAsString(const QString& Value) override;
  ComPtr<IBaseAddress> Clone() override;
  void BuildFilterString(const QString& TableName, const QString& FKName, const QString& Alias, QString& JoinString,
                         QString& FilterString) override;
  virtual void BuildFilterStringIn(const TSQLDialect& Dialect, const QString& TableName, const QString& FKName,
                                   const QString& Alias, QString& JoinString, QString& FilterString);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  void MarkModified();
  // The short view around an inner part (the full address's extra part).
  QString ShortViewWith(const QString& Inner) const;
  // The base part's own steps, without the full address's additions.
  void RefreshBase();
  void PostBase();
  void SetBaseAsString(const QString& Value);
  QString BaseAsString() const;
  // Puts this address's values into Target, field by field.
  void CopyValuesTo(IBaseAddress& Target) const;

  int32_t FAddressID = 0;
  int32_t FLocalityID = 0;
  LocalityRecord FLocality;
  int32_t FStreetID = 0;
  StreetRecord FStreet;
  EstateTypeConstants FEstateType = etHouse;
  QString FEstate;
  QString FFraction;
  QString FHousing;
  QString FBuilding;
  QString FNote;
  bool FModified = false;
  int32_t FDeletedID = 0;
};

class TAddress : public TBaseAddress, public virtual IAddress {
 public:
  void Initialize() override;
  const TDispatchTable& DispatchTable() const override;
  // The base part of aBaseAddressID with the extra part aExtraAddressID,
  // which the "Addresses" row of the base part replaces when it has one.
  void Open(int32_t aBaseAddressID, int32_t aExtraAddressID);
  void Open(int32_t aAddressID);

  void Refresh() override;
  // The three rows in one level of the nested transaction.
  void Post() override;
  bool Modified() override;
  QString ShortView() override;
  QString AsString() override;
  void SetAsString(const QString& Value) override;
  void BuildFilterStringIn(const TSQLDialect& Dialect, const QString& TableName, const QString& FKName,
                           const QString& Alias, QString& JoinString, QString& FilterString) override;
  ComPtr<IExtraAddress> ExtraAddress() override { return FExtraAddress; }
  // A stored copy of both parts, or nil. Clone answers the same through
  // either interface: a copy of a full address keeps its extra part.
  ComPtr<IBaseAddress> Clone() override;
  ComPtr<IAddress> CloneAddress();

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TExtraAddress& Extra() const;
  ComPtr<IExtraAddress> FExtraAddress;
};

ComPtr<TBaseAddress> MakeBaseAddress(int32_t aAddressID);
ComPtr<TExtraAddress> MakeExtraAddress(int32_t aAddressID);
ComPtr<TAddress> MakeAddress(int32_t aAddressID);
ComPtr<TAddress> MakeAddress(int32_t aBaseAddressID, int32_t aExtraAddressID);

}  // namespace tavex
