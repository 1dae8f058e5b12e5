#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "files/icon_set_export.h"
#include "files/picture_export.h"
#include "shell/editor_host.h"
#include "shell/file_dialogs.h"

class IconDocument;
class QMenu;
class QMenuBar;
class QMessageBox;
class QMimeData;
class QWidget;
class SettingsStore;
struct IconFileContents;
struct PictureFile;

// Chooser filters, as "Description|patterns" pairs.
inline const QString kOpenFilter = QStringLiteral(
    "All Supported Formats|*.lumx;*.ico;*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.svg;*.svgz"
    "|Vorkel Glyphsmithy Files (*.LUMX)|*.lumx|ICO Files (*.ICO)|*.ico|PNG Files (*.PNG)|*.png"
    "|GIF Files (*.GIF)|*.gif|JPEG Files (*.JPG;*.JPEG)|*.jpg;*.jpeg|BMP Files (*.BMP)|*.bmp"
    "|SVG Files (*.SVG;*.SVGZ)|*.svg;*.svgz");
inline const QString kImportFilter = QStringLiteral(
    "All Supported Formats|*.ico;*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.svg;*.svgz"
    "|ICO Files (*.ICO)|*.ico|PNG Files (*.PNG)|*.png|GIF Files (*.GIF)|*.gif"
    "|JPEG Files (*.JPG;*.JPEG)|*.jpg;*.jpeg|BMP Files (*.BMP)|*.bmp"
    "|SVG Files (*.SVG;*.SVGZ)|*.svg;*.svgz");
inline const QString kSaveFilter = QStringLiteral("Vorkel Glyphsmithy File(*.LUMX)|*.lumx");
inline const QString kOverwriteQuestion = QStringLiteral("Image already exists, overwrite it?");

// One picture format of File > Export.
struct ExportFormatRow {
  QString Caption;
  QString Filter;
  ExportType Type;
};
// The Export submenu's items in menu order; adding a format is adding a row here.
const std::vector<ExportFormatRow>& ExportFormats();

// The path in a link request's command text: trailing spaces removed, then the first and last
// characters (the quotes) dropped. Nothing for a text shorter than two characters.
std::optional<QString> LinkExecutePath(const QString& commandText);

// File menu items whose enabled state the menu computes when it opens.
struct FileMenuState {
  bool Save = false;
  bool SaveAs = false;
  bool Export = false;
  bool Import = false;
};
FileMenuState FileMenuEnabling(const IconDocument& doc);

// Local files of a drop that the window takes (documents, icon files and pictures), in order.
QStringList DroppedFilePaths(const QMimeData* data);

// The overwrite question, configured but not shown: "Warning", information icon, OK and Cancel
// with Cancel the default.
std::unique_ptr<QMessageBox> MakeOverwriteQuestion(QWidget* owner);

// What the icon format chooser hands back: one image, or every size of the file.
struct IconChoice {
  QImage Image;
  bool AllSizes = false;
};

// The File menu and the commands behind it: Open, Import, Save, Save As, Export, New, the save
// prompt, files named by a second start and files dropped on the window. Every question goes
// through `Ask`, so tests answer them without a modal dialog.
class FileCommands : public QObject {
  Q_OBJECT

 public:
  enum class SaveOutcome { Saved, Abandoned, Failed };

  struct Questions {
    // The chooser: a path, or empty when cancelled.
    std::function<QString(const QString& filter, FileChooser kind)> ChooseFile;
    // The save prompt's answer (FrmPrompt::Answer).
    std::function<int()> SavePrompt;
    // True when an existing file may be replaced.
    std::function<bool(const QString& path)> ConfirmOverwrite;
    std::function<void(const QString& message)> ShowError;
    // The image picked in the icon format chooser, or every size of the file (offered only with
    // `offerAllSizes`); nothing when cancelled.
    std::function<std::optional<IconChoice>(const IconFileContents& icon, bool offerAllSizes)>
        ChooseIconImage;
    // The GIF threshold picked for the export canvas; nothing when cancelled.
    std::function<std::optional<int>(const QImage& canvas)> ChooseGifThreshold;
    // The masks an icon set applies; nothing when cancelled. Unset: no masks, nothing asked.
    std::function<std::optional<IconSetMasks>()> ChooseIconSetMasks;
    // The folder an icon set goes into; empty when cancelled.
    std::function<QString()> ChooseFolder;
    // True when the icon set may replace the existing files `question` names.
    std::function<bool(const QString& question)> ConfirmIconSetOverwrite;
  };

  FileCommands(EditorHost& host, SettingsStore& settings, QObject* parent = nullptr);

  Questions Ask;
  // Stops the welcome animation and lets a showing tip go; run when Open or a link request goes
  // ahead past the save prompt. Empty until the tips are wired.
  std::function<void()> StopTips;
  // A short confirmation in the window's tip bar (what an export wrote). Empty: none shown.
  std::function<void(const QString& text)> ShowNotice;

  // Adds the File menu to the bar; its enabled states are computed whenever it opens.
  QMenu* BuildFileMenu(QMenuBar* bar);
  void UpdateFileMenu();
  QMenu* FileMenu() const { return fileMenu_; }

  // The save prompt: true when the command may go on. Yes saves first; a save that is abandoned
  // or fails stops the command and keeps the document modified. While a file is being read or
  // written, this and every command below refuse to start.
  bool ConfirmDiscard();
  // The save prompt, the page-size dialog, then a new page.
  void NewCommand();
  // A new page of this size, fitted to the canvas, as New makes after its dialog.
  void StartNewDocument(int width, int height);
  void OpenCommand();
  void ImportCommand();
  SaveOutcome SaveCommand();
  SaveOutcome SaveAsCommand();
  void ExportCommand(int index);
  // File > Export > "Icon Set for Every Platform...".
  void ExportIconSetCommand();
  // A second start's command text ("path" in quotes). False when the text is too short or the
  // save prompt was cancelled; true once the request was handled.
  bool OnLinkExecute(const QString& commandText);
  // A file named at start, opened as Open opens it.
  bool ShellOpenFile(const QString& path);

  // Lets `window` take dropped files: it accepts drags of them and hands each drop to AcceptDrop.
  void TakeDropsOn(QWidget* window);
  bool CanAcceptDrop(const QMimeData* data) const;
  // Takes the drop's files once the drop event has returned (questions may follow).
  void AcceptDrop(const QMimeData* data);
  // Each file in turn: a document opens (with the save prompt), a picture or icon file is
  // imported as a layer, or opened when there is no document yet.
  void DropFiles(const QStringList& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OpenOrImport(bool isImport);
  bool OpenPath(const QString& path, bool isImport);
  // Places a picture read for Open or Import; the refusal, or empty once placed.
  QString PlaceOpenedPicture(const PictureFile& picture, bool isImport);
  bool LoadNative(const QString& path);
  // The picture to place; for an icon file the chooser's image. With `whole`, the chooser offers
  // every size: when that is chosen, the file's contents go there and nothing is returned.
  std::optional<PictureFile> ReadPicture(const QString& path, bool isIconFile,
                                         std::optional<IconFileContents>* whole = nullptr);
  // Replaces the document by every size of an icon file; empty, or why it was refused.
  FileResult OpenWholeIcon(const QString& path, const IconFileContents& contents);
  std::optional<QString> AskSavePath();
  SaveOutcome WriteDocument(const QString& path);
  void PrepareView();
  void ShowRefusal(const FileResult& failure);
  IconDocument& Doc();

  EditorHost& host_;
  SettingsStore& settings_;
  QMenu* fileMenu_ = nullptr;
  bool working_ = false;  // a file is being read or written off the window's thread
};
