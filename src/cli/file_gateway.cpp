/*
 * Connects the command line to the file layer: opening FILE, importing a layer, and choosing a
 * writer for OUT by its extension. OpenForCli loads once, may reopen an icon file with all its
 * sizes, applies a given ICO size list, and copies the loader's status, warning and offered images
 * into an OpenedFile. Each writer returns a FileResult, which FailureLine turns into one error
 * line.
 */
#include "file_gateway.h"

#include "files/document_files.h"
#include "files/icns_writer.h"
#include "files/icon_set_export.h"
#include "files/icon_sizes_io.h"
#include "files/picture_export.h"
#include "files/safe_write.h"

#include <QFileInfo>

OpenedFile OpenForCli(const QString& path, std::optional<int> iconIndex, bool allSizes,
                      const std::optional<std::vector<int>>& icoSizes) {
  // Nothing shows the page here: it is flattened once, when a writer asks for it.
  FileOpenResult loaded = LoadAnyFile(path, iconIndex, true);
  // The reopen applies only to icon files; when OpenIconFileWhole fails the document is dropped,
  // so the caller sees a refusal carrying that status rather than the single-image document.
  if (loaded.Document && loaded.IsIconFile && allSizes) {
    loaded.Status = OpenIconFileWhole(*loaded.Document, path);
    if (!loaded.Status) loaded.Document.reset();
  }
  // Set after any reopen, so the --sizes list is what the document ends up with.
  if (loaded.Document && icoSizes) loaded.Document->IcoSizeList = *icoSizes;
  OpenedFile opened;
  opened.status = loaded.Status;
  opened.warning = loaded.Warning;
  opened.isIconFile = loaded.IsIconFile;
  for (const OfferedImageInfo& info : loaded.Offered) {
    opened.offered.push_back(OfferedIcon{info.Width, info.Height, info.BitCount});
  }
  opened.document = std::move(loaded.Document);
  return opened;
}

FileResult ImportForCli(IconDocument& doc, const QString& path) {
  // A document (known by its content) would replace the whole stack rather than become a layer.
  const FileResultOr<FileKind> kind = RecognizeFile(path);
  // The kind is recognized from the file first; a file that cannot be recognized fails with
  // RecognizeFile's own status.
  if (!kind) return kind.Status();
  if (*kind == FileKind::Document) return FileResult::Failure(path, kDocumentImportRefusal);
  return OpenOrImport(doc, path, true);
}

FileResult WriteForCli(IconDocument& doc, const QString& out, int gifThreshold) {
  // Checks run in order: the native document path, then .icns by a case-insensitive suffix
  // (OUT.ICNS works too), then the export types; ICO and ICNS receive every captured size, the
  // other picture types the flattened page over its background.
  if (IsNativeDocumentPath(out)) return SaveDocument(doc, out);
  if (QFileInfo(out).suffix().toLower() == QLatin1String("icns")) {
    const FileResultOr<QByteArray> bytes = EncodeIcns(CaptureIconSizes(doc));
    return bytes ? WriteFileAtomically(out, *bytes) : bytes.Status().About(out);
  }
  if (!ExportTypeForPath(out)) {
    return FileResult::Failure(
        out, QStringLiteral(
                 "unknown output type (use .lumx, .ico, .icns, .png, .gif, .jpg, .jpeg or .bmp)"));
  }
  if (ExportTypeForPath(out) == ExportType::ICO) return ExportIco(CaptureIconSizes(doc), out);
  return ExportPicture(doc.PageComposite(), doc.Model.Background(), out, gifThreshold);
}

FileResult WriteIconSetForCli(IconDocument& doc, const QString& file, const QString& folder,
                              const QString& name) {
  const QString base = name.isEmpty() ? QFileInfo(file).completeBaseName() : name;
  if (!IsIconSetName(base)) {
    return FileResult::Failure(file, QStringLiteral("no file name to name the icons by"));
  }
  return ExportIconSet(CaptureIconSizes(doc), doc.Model.Background(), folder, base);
}

// No "FILE: " prefix when the failure names no file.
QString FailureLine(const FileResult& failure) {
  if (failure.File().isEmpty()) return failure.Message();
  return failure.File() + QStringLiteral(": ") + failure.Message();
}
