/*
 * Stores the wizard's choices as XML and reads them back. Writing goes straight from the settings
 * struct to a UTF-8 stream; reading decodes the bytes, builds a small tree of nodes within fixed
 * limits, and then converts each known section with checks that name the place of a bad value. A
 * section absent from the file stays an empty optional, so a caller can tell it from one that says
 * false. The parameters read are still raw text until RestoreParams matches them with the
 * catalogue, which decides their kind, caption and filter rights.
 */
#include "reports/wizard/wizard_settings.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "core/log/log.h"
#include "core/parsing/parser_problems.h"
#include "db/types/stored_kinds.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/datetime.h"
#include "reports/wizard/param_catalogue.h"

namespace tavex::wizard {

namespace {

// Shared by the writer and the root check of the reader, so the two cannot drift apart.
const QString kRoot = QStringLiteral("ReportWizardSettings");
// Parse allows up to 8 elements open at once and 200000 in all. The depth limit also bounds the
// recursion in which a TNode tree is destroyed.
constexpr int kMaxDepth = 8;
constexpr int kMaxNodes = 200000;

QString Bool(bool Value) { return Value ? QStringLiteral("true") : QStringLiteral("false"); }

// A value at midnight is written as a bare date, others with their time, so 44992 gives
// "2023-03-07". ParseDate knows both forms.
QString DateText(double Value) {
  const QDateTime d = DateTimeToQDateTime(Value);
  return d.time() == QTime(0, 0) ? d.date().toString(Qt::ISODate) : d.toString(Qt::ISODate);
}

// Gives each kind of value a text that does not depend on regional settings where it can: empty
// and null become an empty text, which is read back as an empty value.
QString ValueText(const TVariant& Value) {
  if (Value.IsEmpty() || Value.IsNull()) return QString();
  if (Value.IsString()) return Value.ToString();
  if (Value.VarType() == varBoolean) return Bool(Value.ToBoolean());
  if (Value.VarType() == varDate) return DateText(Value.ToDate());
  // QString::number writes a point whatever the locale, and 15 significant digits keep a value
  // such as 0.1 from turning into 0.1000000000000000056.
  if (Value.VarType() == varDouble || Value.VarType() == varSingle || Value.VarType() == varCurrency)
    return QString::number(Value.ToDouble(), 'g', 15);
  return Value.ToString();
}

// One element of the parsed file. Children are held by value, so a node owns its whole subtree,
// and pointers to children last only as long as the vector is not changed.
struct TNode {
  QString Name;
  QXmlStreamAttributes Attributes;
  QString Text;
  std::vector<TNode> Children;

  // The first child of the name wins when there are several; null means there is none.
  const TNode* Child(const QString& ChildName) const {
    for (const TNode& c : Children)
      if (c.Name == ChildName) return &c;
    return nullptr;
  }
  // A missing attribute and an empty one both give an empty text, and the callers treat them
  // alike.
  QString Attribute(const QString& AttributeName) const { return Attributes.value(AttributeName).toString(); }
};

// Marked noreturn so that functions may end with a call to it, and switch cases may end with it
// without a break.
[[noreturn]] void Bad(const QString& What) {
  throw EWizardSettingsError(QStringLiteral("Ошибка в файле настроек мастера отчетов: ") + What);
}

// A file by its byte-order mark or declaration; without either UTF-8 when
// it is valid UTF-8, else the Windows-1251 of older files.
QString Decode(const QByteArray& Bytes) {
  // A byte-order mark settles the encoding by itself; a declaration after it is not looked at.
  if (Bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Bytes.mid(3));
  if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
    // FF FE means the low byte comes first, FE FF the high byte. The two bytes of the mark are
    // left out of the decoding.
    QStringDecoder d(Bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString text = d.decode(Bytes.mid(2));
    if (d.hasError()) Bad(QStringLiteral("текст в кодировке UTF-16 поврежден"));
    return text;
  }
  static const QRegularExpression declaration(
      QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
  // Latin-1 gives one character per byte, so the declaration can be searched for before the
  // encoding is known. It has to lie within the first 256 bytes.
  const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(Bytes.left(256)));
  if (m.hasMatch()) {
    const QString name = m.captured(1).toLower();
    if (name == QLatin1String("windows-1251") || name == QLatin1String("cp1251")) return AnsiToString(Bytes);
    // A declared UTF-8 falls through to the strict decoding below, where bad bytes are an error.
    // Any other name stops the reading here rather than being guessed at.
    if (name != QLatin1String("utf-8") && name != QLatin1String("utf8"))
      Bad(QStringLiteral("неизвестная кодировка \"%1\"").arg(m.captured(1)));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(Bytes);
  if (!utf8.hasError()) return text;
  // The fallback to the ANSI code page is for files that declare nothing; a file that says UTF-8
  // and is not must fail instead of showing garbled names.
  if (m.hasMatch()) Bad(QStringLiteral("текст не в кодировке UTF-8"));
  return AnsiToString(Bytes);
}

// Builds the tree with a stack of open elements: a start tag adds a node under the top and pushes
// it, an end tag pops it. Text goes to whichever node is on top.
TNode Parse(const QByteArray& Bytes) {
  QXmlStreamReader xml(Decode(Bytes));
  xml.setNamespaceProcessing(false);
  std::vector<TNode*> stack;
  TNode root;
  bool haveRoot = false;
  int nodes = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:
        // A DTD could declare entities that expand to far more text than the file holds, so it
        // ends the reading at once.
        Bad(QStringLiteral("описание типа документа (DTD) не допускается"));
      case QXmlStreamReader::EntityReference:
        Bad(QStringLiteral("ссылки на сущности не допускаются"));
      case QXmlStreamReader::StartElement: {
        // Counted before the node is made, so exactly 200000 elements pass and the next one fails.
        if (++nodes > kMaxNodes) Bad(QStringLiteral("слишком много элементов"));
        // Tested before the push: with 8 elements open a ninth level is refused.
        if (int(stack.size()) >= kMaxDepth) Bad(QStringLiteral("слишком глубокая вложенность"));
        TNode* node;
        if (stack.empty()) {
          if (haveRoot) Bad(QStringLiteral("второй корневой элемент"));
          haveRoot = true;
          node = &root;
        } else {
          // Adding a child may move its closed siblings in memory, but those are no longer on the
          // stack. The open nodes live in other vectors, which do not grow meanwhile, so the
          // stacked pointers stay valid.
          stack.back()->Children.emplace_back();
          node = &stack.back()->Children.back();
        }
        node->Name = xml.name().toString();
        node->Attributes = xml.attributes();
        stack.push_back(node);
        break;
      }
      case QXmlStreamReader::EndElement:
        stack.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // The reader may deliver one text in several pieces, so they are appended. A node with
        // children also collects the white space between them.
        if (!stack.empty()) stack.back()->Text += xml.text();
        break;
      default:
        break;
    }
  }
  // The loop ends on an error as well as at the end of the document, so a file cut off in the
  // middle is caught here.
  if (xml.hasError()) {
    // The reader's own words are for the log; the user reads what is wrong.
    LogMessage(QStringLiteral("Мастер отчетов: разбор XML: %1 (строка %2, позиция %3)")
                   .arg(xml.errorString())
                   .arg(xml.lineNumber())
                   .arg(xml.columnNumber()));
    Bad(QStringLiteral("%1 (строка %2, позиция %3)").arg(XmlProblemText(xml)).arg(xml.lineNumber()).arg(xml.columnNumber()));
  }
  if (!haveRoot) Bad(QStringLiteral("нет корневого элемента"));
  return root;
}

// Empty text counts as false, which makes a missing flag false too. Besides "1", "-1" is taken as
// true; other text such as "2" or "yes" is an error and not quietly false.
bool ToBool(const QString& Text, const QString& Where) {
  const QString t = Text.trimmed();
  if (t.isEmpty() || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
    return false;
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1") || t == QLatin1String("-1"))
    return true;
  Bad(QStringLiteral("%1: \"%2\" не логическое значение").arg(Where, Text));
}

// Surrounding blanks are allowed, but an empty text is an error. Callers with optional numbers
// test for empty first.
int32_t ToInt(const QString& Text, const QString& Where) {
  bool ok = false;
  const int32_t v = Text.trimmed().toInt(&ok);
  if (!ok) Bad(QStringLiteral("%1: \"%2\" не целое число").arg(Where, Text));
  return v;
}

// Empty parts are skipped, so "" gives an empty list and "5,,7" gives 5 and 7. One bad part fails
// the whole list.
QList<int32_t> ToInts(const QString& Text, const QString& Where) {
  QList<int32_t> values;
  for (const QString& part : Text.split(u',', Qt::SkipEmptyParts)) values.append(ToInt(part, Where));
  return values;
}

// A parameter's or the list's object type: 0 and below mean none (common
// parameters), any other number must be a kind the system has.
PowerObjectTypesConstants KindOf(int32_t Code, const QString& Where) {
  // The code is checked against the known kinds before it becomes an enum value, so a file cannot
  // bring in a kind that the rest of the program has no case for.
  if (Code <= 0) return ObjectKindFromCode(Code);
  if (const auto kind = StoredObjectKind(Code)) return *kind;
  Bad(QStringLiteral("%1: %2").arg(Where, UnknownObjectKindText(Code)));
}

// ISO forms, and the regional forms of older files.
std::optional<double> ParseDate(const QString& Text) {
  const QString t = Text.trimmed();
  // Formats are tried in turn and the first valid one wins. "7.3.2023" fails the two formats
  // before it and is read by "d.M.yyyy" as 7 March.
  for (const char* f : {"yyyy-MM-dd", "dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy"}) {
    const QDate d = QDate::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) return QDateTimeToDateTime(QDateTime(d, QTime(0, 0)));
  }
  // Reached when no pure date format fits, because those do not accept a text with a time after
  // it.
  for (const char* f : {"yyyy-MM-ddTHH:mm:ss", "dd.MM.yyyy H:mm:ss", "dd.MM.yyyy H:mm", "d.M.yyyy H:mm:ss"}) {
    const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) return QDateTimeToDateTime(d);
  }
  return std::nullopt;
}

double ToDate(const QString& Text, const QString& Where) {
  // No date is the value 0, not an error; text that is there but cannot be read is one.
  if (Text.trimmed().isEmpty()) return 0;
  if (const auto d = ParseDate(Text)) return *d;
  Bad(QStringLiteral("%1: \"%2\" не дата").arg(Where, Text));
}

std::optional<double> ParseNumber(const QString& Text) {
  bool ok = false;
  // A comma is taken as the decimal sign, so "1,5" and "1.5" are both 1.5. Thousands separators
  // are not understood: "1.234,5" becomes "1.234.5" and fails.
  const double v = QString(Text.trimmed()).replace(u',', u'.').toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

// A filter or parameter value from the file as the entry's kind.
TVariant TypedValue(TParamType Kind, const QString& Text, const QString& Where) {
  // Empty text means no value for every kind, so an unset numeric filter does not turn into 0 or
  // an error.
  if (Text.isEmpty()) return TVariant();
  switch (Kind) {
    case ptInteger:
    case ptSelectField:
      return TVariant(ToInt(Text, Where));
    case ptDouble:
      if (const auto v = ParseNumber(Text)) return TVariant(*v);
      Bad(QStringLiteral("%1: \"%2\" не число").arg(Where, Text));
    case ptBoolean:
      return TVariant(ToBool(Text, Where));
    case ptDate:
      return TVariant::Date(ToDate(Text, Where));
    default:
      return TVariant(Text);
  }
}

// Reads one entry without looking at the catalogue. Index is used for messages only, so an error
// names the entry, as in "Param3". Both values stay text here; TypedValue converts the filter
// value later, once RestoreParams knows the kind.
TParam ReadParam(const TNode& Node, int Index) {
  const QString where = QStringLiteral("Param%1").arg(Index);
  auto text = [&Node](const char* Name) {
    const TNode* c = Node.Child(QString::fromLatin1(Name));
    return c ? c->Text : QString();
  };
  TParam p;
  // A missing element counts as 0. The range check below must come before the cast, so that
  // TParamType holds a listed kind.
  const int32_t kind = ToInt(text("ParamType").isEmpty() ? QStringLiteral("0") : text("ParamType"), where);
  if (kind < ptNone || kind > ptDate) Bad(QStringLiteral("%1: неизвестный вид параметра %2").arg(where).arg(kind));
  p.ParamType = TParamType(kind);
  p.ParamName = text("ParamName");
  p.ParamValue = text("ParamValue").isEmpty() ? TVariant() : TVariant(text("ParamValue"));
  p.Checked = ToBool(text("Checked"), where);
  p.UseInFilter = ToBool(text("UseInFilter"), where);
  p.Filtered = ToBool(text("Filtered"), where);
  const int32_t filter = ToInt(text("FilterType").isEmpty() ? QStringLiteral("0") : text("FilterType"), where);
  if (filter < ftNone || filter > ftContain) Bad(QStringLiteral("%1: неизвестное условие %2").arg(where).arg(filter));
  p.FilterType = TFilterType(filter);
  p.FilterValue = text("FilterValue").isEmpty() ? TVariant() : TVariant(text("FilterValue"));
  p.Default = ToBool(text("Default"), where);
  // Without a Tag the entry gets -1, which RestoreParams matches with no catalogue entry.
  p.Tag = text("Tag").isEmpty() ? -1 : ToInt(text("Tag"), where);
  p.ObjType = KindOf(ToInt(text("ObjType").isEmpty() ? QStringLiteral("0") : text("ObjType"), where), where);
  p.OrderID = text("OrderID").isEmpty() ? -1 : ToInt(text("OrderID"), where);
  if (const TNode* combo = Node.Child(QStringLiteral("ComboParam"))) {
    // The texts are attributes numbered from 0, so Count 2 reads ComboParam0 and ComboParam1. The
    // limit of 16 keeps a wrong count from filling the list with empty texts.
    const int32_t count = ToInt(combo->Attribute(QStringLiteral("Count")).isEmpty() ? QStringLiteral("0")
                                                                                  : combo->Attribute(QStringLiteral("Count")),
                                where);
    if (count < 0 || count > 16) Bad(QStringLiteral("%1: неверное число элементов списка %2").arg(where).arg(count));
    for (int32_t i = 0; i < count; ++i) p.ComboParam << combo->Attribute(QStringLiteral("ComboParam%1").arg(i));
  }
  return p;
}

}  // namespace

// Writes every section even when its optional is empty, using false or defaults for it. Details
// such as ids, parameters and works are written only when their flag is on. The order of calls
// matters: an attribute must follow its start element before any child is written.
QByteArray WriteWizardSettings(const TWizardSettings& S) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.writeStartDocument(QStringLiteral("1.0"));
  xml.writeStartElement(kRoot);
  QStringList types;
  for (const PowerObjectTypesConstants t : S.ObjectTypes.value_or(std::vector<PowerObjectTypesConstants>{}))
    types << QString::number(ObjectKindNumber(t));
  // Kinds are stored as their numbers, joined by commas, which ToInts splits again. With no types
  // the element is still there, but empty.
  xml.writeTextElement(QStringLiteral("ObjectTypes"), types.join(u','));
  xml.writeStartElement(QStringLiteral("Selected"));
  xml.writeAttribute(QStringLiteral("NeedSelected"), Bool(S.NeedSelected.value_or(false)));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Owner"));
  xml.writeAttribute(QStringLiteral("NeedOwner"), Bool(S.NeedOwner.value_or(false)));
  // The id is a child element rather than an attribute; the reader takes the first child, whatever
  // its name.
  if (S.NeedOwner.value_or(false)) xml.writeTextElement(QStringLiteral("OwnerID"), QString::number(S.OwnerID));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Attendant"));
  xml.writeAttribute(QStringLiteral("NeedAttendant"), Bool(S.NeedAttendant.value_or(false)));
  if (S.NeedAttendant.value_or(false))
    xml.writeTextElement(QStringLiteral("AttendantID"), QString::number(S.AttendantID));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Parent"));
  xml.writeAttribute(QStringLiteral("NeedParent"), Bool(S.NeedParent.value_or(false)));
  if (S.NeedParent.value_or(false)) {
    QStringList ids;
    for (int32_t id : S.ParentObjects) ids << QString::number(id);
    xml.writeTextElement(QStringLiteral("ParentObjects"), ids.join(u','));
  }
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Parameters"));
  xml.writeAttribute(QStringLiteral("NeedParameters"), Bool(S.NeedParameters.value_or(false)));
  if (S.NeedParameters.value_or(false)) {
    // Count has to match the Param elements that follow, as the reader refuses a count larger than
    // their number.
    xml.writeAttribute(QStringLiteral("Count"), QString::number(S.Params.size()));
    for (size_t i = 0; i < S.Params.size(); ++i) {
      const TParam& p = S.Params[i];
      xml.writeStartElement(QStringLiteral("Param%1").arg(i));
      xml.writeTextElement(QStringLiteral("ParamType"), QString::number(int(p.ParamType)));
      xml.writeTextElement(QStringLiteral("ParamName"), p.ParamName);
      xml.writeTextElement(QStringLiteral("ParamValue"), ValueText(p.ParamValue));
      xml.writeTextElement(QStringLiteral("Checked"), Bool(p.Checked));
      xml.writeTextElement(QStringLiteral("UseInFilter"), Bool(p.UseInFilter));
      xml.writeTextElement(QStringLiteral("Filtered"), Bool(p.Filtered));
      xml.writeTextElement(QStringLiteral("FilterType"), QString::number(int(p.FilterType)));
      xml.writeTextElement(QStringLiteral("FilterValue"), ValueText(p.FilterValue));
      xml.writeTextElement(QStringLiteral("Default"), Bool(p.Default));
      xml.writeTextElement(QStringLiteral("Tag"), QString::number(p.Tag));
      xml.writeStartElement(QStringLiteral("ComboParam"));
      // A separate count is needed because the texts are numbered attributes, not child elements.
      xml.writeAttribute(QStringLiteral("Count"), QString::number(p.ComboParam.size()));
      for (int j = 0; j < p.ComboParam.size(); ++j)
        xml.writeAttribute(QStringLiteral("ComboParam%1").arg(j), p.ComboParam[j]);
      xml.writeEndElement();
      xml.writeTextElement(QStringLiteral("ObjType"), QString::number(ObjectKindNumber(p.ObjType)));
      xml.writeTextElement(QStringLiteral("OrderID"), QString::number(p.OrderID));
      xml.writeEndElement();
    }
  }
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Events"));
  xml.writeAttribute(QStringLiteral("NeedEvents"), Bool(S.NeedEvents.value_or(false)));
  if (S.NeedEvents.value_or(false))
    for (size_t i = 0; i < S.Events.size(); ++i) {
      xml.writeStartElement(QStringLiteral("Event%1").arg(i));
      xml.writeAttribute(QStringLiteral("EventID"), QString::number(S.Events[i].EventID));
      xml.writeAttribute(QStringLiteral("BeginDate"), DateText(S.Events[i].BeginDate));
      // Dates go through DateText and so are read back by the first formats ParseDate tries.
      xml.writeAttribute(QStringLiteral("EndDate"), DateText(S.Events[i].EndDate));
      xml.writeEndElement();
    }
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("StandartReport"));
  xml.writeAttribute(QStringLiteral("NeedStandartReport"), Bool(S.NeedStandartReport.value_or(false)));
  xml.writeEndElement();
  const TWizardOutput o = S.Output.value_or(TWizardOutput{});
  xml.writeStartElement(QStringLiteral("OutputParams"));
  // Works are written under two names each, "Events" with "Works" and "PartsEvents" with
  // "PartsWorks"; ReadWizardSettings takes the "Works" names.
  const std::pair<const char*, bool> flags[] = {
      {"CommonInfo", o.CommonInfo},   {"TechInfo", o.TechInfo},       {"PartsInfo", o.PartsInfo},
      {"PartsCommonInfo", o.PartsCommonInfo}, {"PartsTechInfo", o.PartsTechInfo}, {"PartsEvents", o.PartsWorks},
      {"PartsWorks", o.PartsWorks},   {"PartsDefect", o.PartsDefect}, {"PartsMeasure", o.PartsMeasure},
      {"Recursive", o.Recursive},     {"Events", o.Works},            {"Works", o.Works},
      {"Defect", o.Defect},           {"Measure", o.Measure}};
  for (const auto& [name, value] : flags) xml.writeAttribute(QString::fromLatin1(name), Bool(value));
  xml.writeAttribute(QStringLiteral("Style"), QString::number(o.Style));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

// Goes through the root's children in file order and converts the names it knows; other elements
// are passed over. A value that does not convert throws, so the caller gets complete settings or
// none.
TWizardSettings ReadWizardSettings(const QByteArray& Bytes) {
  const TNode root = Parse(Bytes);
  // A well-formed file of another sort has its own exception type, which lets a caller tell it
  // from a damaged settings file.
  if (root.Name != kRoot) throw EWizardSettingsRoot(QStringLiteral("Неправильный формат файла настроек! "));
  TWizardSettings s;
  for (const TNode& n : root.Children) {
    if (n.Name == QLatin1String("ObjectTypes")) {
      std::vector<PowerObjectTypesConstants> types;
      for (int32_t t : ToInts(n.Text, n.Name)) types.push_back(KindOf(t, n.Name));
      // Set even when the element is empty, so an empty choice of types differs from a file
      // without the section.
      s.ObjectTypes = types;
    } else if (n.Name == QLatin1String("Selected")) {
      s.NeedSelected = ToBool(n.Attribute(QStringLiteral("NeedSelected")), n.Name);
    } else if (n.Name == QLatin1String("Owner")) {
      s.NeedOwner = ToBool(n.Attribute(QStringLiteral("NeedOwner")), n.Name);
      // The flag alone does not require an id: with no child element OwnerID keeps its initial
      // value.
      if (*s.NeedOwner && !n.Children.empty()) s.OwnerID = ToInt(n.Children.front().Text, n.Name);
    } else if (n.Name == QLatin1String("Attendant")) {
      s.NeedAttendant = ToBool(n.Attribute(QStringLiteral("NeedAttendant")), n.Name);
      if (*s.NeedAttendant && !n.Children.empty()) s.AttendantID = ToInt(n.Children.front().Text, n.Name);
    } else if (n.Name == QLatin1String("Parent")) {
      s.NeedParent = ToBool(n.Attribute(QStringLiteral("NeedParent")), n.Name);
      if (*s.NeedParent && !n.Children.empty()) s.ParentObjects = ToInts(n.Children.front().Text, n.Name);
    } else if (n.Name == QLatin1String("Parameters")) {
      s.NeedParameters = ToBool(n.Attribute(QStringLiteral("NeedParameters")), n.Name);
      if (*s.NeedParameters) {
        const QString countText = n.Attribute(QStringLiteral("Count"));
        // A missing Count means no parameters, even if Param elements follow.
        const int32_t count = countText.isEmpty() ? 0 : ToInt(countText, n.Name);
        if (count < 0 || count > int32_t(n.Children.size()))
          Bad(QStringLiteral("Parameters: Count = %1, а параметров %2").arg(count).arg(n.Children.size()));
        // Entries are taken by position, not by the number in their name. Those beyond Count are
        // ignored: Count 2 with three elements reads the first two.
        for (int32_t i = 0; i < count; ++i) s.Params.push_back(ReadParam(n.Children[size_t(i)], i));
      }
    } else if (n.Name == QLatin1String("Events")) {
      s.NeedEvents = ToBool(n.Attribute(QStringLiteral("NeedEvents")), n.Name);
      // A work without an EventID is an error, while a missing date reads as 0.
      if (*s.NeedEvents)
        for (const TNode& e : n.Children)
          s.Events.push_back({ToInt(e.Attribute(QStringLiteral("EventID")), e.Name),
                              ToDate(e.Attribute(QStringLiteral("BeginDate")), e.Name),
                              ToDate(e.Attribute(QStringLiteral("EndDate")), e.Name)});
    } else if (n.Name == QLatin1String("StandartReport")) {
      s.NeedStandartReport = ToBool(n.Attribute(QStringLiteral("NeedStandartReport")), n.Name);
    } else if (n.Name == QLatin1String("OutputParams")) {
      TWizardOutput o;
      // A flag missing from the file reads as false, not as the struct's default.
      auto flag = [&n](const char* Name) { return ToBool(n.Attribute(QString::fromLatin1(Name)), n.Name); };
      const QString style = n.Attribute(QStringLiteral("Style"));
      o.Style = style.isEmpty() ? 0 : ToInt(style, n.Name);
      o.CommonInfo = flag("CommonInfo");
      o.TechInfo = flag("TechInfo");
      o.PartsInfo = flag("PartsInfo");
      o.PartsCommonInfo = flag("PartsCommonInfo");
      o.PartsTechInfo = flag("PartsTechInfo");
      o.PartsWorks = flag("PartsWorks");
      o.PartsDefect = flag("PartsDefect");
      o.PartsMeasure = flag("PartsMeasure");
      o.Recursive = flag("Recursive");
      o.Works = flag("Works");
      o.Operations = flag("Operations");
      o.Defect = flag("Defect");
      o.Measure = flag("Measure");
      s.Output = o;
    }
  }
  return s;
}

// Rebuilds List from the file's entries in their order. What the user chose comes from the file;
// what a parameter is comes from the catalogue, so a file cannot give an entry a kind or filter it
// does not have there.
void RestoreParams(const std::vector<TParam>& FromFile, TParamList& List) {
  List.Clear();
  for (const TParam& f : FromFile) {
    // Starting from a copy keeps Checked, FilterType, ObjType and OrderID from the file; the
    // assignments below replace the rest.
    auto p = std::make_unique<TParam>(f);
    if (f.ParamType == ptObjectType || f.ParamType == ptTitle) {
      // Structure entries carry no value source.
      p->Tag = -1;
      p->UseInFilter = false;
      p->Filtered = false;
      p->ComboParam.clear();
      List.Add(std::move(p));
      continue;
    }
    const TCatalogueEntry* entry = nullptr;
    // Held in this array because entry points into it and is used until the end of the pass.
    std::vector<TCatalogueEntry> sections[] = {CommonSection(f.ObjType), TechnicalSection(f.ObjType)};
    // The first match wins, so the common section goes before the technical one. Tags below 0 are
    // excluded, or a file entry without a tag would match a catalogue entry that has none.
    for (const auto& section : sections)
      for (const TCatalogueEntry& e : section)
        if (!entry && e.Tag == f.Tag && e.Tag >= 0) entry = &e;
    // One parameter that is gone from the catalogue is logged and dropped; the rest of the
    // settings still load.
    if (!entry) {
      LogMessage(QStringLiteral("Мастер отчетов: параметр \"%1\" (тип %2, свойство %3) не найден в каталоге и пропущен")
                     .arg(f.ParamName)
                     .arg(ObjectKindNumber(f.ObjType))
                     .arg(f.Tag),
                 lpMain);
      continue;
    }
    p->ParamType = entry->Kind;
    p->ParamName = entry->Caption;
    p->Tag = entry->Tag;
    p->UseInFilter = entry->Filter;
    p->Default = entry->Default;
    p->ComboParam = entry->Pick;
    // A value belongs to one object and is filled in when objects are read, so the stored one is
    // not kept.
    p->ParamValue = TVariant();
    // The file's filter mark holds only where the catalogue allows filtering.
    p->Filtered = f.Filtered && entry->Filter;
    // Converted by the catalogue's kind, not the file's: for a ptDouble entry the text "1,5"
    // becomes 1.5. Text that does not fit the kind throws, with the caption in the message.
    p->FilterValue = TypedValue(entry->Kind, f.FilterValue.IsEmpty() ? QString() : f.FilterValue.ToString(),
                                QStringLiteral("FilterValue \"%1\"").arg(entry->Caption));
    List.Add(std::move(p));
  }
  // Each title counts the entries up to the next title or type entry.
  for (int32_t i = 0; i < List.Count(); ++i) {
    if (List.Items(i).ParamType != ptTitle) continue;
    // The count is made afresh because skipped entries may have changed it. For title, a, b,
    // title, c the titles get 2 and 1; a title directly followed by another gets 0.
    int32_t n = 0;
    while (i + 1 + n < List.Count() && List.Items(i + 1 + n).ParamType != ptTitle &&
           List.Items(i + 1 + n).ParamType != ptObjectType)
      ++n;
    List.Items(i).ParamValue = TVariant(n);
  }
}

}  // namespace tavex::wizard
