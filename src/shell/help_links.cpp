#include "help_links.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "shell/frm_welcome.h"

namespace {

QString PageFile(HelpLinks::Page page) {
  switch (page) {
    case HelpLinks::Page::Website: return QStringLiteral("index.html");
    case HelpLinks::Page::DownloadSamples: return QStringLiteral("samples.html");
    case HelpLinks::Page::GetIcons: return QStringLiteral("samples.html");
  }
  return QStringLiteral("index.html");
}

QString PageFragment(HelpLinks::Page page) {
  return page == HelpLinks::Page::GetIcons ? QStringLiteral("more-icons") : QString();
}

}  // namespace

HelpLinks::HelpLinks() {
  const QString app = QCoreApplication::applicationDirPath();
  const QString share = QDir::cleanPath(app + QStringLiteral("/../share/glyphsmithy"));
  SampleFolders = {share + QStringLiteral("/samples"), app + QStringLiteral("/Samples")};
  GuideFolders = {share + QStringLiteral("/guide"), app + QStringLiteral("/guide")};
#ifdef GLYPH_SOURCE_DIR
  SampleFolders << QStringLiteral(GLYPH_SOURCE_DIR "/samples");
  GuideFolders << QStringLiteral(GLYPH_SOURCE_DIR "/docs/guide");
#endif
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ShowError = [](const QString& text) {
    QMessageBox::critical(nullptr, QStringLiteral("Glyphsmithy"), text, QMessageBox::Ok);
  };
}

QString HelpLinks::SamplesFolder() const {
  for (const QString& folder : SampleFolders) {
    if (QFileInfo(folder).isDir()) return QDir::cleanPath(folder);
  }
  return QString();
}

QUrl HelpLinks::GuidePage(Page page) const {
  for (const QString& folder : GuideFolders) {
    const QString file = QDir::cleanPath(folder + QLatin1Char('/') + PageFile(page));
    if (!QFileInfo(file).isFile()) continue;
    QUrl url = QUrl::fromLocalFile(file);
    const QString fragment = PageFragment(page);
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
  }
  return QUrl();
}

bool HelpLinks::Open(const QUrl& url) {
  if (OpenUrl && OpenUrl(url)) return true;
  if (ShowError) {
    ShowError(QStringLiteral("No program could open %1.")
                  .arg(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                         : url.toString()));
  }
  return false;
}

bool HelpLinks::OpenSamples() {
  const QString folder = SamplesFolder();
  if (folder.isEmpty()) {
    if (ShowError) ShowError(QStringLiteral("The folder of sample documents was not found."));
    return false;
  }
  return Open(QUrl::fromLocalFile(folder + QLatin1Char('/')));
}

bool HelpLinks::OpenGuidePage(Page page) {
  const QUrl url = GuidePage(page);
  if (url.isEmpty()) {
    if (ShowError) ShowError(QStringLiteral("The user guide was not found."));
    return false;
  }
  return Open(url);
}

void HelpLinks::ShowAbout(FrmWelcome& splash) { splash.ShowAgain(); }
