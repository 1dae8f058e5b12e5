/*
 * Runs one parsed command line against the file layer and turns each outcome into an exit status:
 * 0 done, 1 usage, 2 an input refused, 3 an output not written. The new verb builds a blank
 * document without opening anything. Every other verb first opens FILE through OpenForCli, prints
 * any load warning to standard error and carries on, then dispatches on the verb. Apply runs its
 * OPs in order on one document and one ApplyTarget, stops at the first failure, and writes OUT
 * only after every OP has succeeded.
 */
#include "cli_runner.h"

#include "cli/apply_ops.h"
#include "cli/file_gateway.h"
#include "cli/thumbnail.h"

namespace {

constexpr int kDone = 0;
constexpr int kUsage = 1;
constexpr int kRefused = 2;
constexpr int kWriteFailed = 3;

// Shared by new, export and apply: OUT is written by its extension, and a failure becomes one
// "OUT: message" line with status 3.
int Write(IconDocument& doc, const CliOptions& o, QTextStream& err) {
  const FileResult written = WriteForCli(doc, o.out, o.gifThreshold);
  if (written) return kDone;
  err << FailureLine(written.About(o.out)) << "\n";
  return kWriteFailed;
}

}  // namespace

int RunCli(const CliOptions& o, QTextStream& out, QTextStream& err) {
  if (o.verb == CliOptions::Verb::New) {
    IconDocument doc;
    doc.Pages.SetComposeOnDemand(true);
    doc.InitDocument(o.width, o.height, true);
    return Write(doc, o, err);
  }
  // A document that does not open is status 2, while a warning alone (a file opened with a loss)
  // is printed and the command still runs.
  OpenedFile opened = OpenForCli(o.file, o.iconIndex, o.allSizes, o.icoSizes);
  if (!opened.document) {
    err << FailureLine(opened.status.About(o.file)) << "\n";
    return kRefused;
  }
  IconDocument& doc = *opened.document;
  if (!opened.warning.isEmpty()) {
    err << FailureLine(FileResult::Failure(o.file, opened.warning)) << "\n";
  }
  switch (o.verb) {
    case CliOptions::Verb::Info:
      out << DescribeDocument(doc, opened.isIconFile ? &opened.offered : nullptr, o.json);
      return kDone;
    case CliOptions::Verb::Export:
      return Write(doc, o, err);
    case CliOptions::Verb::Apply: {
      // A command refused for the document's size says so through this hook.
      QString refusal;
      // The hook writes into a local that outlives the loop; refusal is cleared before each OP so
      // a message left by an earlier OP is never reported for a later one.
      doc.Hooks.Refused = [&refusal](const QString& message) { refusal = message; };
      ApplyTarget target;
      for (const QString& op : o.ops) {
        QString error;
        refusal.clear();
        // import=PATH is handled here rather than by RunApplyOp: PrepareForOp may refuse first,
        // then op.mid(7) drops the seven characters of "import=" to give PATH; either failure is
        // status 2.
        if (op.startsWith(QStringLiteral("import="))) {
          const QString derived = PrepareForOp(doc, target, op);
          if (!derived.isEmpty()) {
            err << op << ": " << derived << "\n";
            return kRefused;
          }
          const FileResult imported = ImportForCli(doc, op.mid(7));
          if (!imported) {
            err << FailureLine(imported.About(op.mid(7))) << "\n";
            return kRefused;
          }
          continue;
        }
        bool refused = false;
        // Failure precedence: a message from the Refused hook wins and is status 2; otherwise
        // RunApplyOp's error is printed, and it is status 2 when RunApplyOp set refused, else a
        // usage error followed by the usage text.
        if (!RunApplyOp(doc, ApplyOpColors(), target, op, &error, &refused)) {
          if (!refusal.isEmpty()) {
            err << op << ": " << refusal << "\n";
            return kRefused;
          }
          err << op << ": " << error << "\n";
          if (refused) return kRefused;
          err << UsageText();
          return kUsage;
        }
      }
      // OUT is the document: its main page, whichever size the last OPs worked on.
      doc.EditSize(0);
      return Write(doc, o, err);
    }
    case CliOptions::Verb::ExportSet: {
      const FileResult written = WriteIconSetForCli(doc, o.file, o.out, o.name);
      if (written) return kDone;
      err << FailureLine(written) << "\n";
      return kWriteFailed;
    }
    case CliOptions::Verb::Thumbnail: {
      const FileResult written = WriteThumbnail(doc, o.out, o.thumbnailSize);
      if (written) return kDone;
      err << FailureLine(written.About(o.out)) << "\n";
      return kWriteFailed;
    }
    // Verbs with no case here, Help and Version among them, end as a usage error.
    default:
      return kUsage;
  }
}
