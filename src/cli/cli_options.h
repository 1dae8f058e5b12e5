#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "cli/usage_text.h"

// The parsed command line of glyphsmithy-cli.
struct CliOptions {
  enum class Verb { Help, Version, New, Info, Export, Apply, ExportSet, Thumbnail };
  Verb verb = Verb::Help;
  QString file;  // FILE, or OUT for new
  QString out;
  int width = 0;
  int height = 0;
  int thumbnailSize = 0;
  std::optional<int> iconIndex;
  int gifThreshold = 130;
  bool json = false;
  QStringList ops;
  QString name;  // export-set: the base name of the files; FILE's base name when empty
  bool allSizes = false;                     // open an icon file with every size it holds
  std::optional<std::vector<int>> icoSizes;  // --sizes: the ICO export's sizes, largest first
};

struct CliParseResult {
  std::optional<CliOptions> options;
  QString error;  // set when options is empty
  int status = 1;  // the exit status of a refusal: 1 usage, 2 an input file refused
};

// The arguments as text. An argument that is not valid UTF-8 would reach the file system as a
// different name; it is kept in its shown form (\xNN for the bad bytes) and its index listed in
// `undecodable`, so the parse refuses it.
QStringList DecodeArguments(const QList<QByteArray>& raw, std::vector<bool>* undecodable);

// `undecodable` marks arguments that are no valid UTF-8: such a FILE or import=PATH is refused as
// an input (status 2), any other such argument as a usage error.
CliParseResult ParseCommandLine(const QStringList& args,
                                const std::vector<bool>& undecodable = {});
