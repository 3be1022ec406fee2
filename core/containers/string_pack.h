#pragma once
// The string pack (sorted strings with an object each, with the text forms of
// a string list) and the name=value pack.

#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/containers/pack.h"

class QIODevice;

namespace tavex {

extern template class TPack<QString>;

class TStringPack : public TPack<QString> {
 public:
  explicit TStringPack(bool ACaseSensitive, bool AStoreObjects = false, bool AOwnsObjects = false);
  ~TStringPack() override;

  bool CaseSensitive() const { return FCaseSensitive; }
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar Value) { FDelimiter = Value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar Value) { FQuoteChar = Value; }

  QString FirstString() const { return NodeValue(FirstNode()); }
  QString LastString() const { return NodeValue(LastNode()); }
  QString Strings(int32_t Index) const { return Values(Index); }

  using TPack<QString>::AddFrom;
  // Clears this pack, then adds every string of L (with the object at the same
  // position of Objects, when given) in list order.
  void AddFrom(const QStringList& L, bool AllowDuplicates, const QList<TObject*>* Objects = nullptr);
  // Clears L (and Objects, when given) and appends every string (and object) in key order.
  void StringsToList(QStringList* L, QList<TObject*>* Objects = nullptr) const;

  // Every string followed by CR LF.
  QString Text() const;
  // Replaces the contents by the lines of Value (CR, LF or CR LF breaks; the
  // text ends at its end or at a character 0), in one update batch.
  void SetText(const QString& Value);
  QString DelimitedText() const;
  void SetDelimitedText(const QString& Value);
  // DelimitedText with "," and the double quote, whatever Delimiter and QuoteChar are.
  QString CommaText() const;
  // Sets Delimiter to "," and QuoteChar to the double quote (they stay so),
  // then writes DelimitedText.
  void SetCommaText(const QString& Value);

  // Text as UTF-16 little-endian code units without a byte-order mark.
  void SaveToStream(QIODevice* Stream) const;
  void SaveToFile(const QString& FileName) const;
  // Reads from the stream's position to its end; the pack is unchanged when
  // the file cannot be opened.
  void LoadFromStream(QIODevice* Stream);
  void LoadFromFile(const QString& FileName);

  // Ordinal comparison of UTF-16 code units; without case sensitivity only
  // the Latin letters a to z fold to upper case.
  static int CompareText(QStringView A, QStringView B, bool CaseSensitive);

 protected:
  int CompareValues(const QString& A, const QString& B) const override;
  bool EqualValues(const QString& A, const QString& B) const override { return A == B; }

 private:
  QString DelimitedTextWith(QChar Delim, QChar Quote) const;

  bool FCaseSensitive;
  QChar FDelimiter = QLatin1Char(',');
  QChar FQuoteChar = QLatin1Char('"');
};

class TNameValuePack : public TStringPack {
 public:
  explicit TNameValuePack(bool ACaseSensitive);

  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }

  int32_t IndexOfName(const QString& Name) const { return IndexOf(Name); }
  // The text after the first separator of the entry at Index, or the whole
  // entry when it has none.
  QString ValueFromIndex(int32_t Index) const;
  using TStringPack::Values;
  // The value of the entry named Name; empty when there is none.
  QString Values(const QString& Name) const;
  // Removes every entry named Name, then adds Name, the separator and Value.
  void SetValues(const QString& Name, const QString& Value);

 protected:
  int CompareValues(const QString& A, const QString& B) const override;

 private:
  QStringView NamePart(const QString& S) const;

  QChar FNameValueSeparator = QLatin1Char('=');
};

}  // namespace tavex
