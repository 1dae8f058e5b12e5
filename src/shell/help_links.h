#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class FrmWelcome;
class QWidget;

// Hands a local file or folder to the desktop's default program. `failed` runs, perhaps a moment
// later, when nothing took it. On Linux `opener` (the desktop's opener, normally "xdg-open") is
// run and watched: it reports a missing program only through its exit status, which the
// platform's own call never looks at. Elsewhere the platform's call decides.
void OpenWithDesktop(const QUrl& url, const QString& opener, std::function<void()> failed);

// The Help menu's targets. The program has no web site: the three web items open pages of the
// user guide installed with it, and "Samples" opens the folder of sample documents. Whatever
// cannot be opened is reported with its path, so the user can open it by hand.
class HelpLinks {
 public:
  enum class Page { Website, DownloadSamples, GetIcons };

  HelpLinks();
  HelpLinks(const HelpLinks&) = delete;
  HelpLinks& operator=(const HelpLinks&) = delete;

  // Folders tried in order for the samples and the guide (installed, beside the program, then
  // the source tree for a build that was never installed).
  QStringList SampleFolders;
  QStringList GuideFolders;
  QString Opener = QStringLiteral("xdg-open");
  // Replaces OpenWithDesktop, so tests check the targets without starting a browser.
  std::function<void(const QUrl&, std::function<void()> failed)> OpenUrl;
  std::function<void(const QString&)> ShowError;
  QWidget* Owner = nullptr;  // the window the default message box belongs to

  QString SamplesFolder() const;  // the first that exists, else empty
  QUrl GuidePage(Page page) const;  // empty when no guide is found

  // False when there was nothing to open; a program that cannot be found is reported later.
  bool OpenSamples();
  bool OpenGuidePage(Page page);
  // Help > About: the splash again; a click hides it.
  static void ShowAbout(FrmWelcome& splash);
  // The message for a target no program opened.
  static QString NoProgramMessage(const QUrl& url);

 private:
  bool Open(const QUrl& url);

  // Reports that come after this object has gone are dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
