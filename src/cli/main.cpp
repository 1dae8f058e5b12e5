#include <QCoreApplication>
#include <QImageReader>
#include <QTextStream>

#include <cstdio>

#include "cli/cli_options.h"
#include "cli/cli_runner.h"

namespace {

// Qt's own warnings (a missing runtime folder, font notes) are not ours to print: standard error
// carries only the command's messages. GLYPH_QT_MESSAGES=1 lets them through for debugging.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg || qEnvironmentVariableIsSet("GLYPH_QT_MESSAGES")) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const CliParseResult parsed = ParseCommandLine(args);
  if (!parsed.options) {
    std::fprintf(stderr, "glyphsmithy-cli: %s\n%s", qPrintable(parsed.error), UsageText());
    return 1;
  }
  const CliOptions& options = *parsed.options;
  // Help and version answer without starting Qt, so scripts that probe the tool pay nothing.
  if (options.verb == CliOptions::Verb::Help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options.verb == CliOptions::Verb::Version) {
    std::puts("glyphsmithy-cli 7.0");
    return 0;
  }
  // No command draws text: images, paths and the codecs need no GUI application, so neither a
  // platform plugin nor the font database is loaded (they were most of the start-up time).
  qInstallMessageHandler(QuietQtMessages);
  // Without a screen Qt would stamp new images at 100 dpi; written files keep the 96 dpi they
  // have always carried (the resolution chunk of a PNG is part of the bytes).
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
  QCoreApplication app(argc, argv);
  QImageReader::setAllocationLimit(256);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunCli(options, out, err);
}
