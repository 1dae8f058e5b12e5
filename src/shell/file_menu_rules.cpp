/*
 * Holds the File menu's rules that need no widgets: the Export format table, the path in a second
 * start's command text, which File items are enabled, and which dropped URLs are taken. Each
 * function reads only its arguments and the document.
 */
#include <QMimeData>
#include <QUrl>

#include "core/icon_document.h"
#include "core/window_state.h"
#include "files/document_files.h"
#include "shell/file_commands.h"

// The File menu's rules that need no window: its formats, link texts, enabling and drops.

const std::vector<ExportFormatRow>& ExportFormats() {
  // A function-local static, built on the first call; the returned reference stays valid for the
  // rest of the program.
  static const std::vector<ExportFormatRow> rows = {
      {QStringLiteral("ICO Windows Icon File"),
       QStringLiteral("Windows ICO Files (*.ICO)|*.ico"),
       ExportType::ICO},
      {QStringLiteral("PNG with Transparency"),
       QStringLiteral("PNG Portable Network Graphics (*.PNG)|*.png"),
       ExportType::PNG},
      {QStringLiteral("GIF Image"), QStringLiteral("GIF Files (*.GIF)|*.gif"), ExportType::GIF},
      {QStringLiteral("JPEG Image"),
       QStringLiteral("JPEG Files (*.JPG;*.JPEG)|*.jpg;*.jpeg"),
       ExportType::JPEG},
      {QStringLiteral("BMP Image"),
       QStringLiteral("BMP Windows Bitmap (*.BMP)|*.bmp"),
       ExportType::BMP},
  };
  return rows;
}

std::optional<QString> LinkExecutePath(const QString& commandText) {
  qsizetype end = commandText.size();
  while (end > 0 && commandText[end - 1] == QLatin1Char(' ')) --end;
  // Example: "\"a.ico\"  " trims to end 7, giving mid(1, 5) = "a.ico". Text of one character or
  // only spaces gives nothing; exactly two characters give an empty path.
  if (end < 2) return std::nullopt;
  return commandText.mid(1, end - 2);
}

FileMenuState FileMenuEnabling(const IconDocument& doc) {
  // Save, Save As and Export need at least one layer; Import follows the window state's own menu
  // rule.
  const bool hasLayers = doc.LayerCount() > 0;
  return {hasLayers, hasLayers, hasLayers, ComputeWindowState(doc).Menus.Import};
}

QStringList DroppedFilePaths(const QMimeData* data) {
  QStringList paths;
  // Null data or data without URLs gives an empty list, which CanAcceptDrop treats as a refusal.
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    // The pictures the window reads are those it exports.
    if (IsNativeDocumentPath(path) || ExportTypeForPath(path)) paths << path;
  }
  return paths;
}
