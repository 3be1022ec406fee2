// The UNO module of the spreadsheet connector: documents and sheets of a
// LibreOffice office reached over its pipe, behind the plain operations of
// calc_engine.h. Its own shared module, so that only it needs LibreOffice's
// libraries (RUNPATH to the office's program folder).

#include <thread>
#include <chrono>
#include <signal.h>

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSheetOutline.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/TableOrientation.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeReferrer.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XSelectionChangeListener.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ref.hxx>

#include <QDir>
#include <QUrl>
#include <cstdlib>
#include <mutex>
#include <vector>
#include <stdexcept>

#include "platform/spreadsheet/calc_engine.h"

namespace tavex::spreadsheet {
namespace {

namespace css = ::com::sun::star;
using ::rtl::OUString;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Both string types hold UTF-16, so the units are copied as they are and the length is passed
// along. Q does the same in the other direction; each result owns its own copy.
OUString U(const QString& s) { return OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size()); }
QString Q(const OUString& s) { return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength()); }

// Every operation runs through here: the office's exceptions become
// std::runtime_error with a message the connector shows as it stands.
template <class F>
auto Guard(F&& f) -> decltype(f()) {
  // Exceptions that are not UNO's, such as the std::runtime_error thrown inside some operations,
  // pass through unchanged. Guarded calls can therefore be nested: CopySheet calls the guarded
  // Name inside its own Guard, and the inner message is not wrapped a second time.
  try {
    return f();
  } catch (const css::lang::DisposedException& e) {
    // DisposedException derives from css::uno::Exception, so its handler has to come first. Put
    // after the general one, a lost office would be reported as an ordinary error and never as
    // EOfficeLost.
    throw EOfficeLost(QStringLiteral("LibreOffice больше не отвечает: связь с офисом потеряна (%1). "
                                     "Следующий отчет запустит его заново")
                          .arg(Q(e.Message))
                          .toStdString());
  } catch (const css::uno::Exception& e) {
    throw std::runtime_error(QStringLiteral("Ошибка LibreOffice: %1").arg(Q(e.Message)).toStdString());
  }
}

QString FileUrl(const QString& fileName) {
  // UNO takes URLs and not paths. A relative name is resolved against this process's current
  // directory, because the office may run in another one, and spaces and Cyrillic letters are
  // percent-encoded.
  return QUrl::fromLocalFile(QDir(fileName).absolutePath()).toString(QUrl::FullyEncoded);
}

css::beans::PropertyValue Prop(const char* name, const Any& value) {
  css::beans::PropertyValue p;
  // createFromAscii expects plain ASCII, which is enough for the property names passed here.
  p.Name = OUString::createFromAscii(name);
  p.Value = value;
  return p;
}

Sequence<css::beans::PropertyValue> Props(const css::beans::PropertyValue& a, const css::beans::PropertyValue& b) {
  Sequence<css::beans::PropertyValue> args(2);
  // getArray gives write access to the sequence's own buffer. Inside TUnoSheet the name Props
  // means that class's method, which hides this function there.
  args.getArray()[0] = a;
  args.getArray()[1] = b;
  return args;
}

// The local UNO environment of the process: made once, from LibreOffice's
// own type and service files.
Reference<css::uno::XComponentContext> LocalContext() {
  static std::once_flag once;
  // Kept to the end of the process, never released at exit.
  static auto& context = *new Reference<css::uno::XComponentContext>();
  // The settings must be in place before the context is made, since it reads its types and
  // services through them. UNO_TYPES is a list parted by a space, hence the space after types.rdb.
  // If the start throws, call_once does not count it as done and the next call tries again.
  std::call_once(once, [] {
    const OUString program = U(QStringLiteral("file://" TAVEX_OFFICE_PROGRAM_DIR));
    rtl::Bootstrap::set(OUString("URE_INTERNAL_LIB_DIR"), program);
    rtl::Bootstrap::set(OUString("UNO_TYPES"), program + OUString("/types.rdb ") + program + OUString("/types/offapi.rdb"));
    rtl::Bootstrap::set(OUString("UNO_SERVICES"), program + OUString("/services.rdb"));
    context = cppu::defaultBootstrap_InitialComponentContext();
  });
  return context;
}

class TUnoSheet;

// Hands the selections of a document's window to the connector. Runs on a
// thread of the bridge; nothing may reach the office's side from here.
class TSelectionListener : public cppu::WeakImplHelper1<css::view::XSelectionChangeListener> {
 public:
  using THandler = std::function<void(int32_t, const TCellBlock&)>;
  explicit TSelectionListener(THandler handler) : FHandler(std::move(handler)) {}
  void SAL_CALL selectionChanged(const css::lang::EventObject& event) override {
    // Nothing may leave this method as an exception, because the caller is the bridge and no code
    // of the connector stands above it.
    try {
      Reference<css::view::XSelectionSupplier> supplier(event.Source, UNO_QUERY);
      if (!supplier.is()) return;
      Reference<css::sheet::XCellRangeAddressable> range(supplier->getSelection(), UNO_QUERY);
      if (!range.is()) return;  // a shape, a text, several ranges
      const css::table::CellRangeAddress a = range->getRangeAddress();
      // The lock is taken after the selection has been read, so Stop never waits for the office's
      // answer. It is held while the handler runs: once Stop returns, no handler is running and
      // none will start. For the same reason a handler must not call OnSelection or Close on this
      // document, as both can end in Stop on the mutex its own thread holds.
      std::lock_guard<std::mutex> lock(FLock);
      // The office counts sheets, rows and columns from 0 and the connector from 1: cell B5 of the
      // first sheet arrives as 0, 4, 1 and goes on as sheet 1, row 5, column 2.
      if (FHandler) FHandler(a.Sheet + 1, {a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1});
    } catch (...) {
      // A selection that cannot be read is no pick.
    }
  }
  // The window is going away, so the handler is dropped along with whatever it captured.
  void SAL_CALL disposing(const css::lang::EventObject&) override { Stop(); }
  void Stop() {
    std::lock_guard<std::mutex> lock(FLock);
    FHandler = nullptr;
  }

 private:
  std::mutex FLock;
  THandler FHandler;
};

// One spreadsheet document of the office. Sheets made here hold a shared pointer back to it, so an
// object of this class must itself be owned by a shared_ptr, or shared_from_this throws.
// Destroying it does not close the document in the office; Close does that.
class TUnoDocument : public ICalcDocument, public std::enable_shared_from_this<TUnoDocument> {
 public:
  explicit TUnoDocument(const Reference<css::lang::XComponent>& component) : FComponent(component) {
    // UNO_QUERY_THROW makes construction fail for a component that is no spreadsheet, so the
    // methods can use both references without a check. The exception is UNO's own; the places that
    // make this object run inside Guard.
    FDocument.set(component, UNO_QUERY_THROW);
    FModel.set(component, UNO_QUERY_THROW);
  }
  ~TUnoDocument() override {
    // The office may still hold the listener, so it is silenced here and not removed. Removal
    // would be a call over the bridge, and an exception from a lost office would end the program
    // if it left a destructor.
    if (FListener.is()) FListener->Stop();
  }

  Reference<css::sheet::XSpreadsheets> Sheets() { return FDocument->getSheets(); }

  int32_t SheetCount() override {
    return Guard([&] { return Reference<css::container::XIndexAccess>(Sheets(), UNO_QUERY_THROW)->getCount(); });
  }
  std::shared_ptr<ICalcSheet> Sheet(int32_t index) override;
  std::shared_ptr<ICalcSheet> CopySheet(ICalcSheet& sheet, const QString& newName, int32_t index) override;
  void DeleteSheet(ICalcSheet& sheet) override;

  bool FindName(const QString& name, int32_t* sheetIndex, TCellBlock* block) override {
    return Guard([&] {
      Reference<css::beans::XPropertySet> props(FDocument, UNO_QUERY_THROW);
      Reference<css::sheet::XNamedRanges> names(props->getPropertyValue(OUString("NamedRanges")), UNO_QUERY_THROW);
      // Names ignore letter case, as the office's own look-up does.
      const Sequence<OUString> all = names->getElementNames();
      for (const OUString& n : all) {
        // The first name that matches decides, and the outputs are written only when the answer is
        // true.
        if (Q(n).compare(name, Qt::CaseInsensitive) != 0) continue;
        Reference<css::sheet::XCellRangeReferrer> referrer(names->getByName(n), UNO_QUERY_THROW);
        Reference<css::table::XCellRange> cells = referrer->getReferredCells();
        // A name can stand for a constant or a formula instead of cells; then there is no range
        // and the answer is false, as for an unknown name.
        if (!cells.is()) return false;
        const css::table::CellRangeAddress a =
            Reference<css::sheet::XCellRangeAddressable>(cells, UNO_QUERY_THROW)->getRangeAddress();
        *sheetIndex = a.Sheet + 1;
        *block = {a.StartRow + 1, a.StartColumn + 1, a.EndRow + 1, a.EndColumn + 1};
        return true;
      }
      return false;
    });
  }

  void LockControllers(bool lock) override {
    Guard([&] {
      // The office counts its locks, and each needs its own unlock. Locking is skipped when a lock
      // is already there, and unlocking goes on until none is left, so a single unlock is enough
      // after several calls to lock.
      if (lock) {
        if (!FModel->hasControllersLocked()) FModel->lockControllers();
      } else {
        while (FModel->hasControllersLocked()) FModel->unlockControllers();
      }
    });
  }

  void SetVisible(bool visible) override {
    // Only for an office that can show windows (the connector asks no
    // other): a GUI-less one aborts when its frame is asked to show itself.
    Guard([&] {
      // A document without a controller or a window is left alone without an error.
      Reference<css::frame::XController> controller = FModel->getCurrentController();
      if (!controller.is()) return;
      Reference<css::frame::XFrame> frame = controller->getFrame();
      if (frame.is() && frame->getContainerWindow().is()) frame->getContainerWindow()->setVisible(visible);
    });
  }

  void OnSelection(std::function<void(int32_t, const TCellBlock&)> handler) override {
    Guard([&] {
      Reference<css::frame::XController> controller = FModel->getCurrentController();
      Reference<css::view::XSelectionSupplier> supplier(controller, UNO_QUERY);
      // The old listener is stopped before it is removed, so it hands over nothing more while the
      // office handles the removal. This happens before the checks below: an empty handler just
      // ends the watching, and when the new one is refused for want of a window, the old one is
      // gone as well.
      if (FListener.is()) {
        FListener->Stop();
        if (supplier.is()) supplier->removeSelectionChangeListener(FListener.get());
        FListener.clear();
      }
      if (!handler) return;
      if (!supplier.is()) throw std::runtime_error("У книги нет окна, в котором можно выбрать ячейки");
      // FListener keeps a reference of its own, so the listener can be stopped and removed later
      // by the same pointer.
      FListener = new TSelectionListener(std::move(handler));
      supplier->addSelectionChangeListener(FListener.get());
    });
  }

  void Select(int32_t sheet, const TCellBlock& block) override;

  bool Same(ICalcDocument& other) override {
    // Documents makes new wrappers on each call, so two objects can stand for one document and
    // their addresses prove nothing. An implementation of another class is simply not the same.
    auto* uno = dynamic_cast<TUnoDocument*>(&other);
    // The bridge gives one proxy per remote object, and Reference's
    // comparison asks for its XInterface besides.
    return uno && Guard([&] { return FComponent == uno->FComponent; });
  }

  void StoreCopy(const QString& fileName, const QString& filter) override {
    Guard([&] {
      Reference<css::frame::XStorable> storable(FDocument, UNO_QUERY_THROW);
      const Sequence<css::beans::PropertyValue> args = Props(Prop("FilterName", Any(U(filter))), Prop("Overwrite", Any(true)));
      // storeToURL writes a copy: the open document keeps its own location, unlike with
      // storeAsURL. Overwrite lets an existing file be replaced. The filter is the office's
      // internal name, of the kind FilterForFile returns.
      storable->storeToURL(U(FileUrl(fileName)), args);
    });
  }

  void Close() override {
    // Stopped first, so that the closing of the window is not reported as a selection.
    if (FListener.is()) FListener->Stop();
    Guard([&] {
      Reference<css::util::XCloseable> closeable(FDocument, UNO_QUERY);
      if (closeable.is())
        closeable->close(true);
      else
        FComponent->dispose();
    });
  }

  Reference<css::sheet::XSpreadsheetDocument> Document() const { return FDocument; }
  Reference<css::frame::XModel> Model() const { return FModel; }

  // Finds the document's key for a format code or adds the code. Keys belong to one document's
  // table and must not be carried to another. There is no Guard here; SetNumberFormat calls it
  // inside its own.
  int32_t NumberFormatKey(const QString& format) {
    Reference<css::util::XNumberFormatsSupplier> supplier(FDocument, UNO_QUERY_THROW);
    Reference<css::util::XNumberFormats> formats = supplier->getNumberFormats();
    const css::lang::Locale locale;
    // queryKey gives -1 for a code the table lacks. Asking first matters because addNew refuses a
    // code that is already there. Both calls pass the same locale, since a code is looked up
    // together with its locale.
    int32_t key = formats->queryKey(U(format), locale, false);
    if (key < 0) key = formats->addNew(U(format), locale);
    return key;
  }

 private:
  // The next three references are one remote object seen through different interfaces. FComponent
  // serves for comparison in Same and for disposal, FDocument for sheets and properties, FModel
  // for the controller and its locks.
  Reference<css::lang::XComponent> FComponent;
  Reference<css::sheet::XSpreadsheetDocument> FDocument;
  Reference<css::frame::XModel> FModel;
  // Empty while no selection handler is set.
  rtl::Reference<TSelectionListener> FListener;
};

// One sheet of a document, held by reference and not by number, so it stays the same sheet when
// others are inserted before it. Callers count rows and columns from 1; the private helpers turn
// them into the office's 0-based positions and carry no Guard, so they belong inside a guarded
// operation.
class TUnoSheet : public ICalcSheet {
 public:
  TUnoSheet(std::shared_ptr<TUnoDocument> document, const Reference<css::sheet::XSpreadsheet>& sheet)
      : FDocument(std::move(document)), FSheet(sheet) {}

  Reference<css::sheet::XSpreadsheet> Handle() const { return FSheet; }

  QString Name() override {
    return Guard([&] { return Q(Reference<css::container::XNamed>(FSheet, UNO_QUERY_THROW)->getName()); });
  }
  void SetName(const QString& name) override {
    Guard([&] { Reference<css::container::XNamed>(FSheet, UNO_QUERY_THROW)->setName(U(name)); });
  }
  int32_t Index() override {
    // Asked of the office each time, because the number changes as sheets are added, copied or
    // deleted.
    return Guard([&] {
      return Reference<css::sheet::XCellRangeAddressable>(FSheet, UNO_QUERY_THROW)->getRangeAddress().Sheet + 1;
    });
  }

  void SetData(const TCellBlock& block, const std::vector<std::vector<QVariant>>& rows) override {
    Guard([&] {
      // The whole block goes in one call, sparing a trip over the bridge per cell. setDataArray
      // wants exactly the shape of the range: as many rows as the block has, each as long as the
      // block is wide. For A1:C2 that is two rows of three values; another shape raises an error.
      Sequence<Sequence<Any>> data(static_cast<sal_Int32>(rows.size()));
      Sequence<Any>* out = data.getArray();
      for (size_t r = 0; r < rows.size(); ++r) {
        Sequence<Any> line(static_cast<sal_Int32>(rows[r].size()));
        Any* cells = line.getArray();
        for (size_t c = 0; c < rows[r].size(); ++c) {
          const QVariant& v = rows[r][c];
          // An empty text leaves the cell empty.
          if (!v.isValid() || v.isNull())
            cells[c] <<= OUString();
          else if (v.typeId() == QMetaType::QString)
            cells[c] <<= U(v.toString());
          else
            cells[c] <<= v.toDouble();
        }
        out[r] = line;
      }
      Reference<css::sheet::XCellRangeData>(Range(block), UNO_QUERY_THROW)->setDataArray(data);
    });
  }

  std::vector<std::vector<QVariant>> Data(const TCellBlock& block) override {
    return Guard([&] {
      const Sequence<Sequence<Any>> data =
          Reference<css::sheet::XCellRangeData>(Range(block), UNO_QUERY_THROW)->getDataArray();
      std::vector<std::vector<QVariant>> rows;
      rows.reserve(data.getLength());
      for (const Sequence<Any>& line : data) {
        std::vector<QVariant> cells;
        cells.reserve(line.getLength());
        for (const Any& a : line) {
          // The extraction to double fails for a text and leaves the text branch to try. An empty
          // cell comes back as an empty text and becomes an invalid QVariant, which SetData would
          // write as an empty cell again. A formula gives its result, not its source.
          double d = 0;
          OUString s;
          if (a >>= d)
            cells.emplace_back(d);
          else if ((a >>= s) && !s.isEmpty())
            cells.emplace_back(Q(s));
          else
            cells.emplace_back();
        }
        rows.push_back(std::move(cells));
      }
      return rows;
    });
  }

  void SetFormula(int32_t row, int32_t col, const QString& formula) override {
    // setFormula reads its argument in the office's neutral syntax: English function names and
    // semicolons between arguments, which is why R1C1ToA1 replaces commas. A text without a
    // leading equals sign is taken as typed input, so digits become a number.
    Guard([&] { Cell(row, col)->setFormula(U(formula)); });
  }

  QString Text(int32_t row, int32_t col) override {
    // This is the text as displayed, with the number format applied: 0.5 in a percent format gives
    // something like 50%, where Data gives 0.5.
    return Guard([&] { return Q(Reference<css::text::XText>(Cell(row, col), UNO_QUERY_THROW)->getString()); });
  }

  void Clear(const TCellBlock& block) override {
    Guard([&] {
      using namespace css::sheet::CellFlags;
      // Contents, notes and formatting all go. OBJECTS is not among the flags, so drawings lying
      // over the cells stay.
      Reference<css::sheet::XSheetOperation>(Range(block), UNO_QUERY_THROW)
          ->clearContents(VALUE | DATETIME | STRING | ANNOTATION | FORMULA | HARDATTR | STYLES | EDITATTR |
                          FORMATTED);
    });
  }

  void Merge(const TCellBlock& block) override {
    Guard([&] { Reference<css::util::XMergeable>(Range(block), UNO_QUERY_THROW)->merge(true); });
  }

  void SetFont(const TCellBlock& block, const TFontChange& font) override {
    // Props is the range's property set, so one call covers the whole block. Fields not set in the
    // change leave the cells as they are.
    Guard([&] { ApplyFont(Props(block), font); });
  }

  TFontInfo Font(const TCellBlock& block) override {
    return Guard([&] {
      Reference<css::beans::XPropertySet> p = Props(block);
      TFontInfo info;
      // The extraction operator leaves its target untouched when the property holds nothing of
      // that type, so these starting values are what remains then.
      float height = 0, weight = 0;
      p->getPropertyValue(OUString("CharHeight")) >>= height;
      p->getPropertyValue(OUString("CharWeight")) >>= weight;
      css::awt::FontSlant slant = css::awt::FontSlant_NONE;
      p->getPropertyValue(OUString("CharPosture")) >>= slant;
      sal_Int16 underline = 0;
      p->getPropertyValue(OUString("CharUnderline")) >>= underline;
      OUString name;
      p->getPropertyValue(OUString("CharFontName")) >>= name;
      info.Size = height;
      // The weight is a percentage with normal at 100, so semi-bold at 110 already counts as bold.
      info.Bold = weight > css::awt::FontWeight::NORMAL;
      info.Italic = slant == css::awt::FontSlant_ITALIC || slant == css::awt::FontSlant_OBLIQUE;
      info.Underline = underline != css::awt::FontUnderline::NONE;
      info.Name = Q(name);
      return info;
    });
  }

  void SetCharactersFont(int32_t row, int32_t col, int32_t start, int32_t length, const TFontChange& font) override {
    Guard([&] {
      Reference<css::text::XText> text(Cell(row, col), UNO_QUERY_THROW);
      Reference<css::text::XTextCursor> cursor = text->createTextCursor();
      // The cursor skips start - 1 characters without selecting and then selects length
      // characters. For start 3 and length 2 in "abcdef" it moves by 2 and marks "cd". A start of
      // 1 or less begins at the first character.
      cursor->gotoStart(false);
      if (start > 1) cursor->goRight(static_cast<sal_Int16>(start - 1), false);
      cursor->goRight(static_cast<sal_Int16>(length), true);
      ApplyFont(Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW), font);
    });
  }

  void SetHoriJustify(const TCellBlock& block, THoriJustify value) override {
    Guard([&] {
      // The number is carried over as it is, so the values of THoriJustify must equal those of the
      // office's CellHoriJustify. This property wants the enum type itself, hence the second cast.
      Props(block)->setPropertyValue(OUString("HoriJustify"),
                                     Any(static_cast<css::table::CellHoriJustify>(static_cast<int32_t>(value))));
    });
  }
  void SetVertJustify(const TCellBlock& block, TVertJustify value) override {
    // Unlike the horizontal one, this property is a plain long, so the value goes as sal_Int32.
    // TVertJustify must use the office's numbers as well.
    Guard([&] { Props(block)->setPropertyValue(OUString("VertJustify"), Any(static_cast<sal_Int32>(value))); });
  }
  void SetWrap(const TCellBlock& block, bool wrap) override {
    Guard([&] { Props(block)->setPropertyValue(OUString("IsTextWrapped"), Any(wrap)); });
  }
  void SetRotation(const TCellBlock& block, int32_t angle) override {
    // The office counts RotateAngle in hundredths of a degree and the value is passed on
    // unchanged, so a quarter turn is 9000.
    Guard([&] { Props(block)->setPropertyValue(OUString("RotateAngle"), Any(static_cast<sal_Int32>(angle))); });
  }
  void SetNumberFormat(const TCellBlock& block, const QString& format) override {
    Guard([&] {
      Props(block)->setPropertyValue(OUString("NumberFormat"), Any(static_cast<sal_Int32>(FDocument->NumberFormatKey(format))));
    });
  }
  void SetBackColor(const TCellBlock& block, int32_t rgb) override {
    Guard([&] {
      Reference<css::beans::XPropertySet> p = Props(block);
      // A negative colour means no fill. BackColor returns -1 for such cells, so its result can be
      // handed back here as it is.
      if (rgb < 0) {
        p->setPropertyValue(OUString("IsCellBackgroundTransparent"), Any(true));
      } else {
        p->setPropertyValue(OUString("CellBackColor"), Any(static_cast<sal_Int32>(rgb)));
        p->setPropertyValue(OUString("IsCellBackgroundTransparent"), Any(false));
      }
    });
  }
  int32_t BackColor(const TCellBlock& block) override {
    return Guard([&] {
      Reference<css::beans::XPropertySet> p = Props(block);
      // Starting from true makes an unreadable property count as no fill. The colour is reported
      // only for cells that are not transparent.
      bool transparent = true;
      p->getPropertyValue(OUString("IsCellBackgroundTransparent")) >>= transparent;
      sal_Int32 color = -1;
      p->getPropertyValue(OUString("CellBackColor")) >>= color;
      return transparent ? -1 : static_cast<int32_t>(color);
    });
  }

  void SetBorders(const TCellBlock& block, uint8_t lines, const TBorderChange& change) override {
    Guard([&] {
      Reference<css::beans::XPropertySet> p = Props(block);
      css::table::TableBorder2 current;
      // The present lines are read first because a change may name a single trait: a new colour
      // must keep the width and style the edge already has.
      p->getPropertyValue(OUString("TableBorder2")) >>= current;
      // Only the lines asked for are valid in what goes back: the others
      // keep their state in every cell.
      css::table::TableBorder2 next;
      auto apply = [&](uint8_t bit, const css::table::BorderLine2& from, css::table::BorderLine2& to,
                       sal_Bool& valid) {
        // For lines = blLeft | blTop two flags become true and the other four false, and only
        // those two edges go through Changed.
        valid = (lines & bit) != 0;
        if (valid) to = Changed(from, change);
      };
      apply(blLeft, current.LeftLine, next.LeftLine, next.IsLeftLineValid);
      apply(blTop, current.TopLine, next.TopLine, next.IsTopLineValid);
      apply(blBottom, current.BottomLine, next.BottomLine, next.IsBottomLineValid);
      apply(blRight, current.RightLine, next.RightLine, next.IsRightLineValid);
      apply(blInsideVertical, current.VerticalLine, next.VerticalLine, next.IsVerticalLineValid);
      apply(blInsideHorizontal, current.HorizontalLine, next.HorizontalLine, next.IsHorizontalLineValid);
      // The distance between border and text is not part of the change, so it is marked as not
      // given.
      next.IsDistanceValid = false;
      p->setPropertyValue(OUString("TableBorder2"), Any(next));
    });
  }

  int32_t ColumnWidth(int32_t col) override {
    return Guard([&] {
      sal_Int32 width = 0;
      // Widths and heights here are in hundredths of a millimetre, the unit CharactersToWidth and
      // PointsToHeight produce.
      Columns(col, col)->getPropertyValue(OUString("Width")) >>= width;
      return static_cast<int32_t>(width);
    });
  }
  void SetColumnWidth(int32_t col1, int32_t col2, int32_t width) override {
    Guard([&] { Columns(col1, col2)->setPropertyValue(OUString("Width"), Any(static_cast<sal_Int32>(width))); });
  }
  void AutoFitColumns(int32_t col1, int32_t col2) override {
    // Setting the property to true makes the office fit the columns to their present contents.
    Guard([&] { Columns(col1, col2)->setPropertyValue(OUString("OptimalWidth"), Any(true)); });
  }
  int32_t RowHeight(int32_t row) override {
    return Guard([&] {
      sal_Int32 height = 0;
      Rows(row, row)->getPropertyValue(OUString("Height")) >>= height;
      return static_cast<int32_t>(height);
    });
  }
  void SetRowHeight(int32_t row1, int32_t row2, int32_t height) override {
    Guard([&] { Rows(row1, row2)->setPropertyValue(OUString("Height"), Any(static_cast<sal_Int32>(height))); });
  }
  void AutoFitRows(int32_t row1, int32_t row2) override {
    Guard([&] { Rows(row1, row2)->setPropertyValue(OUString("OptimalHeight"), Any(true)); });
  }
  void InsertRows(int32_t at, int32_t count) override {
    // With at = 5 and count = 2 the index is 4: the new rows are 5 and 6, and the old row 5
    // becomes row 7.
    Guard([&] { SheetRows()->insertByIndex(at - 1, count); });
  }
  void DeleteRows(int32_t at, int32_t count) override {
    Guard([&] { SheetRows()->removeByIndex(at - 1, count); });
  }
  void CopyBlock(const TCellBlock& b, int32_t row, int32_t col) override {
    Guard([&] {
      Reference<css::sheet::XCellRangeMovement> move(FSheet, UNO_QUERY_THROW);
      // The target is the top left cell of the copy, on this same sheet. CellAddress takes sheet,
      // column, row, the reverse of this method's row and column: row 10, column 2 goes as 1, 9.
      move->copyRange(css::table::CellAddress(SheetIndex(), col - 1, row - 1), Address(b));
    });
  }
  void GroupRows(int32_t row1, int32_t row2) override {
    Guard([&] {
      Reference<css::sheet::XSheetOutline> outline(FSheet, UNO_QUERY_THROW);
      // With the orientation set to rows only the row span counts, so the first column stands in
      // for the full width.
      outline->group(Address({row1, 1, row2, 1}), css::table::TableOrientation_ROWS);
    });
  }
  void Activate() override {
    Guard([&] {
      Reference<css::sheet::XSpreadsheetView> view(FDocument->Model()->getCurrentController(), UNO_QUERY);
      // Without a window there is nothing to switch and the call does nothing, whereas Select
      // reports an error in that case.
      if (view.is()) view->setActiveSheet(FSheet);
    });
  }

 private:
  css::table::CellRangeAddress Address(const TCellBlock& b) const {
    // Columns come before rows in the office's structure. B5:C7, which is {5, 2, 7, 3} here, gives
    // 1, 4, 2, 6. The sheet number is fetched afresh, since a stored one would go stale when
    // sheets move.
    return css::table::CellRangeAddress(SheetIndex(), b.Col1 - 1, b.Row1 - 1, b.Col2 - 1, b.Row2 - 1);
  }
  sal_Int16 SheetIndex() const {
    return Reference<css::sheet::XCellRangeAddressable>(FSheet, UNO_QUERY_THROW)->getRangeAddress().Sheet;
  }
  Reference<css::table::XCellRange> Range(const TCellBlock& b) const {
    // The order is left, top, right, bottom. A position outside the sheet raises an exception in
    // the office, which the caller's Guard turns into a message.
    return FSheet->getCellRangeByPosition(b.Col1 - 1, b.Row1 - 1, b.Col2 - 1, b.Row2 - 1);
  }
  Reference<css::beans::XPropertySet> Props(const TCellBlock& b) const {
    return Reference<css::beans::XPropertySet>(Range(b), UNO_QUERY_THROW);
  }
  Reference<css::table::XCell> Cell(int32_t row, int32_t col) const {
    return FSheet->getCellByPosition(col - 1, row - 1);
  }
  Reference<css::beans::XPropertySet> Columns(int32_t col1, int32_t col2) const {
    // A one-row range is enough to reach its columns. A property set on the collection applies to
    // all columns from col1 to col2; Rows works the same way with the first column.
    Reference<css::table::XColumnRowRange> range(Range({1, col1, 1, col2}), UNO_QUERY_THROW);
    return Reference<css::beans::XPropertySet>(range->getColumns(), UNO_QUERY_THROW);
  }
  Reference<css::beans::XPropertySet> Rows(int32_t row1, int32_t row2) const {
    Reference<css::table::XColumnRowRange> range(Range({row1, 1, row2, 1}), UNO_QUERY_THROW);
    return Reference<css::beans::XPropertySet>(range->getRows(), UNO_QUERY_THROW);
  }
  Reference<css::table::XTableRows> SheetRows() const {
    // Taken from the whole sheet, so that the index in insertByIndex and removeByIndex is the
    // sheet's own row counted from 0.
    return Reference<css::table::XColumnRowRange>(FSheet, UNO_QUERY_THROW)->getRows();
  }

  // Writes the fields that are set and no others. A range and a text cursor both offer
  // XPropertySet, so whole cells and parts of a cell's text share this code.
  static void ApplyFont(const Reference<css::beans::XPropertySet>& p, const TFontChange& font) {
    if (font.Size) p->setPropertyValue(OUString("CharHeight"), Any(static_cast<float>(*font.Size)));
    if (font.Bold)
      p->setPropertyValue(OUString("CharWeight"),
                          Any(*font.Bold ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL));
    if (font.Italic)
      p->setPropertyValue(OUString("CharPosture"), Any(*font.Italic ? css::awt::FontSlant_ITALIC : css::awt::FontSlant_NONE));
    if (font.Underline)
      p->setPropertyValue(OUString("CharUnderline"),
                          Any(*font.Underline ? css::awt::FontUnderline::SINGLE : css::awt::FontUnderline::NONE));
    if (font.Name) p->setPropertyValue(OUString("CharFontName"), Any(U(*font.Name)));
    if (font.Color) p->setPropertyValue(OUString("CharColor"), Any(static_cast<sal_Int32>(*font.Color)));
    // Setting it to false restores the base line and full height, which also ends a superscript.
    if (font.Subscript) {
      // The office's automatic subscript: lowered by a third, 58 % high.
      p->setPropertyValue(OUString("CharEscapement"), Any(static_cast<sal_Int16>(*font.Subscript ? -33 : 0)));
      p->setPropertyValue(OUString("CharEscapementHeight"), Any(static_cast<sal_Int8>(*font.Subscript ? 58 : 100)));
    }
  }

  static css::table::BorderLine2 Changed(css::table::BorderLine2 line, const TBorderChange& change) {
    // Noted before the edits below change the widths, so it tells whether the edge had a line to
    // begin with.
    const bool present = line.LineWidth > 0 || line.OuterLineWidth > 0;
    // Removal wins over all other fields: a default BorderLine2 has zero widths, which the office
    // takes as no line.
    if (change.Present && !*change.Present) return css::table::BorderLine2();
    if (change.Style) line.LineStyle = static_cast<sal_Int16>(*change.Style);
    if (change.Color) line.Color = *change.Color;
    if (change.Width) {
      // BorderLine2 carries the width twice, in its own LineWidth and in the older outer, inner
      // and distance fields. All are set together so they agree: a width of 62 gives 62, 62, 0 and
      // 0, which also drops the second stroke of an old double line.
      line.LineWidth = static_cast<sal_uInt32>(*change.Width);
      line.OuterLineWidth = static_cast<sal_Int16>(*change.Width);
      line.InnerLineWidth = 0;
      line.LineDistance = 0;
    }
    // A style or a weight given to an edge without a line draws it thin.
    if (!present && (change.Style || change.Width || (change.Present && *change.Present)) &&
        line.LineWidth == 0) {
      // 26 is the width LineWidthFromWeight gives for a thin line. A width in the change takes
      // precedence, as LineWidth is then no longer 0. A colour alone does not get here, so it
      // draws nothing on a bare edge.
      line.LineWidth = 26;
      line.OuterLineWidth = 26;
    }
    return line;
  }

  std::shared_ptr<TUnoDocument> FDocument;
  Reference<css::sheet::XSpreadsheet> FSheet;
};

std::shared_ptr<ICalcSheet> TUnoDocument::Sheet(int32_t index) {
  return Guard([&]() -> std::shared_ptr<ICalcSheet> {
    Reference<css::container::XIndexAccess> sheets(Sheets(), UNO_QUERY_THROW);
    // Checked here so that the user sees the sheet's number in the message and not the office's
    // bare index error.
    if (index < 1 || index > sheets->getCount())
      throw std::runtime_error(QStringLiteral("В книге нет листа %1").arg(index).toStdString());
    Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(index - 1), UNO_QUERY_THROW);
    return std::make_shared<TUnoSheet>(shared_from_this(), sheet);
  });
}

std::shared_ptr<ICalcSheet> TUnoDocument::CopySheet(ICalcSheet& sheet, const QString& newName, int32_t index) {
  return Guard([&]() -> std::shared_ptr<ICalcSheet> {
    Reference<css::sheet::XSpreadsheets> sheets = Sheets();
    // The copy lands at position index, counted from 1. The office finds the source by name within
    // this document, so the sheet passed in has to belong to it. The new name must be free, and it
    // is also how the copy is fetched afterwards.
    sheets->copyByName(U(sheet.Name()), U(newName), static_cast<sal_Int16>(index - 1));
    Reference<css::sheet::XSpreadsheet> copy(sheets->getByName(U(newName)), UNO_QUERY_THROW);
    return std::make_shared<TUnoSheet>(shared_from_this(), copy);
  });
}

void TUnoDocument::Select(int32_t sheet, const TCellBlock& b) {
  Guard([&] {
    Reference<css::container::XIndexAccess> sheets(Sheets(), UNO_QUERY_THROW);
    if (sheet < 1 || sheet > sheets->getCount())
      throw std::runtime_error(QStringLiteral("В книге нет листа %1").arg(sheet).toStdString());
    // A sheet is itself a cell range, so the block is cut from it by position, and the result
    // carries its sheet with it.
    Reference<css::table::XCellRange> cells(sheets->getByIndex(sheet - 1), UNO_QUERY_THROW);
    const Any range(cells->getCellRangeByPosition(b.Col1 - 1, b.Row1 - 1, b.Col2 - 1, b.Row2 - 1));
    Reference<css::view::XSelectionSupplier> supplier(FModel->getCurrentController(), UNO_QUERY);
    if (!supplier.is()) throw std::runtime_error("У книги нет окна, в котором можно выбрать ячейки");
    supplier->select(range);
  });
}

void TUnoDocument::DeleteSheet(ICalcSheet& sheet) {
  // The sheet is removed by its current name. The object passed in then refers to a sheet that no
  // longer exists and must not be used again.
  Guard([&] { Sheets()->removeByName(U(sheet.Name())); });
}

// The bridges to offices, disposed at the process's exit: disposing joins
// the bridge's threads, which must not outlive the libraries they run in
// (an office that ends while the process exits would otherwise race it).
std::mutex gBridgesLock;
// Holds the bridges still in use, guarded by gBridgesLock. TavexCalcConnect adds to it, and a
// bridge leaves when its TUnoOffice is destroyed or when the exit handler takes the whole list.
std::vector<Reference<css::lang::XComponent>> gBridges;

void DisposeBridge(const Reference<css::lang::XComponent>& bridge) {
  // Used in a destructor and at exit, where nobody could receive an error, so UNO's exceptions end
  // here. An office already gone is one cause of them.
  try {
    if (bridge.is()) bridge->dispose();
  } catch (const css::uno::Exception&) {
  }
}

void DisposeBridgesAtExit() {
  std::vector<Reference<css::lang::XComponent>> bridges;
  {
    std::lock_guard guard(gBridgesLock);
    // The list is emptied under the lock and the disposal happens outside it, so the lock is not
    // held while threads are being joined.
    bridges.swap(gBridges);
  }
  for (const auto& b : bridges) DisposeBridge(b);
  if (bridges.empty()) return;
  // The bridges' threads end on their own after the disposal: let them go
  // before the process ends (at most a second), since a thread still ending
  // then can crash the leak checker's look at every thread.
  auto threads = [] {
    QDir tasks(QStringLiteral("/proc/self/task"));
    return int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
  };
  // The number of threads is read every 20 ms until it has stayed the same three times in a row.
  // Counts of 7, 6, 5, 5, 5, 5 end the wait at the last one. The quickest way out takes 60 ms, and
  // 50 rounds make the limit of one second.
  for (int i = 0, same = 0, last = threads(); i < 50 && same < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int now = threads();
    same = now == last ? same + 1 : 0;
    last = now;
  }
}

// A connection to one running office. It owns the bridge, and documents and sheets reach the
// office through it without keeping it open: once this object is destroyed, their calls fail as
// for a lost office. Destroying it cuts the connection and sends the office no request to quit.
class TUnoOffice : public ICalcOffice {
 public:
  TUnoOffice(const Reference<css::lang::XComponent>& bridge, const Reference<css::uno::XComponentContext>& remote)
      : FBridge(bridge), FContext(remote) {
    FDesktop = css::frame::Desktop::create(remote);
  }
  ~TUnoOffice() override {
    // The remote references go first, while the bridge can still carry their release. The bridge
    // then leaves the list, so the exit handler will not take it again, and is disposed after the
    // lock is given up.
    FDesktop.clear();
    FContext.clear();
    {
      std::lock_guard guard(gBridgesLock);
      std::erase(gBridges, FBridge);
    }
    DisposeBridge(FBridge);
  }

  std::shared_ptr<ICalcDocument> Open(const QString& fileName, bool asTemplate) override {
    return Load(FileUrl(fileName), asTemplate);
  }
  // This address is the office's own name for a new, empty Calc document.
  std::shared_ptr<ICalcDocument> Create() override { return Load(QStringLiteral("private:factory/scalc"), false); }

  std::vector<std::shared_ptr<ICalcDocument>> Documents() override {
    return Guard([&] {
      std::vector<std::shared_ptr<ICalcDocument>> found;
      Reference<css::container::XEnumeration> all = FDesktop->getComponents()->createEnumeration();
      while (all->hasMoreElements()) {
        Reference<css::lang::XComponent> component(all->nextElement(), UNO_QUERY);
        // The desktop also lists other components, such as text documents; those are passed over.
        // Spreadsheets opened by the user or by another program are included. Each call makes new
        // wrappers, so compare them with Same.
        if (Reference<css::sheet::XSpreadsheetDocument>(component, UNO_QUERY).is())
          found.push_back(std::make_shared<TUnoDocument>(component));
      }
      return found;
    });
  }

  bool Alive() override {
    try {
      // A small request whose answer is ignored: getting one at all shows that the office
      // responds. Guard is left out because a failure here is the result and not an error.
      FDesktop->getComponents();
      return true;
    } catch (const css::uno::Exception&) {
      return false;
    }
  }

 private:
  std::shared_ptr<ICalcDocument> Load(const QString& url, bool asTemplate) {
    return Guard([&]() -> std::shared_ptr<ICalcDocument> {
      // Hidden keeps the window from appearing before SetVisible asks for it. AsTemplate opens the
      // file as a new untitled document, so the file itself is not the one being edited.
      const Sequence<css::beans::PropertyValue> args = Props(Prop("Hidden", Any(true)), Prop("AsTemplate", Any(asTemplate)));
      Reference<css::lang::XComponent> component = FDesktop->loadComponentFromURL(U(url), OUString("_blank"), 0, args);
      if (!component.is())
        throw std::runtime_error(QStringLiteral("LibreOffice не открыл файл %1").arg(url).toStdString());
      Reference<css::sheet::XSpreadsheetDocument> document(component, UNO_QUERY);
      if (!document.is()) {
        // The office opens text documents and other kinds just as readily. Such a document is
        // closed before the error is thrown; otherwise it would stay loaded and invisible, with
        // nobody holding it.
        Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
        if (closeable.is()) closeable->close(true);
        throw std::runtime_error(QStringLiteral("Файл %1 не является электронной таблицей").arg(url).toStdString());
      }
      return std::make_shared<TUnoDocument>(component);
    });
  }

  Reference<css::lang::XComponent> FBridge;
  Reference<css::uno::XComponentContext> FContext;
  Reference<css::frame::XDesktop2> FDesktop;
};

}  // namespace
}  // namespace tavex::spreadsheet

// The module's entry point, with C linkage and default visibility so that it can be found by its
// plain name after loading. It returns null when no office listens on the pipe, throws on other
// failures, and otherwise hands over a new object that the caller must delete.
extern "C" __attribute__((visibility("default"))) tavex::spreadsheet::ICalcOffice* TavexCalcConnect(
    const QString& pipeName) {
  using namespace tavex::spreadsheet;
  return Guard([&]() -> ICalcOffice* {
    // The bridge writes to the office's pipe with plain write(): an office
    // that dies would end the whole program with SIGPIPE instead of failing
    // the call. Ignored unless the program chose its own handling.
    {
      struct sigaction current {};
      // The first sigaction call has no new action, so it just reads the present one. The setting
      // holds for the whole process, which is why a handler installed by the program is left in
      // place.
      if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    }
    const Reference<css::uno::XComponentContext> local = LocalContext();
    Reference<css::connection::XConnection> connection;
    try {
      connection = css::connection::Connector::create(local)->connect(U(QStringLiteral("pipe,name=%1").arg(pipeName)));
    } catch (const css::connection::NoConnectException&) {
      return nullptr;
    }
    // The protocol is urp, UNO's own for remote calls. No instance provider is given, so this
    // process offers the office no starting object of its own.
    Reference<css::bridge::XBridge> bridge =
        css::bridge::BridgeFactory::create(local)->createBridge(OUString(), OUString("urp"), connection,
                                                                Reference<css::bridge::XInstanceProvider>());
    Reference<css::lang::XComponent> component(bridge, UNO_QUERY_THROW);
    Reference<css::uno::XComponentContext> remote(bridge->getInstance(OUString("StarOffice.ComponentContext")),
                                                  UNO_QUERY);
    if (!remote.is()) {
      // The bridge is not in gBridges yet, so nothing else would dispose it.
      DisposeBridge(component);
      throw std::runtime_error("LibreOffice не отдал свой контекст по каналу " + pipeName.toStdString());
    }
    {
      static std::once_flag once;
      // The exit handler is registered once, however many connections are made. That happens after
      // gBridges was constructed, and exit steps run in reverse order, so the list still exists
      // when the handler reads it.
      std::call_once(once, [] { std::atexit(DisposeBridgesAtExit); });
      std::lock_guard guard(gBridgesLock);
      // Listed before the office object is made, so that the exit handler covers the bridge even
      // if the constructor throws.
      gBridges.push_back(component);
    }
    return new TUnoOffice(component, remote);
  });
}

// A function looked up by name is cast to TCalcConnect without any check by the compiler. This
// line stops the build when the two signatures drift apart.
static_assert(std::is_same_v<decltype(&TavexCalcConnect), tavex::spreadsheet::TCalcConnect>);
