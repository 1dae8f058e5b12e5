// A running editor for the hand-over test: the real window and single-instance endpoint, with
// the file opening of the window's hand-over routed to the engine so a refused file is printed
// instead of shown in a message box. Prints "ready", then one line per hand-over.
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "core/icon_document.h"
#include "files/document_files.h"
#include "shell/main_window.h"
#include "shell/settings_store.h"
#include "shell/single_instance.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SingleInstance instance;
  if (instance.Claim(QString()) != SingleInstance::Role::Primary || !instance.Listening()) {
    std::puts("not primary");
    return 2;
  }
  QTemporaryDir dir;
  SettingsStore settings(dir.filePath("settings.ini"));
  MainWindow window(settings);
  window.LinkExecute = [&window](const QString& text) {
    const QString path = text.mid(1, text.size() - 2);
    const FileResult opened = OpenFile(window.Document(), path);
    std::printf("%s %s\n", opened ? "opened" : "refused",
                qPrintable(opened ? window.Document().FileName : opened.Message()));
    std::fflush(stdout);
    return opened.Ok();
  };
  instance.OnLinkExecute = [&window](const QString& text) { window.ReceiveHandOver(text); };
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
