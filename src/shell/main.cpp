#include <QApplication>
#include <QImageReader>

#include "imaging/font_fallback.h"
#include "shell/frm_welcome.h"
#include "shell/help_tips.h"
#include "shell/main_window.h"
#include "shell/settings_store.h"
#include "shell/single_instance.h"

namespace {

// The whole command line names one file.
QString CommandLine(const QStringList& args) { return args.mid(1).join(QLatin1Char(' ')); }

// How a start hands its file to a running copy: the path in one pair of quotes.
QString LinkText(const QString& commandLine) {
  return commandLine.isEmpty() ? QString() : QLatin1Char('"') + commandLine + QLatin1Char('"');
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glyphsmithy"));
  QApplication::setDesktopFileName(QStringLiteral("glyphsmithy"));
  const QString commandLine = CommandLine(QApplication::arguments());

  // A second start hands its file to the running editor and ends without showing anything.
  SingleInstance instance;
  if (instance.Claim(LinkText(commandLine)) == SingleInstance::Role::Secondary) return 0;

  QImageReader::setAllocationLimit(256);  // MiB; our own readers bound sizes as well
  InstallFontFallbacks();
  SettingsStore settings;
  MainWindow window(settings);
  window.setWindowIcon(QIcon(QStringLiteral(":/pictures/AppIcon256.png")));
  window.Tips().ArmWelcome(commandLine.isEmpty());
  instance.OnLinkExecute = [&window](const QString& text) { window.ReceiveHandOver(text); };

  FrmWelcome& splash = window.Welcome();
  splash.Finished = [&window, commandLine] {
    window.show();
    if (!commandLine.isEmpty()) window.ShellOpenFile(commandLine);
  };
  splash.Start();
  return app.exec();
}
