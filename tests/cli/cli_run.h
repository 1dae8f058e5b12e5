#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the built glyphsmithy-cli in a working folder: exit status (-1 when it crashed or
// hung), standard output and standard error.
struct CliRun {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

inline CliRun Cli(const QStringList& args, const QString& cwd) {
  QProcess p;
  p.setWorkingDirectory(cwd);
  p.start(QStringLiteral(GLYPH_CLI_PATH), args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}
