/*
 * Turns the process arguments into CliOptions or a refusal message. DecodeArguments first decodes
 * the raw bytes and flags each argument that is not an exact file name. ParseCommandLine then
 * parses the decoded text and, when any argument is flagged, replaces the result with a refusal
 * that names it. Parsing reads the verb, collects options and positional arguments in one pass,
 * assigns the positionals by verb, and finally checks which options belong to which verbs.
 */
#include "cli_options.h"

#include "cli/thumbnail.h"
#include "core/icon_document.h"
#include "core/icon_sizes.h"
#include "files/file_names.h"

namespace {

// The whole text must form an int, so "12a" or "" give nothing. A leading sign is accepted, so
// "-3" gives -3 and callers must check the range.
std::optional<int> ParseInt(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// A refusal: no options, only the message.
CliParseResult Fail(const QString& message) { return {std::nullopt, message}; }

}  // namespace

QStringList DecodeArguments(const QList<QByteArray>& raw, std::vector<bool>* undecodable) {
  QStringList args;
  // One flag per raw argument, all cleared first, so the indices match those of args.
  undecodable->assign(raw.size(), false);
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const bool exact = IsExactFileName(raw[i]);
    (*undecodable)[i] = !exact;
    // Exact names are decoded as UTF-8. Others get ShownFileName's displayable form and are
    // flagged.
    args << (exact ? QString::fromUtf8(raw[i]) : ShownFileName(raw[i]));
  }
  return args;
}

namespace {

// Declared ahead so that ParseCommandLine can use it before its definition.
CliParseResult Parse(const QStringList& args, QList<int>* positionalAt);

}  // namespace

CliParseResult ParseCommandLine(const QStringList& args, const std::vector<bool>& undecodable) {
  QList<int> positionalAt;
  // Parsing runs first so that a flagged argument can be recognised as the verb's file.
  CliParseResult result = Parse(args, &positionalAt);
  // Only the first flagged argument is reported, and it overrides both a successful parse and any
  // parse refusal.
  for (qsizetype i = 0; i < args.size() && i < qsizetype(undecodable.size()); ++i) {
    if (!undecodable[i]) continue;
    // An argument counts as the file when it is the first positional of any verb but new. After
    // help or version positionalAt stays empty, so no argument counts as the file there.
    const bool isFile = result.options && result.options->verb != CliOptions::Verb::New &&
                        !positionalAt.isEmpty() && positionalAt.first() == i;
    const bool isImport = args[i].startsWith(QStringLiteral("import="));
    // For import=PATH only the path, after the seven characters of import=, is shown.
    const QString shown = isImport ? args[i].mid(7) : args[i];
    CliParseResult refusal{std::nullopt, shown + QStringLiteral(": ") + kUndecodableNameMessage,
                           isFile || isImport ? 2 : 1};
    return refusal;
  }
  return result;
}

namespace {

// The options after the verb into `o`; the other arguments, in order, into `positional` with
// their indices. The refusal's message, if any.
std::optional<QString> ParseOptions(const QStringList& args, CliOptions& o, QStringList& positional,
                                    QList<int>* positionalAt) {
  // Index 0 is the verb, so options may come anywhere after it, mixed with the positionals.
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--icon-index" || a == "--gif-threshold") {
      // The value is the next argument, whatever it looks like; with no argument left, the option
      // is refused.
      if (i + 1 >= args.size()) return a + " needs a number";
      const std::optional<int> n = ParseInt(args[++i]);
      // A failed conversion and a negative number share this refusal, and --gif-threshold is
      // further capped at 255.
      if (!n || *n < 0) return a + " needs a number of 0 or more";
      if (a == "--icon-index") o.iconIndex = n;
      else if (*n > 255) return QStringLiteral("--gif-threshold must lie between 0 and 255");
      else o.gifThreshold = *n;
    } else if (a == "--name") {
      if (i + 1 >= args.size()) return QStringLiteral("--name needs a name");
      o.name = args[++i];
      // Rejects an empty name, either slash and the two dot names, so the name is a single path
      // component.
      if (o.name.isEmpty() || o.name.contains('/') || o.name.contains('\\') || o.name == "." ||
          o.name == "..") {
        return QStringLiteral("--name must be a plain file name");
      }
    } else if (a == "--all-sizes") {
      o.allSizes = true;
    } else if (a == "--sizes") {
      if (i + 1 >= args.size()) return QStringLiteral("--sizes needs a list");
      const QString list = args[++i];
      QString why;
      // Two keywords choose preset lists. Anything else must parse as an explicit list, and a
      // failure shows the reason from ParseIcoSizeList, or a generic one when it gives none.
      if (list == QLatin1String("default")) {
        o.icoSizes = icon_sizes::IcoSizes(icon_sizes::IcoSizeChoice::Default, {});
      } else if (list == QLatin1String("windows-all")) {
        o.icoSizes = icon_sizes::IcoSizes(icon_sizes::IcoSizeChoice::WindowsAll, {});
      } else if (!(o.icoSizes = icon_sizes::ParseIcoSizeList(list, &why))) {
        return QStringLiteral("--sizes: ") +
               (why.isEmpty() ? QStringLiteral("not a list of sizes") : why);
      }
    } else if (a == "--json") {
      o.json = true;
    } else if (a.startsWith("--")) {
      return QStringLiteral("unknown option ") + a;
    } else {
      positional << a;
      *positionalAt << i;
    }
  }
  return std::nullopt;
}

// The verb and what its positional arguments give; the refusal's message, if any.
std::optional<QString> TakePositional(const QString& verb, const QStringList& positional,
                                      CliOptions& o) {
  // Every verb but apply needs an exact count. apply needs at least FILE and OUT and takes the
  // rest as OPs, in order.
  auto need = [&](qsizetype count) { return positional.size() == count; };
  if (verb == "new") {
    o.verb = CliOptions::Verb::New;
    if (!need(3)) return QStringLiteral("new takes WIDTH HEIGHT OUT");
    const std::optional<int> w = ParseInt(positional[0]);
    const std::optional<int> h = ParseInt(positional[1]);
    constexpr int most = IconDocument::kMaxPageSide;
    // Both sides must lie in 1..kMaxPageSide, so "new 0 16 out" or a non-numeric side gets the
    // document's own refusal.
    if (!w || !h || *w < 1 || *w > most || *h < 1 || *h > most) {
      return IconDocument::PageSideRefusal();
    }
    o.width = *w;
    o.height = *h;
    o.out = positional[2];
  } else if (verb == "info") {
    o.verb = CliOptions::Verb::Info;
    if (!need(1)) return QStringLiteral("info takes FILE");
    o.file = positional[0];
  } else if (verb == "export") {
    o.verb = CliOptions::Verb::Export;
    if (!need(2)) return QStringLiteral("export takes FILE OUT");
    o.file = positional[0];
    o.out = positional[1];
  } else if (verb == "apply") {
    o.verb = CliOptions::Verb::Apply;
    if (positional.size() < 2) return QStringLiteral("apply takes FILE OUT [OP ...]");
    o.file = positional[0];
    o.out = positional[1];
    o.ops = positional.mid(2);
  } else if (verb == "export-set") {
    o.verb = CliOptions::Verb::ExportSet;
    if (!need(2)) return QStringLiteral("export-set takes FILE DIR");
    o.file = positional[0];
    o.out = positional[1];
  } else if (verb == "thumbnail") {
    o.verb = CliOptions::Verb::Thumbnail;
    if (!need(3)) return QStringLiteral("thumbnail takes FILE OUT.png SIZE");
    const std::optional<int> size = ParseInt(positional[2]);
    // SIZE must lie in 1..kMaxThumbnailSize.
    if (!size || *size < 1 || *size > kMaxThumbnailSize) {
      return QStringLiteral("thumbnail SIZE must lie between 1 and 1024");
    }
    o.file = positional[0];
    o.out = positional[1];
    o.thumbnailSize = *size;
  } else {
    return QStringLiteral("unknown command ") + verb;
  }
  return std::nullopt;
}

CliParseResult Parse(const QStringList& args, QList<int>* positionalAt) {
  // An empty list is refused before anything else.
  if (args.isEmpty()) return Fail(QStringLiteral("no command given"));
  CliOptions o;
  const QString& verb = args.first();
  // Help and version are recognised only as the first argument and return at once, ignoring
  // everything after them.
  if (verb == "--help" || verb == "-h" || verb == "help") {
    o.verb = CliOptions::Verb::Help;
    return {o, {}};
  }
  if (verb == "--version") {
    o.verb = CliOptions::Verb::Version;
    return {o, {}};
  }
  QStringList positional;
  if (const std::optional<QString> refusal = ParseOptions(args, o, positional, positionalAt)) {
    return Fail(*refusal);
  }
  if (const std::optional<QString> refusal = TakePositional(verb, positional, o)) {
    return Fail(*refusal);
  }
  // The cross-checks run once the verb is known, in this order, so only the first mismatch is
  // reported: --json needs info, --all-sizes needs info, export or apply and cannot go with
  // --icon-index, --sizes needs export or apply, and --name needs export-set.
  if (o.json && o.verb != CliOptions::Verb::Info) {
    return Fail(QStringLiteral("--json belongs to info"));
  }
  const bool opensAndWrites =
      o.verb == CliOptions::Verb::Export || o.verb == CliOptions::Verb::Apply;
  if (o.allSizes && o.verb != CliOptions::Verb::Info && !opensAndWrites) {
    return Fail(QStringLiteral("--all-sizes belongs to info, export and apply"));
  }
  if (o.allSizes && o.iconIndex) {
    return Fail(QStringLiteral("--all-sizes opens every image: it cannot go with --icon-index"));
  }
  if (o.icoSizes && !opensAndWrites) {
    return Fail(QStringLiteral("--sizes belongs to export and apply"));
  }
  if (!o.name.isEmpty() && o.verb != CliOptions::Verb::ExportSet) {
    return Fail(QStringLiteral("--name belongs to export-set"));
  }
  return {o, {}};
}

}  // namespace
