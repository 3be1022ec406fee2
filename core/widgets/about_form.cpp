#include "core/widgets/about_form.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include "core/colours/colours.h"
#include "core/product/product.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

const QString kTavexSoft = QStringLiteral("Splash_TavexSoft");
QPointer<TTavexSoftAboutForm> gAboutForm;

// A glyph: the text centred on a transparent picture with 7 pixels of room
// on each side, since glyphs are drawn overlapping by 7 pixels.
QImage Glyph(const QString& text, int width) {
  QImage image(width, 26, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(15);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(40, 70, 120));
  p.drawText(QRect(0, 0, width, 26), Qt::AlignCenter, text);
  return image;
}

QImage Banner(int width, int height, const QColor& top, const QColor& bottom, const QString& text, int pixels) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient gradient(0, 0, 0, height);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  p.fillRect(image.rect(), gradient);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixels);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(image.rect().adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  return image;
}

}  // namespace

QImage AboutResourceImage(const QString& Name) {
  if (Name.startsWith(QLatin1String("Caption_")))
    return Banner(614, 48, QColor(30, 60, 110), QColor(60, 100, 160), Name.mid(8 + 7), 20);
  if (Name.startsWith(QLatin1String("Picture_"))) {
    QImage image = Banner(600, 200, QColor(235, 242, 250), QColor(180, 205, 235), QString(), 12);
    QPainter p(&image);
    // Lines of a network over the sky: poles and wires.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 80, 110), 3));
    for (int x = 60; x < 600; x += 150) p.drawLine(x, 190, x, 70);
    p.setPen(QPen(QColor(60, 80, 110), 1.5));
    for (int x = 60; x + 150 < 600; x += 150)
      for (int k = 0; k < 3; ++k) p.drawLine(x, 75 + 8 * k, x + 150, 75 + 8 * k);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 60, 110));
    p.drawText(QRect(0, 110, 600, 60), Qt::AlignCenter, Name.mid(8 + 7));
    return image;
  }
  if (Name.startsWith(QLatin1String("Icon_"))) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 60, 110));
    QPainter p(&image);
    p.setPen(QPen(Qt::yellow, 3));
    p.drawPolyline(QPolygon({QPoint(18, 3), QPoint(10, 17), QPoint(20, 15), QPoint(12, 29)}));
    return image;
  }
  if (!Name.startsWith(kTavexSoft)) return QImage();
  const QString rest = Name.mid(kTavexSoft.size());
  if (rest == QLatin1String("Logo")) {
    QImage image(130, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 60, 110));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("TavexSoft"));
    return image;
  }
  if (rest == QLatin1String("Version")) return Glyph(QStringLiteral("Версия"), 76);
  if (rest == QLatin1String("From")) return Glyph(QStringLiteral("от"), 36);
  if (rest == QLatin1String("Dot")) return Glyph(QStringLiteral("."), 19);
  if (rest.size() == 1 && rest[0].isDigit()) return Glyph(rest, 24);
  return QImage();
}

TTavexSoftAboutForm::TTavexSoftAboutForm(const QString& SplashResourceName, const QString& IconResourceName,
                                         const QString& ModuleFileName, QWidget* Parent)
    : QDialog(Parent) {
  setObjectName(QStringLiteral("TavexSoftAboutForm"));
  setWindowTitle(QStringLiteral("О программе..."));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  ui::SetFormPosition(this, ui::poMainFormCenter);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  // 1. Pictures and icon (a missing icon is ignored).
  FImageCaption = AboutResourceImage(QStringLiteral("Caption_") + SplashResourceName);
  FImagePicture = AboutResourceImage(QStringLiteral("Picture_") + SplashResourceName);
  FImageLogo = AboutResourceImage(kTavexSoft + QStringLiteral("Logo"));
  FImageVersion = AboutResourceImage(kTavexSoft + QStringLiteral("Version"));
  FImageFrom = AboutResourceImage(kTavexSoft + QStringLiteral("From"));
  for (int d = 0; d < 10; ++d) FImageDigits.push_back(AboutResourceImage(kTavexSoft + QString::number(d)));
  FImageDot = AboutResourceImage(kTavexSoft + QStringLiteral("Dot"));
  const QString iconName =
      IconResourceName.isEmpty() ? QStringLiteral("Icon_") + SplashResourceName.mid(7) : IconResourceName;
  const QImage icon = AboutResourceImage(iconName);
  if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon)));

  // Controls.
  Notebook = new QStackedWidget(this);
  Notebook->setObjectName(QStringLiteral("Notebook"));
  auto* page = new QWidget(Notebook);
  page->setObjectName(QStringLiteral("About"));
  Notebook->addWidget(page);
  ButtonOK = new QPushButton(QStringLiteral("Закрыть"), page);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

  NotebookBuildType = new QStackedWidget(this);
  NotebookBuildType->setObjectName(QStringLiteral("NotebookBuildType"));
  NotebookBuildType->setGeometry(8, 57, 261, 73);
  auto addPage = [this](const char* name, const QString& text, bool silver) -> QLabel* {
    auto* buildPage = new QWidget(NotebookBuildType);
    buildPage->setObjectName(QLatin1String(name));
    NotebookBuildType->addWidget(buildPage);
    if (text.isEmpty()) return nullptr;
    auto* label = new QLabel(text, buildPage);
    label->setGeometry(0, 0, 261, 73);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    if (silver) {
      label->setAutoFillBackground(true);
      QPalette lp = label->palette();
      lp.setColor(QPalette::Window, ToQColor(clSilver));
      label->setPalette(lp);
    }
    return label;
  };
  addPage("Release", QString(), false);
  LabelPreRelease = addPage("PreRelease", QStringLiteral("Релиз-кандидат. Версия для финального тестирования"), true);
  LabelSpecial = addPage("Special", QStringLiteral("Специальная версия.   Не для широкого применения!"), false);
  LabelPrivate = addPage("Private", QStringLiteral("Специальная версия для внутреннего   использования!"), false);
  LabelDebug = addPage("Debug", QStringLiteral("Отладочная версия    для внутреннего тестирования!"), false);
  LabelPreRelease->setObjectName(QStringLiteral("LabelPreRelease"));
  LabelSpecial->setObjectName(QStringLiteral("LabelSpecial"));
  LabelPrivate->setObjectName(QStringLiteral("LabelPrivate"));
  LabelDebug->setObjectName(QStringLiteral("LabelDebug"));

  // 2. Size from the main picture.
  const int width = FImagePicture.isNull() ? 600 : FImagePicture.width();
  const int height = (FImagePicture.isNull() ? 200 : FImagePicture.height()) + 111 + 81;
  setFixedSize(width, height);
  Notebook->setGeometry(0, height - 111, width, 111);
  ButtonOK->setGeometry(width - 75 - 12, 111 - 25 - 40, 75, 25);

  // 3-4. Version and build type.
  ReadVersion(ModuleFileName);
  NotebookBuildType->setCurrentIndex(int(FProductBuild));
  NotebookBuildType->setVisible(FProductBuild != pbRelease);
}

TTavexSoftAboutForm::~TTavexSoftAboutForm() = default;

void TTavexSoftAboutForm::ReadVersion(const QString& ModuleFileName) {
  int32_t major = 0, minor = 0, release = 0, build = 0;
  TDateTime date = 0;
  TProductBuild type = pbRelease;
  const QString product = CurrentProduct::ProductFileName();
  QString file = ModuleFileName.isEmpty() ? CurrentProduct::ApplicationFileName() : ModuleFileName;
  const bool isProduct = QFileInfo(file).fileName() == QFileInfo(product).fileName() &&
                         (!file.contains(QLatin1Char('/')) ||
                          QFileInfo(file).canonicalFilePath() == QFileInfo(product).canonicalFilePath());
  if (isProduct) {
    // The running module: its product information.
    major = CurrentProduct::VersionHigh();
    minor = CurrentProduct::VersionMiddle();
    release = CurrentProduct::VersionLow();
    build = CurrentProduct::VersionBuild();
    date = CurrentProduct::VersionDate();
    type = CurrentProduct::Build();
  } else {
    // A bare module name is looked for beside the module, then the host.
    if (!file.contains(QLatin1Char('/')) && !QFileInfo::exists(file)) {
      const QString besideModule = QFileInfo(product).absolutePath() + QLatin1Char('/') + file;
      file = QFileInfo::exists(besideModule) ? besideModule : CurrentProduct::ApplicationFolderPath(true) + file;
    }
    ReadFileVersion(file, major, minor, release, build, date, type);
  }
  FProductBuild = type;
  if (major > 0) {
    FProductVersion = QStringLiteral("%1.%2.%3%4").arg(major).arg(minor).arg(release).arg(
        build >= 1 ? QStringLiteral(".") + QString::number(build) : QString());
    if (date > 0) FProductDate = DateTimeToQDate(date).toString(QStringLiteral("dd.MM.yyyy"));
  }
}

int TTavexSoftAboutForm::DrawGlyphText(QPainter* p, int x, int y, const QString& text, QStringList* names) const {
  for (QChar c : text) {
    const QImage* glyph = nullptr;
    QString name;
    if (c == QLatin1Char('.')) {
      glyph = &FImageDot;
      name = QStringLiteral("Dot");
    } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      glyph = &FImageDigits[size_t(c.unicode() - '0')];
      name = QString(c);
    } else {
      continue;  // no glyph for it
    }
    if (p) p->drawImage(x, y, *glyph);
    if (names) names->append(name);
    x += glyph->width() - 7;
  }
  return x;
}

int TTavexSoftAboutForm::DrawVersionLine(QPainter* p, int x, int y, QStringList* names) const {
  if (FProductVersion.isEmpty()) return x;
  if (p) p->drawImage(x, y, FImageVersion);
  if (names) names->append(QStringLiteral("Version"));
  x += FImageVersion.width() - 3;
  x = DrawGlyphText(p, x, y, FProductVersion, names);
  if (!FProductDate.isEmpty()) {
    x += 5;
    if (p) p->drawImage(x, y, FImageFrom);
    if (names) names->append(QStringLiteral("From"));
    x += FImageFrom.width() - 3;
    x = DrawGlyphText(p, x, y, FProductDate, names);
  }
  return x;
}

QStringList TTavexSoftAboutForm::VersionGlyphs() const {
  QStringList names;
  DrawVersionLine(nullptr, 0, 0, &names);
  return names;
}

void TTavexSoftAboutForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(-1, 0, FImageCaption);
  p.drawImage(0, 48, FImagePicture);
  const int w = width(), h = height();
  // The bottom band follows the window's activation.
  p.fillRect(QRect(0, h - 24, w, 24), ToQColor(isActiveWindow() ? clActiveBorder : clInactiveBorder));
  const int margin = 5;
  const int y = h - FImageLogo.height() - 1;
  p.drawImage(w - FImageLogo.width() - margin, y, FImageLogo);
  DrawVersionLine(&p, margin, y + 3, nullptr);
}

void TTavexSoftAboutForm::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::ActivationChange) update();
}

void ShowAboutWindow(const QString& SplashResourceName, const QString& ModuleFileName,
                     const QString& IconResourceName) {
  delete gAboutForm.data();
  auto* form = new TTavexSoftAboutForm(SplashResourceName, IconResourceName, ModuleFileName, ui::MainForm());
  gAboutForm = form;
  form->Notebook->setCurrentIndex(0);
  ui::ShowModal(*form);
  delete form;
}

TTavexSoftAboutForm* CurrentAboutForm() { return gAboutForm.data(); }

}  // namespace tavex
