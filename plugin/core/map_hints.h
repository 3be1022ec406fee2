#pragma once
// Map hints: small marks the plug-in draws over the host's map after the map
// has been drawn (the repair marks of the "hint inactive" action). One list,
// made by the information system's initialisation, drawn by the host
// adapter on the map's paint with the list's container.

#include <QPointF>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"

class QPainter;

namespace tavex {

enum THintStyle : uint8_t { hsTextAtRect = 0, hsPropList = 1, hsColor = 2, hsInactive = 3 };

// The text of the repair mark.
inline const QString kInactiveHintText = QStringLiteral("В ремонте");

class TMapHint {
 public:
  virtual ~TMapHint() = default;
  virtual void Render(host::IMapContainer* MC) { (void)MC; }
  virtual void Update() {}

  QPointF ModelPosition() const { return FModelPosition; }
  void SetModelPosition(QPointF Value) { FModelPosition = Value; }
  THintStyle Style() const { return FHintStyle; }
  void SetStyle(THintStyle Value) { FHintStyle = Value; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t Value) { FColor = Value; }

 protected:
  QPointF FModelPosition;
  ComPtr<IUnknown> FDataLink;
  THintStyle FHintStyle = hsTextAtRect;
  uint32_t FColor = 0;
};

// A hint of one network object: its name, GUID and type text, read once.
class TMapObjectHint : public TMapHint {
 public:
  explicit TMapObjectHint(IPowerObject* AObject);
  void Render(host::IMapContainer* MC) override;
  void Update() override;
  ComPtr<IPowerObject> PowerObject() const;
  const QStringList& Text() const { return FText; }

 private:
  QStringList FText;
};

class TMapHints {
 public:
  TMapHints();
  ~TMapHints();
  int AddHint(std::unique_ptr<TMapHint> Hint);
  void ClearHints();
  int Count() const { return int(FHints.size()); }
  TMapHint* Hints(int Index) const { return FHints[size_t(Index)].get(); }
  const ComPtr<host::IMapContainer>& MapContainer() const { return FMapContainer; }
  void SetMapContainer(const ComPtr<host::IMapContainer>& Value) { FMapContainer = Value; }
  // Draws every hint on the container's paint in progress; nothing without
  // a container or outside a paint.
  void Render();

 private:
  std::vector<std::unique_ptr<TMapHint>> FHints;
  ComPtr<host::IMapContainer> FMapContainer;
};

}  // namespace tavex
