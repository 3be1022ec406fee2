/*
 * Checks URLs, paths and mail addresses, then starts xdg-open or xdg-email through UiService().
 * The opening and sending functions have the same shape: validate the input, look up the program,
 * start it with a list of separate arguments, and return false at the first step that fails,
 * before anything is started.
 */
#include "platform/ui/launcher.h"

#include <QFileInfo>
#include <QStringList>
#include <QRegularExpression>
#include <QUrl>

#include "platform/ui/ui_service.h"

namespace tavex::ui {

namespace {

const QString kOpener = QStringLiteral("xdg-open");
const QString kMailer = QStringLiteral("xdg-email");

bool HasControlOrBlank(const QString& text) {
  for (QChar c : text)
    if (c.isSpace() || c.category() == QChar::Other_Control) return true;
  return false;
}

}  // namespace

bool IsMailAddress(const QString& address) {
  // Deliberately narrow: one local part, one host with a dot, nothing that a
  // program could take for an option or a second argument.
  static const QRegularExpression re(QStringLiteral(
      "^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)+$"));
  // The pattern allows a dash inside the local part and so at its start as well, which is why the
  // first character is tested separately.
  return !address.startsWith(QLatin1Char('-')) && re.match(address).hasMatch();
}

bool IsWebUrl(const QString& url) {
  // The raw text is tested before QUrl parses it. HasControlOrBlank finds nothing in an empty
  // string, so that case needs its own check.
  if (url.isEmpty() || HasControlOrBlank(url)) return false;
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid()) return false;
  const QString scheme = u.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !u.host().isEmpty();
  if (scheme == QLatin1String("mailto")) {
    const QString to = u.path();
    if (to.isEmpty()) return false;
    // A mailto URL may list several addresses, and one bad address refuses them all. split() keeps
    // empty parts, so a trailing comma is refused too. Percent codes are decoded first, so an
    // encoded leading dash is caught.
    for (const QString& a : to.split(QLatin1Char(',')))
      if (!IsMailAddress(QUrl::fromPercentEncoding(a.toUtf8()))) return false;
    return true;
  }
  return false;
}

QString UrlOpenerPath() { return UiService().FindExecutable(kOpener); }

bool CanOpenUrls() { return !UrlOpenerPath().isEmpty(); }

bool OpenWebUrl(const QString& url) {
  if (!IsWebUrl(url)) return false;
  const QString opener = UrlOpenerPath();
  if (opener.isEmpty()) return false;
  // The opener gets the fully encoded form, with non-ASCII characters as percent codes.
  return UiService().StartDetached(opener, {QUrl(url, QUrl::StrictMode).toString(QUrl::FullyEncoded)});
}

bool OpenDocument(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.exists()) return false;
  const QString opener = UrlOpenerPath();
  if (opener.isEmpty()) return false;
  // An absolute path never starts with "-", so it cannot pass for an option.
  return UiService().StartDetached(opener, {info.absoluteFilePath()});
}

bool IsExecutableDocumentName(const QString& fileName) {
  static const QStringList kRunnable{
      QStringLiteral("desktop"), QStringLiteral("sh"),    QStringLiteral("bash"),  QStringLiteral("csh"),
      QStringLiteral("zsh"),     QStringLiteral("run"),   QStringLiteral("bin"),   QStringLiteral("appimage"),
      QStringLiteral("exe"),     QStringLiteral("com"),   QStringLiteral("bat"),   QStringLiteral("cmd"),
      QStringLiteral("msi"),     QStringLiteral("scr"),   QStringLiteral("pif"),   QStringLiteral("cpl"),
      QStringLiteral("lnk"),     QStringLiteral("hta"),   QStringLiteral("jar"),   QStringLiteral("py"),
      QStringLiteral("pl"),      QStringLiteral("rb"),    QStringLiteral("js"),    QStringLiteral("jse"),
      QStringLiteral("vbs"),     QStringLiteral("vbe"),   QStringLiteral("wsf"),   QStringLiteral("ps1"),
      QStringLiteral("command"), QStringLiteral("deb"),   QStringLiteral("rpm"),   QStringLiteral("apk")};
  // Only the part after the last dot counts: "report.pdf.exe" gives "exe" and is runnable,
  // "README" has no suffix and is not. The list is in lower case, so the suffix must be as well.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  return !suffix.isEmpty() && kRunnable.contains(suffix);
}

bool OpenLocalUrl(const QUrl& url) {
  if (!url.isValid() || !url.isLocalFile()) return false;
  // toLocalFile() leaves out the #anchor, which would otherwise be taken for part of the file
  // name. The URL passed on below still has it.
  if (!QFileInfo::exists(url.toLocalFile())) return false;
  const QString opener = UrlOpenerPath();
  if (opener.isEmpty()) return false;
  return UiService().StartDetached(opener, {url.toString(QUrl::FullyEncoded)});
}

bool CanSendMail() { return !UiService().FindExecutable(kMailer).isEmpty(); }

bool SendMail(const TMailMessage& mail) {
  const QString mailer = UiService().FindExecutable(kMailer);
  if (mailer.isEmpty() || mail.To.isEmpty()) return false;
  QStringList args{QStringLiteral("--utf8")};
  if (!mail.Subject.isEmpty()) args << QStringLiteral("--subject") << mail.Subject;
  if (!mail.Body.isEmpty()) args << QStringLiteral("--body") << mail.Body;
  for (const QString& file : mail.Attachments) {
    const QFileInfo info(file);
    // Unlike OpenDocument, this refuses a folder. One bad attachment refuses the whole mail.
    if (!info.isFile()) return false;
    args << QStringLiteral("--attach") << info.absoluteFilePath();
  }
  // The addresses go last with no option name before them, so one starting with a dash would be
  // read as an option.
  for (const QString& to : mail.To)
    if (!IsMailAddress(to)) return false;
  args << mail.To;
  return UiService().StartDetached(mailer, args);
}

}  // namespace tavex::ui
