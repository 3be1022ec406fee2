/*
 * Turns a help topic into a file: URL inside the help folder and hands it to the desktop launcher,
 * which also serves web links and mail. The help file name in gHelpFile is shared by the help
 * functions, so it must be set before a help command runs. Display commands pass through
 * HtmlHelpCommand, which checks the name and the launcher, and then through Open, which resolves
 * the topic with HelpTopicUrl. The folder is looked up on disk at each call; a missing one raises
 * an exception, while a missing launcher just gives 0.
 */
#include "core/help/html_help.h"

#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QToolTip>

#include "platform/ui/launcher.h"

namespace tavex {

namespace {

QString gHelpFile;

// The names are tried in this order, so index.htm wins when several exist.
QString StartPage(const QString& folder) {
  for (const char* name : {"index.htm", "index.html", "default.htm", "default.html"}) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (QFileInfo(path).isFile()) return path;
  }
  return QString();
}

QString FolderOrThrow() {
  InitHtmlHelp();
  return HelpFolderOf(gHelpFile);
}

int Open(const QString& topic) {
  const QUrl url = HelpTopicUrl(FolderOrThrow(), topic);
  return url.isValid() && ui::OpenLocalUrl(url) ? 1 : 0;
}

}  // namespace

void SetApplicationHelpFile(const QString& fileName) { gHelpFile = fileName; }
QString ApplicationHelpFile() { return gHelpFile; }

QString HelpFolderOf(const QString& helpFile) {
  if (helpFile.isEmpty()) return QString();
  const QFileInfo info(helpFile);
  // A folder wins even when its own name ends in ".chm". Otherwise the suffix is cut:
  // "/opt/manual.chm" gives "/opt/manual", which must exist as a folder.
  if (info.isDir()) return info.absoluteFilePath();
  if (helpFile.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)) {
    const QFileInfo folder(helpFile.left(helpFile.size() - 4));
    if (folder.isDir()) return folder.absoluteFilePath();
  }
  return QString();
}

QUrl HelpTopicUrl(const QString& helpFolder, const QString& topic) {
  if (helpFolder.isEmpty()) return QUrl();
  QString page = topic.trimmed();
  // "TavexPower.chm::/Chapter1.htm" names a page inside a help file.
  const int inside = page.indexOf(QLatin1String("::"));
  if (inside >= 0) page = page.mid(inside + 2);
  QString anchor;
  // The anchor is cut off before the page is tested, or the file check would look for a name with
  // "#" in it.
  const int hash = page.indexOf(QLatin1Char('#'));
  if (hash >= 0) {
    anchor = page.mid(hash + 1);
    page = page.left(hash);
  }
  while (page.startsWith(QLatin1Char('/')) || page.startsWith(QLatin1Char('\\'))) page.remove(0, 1);
  page.replace(QLatin1Char('\\'), QLatin1Char('/'));

  const QString root = QDir::cleanPath(helpFolder);
  QString path;
  if (!page.isEmpty() && !page.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)) {
    // Cleaning resolves ".." before the prefix test: with root "/h/man", "../x.htm" becomes
    // "/h/x.htm" and is rejected. The slash in the prefix also keeps out a sibling folder such as
    // "/h/man2".
    path = QDir::cleanPath(root + QLatin1Char('/') + page);
    // A topic never leads out of the help folder; a page that is not there
    // opens the start page.
    if (!path.startsWith(root + QLatin1Char('/')) || !QFileInfo(path).isFile()) {
      path.clear();
      anchor.clear();
    }
  } else {
    anchor.clear();
  }
  if (path.isEmpty()) path = StartPage(root);
  // A folder without a start page is opened itself, so a non-empty folder still yields a URL.
  if (path.isEmpty()) path = root;
  QUrl url = QUrl::fromLocalFile(path);
  // The fragment is set on the finished URL, because a "#" in the local path would be encoded as
  // part of the file name.
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}

void InitHtmlHelp() {
  if (gHelpFile.isEmpty()) throw Exception(QStringLiteral("Файл справки не задан. Вызов справки не возможен."));
  if (HelpFolderOf(gHelpFile).isEmpty())
    throw EHtmlHelpError(QStringLiteral("Переустановите систему, т.к. файл справки не доступен\n\n(") + gHelpFile +
                         QLatin1Char(')'));
}

bool IsHtmlHelpAvailable() {
  InitHtmlHelp();
  return ui::CanOpenUrls();
}

int HtmlHelpCommand(int command, const QVariant& data) {
  if (!IsHtmlHelpAvailable()) return 0;
  switch (command) {
    case HH_DISPLAY_TOPIC:
    case HH_DISPLAY_TOC:
      return Open(data.toString());
    case HH_DISPLAY_INDEX:
    case HH_TP_HELP_WM_HELP:
      // Static pages have no keyword index: the start page holds the contents.
      return Open(QString());
    case HH_DISPLAY_TEXT_POPUP:
      return HtmlHelpTextPopup(QPoint(), data.toString());
    // The context menu and close-all codes also end here, but after the availability check, so
    // they still raise when no help file is set.
    default:
      return 0;
  }
}

int HtmlHelpDisplayTopic(const QString& topic) { return HtmlHelpCommand(HH_DISPLAY_TOPIC, topic); }
int HtmlHelpShowTopic(const QString& topic) { return HtmlHelpCommand(HH_DISPLAY_TOPIC, topic); }
int HtmlHelpDisplayToc(const QString& topic) { return HtmlHelpCommand(HH_DISPLAY_TOC, topic); }
int HtmlHelpDisplayIndex(const QString& keyword) { return HtmlHelpCommand(HH_DISPLAY_INDEX, keyword); }

int HtmlHelpTextPopup(const QPoint& point, const QString& text) {
  // Availability is tested first, so an unset help file raises even for an empty text.
  if (!IsHtmlHelpAvailable() || text.isEmpty()) return 0;
  QToolTip::showText(point, text);
  return 1;
}

int HtmlHelpContextMenu() { return 0; }
int HtmlHelpWmHelp(const QVariant& data) { return HtmlHelpCommand(HH_TP_HELP_WM_HELP, data); }
void HtmlHelpCloseAll() {}

void THelpLink::GetHelpLink(QString& link, QString& chmFileName) {
  link = FLink;
  chmFileName = FChmFileName;
  // The callback edits the caller's two strings, so FLink and FChmFileName keep their values for
  // the next call.
  if (OnCall) OnCall(this, link, chmFileName);
}

bool TGotoWeb::IsAnyBrowser() const { return ui::CanOpenUrls(); }
QString TGotoWeb::BrowserPath() const { return ui::UrlOpenerPath(); }
bool TGotoWeb::OpenUrl() const { return LaunchBrowser(FUrl); }

bool LaunchBrowser(const QString& url) { return ui::OpenWebUrl(url); }

void OpenUrlInBrowser(const QString& url) {
  if (!ui::CanOpenUrls()) throw Exception(QStringLiteral("Не найден ни один установленный браузер Интернет"));
  if (!LaunchBrowser(url)) throw Exception(QStringLiteral("Ошибка запуска браузера Интернет"));
}

bool SendMailTo(const QString& recipientName, const QString& address, const QString& subject,
                const QStringList& attachments, const QString& body) {
  Q_UNUSED(recipientName);  // xdg-email takes plain addresses only
  ui::TMailMessage mail;
  mail.To = {address};
  mail.Subject = subject;
  mail.Body = body;
  mail.Attachments = attachments;
  if (ui::CanSendMail() && ui::SendMail(mail)) return true;
  // The fallback carries the address alone, without subject, body or attachments; false tells the
  // caller that the mail itself was not handed over.
  OpenUrlInBrowser(QStringLiteral("mailto:") + address);
  return false;
}

}  // namespace tavex
