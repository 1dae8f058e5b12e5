/*
 * Tests the file commands (New, Open, Import, Save, Save As, Export, the icon set, drops, link
 * requests and hand-overs from a second start) together with the dialogs they raise.
 * FileCommandsBase replaces each question the commands ask with a callback that takes the next
 * scripted answer from Script and records what was asked. Each test therefore lists the user's
 * answers in order, then checks the document, the written files and the recorded questions.
 * FileCommandsTest runs the commands on a FakeHost with no window; FileCommandsInWindowTest uses a
 * shown MainWindow for closing, captions, busy saves and hand-overs. Answer must run once the
 * FileCommands exist, because it writes into their Ask callbacks.
 */
#include "shell/file_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <sys/stat.h>
#include <optional>

#include "controls/ctl_captions.h"
#include "controls/ctl_image_store.h"
#include "files/cls_store.h"
#include "files/icon_file_reader.h"
#include "files/icon_writer.h"
#include "imaging/font_fallback.h"
#include "shell/file_dialogs.h"
#include "shell/frm_gif.h"
#include "shell/frm_icon.h"
#include "shell/frm_prompt.h"
#include "shell/main_window.h"
#include "fake_host.h"
#include "shell/settings_store.h"

namespace {

QImage Solid(int w, int h, QRgb argb) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(argb);
  return image;
}

// Runs the event loop until `done` holds or about two seconds have passed.
bool WaitUntil(const std::function<bool()>& done) {
  // Polls in 10 ms steps, at most 200 of them, then checks once more, so a condition met during
  // the last wait still counts.
  for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
  return done();
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as an empty array, so tests compare contents without
  // checking that the file exists.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The answers a user would give, in order; a question nobody scripted fails the test.
struct Script {
  // Shared by ChooseFile and ChooseFolder; an empty string answers as a cancelled chooser.
  std::deque<QString> paths;
  std::deque<int> prompts;
  std::deque<bool> overwrites;
  std::optional<int> iconPick;  // offered index; none: the chooser is cancelled
  bool iconAllSizes = false;    // "Open All Sizes" instead of a pick
  QList<bool> allSizesOffered;  // per chooser: whether it offered every size
  // Handed back unchanged to the GIF optimizer question; no value means the optimizer was
  // cancelled.
  std::optional<int> gifAnswer;
  // Both lists grow on every ChooseFile call, so their length counts the choosers shown.
  QStringList filters;
  QList<FileChooser> choosers;
  QStringList errors;
  // Each icon set question is recorded here before the overwrites queue answers it.
  QStringList iconSetQuestions;
  int iconAsks = 0;
  int gifAsks = 0;
  int promptAsks = 0;
};

// The scripted answers and test files every file command test uses; the fixtures below give the
// file commands a fake host or a whole window.
class FileCommandsBase : public ::testing::Test {
 protected:
  virtual FileCommands& Files() = 0;
  virtual IconDocument& Doc() = 0;
  // Each callback fails the test when asked something not scripted, then gives the answer that
  // lets the command go no further.
  void Answer() {
    FileCommands::Questions& ask = Files().Ask;
    ask.ChooseFile = [this](const QString& filter, FileChooser kind) {
      script.filters << filter;
      script.choosers << kind;
      if (script.paths.empty()) {
        ADD_FAILURE() << "unexpected chooser";
        // An empty path acts as the chooser's cancel, so the command stops after the failure is
        // recorded.
        return QString();
      }
      const QString path = script.paths.front();
      script.paths.pop_front();
      return path;
    };
    ask.SavePrompt = [this] {
      ++script.promptAsks;
      if (script.prompts.empty()) {
        ADD_FAILURE() << "unexpected save prompt";
        // Cancel is the answer that stops the asking command.
        return int(FrmPrompt::AnswerCancel);
      }
      const int answer = script.prompts.front();
      script.prompts.pop_front();
      return answer;
    };
    ask.ConfirmOverwrite = [this](const QString&) {
      if (script.overwrites.empty()) {
        ADD_FAILURE() << "unexpected overwrite question";
        return false;
      }
      const bool answer = script.overwrites.front();
      script.overwrites.pop_front();
      return answer;
    };
    ask.ShowError = [this](const QString& message) { script.errors << message; };
    ask.ConfirmIconSetOverwrite = [this](const QString& question) {
      script.iconSetQuestions << question;
      // Draws from the same overwrites queue as ordinary overwrite questions.
      return Files().Ask.ConfirmOverwrite(question);
    };
    ask.ChooseIconImage = [this](const IconFileContents& icon,
                                 bool offerAllSizes) -> std::optional<IconChoice> {
      ++script.iconAsks;
      script.allSizesOffered << offerAllSizes;
      // All sizes wins over iconPick; the image is left null because every size is taken.
      if (script.iconAllSizes) return IconChoice{QImage(), true};
      // No pick answers as a cancelled chooser.
      if (!script.iconPick) return std::nullopt;
      // The index counts the images the file offers, so 2 picks the third.
      return IconChoice{icon.OfferedImage(*script.iconPick), false};
    };
    ask.ChooseGifThreshold = [this](const QImage&) {
      ++script.gifAsks;
      return script.gifAnswer;
    };
    // Always answers with default masks, never a cancel.
    ask.ChooseIconSetMasks = [] { return std::optional<IconSetMasks>(IconSetMasks{}); };
    ask.ChooseFolder = [this] {
      // Unlike ChooseFile, an empty queue cancels here without failing the test.
      if (script.paths.empty()) return QString();
      const QString path = script.paths.front();
      script.paths.pop_front();
      return path;
    };
  }

  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Always writes PNG bytes, whatever the extension, so a name such as other.lumx holds a picture.
  QString Picture(const char* name, const QImage& image) const {
    EXPECT_TRUE(image.save(Path(name), "png"));
    return Path(name);
  }
  // An icon file holding 48, 32 and 16 pixel images in three colours, in that order.
  QString IconFile() const {
    // Rewrites three.ico on each call; if Finish fails, the file is left empty.
    IconWriter writer;
    writer.AddImage(Solid(48, 48, 0xFFCC0000u));
    writer.AddImage(Solid(32, 32, 0x8000CC00u));
    writer.AddImage(Solid(16, 16, 0xFF0000CCu));
    QFile f(Path("three.ico"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(writer.Finish().value_or(QByteArray()));
    return f.fileName();
  }
  // A modified document of three layers with the middle one selected.
  void ThreeLayers() {
    // StartNewDocument gives one layer and the two inserts make three; the flag is asserted
    // because several tests depend on the save prompt being asked.
    Files().StartNewDocument(32, 32);
    Doc().InsertBlankLayer(32, 32);
    Doc().InsertBlankLayer(32, 32);
    Doc().Model.Select(1);
    ASSERT_TRUE(Doc().Modified);
  }

  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  Script script;
};

// The file commands on a fake host: no window is built or shown.
class FileCommandsTest : public FileCommandsBase {
 protected:
  void SetUp() override {
    // The menu is built on the bar so items can be found by object name, and drops are taken on
    // the host's parent widget.
    files.BuildFileMenu(&bar);
    files.TakeDropsOn(&host.parent);
    Answer();
  }
  FileCommands& Files() override { return files; }
  IconDocument& Doc() override { return host.doc; }

  FakeHost host;
  // Declared after host, so host already exists when files is built with a reference to it;
  // settings comes from the base, which is built earlier.
  FileCommands files{host, settings};
  QMenuBar bar;
};

// What needs the whole window: closing it, its caption after edits, hand-overs.
class FileCommandsInWindowTest : public FileCommandsBase {
 protected:
  void SetUp() override {
    // Shown, since tests check visibility after close and send drag events to the window.
    window.resize(1000, 720);
    window.show();
    Answer();
  }
  FileCommands& Files() override { return window.Files(); }
  IconDocument& Doc() override { return window.Document(); }

  MainWindow window{settings};
};

TEST(FileChooser, FiltersBecomeNameFiltersWithTheirPatterns) {
  // The description keeps its own text, followed in parentheses by the chooser patterns in lower
  // case, with ';' turned into spaces.
  EXPECT_EQ(FileDialogNameFilters(kSaveFilter),
            QStringList{"Vorkel Glyphsmithy File(*.LUMX) (*.lumx)"});
  const QStringList open = FileDialogNameFilters(kOpenFilter);
  ASSERT_EQ(open.size(), 8);
  EXPECT_EQ(open[0],
            "All Supported Formats (*.lumx *.ico *.png *.gif *.jpg *.jpeg *.bmp *.svg *.svgz)");
  EXPECT_EQ(open[5], "JPEG Files (*.JPG;*.JPEG) (*.jpg *.jpeg)");
  EXPECT_EQ(open[7], "SVG Files (*.SVG;*.SVGZ) (*.svg *.svgz)");
  EXPECT_EQ(FileDialogNameFilters(kImportFilter).size(), 7);
  // A description with no pattern after it is dropped, leaving only the complete pair.
  EXPECT_EQ(FileDialogNameFilters("Dangling|*.x|Description only").size(), 1);
}

// A new page is fitted to the host's canvas, starts the opening animation and is shown once;
// Exit asks the host to close.
TEST_F(FileCommandsTest, NewPagesAndExitGoThroughTheHost) {
  host.canvas = QSize(300, 200);
  Files().StartNewDocument(16, 24);
  EXPECT_EQ(Doc().Model.PageWidth(), 16);
  EXPECT_EQ(Doc().Model.PageHeight(), 24);
  // The scene takes the host's 300 x 200 canvas while the page stays 16 x 24.
  EXPECT_EQ(Doc().View.SceneWidth, 300);
  EXPECT_EQ(Doc().View.SceneHeight, 200);
  EXPECT_TRUE(Doc().SceneExists);
  EXPECT_EQ(host.animations, 1);
  ASSERT_EQ(host.shown.size(), 1u);
  // A single mirror carrying the menu change, so the new page is shown exactly once.
  EXPECT_TRUE(host.shown[0] & EditorChange::Menus);
  // An unnamed new page is captioned Project with the unsaved mark.
  EXPECT_EQ(host.Title, "Vorkel Glyphsmithy - Project *");
  EXPECT_EQ(host.closes, 0);
  bar.findChild<QAction*>(QStringLiteral("m_Exit"))->trigger();
  EXPECT_EQ(host.closes, 1);
}

// Each chooser says what it is for; only Open says "Open File...".
TEST_F(FileCommandsTest, ChoosersAreTitledByWhatTheyAreFor) {
  Files().StartNewDocument(8, 8);
  Doc().Modified = false;  // Open asks no question first
  // Five choosers, all cancelled; Save with no file name shows the same chooser kind as Save As.
  script.paths = {"", "", "", "", ""};  // every chooser cancelled
  Files().OpenCommand();
  Files().ImportCommand();
  Files().SaveCommand();
  Files().SaveAsCommand();
  // Index 1 is the PNG row, in the order of the Export submenu.
  Files().ExportCommand(1);
  EXPECT_EQ(script.choosers,
            (QList<FileChooser>{ChooseOpen, ChooseImport, ChooseSave, ChooseSave, ChooseExport}));
  const struct {
    FileChooser kind;
    const char* title;
    QFileDialog::AcceptMode mode;
  } rows[] = {{ChooseOpen, "Open File...", QFileDialog::AcceptOpen},
              {ChooseImport, "Import...", QFileDialog::AcceptOpen},
              {ChooseSave, "Save File...", QFileDialog::AcceptSave},
              {ChooseExport, "Export...", QFileDialog::AcceptSave}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    QString shownTitle;
    std::optional<QFileDialog::AcceptMode> shownMode;
    // The file dialog runs its own modal loop; this zero-delay timer fires inside that loop,
    // records the title and mode, and rejects the dialog so ShowFileDialog returns an empty
    // string.
    QTimer::singleShot(0, [&] {
      if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        shownTitle = d->windowTitle();
        shownMode = d->acceptMode();
        d->reject();
      }
    });
    EXPECT_EQ(ShowFileDialog(host.DialogParent(), kSaveFilter, row.kind), QString());
    EXPECT_EQ(shownTitle, row.title);
    EXPECT_EQ(shownMode, row.mode);
  }
}

TEST(LinkExecute, CommandTextLosesTrailingSpacesThenItsQuotes) {
  const struct {
    const char* text;
    std::optional<QString> path;
  } rows[] = {
      {"\"C:\\x\\y.lumx\"  ", QStringLiteral("C:\\x\\y.lumx")},
      {"\"/tmp/a b.lumx\"", QStringLiteral("/tmp/a b.lumx")},
      {"\"\"", QString()},
      {"ab ", QString()},
      {"\"", std::nullopt},
      {"x    ", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  // Trailing spaces go first, then a pair of surrounding quotes. Text of at least two characters
  // yields a path, which is empty for two quotes and for unquoted ab; anything shorter, such as a
  // lone quote, x or blanks, yields none.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(LinkExecutePath(QString::fromLatin1(row.text)), row.path);
  }
}

TEST_F(FileCommandsTest, TheFileMenuHoldsItsItemsAndEnablesThemByTheLayerCount) {
  QMenu* menu = Files().FileMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(bar.actions().first(), menu->menuAction());
  QStringList items;
  for (QAction* a : menu->actions()) {
    items << (a->isSeparator() ? "-" : a->text() + "|" + a->shortcut().toString());
  }
  EXPECT_EQ(items, (QStringList{"New|Ctrl+N", "Open|Ctrl+O", "Save|Ctrl+S", "Save As...|", "-",
                                "Import...|Ctrl+I", "Export...|", "-", "Exit|Ctrl+Q"}));
  // Index 6 is Export, counting the separator at 4.
  QAction* exportItem = menu->actions()[6];
  ASSERT_NE(exportItem->menu(), nullptr);
  QStringList formats;
  for (QAction* a : exportItem->menu()->actions()) formats << a->text();
  EXPECT_EQ(formats, (QStringList{"ICO Windows Icon File", "PNG with Transparency", "GIF Image",
                                  "JPEG Image", "BMP Image", "Icon Set for Every Platform..."}));

  auto enabled = [&] {
    // States are refreshed only when the menu is about to show, so the signal is emitted before
    // they are read.
    emit menu->aboutToShow();
    QString states;
    for (int i : {2, 3, 5, 6}) states += menu->actions()[i]->isEnabled() ? '1' : '0';
    return states;
  };
  EXPECT_EQ(enabled(), "0000");  // Save, Save As, Import, Export with no document
  Files().StartNewDocument(16, 16);
  EXPECT_EQ(enabled(), "1111");
  Doc().Model.Layers().clear();
  // With a page but no layers, only Import stays enabled.
  EXPECT_EQ(enabled(), "0010");
}

TEST_F(FileCommandsTest, SavePromptAnswers) {
  const QString existing = Path("existing.lumx");
  QFile(existing).open(QIODevice::WriteOnly);
  const struct {
    // Per answer: whether the asking command may go on, whether the work stays unsaved, and which
    // file, if any, Yes wrote.
    const char* name;
    int answer;
    std::deque<QString> paths;
    std::deque<bool> overwrites;
    bool goesOn;
    bool staysModified;
    const char* written;
  } rows[] = {
      {"cancel", FrmPrompt::AnswerCancel, {}, {}, false, true, nullptr},
      {"no", FrmPrompt::AnswerNo, {}, {}, true, true, nullptr},
      {"yes and a name", FrmPrompt::AnswerYes, {Path("saved.lumx")}, {}, true, false, "saved.lumx"},
      {"yes, chooser cancelled", FrmPrompt::AnswerYes, {QString()}, {}, false, true, nullptr},
      {"yes, overwrite declined", FrmPrompt::AnswerYes, {existing}, {false}, false, true, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Files().StartNewDocument(16, 16);
    // StartNewDocument asks no prompt, so each row starts from a fresh modified page whatever the
    // previous row left.
    ASSERT_TRUE(Doc().Modified);
    script.prompts = {row.answer};
    script.paths = row.paths;
    script.overwrites = row.overwrites;
    EXPECT_EQ(Files().ConfirmDiscard(), row.goesOn);
    EXPECT_EQ(Doc().Modified, row.staysModified);
    EXPECT_EQ(Doc().FileName.isEmpty(), row.written == nullptr);
    if (row.written) {
      EXPECT_TRUE(QFile::exists(Path(row.written)));
    }
    // The existing file stays empty in every row; only the declined overwrite pointed at it.
    EXPECT_TRUE(ReadAll(existing).isEmpty());
    // Each row uses up every path it scripted.
    EXPECT_TRUE(script.paths.empty());
  }
}

// Closing the window goes through the same prompt: an abandoned save keeps it open.
TEST_F(FileCommandsInWindowTest, ClosingTheWindowAsksTheSavePrompt) {
  Files().StartNewDocument(16, 16);
  script.prompts = {FrmPrompt::AnswerYes};
  script.paths = {QString()};
  // Yes followed by a cancelled chooser abandons the save, and close() refuses.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(Doc().Modified);
}

TEST_F(FileCommandsTest, CancelledChoosersLeaveTheDocumentAsItWas) {
  ThreeLayers();
  // The undo position shows that no step was added, not just that the layers look the same.
  const int steps = Doc().Snapshots.UndoPosition();
  script.prompts = {FrmPrompt::AnswerNo};
  script.paths = {QString()};
  Files().OpenCommand();
  script.paths = {QString()};
  Files().ImportCommand();
  script.paths = {QString()};
  EXPECT_EQ(Files().SaveAsCommand(), FileCommands::SaveOutcome::Abandoned);

  // The filter log shows that each chooser was really shown, in order.
  EXPECT_EQ(script.filters, (QStringList{kOpenFilter, kImportFilter, kSaveFilter}));
  EXPECT_EQ(Doc().LayerCount(), 3);
  EXPECT_EQ(Doc().Model.SelectedIndex(), 1);
  EXPECT_EQ(Doc().Snapshots.UndoPosition(), steps);
  EXPECT_TRUE(Doc().Modified);
  EXPECT_TRUE(Doc().FileName.isEmpty());
  EXPECT_TRUE(script.errors.isEmpty());
}

TEST_F(FileCommandsTest, SaveAsAsksBeforeReplacingAFile) {
  Files().StartNewDocument(16, 16);
  const QString first = Path("first.lumx");
  script.paths = {first};
  // Save without a file name falls back to the chooser.
  ASSERT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  EXPECT_EQ(host.Title, "Vorkel Glyphsmithy - first.lumx");
  EXPECT_FALSE(Doc().Modified);

  const QString other = Picture("other.lumx", Solid(2, 2, 0xFF000000u));
  const QByteArray before = ReadAll(other);
  Doc().Modified = true;
  script.paths = {other};
  script.overwrites = {false};
  EXPECT_EQ(Files().SaveAsCommand(), FileCommands::SaveOutcome::Abandoned);
  EXPECT_EQ(ReadAll(other), before);
  EXPECT_EQ(Doc().FileName, first);
  EXPECT_TRUE(Doc().Modified);

  script.paths = {other};
  script.overwrites = {true};
  EXPECT_EQ(Files().SaveAsCommand(), FileCommands::SaveOutcome::Saved);
  // A document file begins with lumx and a space.
  EXPECT_TRUE(ReadAll(other).startsWith("lumx "));
  EXPECT_EQ(host.Title, "Vorkel Glyphsmithy - other.lumx");

  // Save keeps using the document's name without asking.
  Doc().Modified = true;
  EXPECT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  EXPECT_FALSE(Doc().Modified);

  // A name without an extension is saved as a document.
  script.paths = {Path("plain")};
  EXPECT_EQ(Files().SaveAsCommand(), FileCommands::SaveOutcome::Saved);
  EXPECT_EQ(Doc().FileName, Path("plain.lumx"));
  EXPECT_TRUE(ReadAll(Path("plain.lumx")).startsWith("lumx "));
  // The extension is added before writing, so no file named plain appears.
  EXPECT_FALSE(QFile::exists(Path("plain")));
  script.paths = {Path("plain")};
  script.overwrites = {false};  // asked about the name it would really write
  EXPECT_EQ(Files().SaveAsCommand(), FileCommands::SaveOutcome::Abandoned);
  EXPECT_TRUE(script.overwrites.empty());
  script.paths = {other};
  script.overwrites = {true};
  ASSERT_EQ(Files().SaveAsCommand(), FileCommands::SaveOutcome::Saved);

  // A failed write is reported with the file and the reason, and keeps the work unsaved.
  Doc().Modified = true;
  // A folder that does not exist makes the write fail.
  script.paths = {Path("no/such/folder/x.lumx")};
  EXPECT_EQ(Files().SaveAsCommand(), FileCommands::SaveOutcome::Failed);
  ASSERT_EQ(script.errors.size(), 1);
  // The message starts with the file's own name, followed by the reason.
  EXPECT_TRUE(script.errors[0].startsWith("x.lumx: ")) << script.errors[0].toStdString();
  EXPECT_TRUE(Doc().Modified);
  // A failed Save As keeps the previous name.
  EXPECT_EQ(Doc().FileName, other);
}

// Once the document has a name, the caption still tells whether it holds unsaved changes.
TEST_F(FileCommandsInWindowTest, TheCaptionMarksUnsavedChangesOfANamedDocument) {
  Files().StartNewDocument(16, 16);
  EXPECT_EQ(window.windowTitle(), "Vorkel Glyphsmithy - Project *");
  script.paths = {Path("named.lumx")};
  ASSERT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  EXPECT_EQ(window.windowTitle(), "Vorkel Glyphsmithy - named.lumx");
  Doc().InsertBlankLayer(16, 16);  // an edit, which ends by redrawing the page
  Doc().RebuildComposite(true);
  EXPECT_EQ(window.windowTitle(), "Vorkel Glyphsmithy - named.lumx *");
  ASSERT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  EXPECT_EQ(window.windowTitle(), "Vorkel Glyphsmithy - named.lumx");
  // Undo after a save returns to a state that differs from the file, so the mark comes back.
  Doc().Undo();
  EXPECT_EQ(window.windowTitle(), "Vorkel Glyphsmithy - named.lumx *");
}

TEST(OverwriteQuestion, IsAWarningWithCancelAsTheDefault) {
  // Cancel is both the default and the Escape button, so Enter or Esc keeps the existing file.
  const std::unique_ptr<QMessageBox> box = MakeOverwriteQuestion(nullptr);
  EXPECT_EQ(box->windowTitle(), "Warning");
  EXPECT_EQ(box->text(), "Image already exists, overwrite it?");
  EXPECT_EQ(box->icon(), QMessageBox::Information);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
  EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
}

TEST_F(FileCommandsTest, ImportOfAnIconGoesThroughTheChooserAndACancelChangesNothing) {
  ThreeLayers();
  const QString icon = IconFile();
  // Cache keys identify the image data, so unchanged keys show the layers were left untouched
  // rather than replaced by equal copies.
  const qint64 keys[] = {Doc().Model.Layers()[0].Image.cacheKey(),
                         Doc().Model.Layers()[1].Image.cacheKey(),
                         Doc().Model.Layers()[2].Image.cacheKey()};
  const int steps = Doc().Snapshots.UndoPosition();
  script.paths = {icon};
  Files().ImportCommand();
  // The chooser was asked and cancelled, since iconPick is unset.
  EXPECT_EQ(script.iconAsks, 1);
  ASSERT_EQ(Doc().LayerCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Doc().Model.Layers()[i].Image.cacheKey(), keys[i]);
  EXPECT_EQ(Doc().Model.SelectedIndex(), 1);
  EXPECT_EQ(Doc().Snapshots.UndoPosition(), steps);
  // No override cursor is left behind after the cancelled import.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  script.paths = {icon};
  script.iconPick = 2;  // the 16 x 16 image
  Files().ImportCommand();
  ASSERT_EQ(Doc().LayerCount(), 4);
  // The import goes in above the selected layer at index 1, so the old top layer moves from 2 to
  // 3.
  EXPECT_EQ(Doc().Model.SelectedIndex(), 2);
  EXPECT_EQ(Doc().Model.Layers()[3].Image.cacheKey(), keys[2]);
  const IconLayer& added = Doc().Model.Layers()[2];
  EXPECT_EQ(added.Image.size(), QSize(16, 16));
  // Centred on the 32-wide page: (32 - 16) / 2 = 8.
  EXPECT_EQ(added.Bounds.X, 8);
  EXPECT_EQ(added.Image.pixel(3, 3), 0xFF0000CCu);
  EXPECT_EQ(Doc().Snapshots.UndoPosition(), steps + 1);

  // The content decides: an icon file under any name goes through the chooser, and so does a
  // cursor (its images offered, its hot spot of no use).
  QFile::copy(icon, Path("UPPER.ICO"));
  QByteArray cursor = ReadAll(icon);
  // Setting header byte 2 to 2 turns the same images into a cursor file.
  cursor[2] = 2;
  QFile cursorFile(Path("pointer.ico"));
  ASSERT_TRUE(cursorFile.open(QIODevice::WriteOnly));
  cursorFile.write(cursor);
  cursorFile.close();
  script.paths = {Path("UPPER.ICO"), Path("pointer.ico")};
  Files().ImportCommand();
  Files().ImportCommand();
  // Two more chooser calls on top of the first two, 4 in all; iconPick is still 2, so each adds a
  // 16 x 16 layer, giving 6.
  EXPECT_EQ(script.iconAsks, 4);
  EXPECT_EQ(Doc().LayerCount(), 6);
  EXPECT_EQ(Doc().Selected()->Image.size(), QSize(16, 16));
  EXPECT_TRUE(script.errors.isEmpty()) << script.errors.join("; ").toStdString();
}

TEST_F(FileCommandsTest, RefusedFilesAreReportedAndChangeNothing) {
  ThreeLayers();
  QFile bad(Path("bad.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a picture");
  bad.close();
  QFile cursor(Path("cursor.ico"));
  ASSERT_TRUE(cursor.open(QIODevice::WriteOnly));
  // A cursor header followed by zeros: its one entry holds no image that opens.
  cursor.write(QByteArray("\0\0\2\0\1\0", 6) + QByteArray(40, '\0'));
  cursor.close();
  // A named pipe and a link to /dev/zero are not regular files; reading either would block or
  // never end, so they are refused by their type.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.lumx")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.png")));
  script.paths = {Path("bad.png"), Path("cursor.ico"), Path("pipe.lumx"), Path("zero.png"),
                  dir.path(), Path("missing.png")};
  // One import per scripted path, six in all; each reports an error and leaves the document alone.
  for (int i = 0; i < 6; ++i) Files().ImportCommand();
  script.prompts = {FrmPrompt::AnswerNo};
  script.paths = {Path("bad.lumx")};
  QFile::copy(Path("bad.png"), Path("bad.lumx"));
  // Open of bad.lumx first asks the save prompt (answered No), then reports the bad content.
  Files().OpenCommand();
  // "Invalid File" is for content that is no document or picture; everything else says what.
  const QStringList expected = {
      "bad.png: Invalid File",
      "cursor.ico: The icon file holds no image that can be opened.",
      "pipe.lumx: Is a named pipe, not a file",
      "zero.png: Is a device, not a file",
      QFileInfo(dir.path()).fileName() + ": Is a folder, not a file",
      "missing.png: No such file or directory",
      "bad.lumx: Invalid File",
  };
  EXPECT_EQ(script.errors, expected);
  // The cursor with no openable image is refused before any chooser is shown.
  EXPECT_EQ(script.iconAsks, 0);
  EXPECT_EQ(Doc().LayerCount(), 3);
  EXPECT_TRUE(Doc().SceneExists);
}

TEST_F(FileCommandsTest, AnSvgImportIsDrawnAtTheSizeThatFitsThePageAndOpensAtItsOwnSize) {
  // A 64 x 32 drawing: opened, a page of its own size; imported into a 32 x 32 page, drawn at
  // 32 x 16, not drawn at 64 x 32 and placed past the page's edges.
  const QString svg = Path("wide.svg");
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32'>"
             "<rect width='64' height='32' fill='#ff0000'/></svg>");
  file.close();
  script.paths = {svg};
  Files().OpenCommand();
  EXPECT_EQ(Doc().Model.PageWidth(), 64);
  EXPECT_EQ(Doc().Model.PageHeight(), 32);
  ThreeLayers();
  script.paths = {svg};
  Files().ImportCommand();
  ASSERT_EQ(Doc().LayerCount(), 4);
  const IconLayer* layer = Doc().Selected();
  ASSERT_NE(layer, nullptr);
  // Scaled to fit: 64 x 32 at half size is 32 x 16, placed at y = (32 - 16) / 2 = 8.
  EXPECT_EQ(layer->Image.size(), QSize(32, 16));
  EXPECT_EQ(layer->Bounds, (LayerBounds{0, 8, 32, 16}));
  EXPECT_EQ(layer->Image.pixel(16, 8), 0xFFFF0000u);
}

TEST_F(FileCommandsTest, ImportOfADocumentAsksToSaveFirst) {
  Files().StartNewDocument(8, 8);
  script.paths = {Path("doc.lumx")};
  ASSERT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  ThreeLayers();
  script.paths = {Path("doc.lumx")};
  script.prompts = {FrmPrompt::AnswerCancel};
  // Importing a document acts as Open: the save prompt comes first, and Cancel keeps the three
  // layers.
  Files().ImportCommand();
  EXPECT_EQ(Doc().LayerCount(), 3);
  script.paths = {Path("doc.lumx")};
  script.prompts = {FrmPrompt::AnswerNo};
  Files().ImportCommand();
  // No discards the work and opens the saved one-layer document under its own name.
  EXPECT_EQ(Doc().LayerCount(), 1);
  EXPECT_EQ(Doc().FileName, Path("doc.lumx"));
  EXPECT_EQ(script.promptAsks, 2);
}

TEST_F(FileCommandsTest, FormIconOffersTheDeepImagesAndHandsBackTheChosenOne) {
  const QString icon = IconFile();
  FormIcon chooser;
  ASSERT_TRUE(chooser.OpenFile(icon));
  chooser.show();
  CtlIconLoad* strip = chooser.CtlIconLoad1();
  ASSERT_EQ(strip->Records().size(), 3);
  // The first image, 48 x 48, is preselected.
  EXPECT_EQ(strip->SelectedIndex(), 0);  // preselected
  // A click at x 150 lands on the second image of the strip; x 250 lands on the third.
  QTest::mouseClick(strip->Picture1(), Qt::LeftButton, {}, QPoint(150, 40));
  EXPECT_EQ(strip->SelectedIndex(), 1);
  chooser.OkButton()->click();
  EXPECT_FALSE(chooser.Cancel());
  ASSERT_EQ(chooser.m_Image().size(), QSize(32, 32));
  EXPECT_EQ(chooser.m_Image().pixel(5, 5), 0x8000CC00u);

  FormIcon second;
  ASSERT_TRUE(second.OpenFile(icon));
  second.show();
  QTest::mouseClick(second.CtlIconLoad1()->Picture1(), Qt::LeftButton, {}, QPoint(250, 40));
  // A double click accepts without the OK button.
  QTest::mouseDClick(second.CtlIconLoad1()->Picture1(), Qt::LeftButton, {}, QPoint(250, 40));
  EXPECT_FALSE(second.Cancel());
  EXPECT_EQ(second.m_Image().size(), QSize(16, 16));

  FormIcon third;
  ASSERT_TRUE(third.OpenFile(icon));
  third.show();
  QTest::keyClick(&third, Qt::Key_Escape);
  EXPECT_TRUE(third.Cancel());
  // Escape cancels and leaves no image.
  EXPECT_TRUE(third.m_Image().isNull());
  EXPECT_EQ(third.windowTitle(), "Choose Icon Format");

  FormIcon refused;
  EXPECT_FALSE(refused.OpenFile(Path("missing.ico")));
  // A file that cannot be read leaves the strip empty.
  EXPECT_TRUE(refused.CtlIconLoad1()->Records().isEmpty());
}

TEST_F(FileCommandsTest, FormIconDefaultsToOpenAllSizesWhenTheFileHoldsSeveral) {
  // One size at two depths: Enter keeps opening the chosen image.
  IconWriter oneSize;
  oneSize.AddImage(Solid(32, 32, 0xFF102030u));
  oneSize.AddImage(Solid(32, 32, 0xFF405060u));
  QFile f(Path("one.ico"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(oneSize.Finish().value_or(QByteArray()));
  f.close();
  const struct {
    QString path;
    bool offerAll;
    bool allByDefault;
  } rows[] = {{IconFile(), true, true}, {f.fileName(), true, false}, {IconFile(), false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path.toStdString() + (row.offerAll ? " offered" : " import"));
    const FileResultOr<IconFileContents> icon = LoadImageFromFile(row.path);
    ASSERT_TRUE(icon);
    FormIcon chooser;
    chooser.ShowContents(*icon, row.offerAll);
    chooser.show();
    EXPECT_EQ(chooser.OpenAllButton()->isVisible(), row.offerAll);
    EXPECT_EQ(chooser.OpenAllButton()->text(), "Open All Sizes");
    EXPECT_EQ(chooser.OpenAllButton()->isDefault(), row.allByDefault);
    EXPECT_EQ(chooser.OkButton()->isDefault(), !row.allByDefault);
    // Return presses whichever button is default, so AllSizes follows the row; an image is handed
    // back either way.
    QTest::keyClick(&chooser, Qt::Key_Return);
    EXPECT_FALSE(chooser.Cancel());
    EXPECT_EQ(chooser.AllSizes(), row.allByDefault);
    EXPECT_FALSE(chooser.m_Image().isNull());
  }
  // "&Ok" picks one image even when every size is the default.
  FormIcon chooser;
  ASSERT_TRUE(chooser.OpenFile(IconFile()));
  chooser.show();
  chooser.OkButton()->click();
  // All sizes is the default for this three-size file, yet OK returns only the first, 48 x 48
  // image.
  EXPECT_FALSE(chooser.AllSizes());
  EXPECT_EQ(chooser.m_Image().size(), QSize(48, 48));
}

TEST_F(FileCommandsTest, OpenAllSizesMakesEverySizeAPageAndTheIcoExportWritesThemBack) {
  const QString icon = IconFile();
  script.paths = {icon};
  script.iconAllSizes = true;
  Files().OpenCommand();
  // Open offers every size, and the script answers with all of them.
  EXPECT_EQ(script.allSizesOffered, QList<bool>{true});
  EXPECT_TRUE(script.errors.isEmpty());
  EXPECT_EQ(Doc().Model.PageWidth(), 48);
  // The 48 page is the document; the 32 and 16 images are kept as separately drawn sizes, two in
  // all.
  ASSERT_EQ(Doc().Model.Drawn().size(), 2u);
  EXPECT_EQ(Doc().Model.DrawnAt(32)->Page.Layers.at(0).Image, Solid(32, 32, 0x8000CC00u));
  EXPECT_EQ(Doc().Model.DrawnAt(16)->Page.Layers.at(0).Image, Solid(16, 16, 0xFF0000CCu));
  // Opening into several sizes still leaves nothing unsaved.
  EXPECT_FALSE(Doc().Modified);

  int icoRow = -1;
  // The ICO row is found by its type, not by a fixed index.
  for (size_t i = 0; i < ExportFormats().size(); ++i) {
    if (ExportFormats()[i].Type == ExportType::ICO) icoRow = int(i);
  }
  ASSERT_GE(icoRow, 0);
  // With the file's own sizes as the list, the export is the file itself.
  Doc().IcoSizeList = {48, 32, 16};
  script.paths = {Path("back.ico")};
  Files().ExportCommand(icoRow);
  // The export is byte-for-byte equal to the source file.
  EXPECT_EQ(ReadAll(Path("back.ico")), ReadAll(icon));

  // Import places one picture: every size is not offered.
  script.paths = {icon};
  script.iconAllSizes = false;
  script.iconPick = 2;
  Files().ImportCommand();
  // Import offers only single picks, so the second entry is false.
  EXPECT_EQ(script.allSizesOffered, (QList<bool>{true, false}));
  EXPECT_EQ(Doc().LayerCount(), 2);
  // The import adds a layer to the 48 page and leaves the two drawn sizes as they were.
  EXPECT_EQ(Doc().Model.Drawn().size(), 2u);
}

TEST(GifOptimizer, StoredThresholds) {
  // Zero and negatives fall back to 130, values above 200 are cut to 200, and values from 1 to 200
  // are kept.
  const int rows[][2] = {{0, 130}, {-5, 130}, {1, 1}, {130, 130}, {200, 200}, {250, 200}};
  for (const auto& row : rows) EXPECT_EQ(FrmGIF::ThresholdFromSetting(row[0]), row[1]) << row[0];
}

TEST_F(FileCommandsTest, GifOptimizerPreviewsTheThresholdAndStoresItHoweverItCloses) {
  {
    FrmGIF optimizer(settings);
    // Nothing stored yet, so the threshold starts at 130.
    EXPECT_EQ(optimizer.CtlScroll1()->ColorValue(), 130);  // first use
    EXPECT_EQ(optimizer.OptimizeValue(), 130);
    QImage page(2, 1, QImage::Format_ARGB32);
    page.setPixel(0, 0, qRgba(255, 0, 0, 129));
    // Alphas 129 and 130 sit on either side of the 130 threshold: the first pixel drops out of the
    // optimized preview, the second stays.
    page.setPixel(1, 0, qRgba(255, 0, 0, 130));
    optimizer.SetOriginalImage(page);
    const QColor background = optimizer.palette().color(QPalette::Window);
    // The preview of a null image shows only the background, which is what a transparent pixel
    // looks like.
    const QImage empty = FrmGIF::RenderGifPreview(QImage(), 130, background);
    // Centred: (200 - 2) / 2 = 99 across, (200 - 1) / 2 = 99 down.
    EXPECT_EQ(optimizer.ObjectPreview().pixel(99, 99), empty.pixel(99, 99));
    EXPECT_EQ(optimizer.ObjectPreview().pixel(100, 99), 0xFFFF0000u);
    // The original preview still shows the first pixel.
    EXPECT_NE(optimizer.OriginalPreview().pixel(99, 99), empty.pixel(99, 99));

    // Typing 250 is capped at 200.
    optimizer.CtlScroll1()->ValueCap()->setText("250");
    EXPECT_EQ(optimizer.CtlScroll1()->ColorValue(), 200);
    EXPECT_EQ(optimizer.OptimizeValue(), 200);
    // At 200 the second pixel goes transparent too.
    EXPECT_EQ(optimizer.ObjectPreview().pixel(100, 99), empty.pixel(100, 99));
    optimizer.show();
    // Even a cancelled optimizer stores its threshold, as the read after this block shows.
    optimizer.CancelButton()->click();
    EXPECT_TRUE(optimizer.Cancel());
  }
  // The cancel still stored 200.
  EXPECT_EQ(settings.ReadRegistryNumber("Optimize"), 200);
  {
    FrmGIF again(settings);
    EXPECT_EQ(again.OptimizeValue(), 200);
    again.CtlScroll1()->ValueCap()->setText("90");
    again.show();
    again.close();  // the close box
    EXPECT_TRUE(again.Cancel());
  }
  // The close box stores as well, so the next optimizer starts from 90.
  EXPECT_EQ(settings.ReadRegistryNumber("Optimize"), 90);
  FrmGIF third(settings);
  third.show();
  third.OkButton()->click();
  EXPECT_FALSE(third.Cancel());
  // OK keeps the stored value.
  EXPECT_EQ(third.OptimizeValue(), 90);
}

TEST_F(FileCommandsTest, ExportWritesTheChosenFormatAndAsksOnlyWhereItMust) {
  Files().StartNewDocument(32, 32);
  const QString gif = Path("page.gif");
  script.paths = {gif};
  Files().ExportCommand(2);  // transparent page: the optimizer is asked and cancelled
  EXPECT_EQ(script.gifAsks, 1);
  EXPECT_FALSE(QFile::exists(gif));
  script.paths = {gif};
  script.gifAnswer = 100;
  // 100 answers the optimizer, and the 32 x 32 page is written.
  Files().ExportCommand(2);
  EXPECT_EQ(QImage(gif).size(), QSize(32, 32));

  const QByteArray before = ReadAll(gif);
  script.paths = {gif};
  script.overwrites = {false};
  Files().ExportCommand(2);
  EXPECT_EQ(ReadAll(gif), before);
  // The declined overwrite came before the optimizer, so the count stays at 2.
  EXPECT_EQ(script.gifAsks, 2);

  Doc().Model.SetBackground(0xFF336699u);  // opaque: no optimizer
  Doc().RebuildComposite();
  script.paths = {Path("opaque")};  // no extension is added
  Files().ExportCommand(2);
  // An opaque page skips the optimizer; the count is still 2.
  EXPECT_EQ(script.gifAsks, 2);
  // GIF bytes were written under the bare name, with no extension added.
  EXPECT_TRUE(ReadAll(Path("opaque")).startsWith("GIF8"));

  script.paths = {Path("page.ico")};
  Files().ExportCommand(0);
  const FileResultOr<IconFileContents> icon = ReadIconFile(ReadAll(Path("page.ico")));
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->Records.size(), 3u);  // 32, 24, 16
  EXPECT_EQ(icon->Records[0].Width, 32);

  script.paths = {Path("no/such/folder/page.png")};
  Files().ExportCommand(1);
  EXPECT_EQ(script.errors.size(), 1);
  // Six exports, six choosers; the log ends with the PNG row's filter.
  EXPECT_EQ(script.filters.size(), 6);
  EXPECT_EQ(script.filters.last(), "PNG Portable Network Graphics (*.PNG)|*.png");
}

TEST_F(FileCommandsInWindowTest, WhileAFileIsWrittenTheWindowRunsButFileCommandsWait) {
  Files().StartNewDocument(64, 64);
  const QString other = Picture("other.png", Solid(8, 8, 0xFF00FF00u));
  bool ran = false;
  bool linked = true;
  bool closed = true;
  // Posted before the save starts, so it is handled while the file is being written.
  QMetaObject::invokeMethod(
      &window,
      [&] {
        ran = true;
        // Each file command tried while the write is running must refuse: the link request returns
        // false and the close is turned down.
        linked = Files().OnLinkExecute("\"" + other + "\"");
        closed = window.close();
        Files().DropFiles({other});
      },
      Qt::QueuedConnection);
  script.paths = {Path("busy.lumx")};
  EXPECT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  EXPECT_TRUE(ran);
  // The link request and the close were both turned away.
  EXPECT_FALSE(linked);
  EXPECT_FALSE(closed);
  EXPECT_EQ(Doc().LayerCount(), 1);
  EXPECT_FALSE(Doc().Modified);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // No prompt was asked, so the drop did not start an open either.
  EXPECT_EQ(script.promptAsks, 0);
}

TEST_F(FileCommandsTest, LinkRequestsOpenTheQuotedPathAfterThePrompt) {
  Files().StartNewDocument(8, 8);
  const QString doc = Path("linked.lumx");
  script.paths = {doc};
  ASSERT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  ThreeLayers();
  EXPECT_FALSE(Files().OnLinkExecute("x"));  // too short: no prompt either
  script.prompts = {FrmPrompt::AnswerCancel};
  EXPECT_FALSE(Files().OnLinkExecute("\"" + doc + "\"  "));
  EXPECT_EQ(Doc().LayerCount(), 3);
  int tipsStopped = 0;
  // Called once, only when the link request actually opens the file.
  Files().StopTips = [&] { ++tipsStopped; };
  script.prompts = {FrmPrompt::AnswerNo};
  // Trailing spaces and quotes are removed before the path is opened.
  EXPECT_TRUE(Files().OnLinkExecute("\"" + doc + "\"  "));
  EXPECT_EQ(tipsStopped, 1);
  EXPECT_EQ(Doc().FileName, doc);
  EXPECT_EQ(Doc().LayerCount(), 1);
  EXPECT_EQ(host.Title, "Vorkel Glyphsmithy - linked.lumx");
  EXPECT_EQ(script.promptAsks, 2);
}

TEST_F(FileCommandsTest, DroppedFilesOpenOrImportAsTheirMenuCommandsWould) {
  const QString png = Picture("drop.png", Solid(20, 10, 0xFF445566u));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(png), QUrl::fromLocalFile(Path("notes.txt")),
                QUrl(QStringLiteral("https://example.org/x.png"))});
  // Only the local file of a supported type remains; the .txt and the remote address are left out.
  EXPECT_EQ(DroppedFilePaths(&data), QStringList{png});
  QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&host.parent, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&host.parent, &drop);
  // No document yet: the picture opens as one.
  EXPECT_EQ(Doc().LayerCount(), 0);  // taken once the drop event has returned
  // The drop is finished from the event loop, so the test waits for it.
  ASSERT_TRUE(WaitUntil([&] { return Doc().LayerCount() == 1; }));
  EXPECT_EQ(Doc().Model.PageWidth(), 20);
  EXPECT_FALSE(Doc().Modified);

  Files().DropFiles({png});
  // With a page open, DropFiles imports: one more layer, and the document is modified.
  EXPECT_EQ(Doc().LayerCount(), 2);
  EXPECT_TRUE(Doc().Modified);

  // A document dropped on unsaved work asks first; Cancel keeps the work.
  script.paths = {Path("kept.lumx")};
  Files().SaveAsCommand();
  Doc().Modified = true;
  script.prompts = {FrmPrompt::AnswerCancel};
  // A dropped document asks the save prompt first; Cancel keeps both layers.
  Files().DropFiles({Path("kept.lumx")});
  EXPECT_EQ(Doc().LayerCount(), 2);
  EXPECT_TRUE(Doc().Modified);
  QMimeData text;
  text.setText("just text");
  EXPECT_FALSE(Files().CanAcceptDrop(&text));
}

// The window hands drags of pictures to the file commands and refuses others.
TEST_F(FileCommandsInWindowTest, TheWindowTakesDraggedPictures) {
  QMimeData picture;
  picture.setUrls({QUrl::fromLocalFile(Picture("drag.png", Solid(4, 4, 0xFF000000u)))});
  QMimeData text;
  text.setText("just text");
  for (QMimeData* data : {&picture, &text}) {
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // Only the drag carrying a picture's file address is accepted.
    EXPECT_EQ(enter.isAccepted(), data == &picture);
  }
}

TEST_F(FileCommandsInWindowTest, RoundTripThroughTheWindow) {
  const QString icon = IconFile();
  script.paths = {icon};
  script.iconPick = 0;  // 48 x 48
  // Opening the icon with pick 0 makes a one-layer page of 48 x 48.
  Files().OpenCommand();
  ASSERT_EQ(Doc().LayerCount(), 1);
  EXPECT_EQ(Doc().Model.PageWidth(), 48);
  EXPECT_FALSE(Doc().Modified);
  // The caption shows Project with the mark although Modified is false, because the page has no
  // document file name.
  EXPECT_EQ(window.windowTitle(), "Vorkel Glyphsmithy - Project *");

  QImage stripe = Solid(24, 24, 0x00000000u);
  for (int x = 0; x < 24; ++x) stripe.setPixel(x, 12, 0xFF10FF20u);
  script.paths = {Picture("stripe.png", stripe)};
  Files().ImportCommand();
  ASSERT_EQ(Doc().LayerCount(), 2);
  // The composite after the import is what the reopened document must reproduce.
  const QImage composite = Doc().Pages.LastComposite();

  const QString saved = Path("round.lumx");
  script.paths = {saved};
  ASSERT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);
  script.paths = {saved};
  Files().OpenCommand();
  // Opening finishes on the window's timer, so the checks below wait until Timer4 has stopped.
  EXPECT_TRUE(WaitUntil([&] { return !window.Timer4().isActive(); }));
  ASSERT_EQ(Doc().LayerCount(), 2);
  EXPECT_EQ(Doc().Pages.LastComposite(), composite);
  // The selection saved with the document comes back too.
  EXPECT_EQ(Doc().Model.SelectedIndex(), 1);

  script.paths = {Path("round.ico")};
  Files().ExportCommand(0);
  const FileResultOr<IconFileContents> written = ReadIconFile(ReadAll(Path("round.ico")));
  ASSERT_TRUE(written);
  ASSERT_EQ(written->Records.size(), 4u);  // 48, 32, 24, 16
  // The largest record equals the page composite.
  EXPECT_EQ(written->Records[0].Image, composite);
  EXPECT_TRUE(script.errors.isEmpty());
}

TEST(SavePrompt, ShowsItsTextsAndPictureAndAnswers) {
  FrmPrompt prompt;
  EXPECT_EQ(prompt.windowTitle(), "Glyphsmithy");
  EXPECT_EQ(prompt.CtlCaptions2()->Caption(),
            "Save Icon Document? \nSave the icon document as LUMX format? You can open and "
            "continue editing the icon document next time.");
  EXPECT_EQ(prompt.CtlCaptions1()->Caption(),
            "What's LUMX format? \nThe LUMX format is Glyphsmithy software document. "
            "Glyphsmithy's native format, stores an image with support for most imaging options "
            "available in Glyphsmithy.");
  EXPECT_EQ(prompt.CtlImageStore1()->InformationImage(), "Information.png");
  // Enter saves: a hasty key press must not throw the work away.
  EXPECT_TRUE(prompt.OkButton()->isDefault());
  EXPECT_FALSE(prompt.NoButton()->isDefault());
  // The buttons run left to right: Ok, No, Cancel.
  EXPECT_LT(prompt.OkButton()->x(), prompt.NoButton()->x());
  EXPECT_LT(prompt.NoButton()->x(), prompt.CancelButton()->x());
  prompt.show();
  const QImage shot = prompt.grab().toImage();
  const QRgb background = shot.pixel(5, 5);
  int marked = 0;
  // At least a quarter of the 38 x 38 square at (15, 25), more than 361 of 1444 pixels, must
  // differ from the corner background, showing the picture is drawn.
  for (int y = 25; y < 63; ++y) {
    for (int x = 15; x < 53; ++x) marked += shot.pixel(x, y) != background;
  }
  EXPECT_GT(marked, 38 * 38 / 4);

  const struct {
    const char* name;
    std::function<void(FrmPrompt&)> act;
    int answer;
  } rows[] = {
      {"Yes", [](FrmPrompt& p) { p.OkButton()->click(); }, FrmPrompt::AnswerYes},
      {"No", [](FrmPrompt& p) { p.NoButton()->click(); }, FrmPrompt::AnswerNo},
      {"Cancel", [](FrmPrompt& p) { p.CancelButton()->click(); }, FrmPrompt::AnswerCancel},
      {"Enter", [](FrmPrompt& p) { QTest::keyClick(&p, Qt::Key_Return); }, FrmPrompt::AnswerYes},
      {"Esc", [](FrmPrompt& p) { QTest::keyClick(&p, Qt::Key_Escape); }, FrmPrompt::AnswerCancel},
      {"close box", [](FrmPrompt& p) { p.close(); }, FrmPrompt::AnswerCancel},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FrmPrompt p;
    p.show();
    row.act(p);
    // Each way of closing gives its own answer and hides the prompt.
    EXPECT_EQ(p.Value(), row.answer);
    EXPECT_FALSE(p.isVisible());
  }
}

}  // namespace

TEST_F(FileCommandsTest, IconSetItemWritesEverySetIntoTheChosenFolder) {
  Files().StartNewDocument(64, 64);
  auto* item = bar.findChild<QAction*>(QStringLiteral("m_ExportIconSet"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Icon Set for Every Platform...");
  script.paths = {};  // cancelled chooser: nothing is written
  item->trigger();
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.ico"}).isEmpty());
  ASSERT_TRUE(QDir(dir.path()).mkpath("set"));
  script.paths = {Path("set")};
  item->trigger();
  EXPECT_TRUE(script.errors.isEmpty()) << script.errors.join("; ").toStdString();
  EXPECT_TRUE(QFileInfo::exists(Path("set/icon.ico")));
  EXPECT_TRUE(QFileInfo::exists(Path("set/icon.icns")));
  // The 64 page yields the 64 pixel hicolor image but no 128 one.
  EXPECT_TRUE(QFileInfo::exists(Path("set/hicolor/64x64/apps/icon.png")));
  EXPECT_FALSE(QFileInfo::exists(Path("set/hicolor/128x128/apps/icon.png")));
}

// A folder that already holds a file of the set: the overwrite question guards it.
TEST_F(FileCommandsTest, IconSetAsksBeforeReplacingAnExistingFile) {
  Files().StartNewDocument(64, 64);
  auto* item = bar.findChild<QAction*>(QStringLiteral("m_ExportIconSet"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(QDir(dir.path()).mkpath("set/favicon"));
  QFile own(Path("set/favicon/favicon.ico"));
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.write("the user's own");
  own.close();
  script.paths = {Path("set")};
  script.overwrites = {false};
  item->trigger();
  // The declined question used up the only scripted overwrite answer.
  EXPECT_TRUE(script.overwrites.empty());
  // The question names the file that exists.
  ASSERT_EQ(script.iconSetQuestions.size(), 1);
  EXPECT_EQ(script.iconSetQuestions[0],
            QDir::toNativeSeparators(Path("set/favicon/favicon.ico")) +
                " already exists, overwrite it?");
  EXPECT_EQ(ReadAll(Path("set/favicon/favicon.ico")), QByteArray("the user's own"));
  // A declined question writes nothing, not even files that did not exist yet.
  EXPECT_FALSE(QFileInfo::exists(Path("set/icon.ico")));
  script.paths = {Path("set")};
  script.overwrites = {true};
  item->trigger();
  EXPECT_TRUE(script.overwrites.empty());
  EXPECT_TRUE(script.errors.isEmpty()) << script.errors.join("; ").toStdString();
  EXPECT_NE(ReadAll(Path("set/favicon/favicon.ico")), QByteArray("the user's own"));
  // Accepting overwrites the user's file and writes the rest of the set.
  EXPECT_TRUE(QFileInfo::exists(Path("set/icon.ico")));
  // With the whole set there, the first file is named and the others counted.
  script.paths = {Path("set")};
  script.overwrites = {false};
  item->trigger();
  // One question per run: the first two runs asked one each, and this third run asked the third.
  ASSERT_EQ(script.iconSetQuestions.size(), 3);
  EXPECT_TRUE(script.iconSetQuestions[2].startsWith(QDir::toNativeSeparators(Path("set/icon.ico")) +
                                                    " and "))
      << script.iconSetQuestions[2].toStdString();
  EXPECT_TRUE(script.iconSetQuestions[2].endsWith(
      " more files of the set already exist, overwrite them?"));
}

// A second start's command line reaches the file commands: the save prompt guards the open
// document, and a picture is imported as Open would take it.
TEST_F(FileCommandsInWindowTest, HandOverFromASecondStartGoesThroughTheFileCommands) {
  ThreeLayers();
  const QString other = Picture("handed.png", Solid(8, 8, 0xFF00FF00u));
  script.prompts = {FrmPrompt::AnswerCancel};
  // The quoted path goes through the save prompt first; Cancel keeps the three layers.
  window.ReceiveHandOver("\"" + other + "\"");
  EXPECT_EQ(script.promptAsks, 1);
  EXPECT_EQ(Doc().LayerCount(), 3);
  script.prompts = {FrmPrompt::AnswerNo};
  window.ReceiveHandOver("\"" + other + "\"");
  // No discards the work and opens the 8 x 8 picture as the document.
  EXPECT_EQ(Doc().LayerCount(), 1);
  EXPECT_EQ(Doc().Model.PageWidth(), 8);
  script.prompts = {};
  // The picture just opened is unmodified, so no prompt is asked; the missing file gives one error
  // and the page stays 8 wide.
  window.ReceiveHandOver("\"" + Path("missing.lumx") + "\"");
  ASSERT_EQ(script.errors.size(), 1);
  EXPECT_EQ(Doc().Model.PageWidth(), 8);
}

// Requests naming missing files keep arriving while the refusal of the first is on screen. A
// message box runs an event loop of its own; the stand-in below does the same.
TEST_F(FileCommandsInWindowTest, AFloodOfHandOversShowsOneMessageAtATime) {
  int depth = 0;
  int deepest = 0;
  window.Files().Ask.ShowError = [&](const QString& message) {
    script.errors << message;
    deepest = std::max(deepest, ++depth);
    if (depth < 4) QTest::qWait(1);  // enough to see stacking without recursing without end
    --depth;
  };
  const struct {
    const char* name;
    bool sameFile;
    int messages;
  } rows[] = {
      {"one missing file named again and again", true, 1},
      {"a different missing file each time", false, 1 + MainWindow::kMaxWaitingHandOvers},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    script.errors.clear();
    deepest = 0;
    int delivered = 0;
    for (int i = 0; i < 3000; ++i) {
      const QString name = row.sameFile ? QStringLiteral("missing.lumx")
                                        : QStringLiteral("missing%1.lumx").arg(i);
      const QString text = "\"" + dir.filePath(name) + "\"";
      // All 3000 requests are posted at once and delivered from the event loop, including the
      // loops run inside ShowError.
      QTimer::singleShot(0, &window, [&, text] {
        ++delivered;
        window.ReceiveHandOver(text);
      });
    }
    // Done once every request has been delivered and no message is on screen.
    ASSERT_TRUE(WaitUntil([&] { return delivered == 3000 && depth == 0; }));
    // A deepest level of 1 shows that no message was shown inside another.
    EXPECT_EQ(deepest, 1);
    // A repeated name shows one message; distinct names show the first plus as many as the waiting
    // queue holds.
    EXPECT_EQ(script.errors.size(), row.messages);
  }
  // The window still takes the next request.
  const QString picture = Picture("after.png", Solid(6, 6, 0xFF123456u));
  window.ReceiveHandOver("\"" + picture + "\"");
  // After the flood, a valid picture still opens.
  EXPECT_EQ(Doc().Model.PageWidth(), 6);
}

TEST_F(FileCommandsInWindowTest, SavingWhileASizeIsEditedKeepsEveryPageAndADamagedSectionIsShown) {
  script.paths = {Picture("page.png", Solid(32, 32, 0xFF2040C0u))};
  Files().OpenCommand();
  // The 16 size is detached from the 32 page and edited before saving.
  ASSERT_TRUE(Doc().DetachSize(16));
  ASSERT_EQ(Doc().EditedSize(), 16);
  const QString saved = Path("sizes.lumx");
  script.paths = {saved};
  ASSERT_EQ(Files().SaveCommand(), FileCommands::SaveOutcome::Saved);

  // A copy cut inside its sizes section.
  const QByteArray bytes = ReadAll(saved);
  const QString damaged = Path("damaged.lumx");
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Dropping the last 2 bytes cuts into the sizes section.
    f.write(bytes.chopped(2));
  }
  const struct {
    QString path;
    bool sizeKept;
    QStringList errors;
  } rows[] = {
      {saved, true, {}},
      {damaged, false, {ClsStore::kDamagedSizes}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    script.errors.clear();
    script.paths = {row.path};
    Files().OpenCommand();
    EXPECT_TRUE(WaitUntil([&] { return !window.Timer4().isActive(); }));
    EXPECT_EQ(script.errors, row.errors);
    // Reopening starts on the main page with no size being edited.
    EXPECT_EQ(Doc().EditedSize(), 0);
    EXPECT_EQ(Doc().Model.PageWidth(), 32);
    EXPECT_EQ(Doc().LayerCount(), 1);
    // The intact file keeps the 16 size; the damaged one loses it but still opens its page and
    // reports kDamagedSizes.
    EXPECT_EQ(Doc().Model.DrawnAt(16) != nullptr, row.sizeKept);
    EXPECT_FALSE(Doc().Modified);
  }
  // Opening does not rewrite the damaged file.
  EXPECT_EQ(ReadAll(damaged), bytes.chopped(2));
}
