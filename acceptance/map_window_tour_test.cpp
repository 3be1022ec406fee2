// The map window's own controls as a user meets them after the day's work:
// the legend's layer settings (a colour changed), a renderer's settings
// from its legend row, an area measured on the map, and the layer table
// sorted and filtered, and the map exported, once onto a full disk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QLabel>
#include <QMenuBar>
#include <QListWidget>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>

#include "acceptance/tour.h"
#include "controls/inspector/property_tree.h"
#include "controls/properties/actions.h"
#include "framework/compositions/folder_layers.h"
#include "framework/databrowser/dbx_grid.h"
#include "framework/vectors/layer_properties_form.h"
#include "framework/vectors/renderers.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_feature_layer.h"
#include "host/window/layer_list.h"
#include "host/window/layer_table.h"
#include "host/window/main_window.h"
#include "testing/full_disk.h"
#include "testing/peer_tools.h"

namespace tavex::tour {
namespace {

// Compared as it stands with the map layer's Name(), the legend row's Name() and the caption in
// the settings form, so the steps find the layer only while all three have this spelling.
const QString kLines = QStringLiteral("Линии");

// The cast gives null when the map view's widget is of another kind; LinesLayer and step 17 check
// for that before use.
host::TFrameworkMapView* View() { return dynamic_cast<host::TFrameworkMapView*>(Tour().Window->MapView()->Widget()); }

// Looks the layer up afresh on each call: the map's layer is found by name, then the view gives
// the layer it draws for it. Null when there is no active editor, no view or no layer of that
// name.
host::THostFeatureLayer* LinesLayer() {
  auto editor = Tour().App->HostActiveEditor();
  if (!editor || !View()) return nullptr;
  for (const auto& layer : editor->HostMap()->FigureLayers())
    if (layer->Name() == kLines) return View()->FeatureLayerOf(layer.get());
  return nullptr;
}

// The legend's row that answers Match, and where it is; the legend is
// painted first, so that its buttons know their places.
TProperty* LegendRow(const std::function<bool(TProperty*)>& Match, QRect& At) {
  // At is written only when a row is found, in the coordinates of the list's viewport, which is
  // what the mouse clicks need. It holds until the list is scrolled again, so click before asking
  // for another row.
  host::THostLayerList* list = Tour().Window->LayerList();
  if (!list) return nullptr;
  list->viewport()->repaint();
  for (QTreeWidgetItemIterator it(list); *it; ++it)
    if (auto* node = dynamic_cast<TPropertyNode*>(*it))
      if (node->Row() && Match(node->Row())) {
        // Scrolling moves the rows, so the repaint and the rectangle come after it; taken earlier,
        // they would give the place the row had before.
        list->scrollToItem(node);
        list->viewport()->repaint();
        At = list->visualItemRect(node);
        return node->Row();
      }
  return nullptr;
}

// The second spelling is in Cyrillic letters, which look the same but compare as different text. A
// false result lets the caller end the dialog in another way, so that its modal loop does not hold
// the test.
bool PressOk(QWidget& dialog) {
  return PressButtonText(dialog, {QStringLiteral("OK"), QStringLiteral("ОК"), QStringLiteral("Ok")});
}

// The answers nest as the windows do: the click opens the settings form, whose colour button opens
// the colour dialog. Each answer is set before the action that opens its window, because that
// action may not return until the window closes.
TEST(MapWindowTour, Step12TheLegendsLayerSettingsChangeTheLinesColour) {
  host::THostFeatureLayer* layer = LinesLayer();
  ASSERT_TRUE(layer) << "no layer " << kLines.toStdString();
  QRect at;
  // Both the id and the name are compared, since other kinds of legend rows may carry the same
  // name.
  TProperty* row = LegendRow(
      [&](TProperty* p) { return p->Id() == LayerLegendPropertyId() && p->Name() == kLines; }, at);
  ASSERT_TRUE(row) << "the legend has no row of the layer";
  TPropertyButton* button = nullptr;
  for (int32_t i = 0; i < row->ActionCount(); ++i)
    if (auto* b = dynamic_cast<TPropertyButton*>(row->GetAction(i)); b && b->Hint == QStringLiteral("Настройка слоя"))
      button = b;
  // A negative LastDrawLeft is taken as a button that has not been painted; the click below is
  // aimed by its drawn edges and would miss.
  ASSERT_TRUE(button && button->LastDrawLeft() >= 0) << "the layer's button is not shown";
  Screenshot(QStringLiteral("legend"));

  const QColor chosen(200, 0, 160);
  bool seen = false;
  WhenModal([&](QWidget& modal) {
    auto* form = dynamic_cast<TLayerPropertiesForm*>(&modal);
    // A window of another kind is closed at once, so that the wait below ends; seen then stays
    // false and the step fails with its own message.
    if (!form) {
      modal.close();
      return;
    }
    seen = form->CaptionEdit->text() == kLines;
    WhenModal([&](QWidget& colour) {
      if (auto* dialog = qobject_cast<QColorDialog*>(&colour)) dialog->setCurrentColor(chosen);
      Screenshot(QStringLiteral("layer-colour"), &colour);
      if (!PressOk(colour)) colour.close();
    });
    // The colour dialog's answer has to be in place before this press, and the form's own OK comes
    // after it, when the colour has been chosen.
    Press(*form, QStringLiteral("FigureColorButton"));
    Screenshot(QStringLiteral("layer-settings"), form);
    if (!PressOk(*form)) form->accept();
  });
  host::THostLayerList* list = Tour().Window->LayerList();
  // The button knows its left and right edges but not its row, so x is the middle between them and
  // y comes from the row: edges 180 and 200 in a row centred on 50 give the point (190, 50).
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint((button->LastDrawLeft() + button->LastDrawRight()) / 2, at.center().y()));
  ASSERT_TRUE(WaitFor([] { return ModalAnswersDone(); }, 10000)) << "the layer's settings did not open";
  EXPECT_TRUE(seen) << "not the settings of " << kLines.toStdString();
  // The layer is asked for again, so that the checks do not rest on a pointer taken before the
  // settings were accepted.
  layer = LinesLayer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->BaseColor(), chosen);
  EXPECT_TRUE(Tour().App->HostActiveEditor()->HostMap()->HasUnsavedEdits()) << "the map is not marked changed";
  Tour().Window->IdleTick();
  Screenshot(QStringLiteral("lines-recoloured"));
}

// The predicate also notes the row's kind and index as it matches, and the opened form must show
// the same two: the kind in the combo's data, the index as the current row of its list.
TEST(MapWindowTour, Step13ARendererRowOpensItsSettings) {
  QRect at;
  int32_t kind = -1, index = -1;
  TProperty* row = LegendRow(
      [&](TProperty* p) {
        // Rows that fail this test leave kind and index untouched, so they keep the values of the
        // row that LegendRow returns.
        if (p->Id() != RendererLegendPropertyId() || p->Id2() != 0) return false;
        kind = p->Id4();
        index = p->Id3();
        return true;
      },
      at);
  ASSERT_TRUE(row) << "the legend has no renderer row";
  bool shown = false;
  // The form is read while it is open and then left by Cancel, so this step accepts no settings.
  // Page 1, the second tab, must be in front already.
  WhenModal([&](QWidget& modal) {
    if (auto* form = dynamic_cast<TLayerPropertiesForm*>(&modal))
      shown = form->Pages->currentIndex() == 1 && form->KindCombo->currentData().toInt() == kind &&
              form->RendererList->currentRow() == index;
    Screenshot(QStringLiteral("renderer-settings"), &modal);
    if (!PressButtonText(modal, {QStringLiteral("Cancel"), QStringLiteral("Отмена")})) modal.close();
  });
  host::THostLayerList* list = Tour().Window->LayerList();
  // The point lies 60 pixels in from the row's left edge, at half its height, so that the double
  // click falls within the row and not on its border.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(at.left() + 60, at.center().y()));
  ASSERT_TRUE(WaitFor([] { return ModalAnswersDone(); }, 10000)) << "the renderer's settings did not open";
  EXPECT_TRUE(shown) << "the settings do not show the renderer of the row";
}

TEST(MapWindowTour, Step14AnAreaOfAKnownSquareIsMeasured) {
  ChooseTool(QStringLiteral("Измерение площадей"));
  QWidget* map = MapWidget();
  ASSERT_TRUE(map);
  // A square of 40 m side where the map is drawn.
  const QPoint a = MapPixel(QPointF(200, 0)), b = MapPixel(QPointF(240, 0)), c = MapPixel(QPointF(240, 40)),
               d = MapPixel(QPointF(200, 40));
  // Corners are whole pixels, so a small square is measured coarsely: 40 m over 8 pixels would be
  // 5 m to a pixel.
  ASSERT_GT(std::abs(b.x() - a.x()), 8) << "the square is too small on the screen";
  auto* view = Tour().Window->MapView();
  // The pixels are turned back into map coordinates, so the expected area has the same rounding as
  // the corners really clicked.
  QPolygonF corners({view->WidgetToModel(a), view->WidgetToModel(b), view->WidgetToModel(c), view->WidgetToModel(d)});
  // Twice the area is summed from the cross products of neighbouring corners, with % 4 joining the
  // last to the first. For the exact square the terms are 0, 9600, 1600 and -8000, in all 3200,
  // and half of that is 1600. The sign depends on the direction of travel, hence std::abs.
  double expected = 0;
  for (int i = 0; i < 4; ++i)
    expected += corners[i].x() * corners[(i + 1) % 4].y() - corners[(i + 1) % 4].x() * corners[i].y();
  expected = std::abs(expected) / 2;
  QString said;
  bool done = false;
  // The corners are clicked while the window tracks the polygon (a loop of
  // its own); the pointer then rests on the last one.
  QTimer::singleShot(0, map, [&] {
    auto moveTo = [&](QPoint at) {
      QMouseEvent move(QEvent::MouseMove, QPointF(at), map->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(map, &move);
    };
    // This ends the press made below at the first corner; the two clicks that follow add the
    // second and third.
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, a);
    moveTo(b);
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, b);
    moveTo(c);
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, c);
    // The pointer comes to the last corner in steps, as a hand moves it.
    for (const QPoint at : {(c + d) / 2, d, d}) {
      // No click is made at the fourth corner: the area is read while the polygon's last point
      // still follows the pointer.
      QMouseEvent move(QEvent::MouseMove, QPointF(at), map->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(map, &move);
    }
    // The message is taken before Escape ends the measuring, and with it the loop the press is
    // waiting in.
    said = Tour().Window->statusBar()->currentMessage();
    Screenshot(QStringLiteral("area-measured"));
    QTest::keyClick(map, Qt::Key_Escape);
    done = true;
  });
  QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, a);
  ASSERT_TRUE(WaitFor([&] { return done; }, 20000));
  // The number may have its digits in groups, so spaces and the no-break space are let in beside
  // the comma and the point.
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^Площадь: ([0-9\\s,.\u00a0]+) м²")).match(said);
  ASSERT_TRUE(match.hasMatch()) << said.toStdString();
  bool ok = false;
  // Ordinary spaces are taken out, "1 600" becoming "1600", and the rest is read by the default
  // locale, whose decimal mark it must use.
  const double metres =
      QLocale().toDouble(match.captured(1).remove(QRegularExpression(QStringLiteral("\\s"))), &ok);
  ASSERT_TRUE(ok) << said.toStdString();
  EXPECT_NEAR(metres, expected, 1) << said.toStdString();
  // The check above takes both areas through the same view, so a wrong scale could agree with
  // itself. This one holds the result to between 1200 and 2000 square metres, a side of about 35
  // to 45 m.
  EXPECT_NEAR(metres, 1600, 400) << "not the square of 40 m";
  ChooseTool(QStringLiteral("Без режима"));
}

// One column is read from the grid three times: after the header click, again to compare with its
// sorted copy, and after the filter is entered.
TEST(MapWindowTour, Step15TheLayerTableSortsAndFilters) {
  auto editor = Tour().App->HostActiveEditor();
  ASSERT_TRUE(editor);
  ComPtr<host::THostLayer> lines;
  for (const auto& layer : editor->HostMap()->FigureLayers())
    if (layer->Name() == kLines) lines = layer;
  ASSERT_TRUE(lines);
  host::TLayerTableForm* form = host::OpenLayerTable(Tour().App, View(), lines, Tour().Window);
  ASSERT_TRUE(form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  TDBXGrid* grid = form->Grid();
  // The column is found by its field name, so the step does not depend on the order of the
  // columns; -1 means it was not found.
  int text = -1;
  for (int c = 0; c < grid->ColumnCount(); ++c)
    if (grid->Columns(c).FieldName() == QStringLiteral("_Text")) text = c;
  ASSERT_GE(text, 0);
  // The grid's rows are counted from 1 here, so the last is rowCount itself: three rows are read
  // as 1, 2 and 3. Each call reads the grid anew.
  auto column = [&] {
    QStringList values;
    for (int row = 1; row <= grid->model()->rowCount(); ++row) values << grid->CellText(row, text);
    return values;
  };
  QHeaderView* header = grid->horizontalHeader();
  // The middle of the section is clicked, away from the edges where a header takes a press as
  // resizing.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionViewportPosition(text) + header->sectionSize(text) / 2, header->height() / 2));
  QStringList sorted = column();
  // QString's < compares character codes and not by the locale's rules, so this is the order,
  // ascending, that one click must give.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(column(), sorted);
  Screenshot(QStringLiteral("layer-table-sorted"), form);
  form->FilterEdit()->setFocus();
  Type(form->FilterEdit(), QStringLiteral("_Text LIKE 'ВЛ%'"));
  QTest::keyClick(form->FilterEdit(), Qt::Key_Return);
  const QStringList filtered = column();
  // An empty result has to fail here, as the loop below would pass without checking anything. The
  // later size check shows that the filter did drop rows.
  ASSERT_FALSE(filtered.isEmpty());
  for (const QString& value : filtered) EXPECT_TRUE(value.startsWith(QStringLiteral("ВЛ"))) << value.toStdString();
  EXPECT_LT(filtered.size(), sorted.size());
  Screenshot(QStringLiteral("layer-table-filtered"), form);
  form->close();
}

// "Экспорт карты" as PDF from the host's menu: a page pdfinfo reads; onto a
// full disk, a message naming the file and the old file as it was.
TEST(MapWindowTour, Step16TheMapExportedAndAFullDiskSaidSo) {
  QMenu* maps = nullptr;
  for (QAction* menu : Tour().Window->menuBar()->actions())
    if (menu->text() == QStringLiteral("Карты")) maps = menu->menu();
  ASSERT_TRUE(maps);
  // The answers are set in the order the windows come: the file dialog, then the message box if
  // one is expected. A null said means that no box is awaited.
  const auto exportTo = [&](const QString& file, QString* said) {
    WhenModal([&](QWidget& dialog) { ChooseFileToSave(dialog, file); });
    if (said)
      WhenModal([said](QWidget& box) {
        *said = Texts(box).join(u'\n');
        Screenshot(QStringLiteral("export-full-disk"), &box);
        if (!PressOk(box)) box.close();
      }, 60000);
    // popup() returns at once, unlike exec(), so the item can be chosen by the next line.
    maps->popup(Tour().Window->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(ChooseInMenu(maps, QStringLiteral("Документ PDF...")));
    // The answers hold references to the caller's file name and text, so the export is waited out
    // before this returns.
    EXPECT_TRUE(WaitFor([] { return ModalAnswersDone(); }, 20000)) << "the export's windows did not all show";
  };

  const QString pdf = QDir(Tour().Out).filePath(QStringLiteral("map.pdf"));
  exportTo(pdf, nullptr);
  ASSERT_TRUE(QFileInfo::exists(pdf));
  TAVEX_REQUIRE_PEER("pdfinfo", "poppler-utils");
  const auto info = testing::RunPeer(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info.Ok()) << info.Failure();
  // The word boundary keeps a count such as 12 from passing as 1.
  EXPECT_TRUE(QString::fromUtf8(info.Out).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))))
      << info.Out.toStdString();

  testing::TFullDisk disk;
  TAVEX_REQUIRE_FULL_DISK(disk);
  const QByteArray old("the map of last week\n");
  // The old file is written while there is still room; Fill comes after it.
  disk.Put(QStringLiteral("map.pdf"), old);
  disk.Fill();
  const QString full = disk.Path(QStringLiteral("map.pdf"));
  QString said;
  exportTo(full, &said);
  EXPECT_TRUE(said.contains(full)) << said.toStdString();
  EXPECT_EQ(disk.Read(QStringLiteral("map.pdf")), old) << "the old file was overwritten";
  // The whole listing is compared, so any extra file fails the step, whatever its name.
  EXPECT_EQ(disk.Files(), (QStringList{QStringLiteral("filler"), QStringLiteral("map.pdf")}))
      << "a temporary was left behind";
}

// The whole map in a window of the README's picture (1000x700): every
// label shown lies whole inside the map's window (the image behind it is
// larger), the network border's among them, and stands in the picture in
// black over the lines.
TEST(MapWindowTour, Step17LabelsStayWholeInsideTheWindowAndOverTheLines) {
  host::TFrameworkMapView* view = View();
  ASSERT_TRUE(view);
  QWidget* window = Tour().Window->window();
  // Kept so that the window gets its size back at the end, for the steps that follow.
  const QSize before = window->size();
  window->resize(1000, 700);
  ASSERT_TRUE(WaitFor([&] { return window->width() == 1000; })) << "the window was not resized";
  view->ZoomToAll(asNone);
  // The labels' places and the picture are both taken after the drawing is finished, so that they
  // belong to the same state of the map.
  ASSERT_TRUE(WaitFor([&] { return view->ContentUpdated(); }, 20000)) << "the map was not drawn";
  const QImage picture = Screenshot(QStringLiteral("labels-whole-map"));
  const QRectF shown(view->rect());
  int labels = 0, bordersLabel = 0;
  auto editor = Tour().App->HostActiveEditor();
  ASSERT_TRUE(editor);
  for (const auto& layer : editor->HostMap()->FigureLayers()) {
    host::THostFeatureLayer* figures = view->FeatureLayerOf(layer.get());
    if (!figures) continue;
    for (const auto& feature : layer->AllFeatures()) {
      const QRectF label = figures->LabelRectOf(figures->FigureOf(feature.get()));
      // An empty rectangle stands for a label that is not shown and is passed over; the count
      // after the loops makes sure that some were.
      if (label.isEmpty()) continue;
      ++labels;
      const QString text = feature->ValueOf(QStringLiteral("_Text")).ToString();
      bordersLabel += text.startsWith(QStringLiteral("Районные электрические с"));
      EXPECT_TRUE(shown.contains(label)) << text.toStdString() << " at " << label.x() << "," << label.y() << " "
                                         << label.width() << "x" << label.height() << " outside the window's "
                                         << shown.width() << "x" << shown.height();
      // The text is drawn last: pure black stands inside its place.
      const QRect inWindow = QRect(view->mapTo(Tour().Window, label.toAlignedRect().topLeft()), label.toAlignedRect().size())
                                 .intersected(picture.rect());
      // Only exact opaque black is counted, not the greys of smoothed edges. Where the label's
      // place misses the picture the rectangle is empty, the loops do not run, and the zero fails
      // the check.
      int black = 0;
      for (int y = inWindow.top(); y <= inWindow.bottom(); ++y)
        for (int x = inWindow.left(); x <= inWindow.right(); ++x) black += picture.pixel(x, y) == qRgb(0, 0, 0);
      EXPECT_GT(black, 0) << text.toStdString() << ": nothing of the label is drawn on top";
    }
  }
  EXPECT_GT(labels, 0) << "no label is shown";
  // The comparison above adds 1 for each label that begins with the network border's words, so a
  // second copy fails as well as a missing one.
  EXPECT_EQ(bordersLabel, 1) << "the network border's label is left out";
  window->resize(before);
  WaitFor([&] { return window->size() == before; });
}

// The database the tour works on stopped and started again by its own
// script, as its administrator would.
bool PgCluster(const QStringList& Args) {
  QProcess p;
  // Errors and ordinary output come in one stream, so the failure message below carries both.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("bash"), QStringList{QString::fromUtf8(TAVEX_PG_CLUSTER_SCRIPT)} + Args);
  // The wait has no time limit. A script that could not start, crashed or returned a nonzero code
  // all count as failure.
  const bool ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!ok) ADD_FAILURE() << "pg-cluster " << Args.join(u' ').toStdString() << ": " << p.readAll().toStdString();
  return ok;
}

// Reads the labels placed in the status bar, not its passing message, and joins them so that a
// caller can search them all at once.
QString StatusLine() {
  QStringList texts;
  for (QLabel* label : Tour().Window->statusBar()->findChildren<QLabel*>()) texts << label->text();
  return texts.join(u'|');
}

// With a line's card open from the map the database stops: the status line
// says so within seconds, a box tells of it once (promising nothing), and
// when the database is back the status line and a box say that too; the
// card stays open meanwhile.
TEST(MapWindowTour, Step18ALostLinkIsToldWhileACardIsOpen) {
  ChooseTool(QStringLiteral("Ввод данных"));
  QString lost, back, statusLost, statusBack;
  bool cardOpen = false;
  // The whole outage is played inside the card's answer, so the card is open throughout; the
  // checks on the collected texts come after it has closed.
  WhenModal([&](QWidget& card) {
    cardOpen = true;
    // The boxes come up over the card, each answered when it shows.
    WhenModal([&](QWidget& box) {
      lost = Texts(box).join(u' ');
      PressButtonText(box, {QStringLiteral("OK"), QStringLiteral("ОК")});
    }, 30000);
    if (!PgCluster({QStringLiteral("stop"), Tour().DatabaseDir})) return card.close();
    // The text is stored on each try, and the labels are read again until the words appear or the
    // time runs out.
    EXPECT_TRUE(WaitFor([&] { return (statusLost = StatusLine()).contains(QStringLiteral("нет связи")); }, 20000))
        << "the status line still says: " << StatusLine().toStdString();
    // The box about the loss must be answered before the next answer is set, or the two texts
    // could be mixed up.
    EXPECT_TRUE(WaitFor([] { return ModalAnswersDone(); }, 20000)) << "no box told of the loss";
    Screenshot(QStringLiteral("link-lost"), &card);
    WhenModal([&](QWidget& box) {
      back = Texts(box).join(u' ');
      PressButtonText(box, {QStringLiteral("OK"), QStringLiteral("ОК")});
    }, 30000);
    PgCluster({QStringLiteral("start"), Tour().DatabaseDir, QString::number(Tour().Port)});
    EXPECT_TRUE(WaitFor([&] { return (statusBack = StatusLine()).contains(QStringLiteral("подключена")); }, 30000))
        << "the status line still says: " << StatusLine().toStdString();
    EXPECT_TRUE(WaitFor([] { return ModalAnswersDone(); }, 20000)) << "no box told of the return";
    EXPECT_TRUE(card.isVisible()) << "the card did not stay open";
    // The card is left by its cancel button where it has one, so the step does not ask for
    // anything to be saved.
    if (QPushButton* cancel = card.findChild<QPushButton*>(QStringLiteral("CancelButton")))
      QTest::mouseClick(cancel, Qt::LeftButton);
    else
      card.close();
  }, 20000);
  ClickMap(QPointF(260, 55));
  EXPECT_TRUE(WaitFor([] { return ModalAnswersDone(); }, 60000));
  EXPECT_TRUE(cardOpen) << "no card opened from the map";
  EXPECT_TRUE(lost.contains(QStringLiteral("Нет связи с базой данных"))) << lost.toStdString();
  EXPECT_FALSE(lost.contains(QStringLiteral("будут записаны"))) << lost.toStdString();
  EXPECT_TRUE(back.contains(QStringLiteral("восстановлена"))) << back.toStdString();
  // The database answers again for what follows (the tour's own session
  // went with the server).
  QSqlDatabase db = Db();
  // QSqlDatabase is a handle to a shared connection, so closing and opening it here renews the
  // connection for its other holders too.
  db.close();
  db.open();
  EXPECT_EQ(Value(QStringLiteral("SELECT 1")).toInt(), 1);
}

}  // namespace
}  // namespace tavex::tour
