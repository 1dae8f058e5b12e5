#include <QApplication>
#include <QDir>

#include "files/png_codec.h"
#include "imaging/font_fallback.h"
#include "shell/frm_welcome.h"
#include "shell/help_tips.h"
#include "shell/main_window.h"
#include "shell/settings_store.h"
#include "shell/single_instance.h"

namespace {

// The whole command line names one file.
QString CommandLine(const QStringList& args) { return args.mid(1).join(QLatin1Char(' ')); }

// How a start hands its file to a running copy: the path in one pair of quotes. The running copy
// has a working folder of its own, so a relative name is made absolute here, in ours.
QString LinkText(const QString& commandLine) {
  if (commandLine.isEmpty()) return QString();
  const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(commandLine));
  return QLatin1Char('"') + path + QLatin1Char('"');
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

  InstallDecoderAllocationLimit();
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
