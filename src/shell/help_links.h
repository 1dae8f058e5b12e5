#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class FrmWelcome;

// The Help menu's targets. The program has no web site: the three web items open pages of the
// user guide installed with it, and "Samples" opens the folder of sample documents. Opening goes
// through a seam so tests check the targets without starting a browser.
class HelpLinks {
 public:
  enum class Page { Website, DownloadSamples, GetIcons };

  HelpLinks();

  // Folders tried in order for the samples and the guide (installed, beside the program, then
  // the source tree for a build that was never installed).
  QStringList SampleFolders;
  QStringList GuideFolders;
  std::function<bool(const QUrl&)> OpenUrl;
  std::function<void(const QString&)> ShowError;

  QString SamplesFolder() const;  // the first that exists, else empty
  QUrl GuidePage(Page page) const;  // empty when no guide is found

  bool OpenSamples();
  bool OpenGuidePage(Page page);
  // Help > About: the splash again; a click hides it.
  static void ShowAbout(FrmWelcome& splash);

 private:
  bool Open(const QUrl& url);
};
