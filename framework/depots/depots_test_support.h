#pragma once
// A database depot backend for tests: documents kept in memory by name,
// shared by every backend of the test process; items by path ("dir/name/"),
// a directory being a path without bytes.

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "framework/depots/db_depot.h"
#include "framework/depots/depot.h"
#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

namespace tavex::depottest {

struct TMemoryDBDocument {
  std::map<QString, QByteArray> Streams;
  std::map<QString, bool> Dirs;
};

inline std::map<QString, TMemoryDBDocument>& MemoryDBDocuments() {
  static std::map<QString, TMemoryDBDocument> documents;
  return documents;
}

// A stream whose path begins with "Locked" refuses its content, as a
// backend that denies a write does.
class TMemoryDBStream : public TComObject, public IDepotStream {
 public:
  TMemoryDBStream(QString Document, QString Path) : FDocument(std::move(Document)), FPath(std::move(Path)) {}
  void GetData(QByteArray& Content) override { Content = MemoryDBDocuments()[FDocument].Streams[FPath]; }
  void SetData(const QByteArray& Content) override {
    if (FPath.startsWith(QStringLiteral("Locked"))) throw Exception(QStringLiteral("Запись запрещена"));
    MemoryDBDocuments()[FDocument].Streams[FPath] = Content;
  }
  void Close() override {}

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IDepotStream::IID) return *obj = static_cast<IDepotStream*>(this), true;
    return TComObject::GetInterface(iid, obj);
  }

 private:
  QString FDocument, FPath;
};

class TMemoryDBDir : public TComObject, public IDepotDir {
 public:
  TMemoryDBDir(QString Document, QString Path) : FDocument(std::move(Document)), FPath(std::move(Path)) {}
  QString Child(const QString& Name) const { return FPath + Name + u'/'; }
  // Direct children: name and kind.
  std::vector<std::pair<QString, uint8_t>> List() const {
    std::vector<std::pair<QString, uint8_t>> r;
    const TMemoryDBDocument& d = MemoryDBDocuments()[FDocument];
    auto direct = [&](const QString& p) { return p.startsWith(FPath) && !p.mid(FPath.size()).chopped(1).contains(u'/'); };
    for (const auto& [p, _] : d.Dirs)
      if (direct(p)) r.emplace_back(p.mid(FPath.size()).chopped(1), ditDirectory);
    for (const auto& [p, _] : d.Streams)
      if (direct(p)) r.emplace_back(p.mid(FPath.size()).chopped(1), ditStream);
    return r;
  }
  void CreateDir(const QString& Name, ComPtr<IDepotDir>& Dir) override {
    MemoryDBDocuments()[FDocument].Dirs[Child(Name)] = true;
    Dir = MakeComObject<TMemoryDBDir>(FDocument, Child(Name));
  }
  bool OpenDir(const QString& Name, ComPtr<IDepotDir>& Dir, bool CanCreate, bool) override {
    if (!MemoryDBDocuments()[FDocument].Dirs.count(Child(Name)) && !CanCreate) return false;
    CreateDir(Name, Dir);
    return true;
  }
  void CreateStream(const QString& Name, ComPtr<IDepotStream>& Stream) override {
    MemoryDBDocuments()[FDocument].Streams[Child(Name)];
    Stream = MakeComObject<TMemoryDBStream>(FDocument, Child(Name));
  }
  bool OpenStream(const QString& Name, ComPtr<IDepotStream>& Stream, bool CanCreate, bool) override {
    if (!MemoryDBDocuments()[FDocument].Streams.count(Child(Name)) && !CanCreate) return false;
    CreateStream(Name, Stream);
    return true;
  }
  int32_t GetItemCount() override { return int32_t(List().size()); }
  void GetItemInfo(int32_t Index, QString& Name, uint8_t& ItemType) override {
    const auto items = List();
    Name = items.at(size_t(Index)).first;
    ItemType = items.at(size_t(Index)).second;
  }
  bool DeleteItem(const QString& Name) override {
    TMemoryDBDocument& d = MemoryDBDocuments()[FDocument];
    const bool dir = d.Dirs.erase(Child(Name)) > 0;
    return d.Streams.erase(Child(Name)) > 0 || dir;
  }
  bool RenameItem(const QString&, const QString&) override { return false; }
  void Close() override {}

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IDepotDir::IID) return *obj = static_cast<IDepotDir*>(this), true;
    return TComObject::GetInterface(iid, obj);
  }

 private:
  QString FDocument, FPath;
};

// Opening a document that is not there fails with "Нет документа <name>"
// unless it may be created.
class TMemoryDBBackend : public TComObject, public IDepot {
 public:
  void Commit() override { ++Commits; }
  void GetRoot(ComPtr<IDepotDir>& Root) override { Root = MakeComObject<TMemoryDBDir>(FDocument, QString()); }
  void CheckOpen() override {
    if (!FOpen) throw Exception(QStringLiteral("closed"));
  }
  void Create(const QString& Name) override {
    FDocument = Name;
    MemoryDBDocuments()[Name] = TMemoryDBDocument();
    FOpen = true;
  }
  void Open(const QString& Name, bool, bool CanCreate, bool& CreatedNew) override {
    const bool exists = MemoryDBDocuments().count(Name) > 0;
    if (!exists && !CanCreate) throw Exception(QStringLiteral("Нет документа %1").arg(Name));
    if (!exists) MemoryDBDocuments()[Name];
    FDocument = Name;
    FOpen = true;
    CreatedNew = !exists;
  }
  void Close() override { FOpen = false; }
  int Commits = 0;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IDepot::IID) return *obj = static_cast<IDepot*>(this), true;
    return TComObject::GetInterface(iid, obj);
  }

 private:
  QString FDocument;
  bool FOpen = false;
};

}  // namespace tavex::depottest
