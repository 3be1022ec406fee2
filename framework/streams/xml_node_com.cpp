#include "framework/streams/xml_node_com.h"

#include <QByteArray>
#include <QDomDocument>
#include <QXmlStreamWriter>

namespace tavex {

bool TXMLNode::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IXMLNode::IID) {
    *obj = static_cast<IXMLNode*>(this);
    return true;
  }
  return TComObject::GetInterface(iid, obj);
}

QDomElement AppendWrittenElement(QDomElement& Parent, const std::function<void(QXmlStreamWriter&)>& Write) {
  if (Parent.isNull()) return {};
  QByteArray bytes;
  {
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    Write(writer);
    writer.writeEndDocument();
  }
  // The written element goes through a document of its own and is imported
  // whole, so the target document sees one complete subtree or nothing.
  QDomDocument written;
  if (!written.setContent(bytes)) return {};
  const QDomElement root = written.documentElement();
  if (root.isNull()) return {};
  QDomNode imported = Parent.ownerDocument().importNode(root, true);
  Parent.appendChild(imported);
  return imported.toElement();
}

}  // namespace tavex
