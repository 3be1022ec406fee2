#pragma once
// The XML property-stream format: the root element is named after the
// stream type, every directory is an element and every item an element
// whose attributes hold its value. The document is read whole when the
// stream is made and written back whole (UTF-8) by Flush or when the stream
// is freed, and only when something was written.
//
// Reading outside files: no DTD, no entity expansion, nothing fetched; a
// file that declares no encoding and is not valid UTF-8 is read as
// windows-1251, as older writers made it.

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <vector>

#include "framework/streams/property_stream.h"
#include "framework/streams/xml_tree.h"

namespace tavex {

// A new empty document (version 1.0, UTF-8). Documents are always written
// indented; AutoIndent is kept for callers that name it.
QDomDocument NewXmlDocument(bool AutoIndent = true);
void SaveXmlDocumentToFile(const QDomDocument& Doc, const QString& FileName);
// The text as UTF-8, replacing the file; a failure raises EFCreateError or EWriteError.
void SaveTextToFile(const QString& Text, const QString& FileName);

class TPropertyStreamXML : public TDirectAccessPropertyStream {
 public:
  static const TPropertyStreamFormat Format;
  // With this stream type the document's root is taken whatever its name.
  static const QString IgnoreStreamType;

  TPropertyStreamXML(const ComPtr<IStream>& Stream, const QString& StreamType);
  // Flushes; a failure is only logged here (call Flush to see it).
  ~TPropertyStreamXML() override;

  static bool IsValidStream(IStream* Stream, const QString& StreamType);

  TPropertyStreamClass Class() const override { return &Format; }
  // The document's root element.
  const TXmlNode& Root() const { return *FXML; }

  // Writes a modified document at the position the stream had when it was
  // made and cuts off what followed; raises on failure.
  void Flush();
  // A new document with the root element and its Version and Vendor.
  virtual void NewDocument();

  int32_t GetCount() override;
  void OpenRoot() override;
  void CreateDir(const QString& Name) override;
  bool OpenDir(const QString& Name) override;
  bool Close() override;
  // The format has no Clear: EPropertyStream.
  void Clear() override;

  void WriteInteger(const QString& Name, int32_t Value, int32_t DefaultValue) override;
  int32_t ReadInteger(const QString& Name, int32_t DefaultValue) override;
  void WriteInt64(const QString& Name, int64_t Value, int64_t DefaultValue) override;
  int64_t ReadInt64(const QString& Name, int64_t DefaultValue) override;
  void WriteBoolean(const QString& Name, bool Value, bool DefaultValue) override;
  bool ReadBoolean(const QString& Name, bool DefaultValue) override;
  void WriteString(const QString& Name, const QString& Value, const QString& DefaultValue) override;
  QString ReadString(const QString& Name, const QString& DefaultValue) override;
  void WriteDoubleDirect(const QString& Name, double Value) override;
  double ReadDouble(const QString& Name, double DefaultValue) override;
  void WriteImage(const QString& Name, const TGraphic* GR) override;
  bool ReadImage(const QString& Name, TGraphic* GR) override;
  void WriteBinary(const QString& Name, const void* Data, int32_t Size) override;
  bool ReadBinary(const QString& Name, void* Data, int32_t Size) override;
  void WriteGUID(const QString& Name, const TGUID& GUID) override;
  bool ReadGUID(const QString& Name, TGUID& GUID) override;
  void WriteXY(const QString& Name, double X, double Y) override;
  bool ReadXY(const QString& Name, double& X, double& Y) override;
  void WriteXYZ(const QString& Name, double X, double Y, double Z) override;
  bool ReadXYZ(const QString& Name, double& X, double& Y, double& Z) override;
  void WriteXYZM(const QString& Name, double X, double Y, double Z, double M) override;
  bool ReadXYZM(const QString& Name, double& X, double& Y, double& Z, double& M) override;
  void WriteIdXY(const QString& Name, int32_t ID, double X, double Y) override;
  bool ReadIdXY(const QString& Name, int32_t& ID, double& X, double& Y) override;
  void WriteIdXYZ(const QString& Name, int32_t ID, double X, double Y, double Z) override;
  bool ReadIdXYZ(const QString& Name, int32_t& ID, double& X, double& Y, double& Z) override;
  void WriteIdXYZM(const QString& Name, int32_t ID, double X, double Y, double Z, double M) override;
  bool ReadIdXYZM(const QString& Name, int32_t& ID, double& X, double& Y, double& Z, double& M) override;
  void WriteDate(const QString& Name, TDateTime Value, TDateTime DefaultValue) override;
  TDateTime ReadDate(const QString& Name, TDateTime DefaultValue) override;
  void WriteXYint(const QString& Name, int32_t X, int32_t Y) override;
  bool ReadXYint(const QString& Name, int32_t& X, int32_t& Y) override;

  // Rectangles and parallelograms as named attributes ("Empty" = "True" for
  // the empty values), zero attributes left out.
  void WriteRect(const QString& Name, const TRect& Rect) override;
  TRect ReadRect(const QString& Name) override;
  void WriteModelRect(const QString& Name, const TModelRect& Rect) override;
  TModelRect ReadModelRect(const QString& Name) override;
  void WriteParallelogram(const QString& Name, const TParallelogram& P) override;
  TParallelogram ReadParallelogram(const QString& Name) override;
  void WriteModelParallelogram(const QString& Name, const TModelParallelogram& P) override;
  TModelParallelogram ReadModelParallelogram(const QString& Name) override;

  int32_t GetItemSize(const QString& Name) override;
  bool ItemExists(const QString& Name) override;
  bool GetItemInfo(int32_t Index, uint8_t& Kind, QString& Name) override;

 private:
  // An open directory and the first child of each name, built on the first
  // lookup and kept up to date by writes.
  struct TXmlLevel {
    TXmlNode* Node;
    bool Indexed = false;
    QHash<QString, TXmlNode*> Names;
  };

  TXmlLevel& Current();
  const TXmlNode* Find(const QString& Name);
  // A new element for an item at the end of the current directory.
  TXmlNode* AddElement(const QString& Name);
  bool ReadCoordinates(const QString& Name, int32_t* ID, double* X, double* Y, double* Z, double* M);

  ComPtr<IStream> FStream;
  int64_t FStreamPosOnCreate = 0;
  std::unique_ptr<TXmlNode> FXML;
  bool FModified = false;
  bool FAtDocument = false;  // the root was closed: the document node is current
  std::vector<TXmlLevel> FNamesStack;
};

}  // namespace tavex
