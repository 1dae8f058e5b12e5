#include "file_gateway.h"

#include "files/document_files.h"
#include "files/icns_writer.h"
#include "files/icon_set_export.h"
#include "files/picture_export.h"
#include "files/safe_write.h"

#include <QFileInfo>

OpenedFile OpenForCli(const QString& path, std::optional<int> iconIndex) {
  // Nothing shows the page here: it is flattened once, when a writer asks for it.
  FileOpenResult loaded = LoadAnyFile(path, iconIndex, true);
  OpenedFile opened;
  opened.error = loaded.Error;
  opened.isIconFile = loaded.IsIconFile;
  for (const OfferedImageInfo& info : loaded.Offered) {
    opened.offered.push_back(OfferedIcon{info.Width, info.Height, info.BitCount});
  }
  opened.document = std::move(loaded.Document);
  return opened;
}

bool ImportForCli(IconDocument& doc, const QString& path, QString* error) {
  // A document (known by its content) would replace the whole stack rather than become a layer.
  QString reason;
  const FileKind kind = RecognizeFile(path, &reason);
  if (kind == FileKind::Unreadable || kind == FileKind::Document) {
    if (error) *error = kind == FileKind::Document ? kDocumentImportRefusal : reason;
    return false;
  }
  const QString message = OpenOrImport(doc, path, true);
  if (message.isEmpty()) return true;
  if (error) *error = message;
  return false;
}

QString WriteForCli(IconDocument& doc, const QString& out, int gifThreshold) {
  if (IsNativeDocumentPath(out)) return SaveDocument(doc, out);
  if (QFileInfo(out).suffix().toLower() == QLatin1String("icns")) {
    QString error;
    const QByteArray bytes = EncodeIcns(doc.PageComposite(), &error);
    return bytes.isEmpty() ? error : WriteFileAtomically(out, bytes);
  }
  if (!ExportTypeForPath(out)) {
    return QStringLiteral(
        "unknown output type (use .lumx, .ico, .icns, .png, .gif, .jpg, .jpeg or .bmp)");
  }
  return ExportPicture(doc.PageComposite(), doc.Model.Background(), out, gifThreshold);
}

QString WriteIconSetForCli(IconDocument& doc, const QString& file, const QString& folder,
                           const QString& name) {
  const QString base = name.isEmpty() ? QFileInfo(file).completeBaseName() : name;
  if (!IsIconSetName(base)) return file + QStringLiteral(": no file name to name the icons by");
  return ExportIconSet(doc.PageComposite(), doc.Model.Background(), folder, base);
}
