// Dispatch tables bound to member functions: conversions by type, optional
// arguments, failures, reference counts, and the checks of member lists.
#include <gtest/gtest.h>

#include "platform/automation/dispatch.h"
#include "platform/system/datetime.h"

namespace tavex {
namespace {

// Drives automation objects through IDispatch and compares result codes, values, kinds and
// reference counts. IGauge and ISurvey get their members from macro lists, TGauge and TSurvey
// implement them over plain fields or simple arithmetic, and DispatchTable() returns the table
// built from the list, through which calls reach the C++ members. RunCalls replays a script of
// calls by dispid and by name, so later calls in a script depend on the state left by earlier
// ones. The other tests use the Ole helper functions, call Invoke directly, or build tables and
// member lists by hand. IProbe and TProbe supply the object passed through the gauge's Probe
// property.
class IProbe : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{A2D15A7C-0001-4000-8000-00000000A2A2}"_guid;
  virtual int32_t Id() = 0;
};

// A plain object whose reference count the tests read.
class TProbe : public TAutoObject, public IProbe {
 public:
  // The fixed 7 lets the reference test confirm that the interface coming back out of a variant is
  // usable and not merely non-null.
  int32_t Id() override { return 7; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    // The pointer is cast to IProbe before it goes into the void pointer. With several base
    // classes the subobjects lie at different addresses, and the receiver reads the value back as
    // an IProbe pointer without further adjustment. Any other IID is left to the base class.
    if (iid == IProbe::IID) {
      *obj = static_cast<IProbe*>(this);
      return true;
    }
    return TAutoObject::GetInterface(iid, obj);
  }
};

// The one-byte underlying type sets the accepted range. A put of 258 must be refused, because cut
// to a byte it would become 2, which is gmAuto.
enum TGaugeMode : uint8_t { gmOff, gmOn, gmAuto };

// A gauge with a member of every kind of conversion.
#define TAVEX_IGAUGE_MEMBERS(M)                                                                         \
  M(GET, 0, 1, bool, Enabled, ())                                                                       \
  M(PUT, 1, 1, void, Enabled, (bool value))                                                             \
  M(GET, 2, 2, int16_t, Level, ())                                                                      \
  M(PUT, 3, 2, void, Level, (int16_t value))                                                            \
  M(GET, 4, 3, uint32_t, Count, ())                                                                     \
  M(PUT, 5, 3, void, Count, (uint32_t value))                                                           \
  M(GET, 6, 4, double, Reading, ())                                                                     \
  M(PUT, 7, 4, void, Reading, (double value))                                                           \
  M(GET, 8, 5, TOleDate, Checked, ())                                                                   \
  M(PUT, 9, 5, void, Checked, (TOleDate value))                                                         \
  M(GET, 10, 6, QString, Caption, ())                                                                   \
  M(PUT, 11, 6, void, Caption, (const QString& value))                                                  \
  M(GET, 12, 7, TVariant, Tag, ())                                                                      \
  M(PUT, 13, 7, void, Tag, (const TVariant& value))                                                     \
  M(GET, 14, 8, QString, Labels, (int32_t index))                                                       \
  M(PUT, 15, 8, void, Labels, (int32_t index, const QString& value))                                    \
  M(GET, 16, 9, ComPtr<IProbe>, Probe, ())                                                              \
  M(PUT, 17, 9, void, Probe, (IProbe * value))                                                          \
  M(GET, 18, 10, std::vector<int32_t>, Samples, ())                                                     \
  M(PUT, 19, 10, void, Samples, (const std::vector<int32_t>& value))                                    \
  M(GET, 20, 11, TGaugeMode, Mode, ())                                                                  \
  M(PUT, 21, 11, void, Mode, (TGaugeMode value))                                                        \
  M(METHOD, 22, 20, QString, Format, (double value, int32_t digits, const QString& unit), 2, "кВ")      \
  M(METHOD, 23, 21, void, Reset, ())                                                                    \
  M(METHOD, 24, 22, void, Calibrate, (const QString& reason))

class IGauge : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{A2D15A7C-0002-4000-8000-00000000A2A2}"_guid;
  // Each row gives kind, slot, dispid, return type, name and parameters, and a PUT row named Level
  // becomes the virtual SetLevel. A get and its put share a dispid but take separate slots. Values
  // after the parameter list are defaults for the trailing parameters: Format's 2 and "кВ" belong
  // to digits and unit, so value stays required.
  TAVEX_DISPATCH_MEMBERS(IGauge, TAVEX_IGAUGE_MEMBERS)
};

// The fields are public so that a test can look at the stored state directly, as with FLevel and
// FProbe, without going through the dispatch code it is testing.
class TGauge : public TAutoObject, public IGauge {
 public:
  bool Enabled() override { return FEnabled; }
  void SetEnabled(bool value) override { FEnabled = value; }
  int16_t Level() override { return FLevel; }
  void SetLevel(int16_t value) override { FLevel = value; }
  uint32_t Count() override { return FCount; }
  void SetCount(uint32_t value) override { FCount = value; }
  double Reading() override { return FReading; }
  void SetReading(double value) override { FReading = value; }
  TOleDate Checked() override { return FChecked; }
  void SetChecked(TOleDate value) override { FChecked = value; }
  QString Caption() override { return FCaption; }
  void SetCaption(const QString& value) override { FCaption = value; }
  TVariant Tag() override { return FTag; }
  void SetTag(const TVariant& value) override { FTag = value; }
  // Reading outside the list yields an empty string, while the setter throws for the same index.
  QString Labels(int32_t index) override { return FLabels.value(index); }
  void SetLabels(int32_t index, const QString& value) override {
    // This range check is also a test fixture: the message it throws for index 5 must arrive
    // unchanged at the caller of Invoke.
    if (index < 0 || index >= FLabels.size()) throw Exception(QStringLiteral("Нет подписи %1").arg(index));
    FLabels[index] = value;
  }
  ComPtr<IProbe> Probe() override { return FProbe; }
  // Assigning the raw pointer to the ComPtr adds a reference of the gauge's own and drops the one
  // to the former object. The expected counts of 2 after a put and 1 after clearing rest on this.
  void SetProbe(IProbe* value) override { FProbe = value; }
  std::vector<int32_t> Samples() override { return FSamples; }
  void SetSamples(const std::vector<int32_t>& value) override { FSamples = value; }
  TGaugeMode Mode() override { return FMode; }
  void SetMode(TGaugeMode value) override { FMode = value; }
  QString Format(double value, int32_t digits, const QString& unit) override {
    return QString::number(value, 'f', digits) + u' ' + unit;
  }
  void Reset() override {
    FLevel = 0;
    FCount = 0;
  }
  // Throws on each call, so it shows how a member's exception crosses Invoke, with the argument
  // embedded in the message to prove it was converted and passed.
  void Calibrate(const QString& reason) override {
    throw Exception(QStringLiteral("Прибор не отвечает: %1").arg(reason));
  }

  // The table is chosen by the class and the interface together: IGauge supplies the member list
  // and TGauge the object the members are called on.
  const TDispatchTable& DispatchTable() const override { return InterfaceDispatchTable<TGauge, IGauge>(); }

  bool FEnabled = false;
  int16_t FLevel = 0;
  uint32_t FCount = 0;
  double FReading = 0;
  TDateTime FChecked = 0;
  QString FCaption;
  TVariant FTag;
  // Three entries make 0 to 2 the valid indexes for SetLabels; the tests write index 1 and fail on
  // index 5.
  QStringList FLabels{QString(), QString(), QString()};
  ComPtr<IProbe> FProbe;
  std::vector<int32_t> FSamples;
  TGaugeMode FMode = gmOff;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IGauge::IID) {
      *obj = static_cast<IGauge*>(this);
      return true;
    }
    return TAutoObject::GetInterface(iid, obj);
  }
};

// Looks a name up in the declared list, with exact letter case, independently of GetIDsOfNames. A
// get and its put carry the same dispid, so the first matching row is enough. An unknown name
// records a test failure and returns DISPID_UNKNOWN, so the caller carries on.
TDispID DeclaredDispID(const char* name) {
  for (const TInterfaceSlot& s : IGauge::DispatchSlots)
    if (QString::fromLatin1(s.Name) == QLatin1String(name)) return s.DispID;
  ADD_FAILURE() << "no member " << name;
  return DISPID_UNKNOWN;
}

constexpr uint16_t kGet = DISPATCH_PROPERTYGET;
constexpr uint16_t kPut = DISPATCH_PROPERTYPUT;
constexpr uint16_t kCall = DISPATCH_METHOD;
// Marks a case that does not check the result's kind; RunCalls skips the VarType comparison when
// it sees this value.
constexpr uint16_t kAnyType = 0xFFFF;

// One call and what it must give: the result code and, on success, the
// result's value and kind (or the member's message on DISP_E_EXCEPTION).
struct TCallCase {
  const char* Name;
  uint16_t Flags;
  TVariantArgs Args;
  // The defaults from here on let a successful put be written with just name, flags and arguments.
  HRESULT Expected = S_OK;
  TVariant Result = TVariant();
  uint16_t ResultType = kAnyType;
  QString Message = QString();
};

// Runs the calls in order on a fresh gauge, once addressed by dispid and
// once by name (letter case ignored).
void RunCalls(const std::vector<TCallCase>& cases) {
  for (const bool byName : {false, true}) {
    // Each pass needs its own gauge. The scripts expect initial values such as Enabled being
    // false, and the second pass would otherwise start from what the first one stored.
    ComPtr<TGauge> gauge = MakeComObject<TGauge>();
    IDispatch* d = gauge.get();
    for (const TCallCase& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 %2 by %3").arg(c.Name).arg(c.Flags).arg(byName ? "name" : "dispid").toStdString());
      TDispID id = DeclaredDispID(c.Name);
      if (byName) {
        // The name is sent in upper case and must resolve to the dispid in the declared list.
        // ASSERT_EQ leaves RunCalls at once on failure, since the remaining steps would call with
        // a wrong id.
        ASSERT_EQ(d->GetIDsOfNames(QString::fromLatin1(c.Name).toUpper(), &id), S_OK);
        EXPECT_EQ(id, DeclaredDispID(c.Name));
      }
      // A recognisable starting value shows whether a failed call wrote to the result; an empty
      // variant could not be told apart from one that had been cleared.
      TVariant result(QStringLiteral("untouched"));
      TExcepInfo excep;
      EXPECT_EQ(d->Invoke(id, c.Flags, c.Args, &result, &excep), c.Expected);
      // The result of a successful put is not examined. Scripts follow it with a get to see what
      // was stored.
      if (c.Expected == S_OK && c.Flags != kPut) {
        EXPECT_TRUE(result == c.Result) << VarToStr(result).toStdString();
        // Variant equality works across kinds: a Boolean result compares equal to a Smallint of
        // -1. The kind therefore needs a check of its own, or a wrongly typed result with the
        // right value would pass.
        if (c.ResultType != kAnyType) {
          EXPECT_EQ(result.VarType(), c.ResultType);
        }
      } else if (c.Expected != S_OK) {
        EXPECT_EQ(result.ToString(), "untouched") << "a failed call leaves the result alone";
      }
      if (c.Expected == DISP_E_EXCEPTION) {
        EXPECT_EQ(excep.Description, c.Message);
      }
    }
  }
}

TEST(DispatchBinding, BooleansCrossAsWordBoolBothWays) {
  // True travels as -1 and False as 0, so a Smallint of -1 reads back as a Boolean equal to -1.
  // The text "вкл" is not accepted as a Boolean, and the get after it shows that the earlier True
  // survived the refused put.
  RunCalls({
      {"Enabled", kGet, {}, S_OK, TVariant(false), varBoolean},
      {"Enabled", kPut, {TVariant(int16_t(-1))}},
      {"Enabled", kGet, {}, S_OK, TVariant(int16_t(-1)), varBoolean},
      {"Enabled", kPut, {TVariant(0)}},
      {"Enabled", kGet, {}, S_OK, TVariant(0), varBoolean},
      {"Enabled", kPut, {TVariant("True")}},
      {"Enabled", kGet, {}, S_OK, TVariant(true)},
      {"Enabled", kPut, {TVariant("вкл")}, DISP_E_TYPEMISMATCH},
      {"Enabled", kGet, {}, S_OK, TVariant(true)},
  });
  ComPtr<TGauge> gauge = MakeComObject<TGauge>();
  OleSetProperty(gauge.get(), "Enabled", TVariant(true));
  EXPECT_EQ(OleGetProperty(gauge.get(), "Enabled").ToInteger(), -1);
  EXPECT_EQ(OleGetProperty(gauge.get(), "Enabled").ToWordBool(), -1);
}

TEST(DispatchBinding, IntegersAreRangeCheckedNeverWrapped) {
  // The refused values are ones a plain cast would quietly accept: 40000 would wrap to -25536 in
  // 16 bits, 2^32 would become 0 in 32 bits, and 32767.6 cut to 32767 would fit. Each group ends
  // or continues with a get, which shows that a refused put left the stored value as it was.
  RunCalls({
      {"Level", kPut, {TVariant(-32768)}},
      {"Level", kGet, {}, S_OK, TVariant(-32768), varSmallint},
      {"Level", kPut, {TVariant(40000)}, DISP_E_OVERFLOW},
      {"Level", kPut, {TVariant(32767.6)}, DISP_E_OVERFLOW},
      {"Level", kGet, {}, S_OK, TVariant(-32768)},
      {"Level", kPut, {TVariant("12")}},
      {"Level", kGet, {}, S_OK, TVariant(12)},
      {"Level", kPut, {TVariant("двенадцать")}, DISP_E_TYPEMISMATCH},
      {"Level", kPut, {TVariant::Null()}, DISP_E_TYPEMISMATCH},
      {"Count", kPut, {TVariant(4294967295.0)}},
      {"Count", kGet, {}, S_OK, TVariant(uint32_t(4294967295u)), varLongWord},
      {"Count", kPut, {TVariant(-1)}, DISP_E_OVERFLOW},
      {"Count", kPut, {TVariant(int64_t(1) << 32)}, DISP_E_OVERFLOW},
      {"Count", kGet, {}, S_OK, TVariant(uint32_t(4294967295u))},
      // An enumeration is an Integer outside and keeps its own range inside.
      {"Mode", kPut, {TVariant(2)}},
      {"Mode", kGet, {}, S_OK, TVariant(2), varInteger},
      {"Mode", kPut, {TVariant(258)}, DISP_E_OVERFLOW},
      {"Mode", kGet, {}, S_OK, TVariant(2)},
      // Index arguments are checked as well.
      {"Labels", kGet, {TVariant(int64_t(1) << 32)}, DISP_E_OVERFLOW},
  });
}

TEST(DispatchBinding, DoublesDatesTextsAndVariants) {
  // The text "02.01.1900 06:00" becomes 3.25 because day 0 is 30 December 1899: 2 January 1900 is
  // day 3 and six hours are a quarter of a day. For Samples, 1e10 does not fit an element, and the
  // following get still returns 1, 2, 3, so an array with one bad element is refused as a whole.
  RunCalls({
      {"Reading", kPut, {TVariant("2,5")}},
      {"Reading", kGet, {}, S_OK, TVariant(2.5), varDouble},
      // A date member crosses as a date; a plain double never does.
      {"Checked", kPut, {TVariant::Date(45000.25)}},
      {"Checked", kGet, {}, S_OK, TVariant::Date(45000.25), varDate},
      {"Checked", kPut, {TVariant("02.01.1900 06:00")}},
      {"Checked", kGet, {}, S_OK, TVariant::Date(3.25), varDate},
      {"Checked", kPut, {TVariant("вчера")}, DISP_E_TYPEMISMATCH},
      {"Caption", kPut, {TVariant(42)}},
      {"Caption", kGet, {}, S_OK, TVariant("42"), varOleStr},
      {"Caption", kPut, {TVariant("Фидер 10 кВ")}},
      {"Caption", kGet, {}, S_OK, TVariant("Фидер 10 кВ")},
      // A variant parameter takes the value as it stands, Null included.
      {"Tag", kPut, {TVariant::Null()}},
      {"Tag", kGet, {}, S_OK, TVariant::Null(), varNull},
      {"Tag", kPut, {TVariant::Currency(1.5)}},
      {"Tag", kGet, {}, S_OK, TVariant::Currency(1.5), varCurrency},
      // Arrays are variant arrays, converted element by element.
      {"Samples", kPut, {TVariant::ArrayOf({TVariant(1), TVariant("2"), TVariant(3.0)})}},
      {"Samples", kGet, {}, S_OK, TVariant::ArrayOf({TVariant(1), TVariant(2), TVariant(3)}), varArray | varVariant},
      {"Samples", kPut, {TVariant::ArrayOf({TVariant(1), TVariant(1e10)})}, DISP_E_OVERFLOW},
      {"Samples", kPut, {TVariant(5)}, DISP_E_TYPEMISMATCH},
      {"Samples", kGet, {}, S_OK, TVariant::ArrayOf({TVariant(1), TVariant(2), TVariant(3)})},
  });
}

TEST(DispatchBinding, ArgumentCountsDefaultsAndIndexes) {
  // Format accepts one to three arguments. With digits marked as left out, 1.5 is printed with the
  // default two decimals and the given unit, as "1.50 В". For an indexed property the index comes
  // first and the new value last, so Labels takes one argument on a get and two on a put, and a
  // lone value is a wrong count.
  RunCalls({
      {"Format", kCall, {TVariant(1.23456)}, S_OK, TVariant("1.23 кВ")},
      {"Format", kCall, {TVariant(1.23456), TVariant(3)}, S_OK, TVariant("1.235 кВ")},
      // An argument marked as left out takes its default, also before a given one.
      {"Format", kCall, {TVariant(1.5), TVariant::ParamNotFound(), TVariant("В")}, S_OK, TVariant("1.50 В")},
      {"Format", kCall, {}, DISP_E_BADPARAMCOUNT},
      {"Format", kCall, {TVariant(1), TVariant(2), TVariant("В"), TVariant(4)}, DISP_E_BADPARAMCOUNT},
      // A required argument marked as left out is missing.
      {"Format", kCall, {TVariant::ParamNotFound()}, DISP_E_PARAMNOTFOUND},
      {"Reset", kCall, {TVariant(1)}, DISP_E_BADPARAMCOUNT},
      {"Reset", kCall, {}, S_OK, TVariant(), varEmpty},
      {"Labels", kPut, {TVariant(1), TVariant("Ввод")}},
      {"Labels", kGet, {TVariant(1)}, S_OK, TVariant("Ввод")},
      {"Labels", kGet, {}, DISP_E_BADPARAMCOUNT},
      {"Labels", kPut, {TVariant("Ввод")}, DISP_E_BADPARAMCOUNT},
      {"Enabled", kGet, {TVariant(1)}, DISP_E_BADPARAMCOUNT},
      // A read of a method and a put of a method are not members.
      {"Reset", kPut, {TVariant(1)}, DISP_E_MEMBERNOTFOUND},
  });
}

TEST(DispatchBinding, AnExceptionInTheMemberReachesTheCallerWithItsMessage) {
  // Both failures arise inside the member after its arguments were converted, so they give
  // DISP_E_EXCEPTION with the member's own text, unlike the conversion errors in the other
  // scripts.
  RunCalls({
      {"Calibrate", kCall, {TVariant("нет связи")}, DISP_E_EXCEPTION, {}, kAnyType, "Прибор не отвечает: нет связи"},
      {"Labels", kPut, {TVariant(5), TVariant("x")}, DISP_E_EXCEPTION, {}, kAnyType, "Нет подписи 5"},
  });
  ComPtr<TGauge> gauge = MakeComObject<TGauge>();
  try {
    // The helper turns the failed result code back into a C++ exception, and its message must be
    // exactly the member's text with nothing added.
    OleCallMethod(gauge.get(), "Calibrate", {TVariant("обрыв")});
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Прибор не отвечает: обрыв");
  }
  // A conversion failure is the caller's: a result code with the platform's text.
  try {
    OleSetProperty(gauge.get(), "Level", TVariant(1e6));
    FAIL() << "no exception";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), DISP_E_OVERFLOW);
    EXPECT_EQ(e.Message(), "Out of present range.");
  }
  // The initial 0 is still there, since 1000000 does not fit the int16_t parameter and nothing was
  // stored.
  EXPECT_EQ(gauge->FLevel, 0);
}

TEST(DispatchBinding, InterfacesKeepTheirReferenceCounts) {
  ComPtr<TGauge> gauge = MakeComObject<TGauge>();
  ComPtr<TProbe> probe = MakeComObject<TProbe>();
  // The later counts are all relative to this one reference, held by the local ComPtr.
  ASSERT_EQ(probe->RefCount(), 1u);

  // The temporary variant holds a reference of its own during the call and releases it at the end
  // of the statement, so the count on the next line includes just the local pointer and FProbe.
  OleSetProperty(gauge.get(), "Probe", TVariant(ComPtr<IDispatch>(static_cast<IDispatch*>(probe.get()))));
  EXPECT_EQ(probe->RefCount(), 2u) << "the gauge holds one reference, the call none";
  {
    // The inner block makes result and back release their references before the count is read
    // again below.
    TVariant result = OleGetProperty(gauge.get(), "Probe");
    EXPECT_EQ(result.VarType(), varDispatch);
    EXPECT_EQ(probe->RefCount(), 3u) << "the result holds one reference";
    ComPtr<IProbe> back = result.ToUnknown().As<IProbe>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Id(), 7);
  }
  EXPECT_EQ(probe->RefCount(), 2u);
  // Each returned variant is destroyed straight away. A single reference lost per call would raise
  // the count from 2 to 102, so even a small leak is plain to see.
  for (int i = 0; i < 100; ++i) OleGetProperty(gauge.get(), "Probe");
  EXPECT_EQ(probe->RefCount(), 2u) << "results released leave no reference behind";

  // An object without the interface is a type mismatch and keeps its count.
  ComPtr<TGauge> other = MakeComObject<TGauge>();
  TVariant wrong(ComPtr<IDispatch>(static_cast<IDispatch*>(other.get())));
  // One reference is held by the local pointer and one by the variant; the refused put must add
  // none and release none.
  EXPECT_EQ(other->RefCount(), 2u);
  // Invoke is called directly to see the bare result code, with null for both the result and the
  // exception details. The gauge is a valid IDispatch but does not answer for IProbe, hence the
  // mismatch.
  EXPECT_EQ(gauge->Invoke(DeclaredDispID("Probe"), kPut, {wrong}, nullptr, nullptr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(other->RefCount(), 2u);
  // The refused put must also leave the earlier probe in place instead of clearing it.
  EXPECT_EQ(gauge->FProbe.get(), static_cast<IProbe*>(probe.get()));

  // An empty variant clears the reference; a nil result is an empty Dispatch.
  OleSetProperty(gauge.get(), "Probe", TVariant());
  EXPECT_EQ(probe->RefCount(), 1u);
  const TVariant none = OleGetProperty(gauge.get(), "Probe");
  EXPECT_EQ(none.VarType(), varDispatch);
  EXPECT_FALSE(none.ToUnknown());
}

// ---- out parameters ----

#define TAVEX_ISURVEY_MEMBERS(M)                                                                    \
  M(METHOD, 0, 1, bool, Locate, (const QString& name, double& x, double& y))                        \
  M(METHOD, 1, 2, bool, Describe, (int32_t index, uint8_t& kind, QString& caption))                 \
  M(METHOD, 2, 3, void, Bump, (int32_t& counter, int32_t step), 1)                                  \
  M(METHOD, 3, 4, void, Fail, (int32_t& counter))                                                   \
  M(METHOD, 4, 5, double, Twice, (double value))

class ISurvey : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{A2D15A7C-0003-4000-8000-00000000A2A2}"_guid;
  // In this list a non-const reference parameter is an out parameter, written back to the caller's
  // variable after the call. Bump's trailing 1 is the default for step.
  TAVEX_DISPATCH_MEMBERS(ISurvey, TAVEX_ISURVEY_MEMBERS)
};

class TSurvey : public TAutoObject, public ISurvey {
 public:
  bool Locate(const QString& name, double& x, double& y) override {
    // On an unknown name x and y are deliberately not assigned, which lets the test see what
    // becomes of an out variable the member never touches.
    if (name != QStringLiteral("ТП-1")) return false;
    x = 1.5;
    y = -2;
    return true;
  }
  bool Describe(int32_t index, uint8_t& kind, QString& caption) override {
    // The product is cut to a byte: index 3 gives 6, while indexes above 127 would wrap, 200
    // giving 144. The tests stay with small indexes.
    kind = static_cast<uint8_t>(index * 2);
    caption = QStringLiteral("Пункт %1").arg(index);
    return index > 0;
  }
  void Bump(int32_t& counter, int32_t step) override { counter += step; }
  void Fail(int32_t& counter) override {
    // The parameter is changed before the throw so that the test can tell whether a failed call
    // writes back. The caller's counter must stay at 16 and not become 99.
    counter = 99;
    throw Exception(QStringLiteral("Сбой"));
  }
  double Twice(double value) override { return 2 * value; }

  const TDispatchTable& DispatchTable() const override { return InterfaceDispatchTable<TSurvey, ISurvey>(); }
};

TEST(DispatchBinding, OutParametersSetTheCallersVariables) {
  ComPtr<TSurvey> survey = MakeComObject<TSurvey>();
  IDispatch* d = survey.get();

  // The two starting values differ on purpose: text that reads as a number and an empty variant
  // are both accepted as input for a double.
  TVariant x(QStringLiteral("7")), y;
  EXPECT_TRUE(OleCallMethod(d, "Locate", {TVariant("ТП-1"), ByRef(x), ByRef(y)}).ToBoolean());
  EXPECT_EQ(x.VarType(), varDouble) << "the variable takes the parameter's kind";
  EXPECT_EQ(x.ToDouble(), 1.5);
  EXPECT_EQ(y.ToDouble(), -2.0);
  // A member that leaves a parameter alone hands back what went in.
  x = TVariant(QStringLiteral("3"));
  // The text "3" is converted to 3.0 on the way in and written back after the call, so the
  // variable changes kind although Locate assigned nothing.
  EXPECT_FALSE(OleCallMethod(d, "Locate", {TVariant("нет"), ByRef(x), ByRef(y)}).ToBoolean());
  EXPECT_EQ(x.VarType(), varDouble);
  EXPECT_EQ(x.ToDouble(), 3.0);

  TVariant kind, caption;
  EXPECT_TRUE(OleCallMethod(d, "Describe", {TVariant(3), ByRef(kind), ByRef(caption)}).ToBoolean());
  EXPECT_EQ(kind.VarType(), varByte);
  EXPECT_EQ(kind.ToInteger(), 6);
  EXPECT_EQ(caption.ToString(), "Пункт 3");
  // A reference passes its value in, also to a by-value parameter.
  TVariant index(2);
  // By-value parameters receive the referenced variable's contents: index 2 gives kind 4.
  EXPECT_TRUE(OleCallMethod(d, "Describe", {ByRef(index), ByRef(kind), ByRef(caption)}).ToBoolean());
  EXPECT_EQ(kind.ToInteger(), 4);
  TVariant value(21.0);
  EXPECT_EQ(OleCallMethod(d, "Twice", {ByRef(value)}).ToDouble(), 42.0);

  // In and out: the variable's value goes in and comes back changed; an
  // optional argument after it keeps its default.
  TVariant counter(10);
  // Starting from 10, the first call adds the default step 1 to give 11, and the second adds 5 to
  // give 16. The second result is right only if the first was written back.
  OleCallMethod(d, "Bump", {ByRef(counter)});
  OleCallMethod(d, "Bump", {ByRef(counter), TVariant(5)});
  EXPECT_EQ(counter.ToInteger(), 16);
  // Plain values in out positions are accepted and nothing comes back.
  EXPECT_TRUE(OleCallMethod(d, "Describe", {TVariant(1), TVariant(), TVariant()}).ToBoolean());
  // A starting value that does not convert is the caller's mismatch, and a
  // failed member leaves the variable alone.
  TVariant text(QStringLiteral("abc"));
  TVariant result(QStringLiteral("untouched"));
  // The numbers passed to Invoke are dispids, not slots: 3 is Bump in slot 2, and 4 is Fail in
  // slot 3.
  EXPECT_EQ(d->Invoke(3, DISPATCH_METHOD, {ByRef(text)}, &result, nullptr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(text.ToString(), "abc");
  TExcepInfo excep;
  EXPECT_EQ(d->Invoke(4, DISPATCH_METHOD, {ByRef(counter)}, &result, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.Description, "Сбой");
  EXPECT_EQ(counter.ToInteger(), 16);
  EXPECT_EQ(result.ToString(), "untouched");

  // Interfaces keep their own rules: a reference is not an object argument.
  EXPECT_EQ(ByRefTarget(TVariant(ComPtr<IDispatch>(d))), nullptr);
  EXPECT_EQ(ByRefTarget(TVariant(1)), nullptr);
  // A reference holds the address of the caller's variant, not a copy, so that variant must
  // outlive the call.
  EXPECT_EQ(ByRefTarget(ByRef(counter)), &counter);
}

// ---- tables and member lists that break the rules ----

TEST(DispatchBinding, ATableRefusesTwoMembersWithOneDispIdOrName) {
  // This table is filled by hand, so the checks made while adding members are tested apart from
  // those made on a member list.
  TDispatchTableOf<TGauge> t;
  t.Property("Level", 2, &TGauge::Level);
  // A dispid must identify one member, be it a property or a method. The third attempt has a free
  // dispid but a name differing just in letter case, which would make lookup by name ambiguous.
  EXPECT_THROW(t.Property("Count", 2, &TGauge::Count), EDispatchTableError);
  EXPECT_THROW(t.Method("Reset", 2, &TGauge::Reset), EDispatchTableError);
  EXPECT_THROW(t.Property("level", 3, &TGauge::Count), EDispatchTableError);
  // The put of the same property joins its get; a second put does not.
  t.PropertyPut("Level", 2, &TGauge::SetLevel);
  EXPECT_THROW(t.PropertyPut("Level", 2, &TGauge::SetLevel), EDispatchTableError);
  // One member after four refused additions shows that a refusal leaves nothing half-added in the
  // table.
  ASSERT_EQ(t.Members().size(), 1u);
  EXPECT_TRUE(t.Find(2)->Get && t.Find(2)->Put);
  // Index counts of get and put must agree.
  TDispatchTableOf<TGauge> u;
  u.PropertyGet("Labels", 8, &TGauge::Labels);
  // SetCaption takes only a value and so has no index, while the Labels getter takes one. The name
  // and dispid match, so the index count alone causes the refusal.
  EXPECT_THROW(u.PropertyPut("Labels", 8, &TGauge::SetCaption), EDispatchTableError);
}

// Slots may have gaps, as from 1 to 4 here; they only need to increase from row to row.
#define TAVEX_IN_ORDER(M)               \
  M(GET, 0, 1, bool, Enabled, ())       \
  M(PUT, 1, 1, void, Enabled, (bool v)) \
  M(METHOD, 4, 2, void, Reset, ())
// Slot 1 comes after slot 4, so the problem is reported at the third row, index 2.
#define TAVEX_OUT_OF_ORDER(M)           \
  M(GET, 0, 1, bool, Enabled, ())       \
  M(METHOD, 4, 2, void, Reset, ())      \
  M(PUT, 1, 1, void, Enabled, (bool v))
// An equal slot is refused like a smaller one: the order must be strictly increasing.
#define TAVEX_SAME_SLOT(M)              \
  M(GET, 0, 1, bool, Enabled, ())       \
  M(GET, 0, 2, bool, Visible, ())
// Two rows may share a dispid only as get and put of one property. Here Reset reuses the 2 of
// Level.
#define TAVEX_SHARED_DISPID(M)          \
  M(GET, 0, 1, bool, Enabled, ())       \
  M(GET, 1, 2, int16_t, Level, ())      \
  M(METHOD, 2, 2, void, Reset, ())
// Same name and dispid, but two gets do not make a pair.
#define TAVEX_TWO_GETS(M)               \
  M(GET, 0, 1, bool, Enabled, ())       \
  M(GET, 1, 1, bool, Enabled, ())
// The put has the dispid of Enabled but another name, so it cannot join that get.
#define TAVEX_PUT_OF_OTHER(M)           \
  M(GET, 0, 1, bool, Enabled, ())       \
  M(PUT, 1, 1, void, Visible, (bool v))
// The names match when letter case is ignored, but the dispids differ, which would split one
// property over two ids.
#define TAVEX_SPLIT_PROPERTY(M)         \
  M(GET, 0, 1, bool, Enabled, ())       \
  M(PUT, 1, 2, void, ENABLED, (bool v))

TEST(DispatchBinding, MemberListsOutOfSlotOrderOrSharingADispIdFail) {
  struct TList {
    const char* Name;
    std::vector<TInterfaceSlot> Rows;
    // Zero-based index of the first row that breaks a rule, or -1 for a list that keeps them all.
    int BadRow;
  };
  const std::vector<TList> lists = {
      {"in order", TAVEX_DISPATCH_SLOTS(TAVEX_IN_ORDER), -1},
      {"out of order", TAVEX_DISPATCH_SLOTS(TAVEX_OUT_OF_ORDER), 2},
      {"same slot", TAVEX_DISPATCH_SLOTS(TAVEX_SAME_SLOT), 1},
      {"shared dispid", TAVEX_DISPATCH_SLOTS(TAVEX_SHARED_DISPID), 2},
      {"two gets", TAVEX_DISPATCH_SLOTS(TAVEX_TWO_GETS), 1},
      {"put of another property", TAVEX_DISPATCH_SLOTS(TAVEX_PUT_OF_OTHER), 1},
      {"get and put apart", TAVEX_DISPATCH_SLOTS(TAVEX_SPLIT_PROPERTY), 1},
  };
  for (const TList& l : lists) {
    // This runs the check at run time on a pointer and a length, while the assertions below run it
    // on arrays at compile time, so both forms are covered.
    const TSlotProblem p = CheckInterfaceSlots(l.Rows.data(), l.Rows.size());
    EXPECT_EQ(p.Row, l.BadRow) << l.Name << ": " << p.Text;
  }
  // The interfaces' own lists are checked where they are declared; the
  // check is a constant expression, so a bad list does not compile.
  static_assert(CheckInterfaceSlots(IGauge::DispatchSlots).Row == -1);
  constexpr TInterfaceSlot outOfOrder[] = TAVEX_DISPATCH_SLOTS(TAVEX_OUT_OF_ORDER);
  static_assert(CheckInterfaceSlots(outOfOrder).Row == 2);
}

TEST(DispatchBinding, TheTableFollowsTheMemberList) {
  // Every member of the list, get and put of a property joined in one.
  const TDispatchTable& table = InterfaceDispatchTable<TGauge, IGauge>();
  // The 25 rows fold into 14 members: 22 rows pair up into 11 properties, and the 3 methods stand
  // alone.
  EXPECT_EQ(table.Members().size(), 14u);
  for (const TInterfaceSlot& s : IGauge::DispatchSlots) {
    const TDispatchMember* m = table.Find(s.DispID);
    ASSERT_TRUE(m) << s.Name;
    EXPECT_EQ(m->Name, QLatin1String(s.Name));
    // A method has no callable of its own kind here: it is expected in Get, as a property read is,
    // and only PUT rows are looked for in Put.
    EXPECT_TRUE(s.Kind == TSlotKind::Put ? bool(m->Put) : bool(m->Get)) << s.Name;
  }
}

}  // namespace
}  // namespace tavex
