#include "objects/apparatus/dictionary_texts.h"

#include <gtest/gtest.h>

#include "db/services/references.h"
#include "objects/apparatus/apparatus_test_support.h"

namespace tavex {
namespace dictionary_texts_test {

using apparatustest::ApparatusTest;

// Every text an apparatus shows of a dictionary entry is read from the
// dictionary its column refers to, as the schema's references say: the
// pairs of the one list of texts against the one list of references.
TEST_F(ApparatusTest, EveryDictionaryTextIsReadFromTheDictionaryItsColumnRefersTo) {
  QHash<QString, QString> refs;
  for (const TForeignKeyColumn& k : GetReferenceColumns())
    refs.insert(k.Table.toLower() + u'.' + k.Column.toLower(), k.RefTable.toLower() + u'.' + k.RefColumn.toLower());
  ASSERT_EQ(DictionaryTexts().size(), size_t(dictionary_texts::Count));
  for (const TDictionaryText& t : DictionaryTexts()) {
    const QString pair = QString::fromUtf8(t.Table).toLower() + u'.' + QString::fromUtf8(t.Column).toLower();
    EXPECT_EQ(refs.value(pair),
              QString::fromUtf8(t.Dictionary).toLower() + u'.' + QString::fromUtf8(t.Key).toLower())
        << pair.toStdString();
  }
}

}  // namespace dictionary_texts_test
}  // namespace tavex
