#pragma once
// TProtectedPowerObject: the list of relay protection devices that guard a
// network object, kept for the object by a worker it owns (lines, sections,
// transformers, voltage transformers and their groups forward the members of
// IProtectedPowerObject to it). The link lives in the device's row only
// ("УРЗА"."Код_защищаемого_объекта"); the worker reads it by key on current
// data, so no shared component is ever left filtered.
//
// The worker does not know its owner: every call that needs the owner's
// identity takes the owner's current id, and the information system that
// loads the devices.

#include <QList>
#include <cstdint>

#include "objects/typelib/protection_interfaces.h"

namespace tavex {

class TProtectedPowerObject {
 public:
  // The devices as last refreshed, plus those added since.
  int32_t DefenceCount() const { return int32_t(FDefences.size()); }
  // Raises the list's index error outside 0 .. count - 1.
  int32_t DefenceIDs(int32_t Index) const;
  // The device at Index freshly loaded; null when no object has that id. An
  // object that is no device raises the interface-cast error.
  ComPtr<IPowerDefence> Defences(IPowerInfoSystem& Info, int32_t Index) const;
  // The devices whose protected object is ObjectID, in the table's row order.
  void RefreshDefences(int32_t ObjectID);
  // Binds the device to the object and saves it; nothing for an object not
  // stored yet (ObjectID < 1) or a device that does not exist.
  void AddDefence(IPowerInfoSystem& Info, int32_t ObjectID, int32_t DefenceID);
  // Unbinds a device that protects this object and saves it; false (and
  // nothing changed) for an object not stored, a device that does not exist
  // or one that protects another object.
  bool DeleteDefence(IPowerInfoSystem& Info, int32_t ObjectID, int32_t DefenceID);

 private:
  static ComPtr<IPowerDefence> DeviceByID(IPowerInfoSystem& Info, int32_t DefenceID);

  QList<int32_t> FDefences;
};

// IProtectedPowerObject for a network object class: Owner (the class
// itself, a TPowerObject) derives from this and answers the interface in its
// GetInterface and dispatch table; every member goes to the one worker, with
// the owner's current id and information system.
template <class Owner>
class TProtectedPowerObjectMembers : public virtual IProtectedPowerObject {
 public:
  int32_t DefenceCount() override { return FProtection.DefenceCount(); }
  int32_t DefenceIDs(int32_t Index) override { return FProtection.DefenceIDs(Index); }
  ComPtr<IPowerDefence> Defences(int32_t Index) override { return FProtection.Defences(Info(), Index); }
  void RefreshDefences() override { FProtection.RefreshDefences(Self().ID()); }
  void AddDefence(int32_t DefenceID) override { FProtection.AddDefence(Info(), Self().ID(), DefenceID); }
  bool DeleteDefence(int32_t DefenceID) override {
    return FProtection.DeleteDefence(Info(), Self().ID(), DefenceID);
  }

 private:
  Owner& Self() { return static_cast<Owner&>(*this); }
  IPowerInfoSystem& Info() {
    ComPtr<IPowerInfoSystem> info = Self().InfoSystem();
    if (!info) throw Exception(QStringLiteral("Объект не связан с информационной системой"));
    return *info;
  }

  TProtectedPowerObject FProtection;
};

}  // namespace tavex
