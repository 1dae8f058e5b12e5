/*
 * Finds the sample folder and the user guide pages among lists of candidate folders and hands them
 * to the desktop. OpenSamples and OpenGuidePage report a missing target at once through ShowError
 * and return false. Otherwise Open passes the URL to OpenUrl, or to OpenWithDesktop when none is
 * set, with a callback that reports a failure later. That callback holds a weak reference to
 * alive_, so a report that arrives after this object is destroyed is dropped.
 */
#include "help_links.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include "shell/frm_welcome.h"

namespace {

QString PageFile(HelpLinks::Page page) {
  switch (page) {
    case HelpLinks::Page::Website: return QStringLiteral("index.html");
    case HelpLinks::Page::DownloadSamples: return QStringLiteral("samples.html");
    // Both sample items share one page; GetIcons differs only by the fragment from PageFragment.
    case HelpLinks::Page::GetIcons: return QStringLiteral("samples.html");
  }
  // Reached only for a value outside the enumeration.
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
  ShowError = [this](const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Glyphsmithy"), text, QMessageBox::Ok,
                    Owner);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);  // the path can be copied
    box.exec();
  };
}

void OpenWithDesktop(const QUrl& url, const QString& opener, std::function<void()> failed) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
  // Not detached: its exit status is the only news of a missing program. It may run as long as
  // the program it starts, so it is left to finish on its own, even after the window has gone.
  auto* process = new QProcess;
  process->setProgram(opener);
  // A local path without a fragment is passed as a plain path; with a fragment the full URL is
  // passed, since a plain path would drop it.
  process->setArguments({url.isLocalFile() && !url.hasFragment() ? url.toLocalFile()
                                                                 : url.toString()});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, failed](QProcess::ProcessError error) {
                     // Errors other than a failed start are followed by finished, which reports
                     // and deletes, so handling them here as well would report twice.
                     if (error != QProcess::FailedToStart) return;  // finished() follows
                     failed();
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int code, QProcess::ExitStatus status) {
                     // A crash and a nonzero exit both count as nothing having opened the target.
                     if (status != QProcess::NormalExit || code != 0) failed();
                     process->deleteLater();
                   });
  process->start();
#else
  Q_UNUSED(opener);
  if (!QDesktopServices::openUrl(url)) failed();
#endif
}

QString HelpLinks::SamplesFolder() const {
  for (const QString& folder : SampleFolders) {
    // Only a directory counts; a file of the same name is passed over.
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

QString HelpLinks::NoProgramMessage(const QUrl& url) {
  return QStringLiteral("No program could open %1. You can open it from your file manager.")
      .arg(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString());
}

bool HelpLinks::Open(const QUrl& url) {
  // A weak copy is captured, not the shared pointer, so the callback never keeps alive_ alive;
  // once this object is destroyed the copy expires.
  const std::weak_ptr<int> alive = alive_;
  auto failed = [this, alive, url] {
    if (!alive.expired() && ShowError) ShowError(NoProgramMessage(url));
  };
  if (OpenUrl) {
    OpenUrl(url, failed);
  } else {
    OpenWithDesktop(url, Opener, failed);
  }
  // True even when no program can open the target, since that is only known when the callback
  // runs.
  return true;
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
