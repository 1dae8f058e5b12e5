/*
 * Runs the File menu commands: New, Open, Import, Save, Save As, Export, Export Icon Set and Exit.
 * Every dialog goes through the `Ask` callbacks, which the constructor fills with real dialogs
 * parented to the host's dialog owner. Long reads and writes go through `RunAside` on a worker
 * thread, which sets `working_` while they run; commands that check it refuse to start meanwhile.
 * Each change to the document is wrapped in a `HostCommand` and marks `kCommandChanges`.
 * `ConfirmDiscard` must pass before Open, New or an import of a document replaces modified work.
 */
#include "shell/file_commands.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <future>

#include "core/commands/command_support.h"
#include "core/icon_document.h"
#include "files/cls_store.h"
#include "files/document_files.h"
#include "files/icon_file_reader.h"
#include "files/icon_sizes_io.h"
#include "shell/file_dialogs.h"
#include "shell/app_settings.h"
#include "shell/file_messages.h"
#include "shell/frm_gif.h"
#include "shell/frm_icon.h"
#include "shell/frm_page.h"
#include "shell/frm_prompt.h"
#include "shell/icon_set_command.h"

namespace {

// Runs `work` on a worker thread while the window goes on repainting, so a long save or load
// never freezes it; input waits until the work is done. `working` is set meanwhile, and the
// commands refuse to start while it is.
template <typename Work>
auto RunAside(bool& working, Work work) -> decltype(work()) {
  // Set before the loop starts, so any command reached while it runs sees the work in progress.
  working = true;
  QEventLoop loop;
  // Capturing the loop by reference holds because `future.get()` below waits for the thread to
  // finish before this function returns and the loop is destroyed.
  auto future = std::async(std::launch::async, [&loop, work = std::move(work)]() mutable {
    // Queued, so the loop below is running when it arrives, whatever happens to the work.
    struct QuitLater {
      QEventLoop& loop;
      // The destructor runs whether `work` returns or throws, so the loop always gets its quit.
      ~QuitLater() { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); }
    } quit{loop};
    return work();
  });
  // Paint events and timers go on being handled; clicks and key presses are held back until the
  // loop quits.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Cleared before `future.get()`, so an exception rethrown from the work still leaves `working`
  // false.
  working = false;
  return future.get();
}

}  // namespace

// Cancel is both the default and the escape button, so Enter or Esc keeps the existing file.
std::unique_ptr<QMessageBox> MakeOverwriteQuestion(QWidget* owner) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Warning"),
                                           kOverwriteQuestion,
                                           QMessageBox::Ok | QMessageBox::Cancel, owner);
  box->setDefaultButton(QMessageBox::Cancel);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

FileCommands::FileCommands(EditorHost& host, SettingsStore& settings, QObject* parent)
    : QObject(parent), host_(host), settings_(settings) {
  Ask.ChooseFile = [this](const QString& filter, FileChooser kind) {
    return ShowFileDialog(host_.DialogParent(), filter, kind);
  };
  Ask.SavePrompt = [this] {
    FrmPrompt prompt(host_.DialogParent());
    return prompt.Ask();
  };
  Ask.ConfirmOverwrite = [this](const QString&) {
    return MakeOverwriteQuestion(host_.DialogParent())->exec() == QMessageBox::Ok;
  };
  Ask.ShowError = [this](const QString& message) {
    ShowFileFailureText(host_.DialogParent(), message);
  };
  // A cancel gives nullopt. All Sizes gives a null image with the flag set. Closing with no image
  // picked also gives nullopt. Otherwise the picked image is returned.
  Ask.ChooseIconImage = [this](const IconFileContents& icon,
                               bool offerAllSizes) -> std::optional<IconChoice> {
    FormIcon chooser(host_.DialogParent());
    chooser.ShowContents(icon, offerAllSizes);
    chooser.exec();
    if (chooser.Cancel()) return std::nullopt;
    if (chooser.AllSizes()) return IconChoice{QImage(), true};
    if (chooser.m_Image().isNull()) return std::nullopt;
    return IconChoice{chooser.m_Image(), false};
  };
  Ask.ChooseGifThreshold = [this](const QImage& canvas) -> std::optional<int> {
    FrmGIF optimizer(settings_, host_.DialogParent());
    optimizer.SetOriginalImage(canvas);
    optimizer.exec();
    if (optimizer.Cancel()) return std::nullopt;
    return optimizer.OptimizeValue();
  };
  // The stored masks seed the dialog, and the choice is written back to the settings only when the
  // dialog is accepted.
  Ask.ChooseIconSetMasks = [this]() -> std::optional<IconSetMasks> {
    const std::unique_ptr<QDialog> dialog =
        MakeIconSetMaskDialog(host_.DialogParent(), ReadIconSetMasks(settings_));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const IconSetMasks chosen = MaskDialogChoice(*dialog);
    WriteIconSetMasks(settings_, chosen);
    return chosen;
  };
  Ask.ChooseFolder = [this] { return ChooseIconSetFolder(host_.DialogParent()); };
  Ask.ConfirmIconSetOverwrite = [this](const QString& question) {
    std::unique_ptr<QMessageBox> box = MakeOverwriteQuestion(host_.DialogParent());
    box->setText(question);
    return box->exec() == QMessageBox::Ok;
  };
  IconDocument& doc = Doc();
  // Each hook is installed only when empty, so one already set elsewhere is kept.
  if (!doc.Hooks.Refused) {
    doc.Hooks.Refused = [this](const QString& message) { Ask.ShowError(message); };
  }
  if (!doc.Hooks.BusyCursor) {
    // Each true pushes a wait cursor and each false pops one, so calls must come in pairs.
    doc.Hooks.BusyCursor = [](bool busy) {
      if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      } else {
        QGuiApplication::restoreOverrideCursor();
      }
    };
  }
}

IconDocument& FileCommands::Doc() { return host_.Document(); }

QMenu* FileCommands::BuildFileMenu(QMenuBar* bar) {
  fileMenu_ = bar->addMenu(tr("&File"));
  fileMenu_->setObjectName(QStringLiteral("FileMenu"));
  auto add = [this](QMenu* menu, const char* name, const char* caption, QKeySequence keys,
                    auto handler) {
    // Passing `this` as context disconnects the handler when this object is destroyed.
    QAction* action = menu->addAction(QString::fromLatin1(caption), this, handler);
    action->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) action->setShortcut(keys);
    return action;
  };
  add(fileMenu_, "m_New", "New", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewCommand(); });
  add(fileMenu_, "m_Open", "Open", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenCommand(); });
  add(fileMenu_, "m_Save", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveCommand(); });
  add(fileMenu_, "menu_SaveAs", "Save As...", QKeySequence(), [this] { SaveAsCommand(); });
  fileMenu_->addSeparator();
  add(fileMenu_, "m_Import", "Import...", QKeySequence(Qt::CTRL | Qt::Key_I),
      [this] { ImportCommand(); });
  QMenu* exportMenu = fileMenu_->addMenu(QStringLiteral("Export..."));
  exportMenu->menuAction()->setObjectName(QStringLiteral("m_Export"));
  const std::vector<ExportFormatRow>& rows = ExportFormats();
  // The index is captured for `ExportCommand` and is also shown in the object name, for example
  // "m_ExportFormat(0)" for the first row.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    QAction* item = exportMenu->addAction(rows[i].Caption, this, [this, i] { ExportCommand(i); });
    item->setObjectName(QStringLiteral("m_ExportFormat(%1)").arg(i));
  }
  QAction* set = exportMenu->addAction(QStringLiteral("Icon Set for Every Platform..."), this,
                                       [this] { ExportIconSetCommand(); });
  set->setObjectName(QStringLiteral("m_ExportIconSet"));
  fileMenu_->addSeparator();
  add(fileMenu_, "m_Exit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { host_.CloseEditor(); });
  // The states are computed again each time File opens, and once now for the first showing.
  connect(fileMenu_, &QMenu::aboutToShow, this, &FileCommands::UpdateFileMenu);
  UpdateFileMenu();
  return fileMenu_;
}

// Does nothing before `BuildFileMenu`. `findChild` searches recursively, which reaches the Export
// submenu's action "m_Export". A name it cannot find is skipped.
void FileCommands::UpdateFileMenu() {
  if (!fileMenu_) return;
  const FileMenuState state = FileMenuEnabling(Doc());
  const struct {
    const char* name;
    bool enabled;
  } items[] = {{"m_Save", state.Save},
               {"menu_SaveAs", state.SaveAs},
               {"m_Export", state.Export},
               {"m_Import", state.Import}};
  for (const auto& item : items) {
    if (auto* action = fileMenu_->findChild<QAction*>(QString::fromLatin1(item.name))) {
      action->setEnabled(item.enabled);
    }
  }
}

// Returns false while work is running or on Cancel, and true when unmodified or on No. Yes saves
// first and succeeds only on `Saved`; for example, cancelling the Save As dialog gives
// `Abandoned`, so the document is kept.
bool FileCommands::ConfirmDiscard() {
  if (working_) return false;
  if (!Doc().Modified) return true;
  const int answer = Ask.SavePrompt();
  if (answer == FrmPrompt::AnswerCancel) return false;
  if (answer == FrmPrompt::AnswerNo) return true;
  // Work is discarded only once it is safely on disk.
  return SaveCommand() == SaveOutcome::Saved;
}

void FileCommands::NewCommand() {
  if (!ConfirmDiscard()) return;
  FrmPage page(settings_, host_.DialogParent());
  page.exec();
  if (page.Cancel()) return;
  QCoreApplication::processEvents();
  // The discard question has already been settled, so the new page starts unmodified.
  Doc().Modified = false;
  StartNewDocument(page.pageWidth(), page.pageHeight());
}

// `PrepareView` copies the canvas size in before `InitDocument` builds the page.
void FileCommands::StartNewDocument(int width, int height) {
  HostCommand command(host_);
  IconDocument& doc = Doc();
  PrepareView();
  doc.InitDocument(width, height, true);
  doc.SceneExists = true;
  host_.DocumentChanged(kCommandChanges);
  host_.StartOpeningAnimation();
}

void FileCommands::OpenCommand() {
  if (!ConfirmDiscard()) return;
  // The hook is called only after the discard prompt has passed and only when it is set.
  if (StopTips) StopTips();
  OpenOrImport(false);
}

void FileCommands::ImportCommand() { OpenOrImport(true); }

// An empty path means the chooser was cancelled, and nothing happens.
bool FileCommands::OpenOrImport(bool isImport) {
  if (working_) return false;
  const QString path = isImport ? Ask.ChooseFile(kImportFilter, ChooseImport)
                                 : Ask.ChooseFile(kOpenFilter, ChooseOpen);
  if (path.isEmpty()) return false;
  return OpenPath(path, isImport);
}

// Returns true only when a document, a whole icon or a picture was placed. Each failure has
// already been shown, or is a cancel.
bool FileCommands::OpenPath(const QString& path, bool isImport) {
  // The content decides, whatever the name says; a pipe or device is refused before it is opened.
  const FileResultOr<FileKind> kind = RecognizeFile(path);
  if (!kind) {
    ShowRefusal(kind.Status());
    return false;
  }
  if (*kind == FileKind::Document) {
    // A document replaces the whole stack, so an import of one asks first, as Open does.
    if (isImport && !ConfirmDiscard()) return false;
    return LoadNative(path);
  }
  // `whole` is offered only on Open. Import passes nullptr, so the chooser cannot offer every
  // size.
  std::optional<IconFileContents> whole;
  const std::optional<PictureFile> picture =
      ReadPicture(path, *kind == FileKind::IconFile, isImport ? nullptr : &whole);
  // `whole` is filled only when the user chose every size; `picture` is then nullopt.
  if (whole) {
    const FileResult opened = OpenWholeIcon(path, *whole);
    if (!opened) ShowRefusal(opened);
    return opened.Ok();
  }
  // `ReadPicture` has already shown its refusal, or the user cancelled.
  if (!picture) return false;
  const QString refusal = PlaceOpenedPicture(*picture, isImport);
  if (!refusal.isEmpty()) {
    ShowRefusal(FileResult::Failure(path, refusal));
    return false;
  }
  return true;
}

// Returns an empty string on success and the refusal text otherwise. Open clears `SceneExists`
// first so the checks and the placement treat the page as new. On failure the old value is
// restored, and `kFullStackMessage` stands in when `PlacePicture` failed without a refusal text.
QString FileCommands::PlaceOpenedPicture(const PictureFile& opened, bool isImport) {
  const QImage& picture = opened.Image;
  IconDocument& doc = Doc();
  HostCommand command(host_);
  PrepareView();
  // Open starts over; so does an import when there is no document yet.
  const bool startsOver = !isImport || !doc.SceneExists;
  const bool hadScene = doc.SceneExists;
  if (!isImport) doc.SceneExists = false;
  const QString refusal = PictureRefusal(doc, picture);
  if (!refusal.isEmpty() || !PlacePicture(doc, picture, isImport, opened.Source)) {
    doc.SceneExists = hadScene;
    return refusal.isEmpty() ? kFullStackMessage : refusal;
  }
  // Only a fresh start clears `Modified` and plays the opening animation; an import into an
  // existing page leaves both alone.
  if (startsOver) {
    doc.Modified = false;
    doc.View.StartOpeningAnimation();
    host_.StartOpeningAnimation();
  }
  host_.DocumentChanged(kCommandChanges);
  return QString();
}

// The file is read on the worker thread, and the loaded document is shown inside one host command.
// The refusal or the non-fatal warning is shown only after the busy scope has ended.
bool FileCommands::LoadNative(const QString& path) {
  IconDocument& doc = Doc();
  PrepareView();
  FileResult read;
  QString warning;
  {
    BusyScope busy(doc);
    FileResultOr<StoredDocument> stored =
        RunAside(working_, [path] { return ReadDocumentFile(path); });
    read = stored.Status();
    if (stored) {
      warning = stored->Problems();
      HostCommand command(host_);
      // `ShowLoadedDocument` takes the stored document by move, so it is read no further here.
      ShowLoadedDocument(doc, path, std::move(*stored));
      host_.DocumentChanged(kCommandChanges);
    }
  }
  if (!read) {
    ShowRefusal(read);
    return false;
  }
  host_.StartOpeningAnimation();
  if (!warning.isEmpty() && Ask.ShowError) Ask.ShowError(warning);
  return true;
}

// Returns the picture to place, or nullopt on a cancel, a shown refusal, or the all-sizes choice.
// In that last case `*whole` holds the icon.
std::optional<PictureFile> FileCommands::ReadPicture(const QString& path, bool isIconFile,
                                                     std::optional<IconFileContents>* whole) {
  IconDocument& doc = Doc();
  if (isIconFile) {
    const FileResultOr<IconFileContents> icon = [&] {
      BusyScope busy(doc);
      return RunAside(working_, [path] { return LoadImageFromFile(path); });
    }();
    if (!icon) {
      ShowRefusal(icon.Status());
      return std::nullopt;
    }
    // A file that reads without error but offers no image is refused here, before the chooser
    // opens.
    if (icon->Offered.empty()) {
      ShowRefusal(FileResult::Failure(path, kNoIconImageMessage));
      return std::nullopt;
    }
    const std::optional<IconChoice> chosen = Ask.ChooseIconImage(*icon, whole != nullptr);
    if (!chosen) return std::nullopt;
    // The all-sizes choice counts only when the caller passed `whole`. Otherwise the null image
    // below ends in nullopt.
    if (chosen->AllSizes && whole) {
      *whole = *icon;
      return std::nullopt;
    }
    if (chosen->Image.isNull()) return std::nullopt;
    // Lets the chooser's closing repaint before the caller places the image.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    PictureFile picture;
    picture.Image = chosen->Image;
    return picture;
  }
  // An import into a page draws a vector picture at the size that fits the page.
  const QSize fit = !whole && doc.SceneExists
                        ? QSize(doc.Model.PageWidth(), doc.Model.PageHeight())
                        : QSize();
  // An empty `fit` applies on Open or when no scene exists yet, leaving the size to
  // `ReadPictureFile`.
  PictureFile picture;
  {
    BusyScope busy(doc);
    picture = RunAside(working_, [path, fit] { return ReadPictureFile(path, std::nullopt, fit); });
  }
  // A null image means the read failed, and `Status` carries the reason.
  if (picture.Image.isNull()) {
    ShowRefusal(picture.Status);
    return std::nullopt;
  }
  return picture;
}

// The animations and `DocumentChanged` happen only after `OpenIconContentsWhole` succeeds. A
// failure is returned to the caller, which shows it.
FileResult FileCommands::OpenWholeIcon(const QString& path, const IconFileContents& contents) {
  HostCommand command(host_);
  PrepareView();
  const FileResult opened = OpenIconContentsWhole(Doc(), contents, path);
  if (!opened) return opened;
  Doc().View.StartOpeningAnimation();
  host_.StartOpeningAnimation();
  host_.DocumentChanged(kCommandChanges);
  return opened;
}

// The extension is added before the empty check and the exists check, so the overwrite question
// concerns the final file name.
std::optional<QString> FileCommands::AskSavePath() {
  const QString path = WithDocumentExtension(Ask.ChooseFile(kSaveFilter, ChooseSave));
  if (path.isEmpty()) return std::nullopt;
  if (QFileInfo::exists(path) && !Ask.ConfirmOverwrite(path)) return std::nullopt;
  return path;
}

// A document that already has a file name is written there without a dialog.
FileCommands::SaveOutcome FileCommands::SaveCommand() {
  if (working_) return SaveOutcome::Abandoned;
  if (!Doc().FileName.isEmpty()) return WriteDocument(Doc().FileName);
  const std::optional<QString> path = AskSavePath();
  return path ? WriteDocument(*path) : SaveOutcome::Abandoned;
}

FileCommands::SaveOutcome FileCommands::SaveAsCommand() {
  if (working_) return SaveOutcome::Abandoned;
  const std::optional<QString> path = AskSavePath();
  return path ? WriteDocument(*path) : SaveOutcome::Abandoned;
}

// The page data is captured by value for the worker. Afterwards the document is marked saved only
// on success, but `DocumentChanged` runs either way so the menus reflect the outcome.
FileCommands::SaveOutcome FileCommands::WriteDocument(const QString& path) {
  // On failure the document keeps its name and stays modified; the old file is untouched.
  IconDocument& doc = Doc();
  FileResult written;
  {
    BusyScope busy(doc);
    // The worker writes its own copy of every page: the layers share their pixels, so the copy
    // is cheap and the window may repaint meanwhile.
    written = RunAside(working_, [path, bg = doc.Model.Background(), main = doc.Model.MainPage(),
                                  drawn = doc.Model.Drawn()] {
      return WriteDocumentFile(path, bg, main, drawn);
    });
  }
  {
    HostCommand command(host_);
    if (written) MarkDocumentSaved(doc, path);
    host_.DocumentChanged(kCommandChanges);
  }
  if (written) return SaveOutcome::Saved;
  ShowRefusal(written.About(path));
  return SaveOutcome::Failed;
}

// The callbacks adapt `Ask` to `IconSetCommand` and ignore the widget it passes. The completion
// notice appears only when `ShowNotice` is set.
void FileCommands::ExportIconSetCommand() {
  if (working_) return;
  IconSetCommand(
      host_.DialogParent(), Doc(), [this](QWidget*) { return Ask.ChooseFolder(); },
      [this](QWidget*, const QString& message) { Ask.ShowError(message); },
      [this](const QString& path, int existing) {
        return Ask.ConfirmIconSetOverwrite(IconSetOverwriteText(path, existing));
      },
      [this](const QString& folder, int count) {
        if (ShowNotice) {
          ShowNotice(QStringLiteral("Wrote %1 files to %2")
                         .arg(count)
                         .arg(QDir::toNativeSeparators(folder)));
        }
      },
      [this](QWidget*) {
        // With no mask chooser set, an empty optional is returned.
        return Ask.ChooseIconSetMasks ? Ask.ChooseIconSetMasks() : std::optional<IconSetMasks>();
      });
}

// Ignores an out-of-range index, a running job or an empty document before any dialog opens.
void FileCommands::ExportCommand(int index) {
  IconDocument& doc = Doc();
  const std::vector<ExportFormatRow>& rows = ExportFormats();
  if (working_ || index < 0 || index >= static_cast<int>(rows.size()) || doc.LayerCount() == 0) {
    return;
  }
  const ExportFormatRow& row = rows[index];
  const QString path = Ask.ChooseFile(row.Filter, ChooseExport);
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path) && !Ask.ConfirmOverwrite(path)) return;
  // Rebuilds the composite before `LastComposite()` is read for the preview and the export.
  doc.RebuildComposite(false);
  int threshold = FrmGIF::kDefaultThreshold;
  // The threshold dialog appears only when the top eight bits of the background are zero. For
  // example, 0x00FFFFFF >> 24 is 0 and asks, while 0xFF000000 >> 24 is 255 and keeps
  // `kDefaultThreshold`.
  if (row.Type == ExportType::GIF && (doc.Model.Background() >> 24) == 0) {
    const QImage canvas =
        RenderExportCanvas(doc.Pages.LastComposite(), doc.Model.Background(), ExportType::GIF);
    // Cancelling the threshold dialog ends the export before any file is written.
    const std::optional<int> chosen = Ask.ChooseGifThreshold(canvas);
    if (!chosen) return;
    threshold = *chosen;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  FileResult exported;
  {
    BusyScope busy(doc);
    // ICO writes the sizes from `CaptureIconSizes`. Every other type writes the last composite
    // over the background.
    if (row.Type == ExportType::ICO) {
      // Every size the document holds, the hand-drawn ones included.
      exported = RunAside(working_,
                          [path, sizes = CaptureIconSizes(doc)] { return ExportIco(sizes, path); });
    } else {
      exported = RunAside(working_, [path, page = doc.Pages.LastComposite(),
                                     bg = doc.Model.Background(), type = row.Type, threshold] {
        return ExportPicture(page, bg, path, type, threshold);
      });
    }
  }
  if (!exported) {
    ShowRefusal(exported.About(path));
  } else if (ShowNotice) {
    ShowNotice(QStringLiteral("Exported ") + QFileInfo(path).fileName());
  }
}

// Returns false when the text gives no path, work is running, or the discard is refused. Otherwise
// it returns true once the open has been attempted, whatever its result. The window comes to the
// front before the save prompt can appear.
bool FileCommands::OnLinkExecute(const QString& commandText) {
  const std::optional<QString> path = LinkExecutePath(commandText);
  if (!path || working_) return false;
  host_.BringToFront();
  if (!ConfirmDiscard()) return false;
  if (StopTips) StopTips();
  OpenPath(*path, false);
  return true;
}

// Unlike `OnLinkExecute`, this neither raises the window nor calls `StopTips`, and it returns the
// open's own result.
bool FileCommands::ShellOpenFile(const QString& path) {
  if (!ConfirmDiscard()) return false;
  return OpenPath(path, false);
}

// Copies the canvas's device-pixel size into the view, so a new or opened page is fitted to it.
void FileCommands::PrepareView() {
  IconDocument& doc = Doc();
  const QSize canvas = host_.CanvasSize();
  doc.View.SceneWidth = canvas.width();
  doc.View.SceneHeight = canvas.height();
}

void FileCommands::ShowRefusal(const FileResult& failure) {
  Ask.ShowError(FileFailureText(failure));
}
