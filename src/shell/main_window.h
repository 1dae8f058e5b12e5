#pragma once

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"
#include "shell/app_settings.h"
#include "shell/change_batch.h"
#include "shell/editor_host.h"
#include "shell/hand_over_queue.h"
#include "shell/help_links.h"
#include "shell/system_clipboard.h"

class CanvasInput;
class CommandBar;
class EditMenus;
class FileCommands;
class FrameControls;
class FrmWelcome;
class HelpTips;
class LayerPanel;
class SceneWidget;
class SettingsStore;
class SizesPanel;
class ToolPanel;
class WindowFrame;

// The editor window mForm and the composition root of the shell: owns the one document, builds
// the concerns and wires them, and turns what each command changed into one mirror of the
// document into the widgets. Holds no document logic of its own.
class MainWindow : public QMainWindow, public EditorHost {
  Q_OBJECT

 public:
  explicit MainWindow(SettingsStore& settings, QWidget* parent = nullptr);
  ~MainWindow() override;

  // EditorHost
  IconDocument& Document() override { return document_; }
  QWidget* DialogParent() override { return this; }
  QSize CanvasSize() const override;
  void DocumentChanged(EditorChanges what) override { batch_.Mark(what); }
  void BeginCommand() override;
  void EndCommand() override { batch_.End(); }
  void StartOpeningAnimation() override { timer4_.start(); }
  void CloseEditor() override { close(); }
  void BringToFront() override;

  SceneWidget* Scene() const { return scene_; }
  WindowFrame* Frame() const { return frame_; }
  // The opening zoom animation's ticks.
  QTimer& Timer4() { return timer4_; }
  // The Properties panel's two drawing colours, read by the tools and the styles.
  DrawingColors& Colors() { return colors_; }
  CanvasInput* Input() const { return canvasInput_; }
  ToolPanel* Tools() const { return toolPanel_; }
  FileCommands& Files() { return *files_; }
  EditMenus* Menus() const { return menus_; }
  LayerPanel* Layers() const { return layerPanel_; }
  SizesPanel* Sizes() const { return sizesPanel_; }
  CommandBar* Bar() const { return commandBar_; }
  ClipboardBridge& Clipboard() { return clipboard_; }
  HelpTips& Tips() { return *tips_; }
  HelpLinks& Links() { return links_; }

  // Shows every part of the document again.
  void MirrorState() { DocumentChanged(kCommandChanges); }
  // The splash window; Help > About shows it again.
  FrmWelcome& Welcome();
  void ShowAbout();
  // A command line handed over by another start ("path" in quotes); returns whether the
  // request was accepted. The file commands open it.
  std::function<bool(const QString& commandText)> LinkExecute;
  // Runs when another start hands over its command line (see HandOverQueue).
  void ReceiveHandOver(const QString& commandText) { handOvers_.Receive(commandText); }
  static constexpr int kMaxWaitingHandOvers = HandOverQueue::kMaxWaiting;

 signals:
  // The window showed what a command changed (once per command).
  void Mirrored(EditorChanges what);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildCanvas();
  void BuildPanels();
  void WireDocument();
  void WireSelection();
  void WireHelp();
  void Mirror(const ChangeBatch::Pending& changes);
  void ApplyMinimumSize();
  void LoadWindowSettings();
  void StoreWindowSettings();

  SettingsStore& settings_;
  IconDocument document_;
  ChangeBatch batch_;
  DrawingColors colors_;
  ClipboardBridge clipboard_;
  HelpLinks links_;
  QTimer timer4_;
  SceneWidget* scene_ = nullptr;
  WindowFrame* frame_ = nullptr;
  FrameControls* controls_ = nullptr;
  FileCommands* files_ = nullptr;
  CanvasInput* canvasInput_ = nullptr;
  ToolPanel* toolPanel_ = nullptr;
  EditMenus* menus_ = nullptr;
  LayerPanel* layerPanel_ = nullptr;
  SizesPanel* sizesPanel_ = nullptr;
  CommandBar* commandBar_ = nullptr;
  HelpTips* tips_ = nullptr;
  std::unique_ptr<FrmWelcome> welcome_;
  HandOverQueue handOvers_;
  AppSettings loadedSettings_;
};
