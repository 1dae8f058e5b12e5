#pragma once

#include <QAction>
#include <QMainWindow>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>

#include <memory>

#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"
#include "shell/app_settings.h"
#include "shell/help_links.h"
#include "shell/settings_store.h"
#include "shell/system_clipboard.h"
#include "tools/drawing_defaults.h"

class CanvasInput;
class CommandBar;
class EditMenus;
class FileCommands;
class LayerPanel;
class QMenu;
#include <functional>

class FrmWelcome;
class HelpTips;
class SceneWidget;
class ToolPanel;
class WindowFrame;

// The editor window mForm: owns the one document and mirrors its state into the widgets after
// every command. Holds no document logic of its own.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(SettingsStore& settings, QWidget* parent = nullptr);
  ~MainWindow() override;

  IconDocument& Document() { return document_; }
  SceneWidget* Scene() const { return scene_; }
  QScrollBar* Hs1() const { return hs1_; }
  QScrollBar* Vs1() const { return vs1_; }
  WindowFrame* Frame() const { return frame_; }
  QTimer& Timer4() { return timer4_; }
  // The Properties panel's two drawing colours, read by the tools and the styles.
  DrawingColors& Colors() { return colors_; }
  // The canvas tools: pointer and key input, and the tool bar and colour panel they drive.
  CanvasInput* Input() const { return canvasInput_; }
  ToolPanel* Tools() const { return toolPanel_; }

  // The File menu's commands, the save prompt, link requests and drops.
  FileCommands& Files() { return *files_; }
  // File > New: save prompt when modified, the page-size dialog, then a new page.
  void NewCommand();
  // Starts a new document of the given page size, as New does after its dialog.
  void StartNewDocument(int width, int height);
  // Opens a file named on the command line; a refused file is reported and nothing changes.
  bool ShellOpenFile(const QString& path);
  // Pushes the engine's state into the widgets.
  void MirrorState();

  // The Edit, Style and Help menus; the canvas's right button pops up EditMenu().
  EditMenus* Menus() const { return menus_; }
  QMenu* EditMenu() const;
  LayerPanel* Layers() const { return layerPanel_; }
  CommandBar* Bar() const { return commandBar_; }
  ClipboardBridge& Clipboard() { return clipboard_; }
  // The window's smallest size for an outer (frame) minimum and the frame's margins.
  static QSize MinimumWindowSize(QSize outerMinimum, QMargins frame);
  // Context tips, balloons and the welcome animation.
  HelpTips& Tips() { return *tips_; }
  // The Help menu's targets (samples folder, guide pages).
  HelpLinks& Links() { return links_; }
  // The splash window; Help > About shows it again.
  FrmWelcome& Welcome();
  void ShowAbout();
  // The load and unload routines of the stored settings.
  void LoadWindowSettings();
  void StoreWindowSettings();
  // A command line handed over by another start ("path" in quotes); returns whether the
  // request was accepted. Until the file commands take it over, it opens the path.
  std::function<bool(const QString& commandText)> LinkExecute;
  // Runs when another start hands over its command line. Requests are handled one at a time in
  // the order they came: one that arrives while another shows its prompt or message waits. A
  // request equal to one already waiting is dropped, and so is any beyond kMaxWaitingHandOvers.
  void ReceiveHandOver(const QString& commandText);
  static constexpr int kMaxWaitingHandOvers = 16;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildMenus();
  void BuildEditMenus();
  void WireLayerPanel();
  void WireSelection();
  void WireHelp();
  void ApplyMinimumSize();
  void BuildCanvas();
  void CommandBarClicked(int index);
  void WireSliders();
  void MirrorScrollBar(QScrollBar* bar, const ScrollBarModel& model);
  void ScrollBarMoved(ScrollBarModel& model, int value);

  SettingsStore& settings_;
  IconDocument document_;
  SceneWidget* scene_ = nullptr;
  WindowFrame* frame_ = nullptr;
  QScrollBar* hs1_ = nullptr;
  QScrollBar* vs1_ = nullptr;
  QTimer timer4_;
  DrawingColors colors_ = DrawingDefaults::Colors();
  FileCommands* files_ = nullptr;
  CanvasInput* canvasInput_ = nullptr;
  ToolPanel* toolPanel_ = nullptr;
  bool mirroring_ = false;
  ClipboardBridge clipboard_;
  EditMenus* menus_ = nullptr;
  LayerPanel* layerPanel_ = nullptr;
  CommandBar* commandBar_ = nullptr;
  HelpTips* tips_ = nullptr;
  HelpLinks links_;
  std::unique_ptr<FrmWelcome> welcome_;
  QStringList handOvers_;  // the request being handled first, then those waiting
  bool handingOver_ = false;
  bool closed_ = false;
  AppSettings loadedSettings_;
};
