#include "shell/file_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <future>

#include "core/icon_document.h"
#include "files/cls_store.h"
#include "files/document_files.h"
#include "files/icon_file_reader.h"
#include "shell/file_dialogs.h"
#include "shell/frm_gif.h"
#include "shell/frm_icon.h"
#include "shell/frm_page.h"
#include "shell/frm_prompt.h"
#include "shell/icon_set_command.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"

namespace {

// The wait cursor around slow work, through the document's hook so the engine and the window
// share one count.
class BusyScope {
 public:
  explicit BusyScope(IconDocument& doc) : doc_(doc) {
    if (doc_.Hooks.BusyCursor) doc_.Hooks.BusyCursor(true);
  }
  ~BusyScope() {
    if (doc_.Hooks.BusyCursor) doc_.Hooks.BusyCursor(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  IconDocument& doc_;
};

// Runs `work` on a worker thread while the window goes on repainting, so a long save or load
// never freezes it; input waits until the work is done. `working` is set meanwhile, and the
// commands refuse to start while it is.
template <typename Work>
auto RunAside(bool& working, Work work) -> decltype(work()) {
  working = true;
  QEventLoop loop;
  auto future = std::async(std::launch::async, [&loop, work = std::move(work)]() mutable {
    // Queued, so the loop below is running when it arrives, whatever happens to the work.
    struct QuitLater {
      QEventLoop& loop;
      ~QuitLater() { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); }
    } quit{loop};
    return work();
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  working = false;
  return future.get();
}

}  // namespace

const std::vector<ExportFormatRow>& ExportFormats() {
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
  if (end < 2) return std::nullopt;
  return commandText.mid(1, end - 2);
}

FileMenuState FileMenuEnabling(const IconDocument& doc) {
  const bool hasLayers = doc.LayerCount() > 0;
  return {hasLayers, hasLayers, hasLayers, ComputeWindowState(doc).Menus.Import};
}

QStringList DroppedFilePaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    // The pictures the window reads are those it exports.
    if (IsNativeDocumentPath(path) || ExportTypeForPath(path)) paths << path;
  }
  return paths;
}

std::unique_ptr<QMessageBox> MakeOverwriteQuestion(QWidget* owner) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Warning"),
                                           kOverwriteQuestion,
                                           QMessageBox::Ok | QMessageBox::Cancel, owner);
  box->setDefaultButton(QMessageBox::Cancel);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

FileCommands::FileCommands(MainWindow& window, SettingsStore& settings)
    : QObject(&window), window_(window), settings_(settings) {
  Ask.ChooseFile = [this](const QString& filter, FileChooser kind) {
    return ShowFileDialog(&window_, filter, kind);
  };
  Ask.SavePrompt = [this] {
    FrmPrompt prompt(&window_);
    return prompt.Ask();
  };
  Ask.ConfirmOverwrite = [this](const QString&) {
    return MakeOverwriteQuestion(&window_)->exec() == QMessageBox::Ok;
  };
  Ask.ShowError = [this](const QString& message) {
    QMessageBox::critical(&window_, QStringLiteral("Glyphsmithy"), message, QMessageBox::Ok);
  };
  Ask.ChooseIconImage = [this](const IconFileContents& icon) -> std::optional<QImage> {
    FormIcon chooser(&window_);
    chooser.ShowContents(icon);
    chooser.exec();
    if (chooser.Cancel() || chooser.m_Image().isNull()) return std::nullopt;
    return chooser.m_Image();
  };
  Ask.ChooseGifThreshold = [this](const QImage& canvas) -> std::optional<int> {
    FrmGIF optimizer(settings_, &window_);
    optimizer.SetOriginalImage(canvas);
    optimizer.exec();
    if (optimizer.Cancel()) return std::nullopt;
    return optimizer.OptimizeValue();
  };
  Ask.ChooseFolder = [this] { return ChooseIconSetFolder(&window_); };
  Ask.ConfirmIconSetOverwrite = [this](const QString& question) {
    std::unique_ptr<QMessageBox> box = MakeOverwriteQuestion(&window_);
    box->setText(question);
    return box->exec() == QMessageBox::Ok;
  };
  IconDocument& doc = Doc();
  if (!doc.Hooks.Refused) {
    doc.Hooks.Refused = [this](const QString& message) { Ask.ShowError(message); };
  }
  if (!doc.Hooks.BusyCursor) {
    doc.Hooks.BusyCursor = [](bool busy) {
      if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      } else {
        QGuiApplication::restoreOverrideCursor();
      }
    };
  }
}

IconDocument& FileCommands::Doc() { return window_.Document(); }

QMenu* FileCommands::BuildFileMenu(QMenuBar* bar) {
  fileMenu_ = bar->addMenu(tr("&File"));
  fileMenu_->setObjectName(QStringLiteral("FileMenu"));
  auto add = [this](QMenu* menu, const char* name, const char* caption, QKeySequence keys,
                    auto handler) {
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
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    QAction* item = exportMenu->addAction(rows[i].Caption, this, [this, i] { ExportCommand(i); });
    item->setObjectName(QStringLiteral("m_ExportFormat(%1)").arg(i));
  }
  QAction* set = exportMenu->addAction(QStringLiteral("Icon Set for Every Platform..."), this,
                                       [this] { ExportIconSetCommand(); });
  set->setObjectName(QStringLiteral("m_ExportIconSet"));
  fileMenu_->addSeparator();
  add(fileMenu_, "m_Exit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { window_.close(); });
  connect(fileMenu_, &QMenu::aboutToShow, this, &FileCommands::UpdateFileMenu);
  UpdateFileMenu();
  return fileMenu_;
}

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
  FrmPage page(settings_, &window_);
  page.exec();
  if (page.Cancel()) return;
  QCoreApplication::processEvents();
  Doc().Modified = false;
  window_.StartNewDocument(page.pageWidth(), page.pageHeight());
}

void FileCommands::OpenCommand() {
  if (!ConfirmDiscard()) return;
  if (StopTips) StopTips();
  OpenOrImport(false);
}

void FileCommands::ImportCommand() { OpenOrImport(true); }

bool FileCommands::OpenOrImport(bool isImport) {
  if (working_) return false;
  const QString path = isImport ? Ask.ChooseFile(kImportFilter, ChooseImport)
                                 : Ask.ChooseFile(kOpenFilter, ChooseOpen);
  if (path.isEmpty()) return false;
  return OpenPath(path, isImport);
}

bool FileCommands::OpenPath(const QString& path, bool isImport) {
  IconDocument& doc = Doc();
  // The content decides, whatever the name says; a pipe or device is refused before it is opened.
  QString reason;
  const FileKind kind = RecognizeFile(path, &reason);
  if (kind == FileKind::Unreadable) {
    ShowRefusal(path, reason);
    return false;
  }
  if (kind == FileKind::Document) {
    // A document replaces the whole stack, so an import of one asks first, as Open does.
    if (isImport && !ConfirmDiscard()) return false;
    return LoadNative(path);
  }
  const std::optional<QImage> picture = ReadPicture(path, kind == FileKind::IconFile);
  if (!picture) return false;
  PrepareView();
  // Open starts over; so does an import when there is no document yet.
  const bool startsOver = !isImport || !doc.SceneExists;
  const bool hadScene = doc.SceneExists;
  if (!isImport) doc.SceneExists = false;
  const QString refusal = PictureRefusal(doc, *picture);
  if (!refusal.isEmpty() || !PlacePicture(doc, *picture, isImport)) {
    doc.SceneExists = hadScene;
    ShowRefusal(path, refusal.isEmpty() ? kFullStackMessage : refusal);
    return false;
  }
  if (startsOver) {
    doc.Modified = false;
    doc.View.StartOpeningAnimation();
    window_.Timer4().start();
  }
  window_.MirrorState();
  return true;
}

bool FileCommands::LoadNative(const QString& path) {
  IconDocument& doc = Doc();
  PrepareView();
  std::optional<StoredDocument> stored;
  QString failure;
  {
    BusyScope busy(doc);
    stored = RunAside(working_, [path, &failure] { return ReadDocumentFile(path, &failure); });
    if (stored) ShowLoadedDocument(doc, path, std::move(*stored));
  }
  if (!stored) {
    ShowRefusal(path, failure);
    return false;
  }
  window_.MirrorState();
  window_.Timer4().start();
  return true;
}

std::optional<QImage> FileCommands::ReadPicture(const QString& path, bool isIconFile) {
  IconDocument& doc = Doc();
  if (isIconFile) {
    std::optional<IconFileContents> icon;
    QString failure;
    {
      BusyScope busy(doc);
      icon = RunAside(working_, [path, &failure] { return LoadImageFromFile(path, &failure); });
    }
    if (!icon) {
      ShowRefusal(path, failure);
      return std::nullopt;
    }
    if (icon->Offered.empty()) {
      ShowRefusal(path, kNoIconImageMessage);
      return std::nullopt;
    }
    std::optional<QImage> chosen = Ask.ChooseIconImage(*icon);
    if (!chosen || chosen->isNull()) return std::nullopt;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return chosen;
  }
  PictureFile picture;
  {
    BusyScope busy(doc);
    picture = RunAside(working_, [path] { return ReadPictureFile(path, std::nullopt); });
  }
  if (picture.Image.isNull()) {
    ShowRefusal(path, picture.Error);
    return std::nullopt;
  }
  return picture.Image;
}

std::optional<QString> FileCommands::AskSavePath() {
  const QString path = WithDocumentExtension(Ask.ChooseFile(kSaveFilter, ChooseSave));
  if (path.isEmpty()) return std::nullopt;
  if (QFileInfo::exists(path) && !Ask.ConfirmOverwrite(path)) return std::nullopt;
  return path;
}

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

FileCommands::SaveOutcome FileCommands::WriteDocument(const QString& path) {
  // On failure the document keeps its name and stays modified; the old file is untouched.
  IconDocument& doc = Doc();
  QString failure;
  {
    BusyScope busy(doc);
    // The worker writes its own copy of the stack: the layers share their pixels, so the copy
    // is cheap and the window may repaint meanwhile.
    failure = RunAside(working_, [path, w = doc.Model.PageWidth(), h = doc.Model.PageHeight(),
                                  bg = doc.Model.Background(), layers = doc.Model.Layers()] {
      return WriteDocumentFile(path, w, h, bg, layers);
    });
  }
  if (failure.isEmpty()) MarkDocumentSaved(doc, path);
  window_.MirrorState();
  if (failure.isEmpty()) return SaveOutcome::Saved;
  ShowRefusal(path, failure);
  return SaveOutcome::Failed;
}

void FileCommands::ExportIconSetCommand() {
  if (working_) return;
  IconSetCommand(
      &window_, Doc(), [this](QWidget*) { return Ask.ChooseFolder(); },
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
      });
}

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
  doc.RebuildComposite(false);
  int threshold = FrmGIF::kDefaultThreshold;
  if (row.Type == ExportType::GIF && (doc.Model.Background() >> 24) == 0) {
    const QImage canvas =
        RenderExportCanvas(doc.Pages.LastComposite(), doc.Model.Background(), ExportType::GIF);
    const std::optional<int> chosen = Ask.ChooseGifThreshold(canvas);
    if (!chosen) return;
    threshold = *chosen;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  QString failure;
  {
    BusyScope busy(doc);
    failure = RunAside(working_, [path, page = doc.Pages.LastComposite(),
                                  bg = doc.Model.Background(), type = row.Type, threshold] {
      return ExportPicture(page, bg, path, type, threshold);
    });
  }
  if (!failure.isEmpty()) {
    ShowRefusal(path, failure);
  } else if (ShowNotice) {
    ShowNotice(QStringLiteral("Exported ") + QFileInfo(path).fileName());
  }
}

bool FileCommands::OnLinkExecute(const QString& commandText) {
  const std::optional<QString> path = LinkExecutePath(commandText);
  if (!path || working_) return false;
  window_.activateWindow();
  window_.raise();
  if (!ConfirmDiscard()) return false;
  if (StopTips) StopTips();
  OpenPath(*path, false);
  return true;
}

bool FileCommands::ShellOpenFile(const QString& path) {
  if (!ConfirmDiscard()) return false;
  return OpenPath(path, false);
}

bool FileCommands::CanAcceptDrop(const QMimeData* data) const {
  return !DroppedFilePaths(data).isEmpty();
}

void FileCommands::AcceptDrop(const QMimeData* data) {
  const QStringList paths = DroppedFilePaths(data);
  if (paths.isEmpty()) return;
  // The drag source waits for the drop event to return; the prompt and choosers come after.
  QTimer::singleShot(0, this, [this, paths] { DropFiles(paths); });
}

void FileCommands::DropFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    if (working_) return;
    OpenPath(path, true);
  }
}

void FileCommands::PrepareView() {
  IconDocument& doc = Doc();
  doc.View.SceneWidth = window_.Scene()->width();
  doc.View.SceneHeight = window_.Scene()->height();
}

void FileCommands::ShowRefusal(const QString& path, const QString& message) {
  Ask.ShowError(QFileInfo(path).fileName() + QStringLiteral(": ") + message);
}
