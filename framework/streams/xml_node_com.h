#pragma once
// XML nodes handed across the automation boundary: scripts and callers pass
// an element of a DOM document, and exporters append their elements to it.
// The node keeps its document alive (QDomElement shares it).

#include <QDomElement>
#include <functional>

#include "platform/automation/unknown.h"

class QXmlStreamWriter;

namespace tavex {

class IXMLNode : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{395950C0-7E5D-11D4-83DA-00C04F60B2DD}"_guid;
  // The element this node stands for (a null element when it stands for none).
  virtual QDomElement DomElement() = 0;

 protected:
  ~IXMLNode() = default;
};

class TXMLNode : public TComObject, public IXMLNode {
 public:
  explicit TXMLNode(QDomElement Element) : FElement(std::move(Element)) {}
  QDomElement DomElement() override { return FElement; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  QDomElement FElement;
};

// Appends under Parent the element that Write puts out (one element through a
// QXmlStreamWriter) and answers it; a null Parent or nothing written gives a
// null element.
QDomElement AppendWrittenElement(QDomElement& Parent, const std::function<void(QXmlStreamWriter&)>& Write);

}  // namespace tavex
