#include <QApplication>
#include <QDir>

#include "files/file_names.h"
#include "files/png_codec.h"
#include "imaging/font_fallback.h"
#include "shell/file_commands.h"
#include "shell/file_messages.h"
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

// The first argument that is not valid UTF-8, for a message; empty when there is none. Such a
// name would reach the file system as another name, so it is refused rather than opened.
QString UndecodableArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray raw(argv[i]);
    if (!IsExactFileName(raw)) {
      return ShownFileName(raw) + QStringLiteral(": ") + kUndecodableNameMessage;
    }
  }
  return QString();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glyphsmithy"));
  QApplication::setDesktopFileName(QStringLiteral("glyphsmithy"));
  const QString badName = UndecodableArgument(argc, argv);
  const QString commandLine =
      badName.isEmpty() ? CommandLine(QApplication::arguments()) : QString();

  // A second start hands its file to the running editor and ends without showing anything.
  SingleInstance instance;
  if (instance.Claim(LinkText(commandLine)) == SingleInstance::Role::Secondary) {
    if (badName.isEmpty()) return 0;
    ShowFileFailureText(nullptr, badName);
    return 1;
  }

  InstallDecoderAllocationLimit();
  InstallFontFallbacks();
  SettingsStore settings;
  MainWindow window(settings);
  window.setWindowIcon(QIcon(QStringLiteral(":/pictures/AppIcon256.png")));
  window.Tips().ArmWelcome(commandLine.isEmpty());
  instance.OnLinkExecute = [&window](const QString& text) { window.ReceiveHandOver(text); };

  FrmWelcome& splash = window.Welcome();
  splash.Finished = [&window, commandLine, badName] {
    window.show();
    if (!badName.isEmpty()) {
      ShowFileFailureText(&window, badName);
    } else if (!commandLine.isEmpty()) {
      window.Files().ShellOpenFile(commandLine);
    }
  };
  splash.Start();
  return app.exec();
}
