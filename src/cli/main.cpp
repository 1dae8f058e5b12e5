#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "cli/cli_options.h"
#include "cli/cli_runner.h"
#include "files/png_codec.h"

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
  QList<QByteArray> raw;
  for (int i = 1; i < argc; ++i) raw << QByteArray(argv[i]);
  std::vector<bool> undecodable;
  const QStringList args = DecodeArguments(raw, &undecodable);
  const CliParseResult parsed = ParseCommandLine(args, undecodable);
  if (!parsed.options) {
    // A refused input file gets its message alone; a usage error the usage as well.
    std::fprintf(stderr, "glyphsmithy-cli: %s\n%s", parsed.error.toUtf8().constData(),
                 parsed.status == 1 ? UsageText() : "");
    return parsed.status;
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
  InstallDecoderAllocationLimit();
  QTextStream out(stdout);
  QTextStream err(stderr);
  return RunCli(options, out, err);
}
