#include "main_window.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "controls/form_definition.h"
#include "controls/resource_init.h"
#include "shell/canvas_commands.h"
#include "shell/canvas_input.h"
#include "shell/command_bar.h"
#include "shell/edit_menus.h"
#include "shell/file_commands.h"
#include "shell/frame_controls.h"
#include "shell/frm_welcome.h"
#include "shell/help_menu_wiring.h"
#include "shell/help_tips.h"
#include "shell/layer_panel.h"
#include "shell/main_layout.h"
#include "shell/scene_widget.h"
#include "shell/sizes_panel.h"
#include "shell/tool_panel.h"
#include "shell/window_frame.h"
#include "tools/drawing_defaults.h"
#include "tools/selection_commands.h"

MainWindow::MainWindow(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      colors_(DrawingDefaults::Colors()),
      clipboard_(QGuiApplication::clipboard()) {
  setObjectName(QStringLiteral("mForm"));
  // The editor keeps its layout at one size range; it has no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  batch_.Flush = [this](const ChangeBatch::Pending& changes) { Mirror(changes); };
  BuildCanvas();
  BuildPanels();
  WireDocument();
  WireSelection();
  timer4_.setInterval(1);
  connect(&timer4_, &QTimer::timeout, this, [this] {
    if (!document_.ZoomAnimationTick()) timer4_.stop();
  });
  resize(1000, 720);
  setMinimumSize(MinimumOuterSize());
  MirrorState();
  // Keys (arrows, Delete, the Edit shortcuts) go to the canvas until the user clicks elsewhere.
  scene_->setFocus();
  WireHelp();
  LoadWindowSettings();
}

MainWindow::~MainWindow() = default;

QSize MainWindow::CanvasSize() const { return scene_->CanvasSize(); }

void MainWindow::BeginCommand() {
  batch_.Begin();
  // A drag whose release went elsewhere (a popup took the pointer) is over by now; what it
  // changed is shown with this command.
  if (batch_.Dragging() && QGuiApplication::mouseButtons() == Qt::NoButton) {
    batch_.SetDragging(false);
  }
}

void MainWindow::BringToFront() {
  activateWindow();
  raise();
}

void MainWindow::BuildCanvas() {
  InitControlResources();
  const FormDefinition form =
      FormDefinition::Load(QStringLiteral(":/forms/mform.json"))
          .value_or(FormDefinition(QStringLiteral("mForm")));
  scene_ = new SceneWidget(document_, this);
  scene_->setObjectName(QStringLiteral("Scene"));
  frame_ = new WindowFrame(form, scene_, this);
  tips_ = new HelpTips(frame_, scene_, document_, form);
  setCentralWidget(frame_);
  controls_ = new FrameControls(*this, batch_, frame_, this);
  controls_->FocusCanvas = [this] { scene_->setFocus(); };
  canvasInput_ = new CanvasInput(document_, colors_, scene_);
  new CanvasCommands(scene_, batch_);
  toolPanel_ = new ToolPanel(*canvasInput_, document_, frame_);
}

void MainWindow::BuildPanels() {
  files_ = new FileCommands(*this, settings_, this);
  files_->TakeDropsOn(this);
  files_->BuildFileMenu(menuBar());
  menus_ = new EditMenus(*this, colors_, clipboard_, menuBar(), this);
  menus_->ShowMessage = [this](const QString& message) {
    QMessageBox::warning(this, QStringLiteral("Glyphsmithy"), message, QMessageBox::Ok);
  };
  layerPanel_ = new LayerPanel(*this, frame_->LayerPanel, frame_->ToolBarvs4,
                               frame_->RightPanel(), frame_, this);
  layerPanel_->FocusCanvas = [this] { scene_->setFocus(); };
  // A section opening or the window resizing gives the list a new width: draw it again.
  connect(frame_, &WindowFrame::LaidOut, layerPanel_, &LayerPanel::Redraw);

  sizesPanel_ = new SizesPanel(*this, frame_, this);
  // Another page is edited: a gesture or polygon begun on the old one ends there.
  sizesPanel_->EndToolWork = [this] {
    canvasInput_->Tools().EndGesture();
    canvasInput_->ShowToolState();
  };

  commandBar_ = new CommandBar(frame_->ScaleScroll, scene_, this);
  connect(frame_->ToolBarvs1, &ToolBarvs::MouseUp, this,
          [this](int index, int button, int, float, float) {
            if (button == 1) {
              commandBar_->Run(index, *this, *files_, menus_->HelpAction(EditMenus::HelpWeb));
            }
          });
  connect(frame_->ToolBarvs1, &ToolBarvs::MouseUp, commandBar_, &CommandBar::AfterMouseUp);
  connect(frame_->Titles[2], &CtlTitle::Toggled, commandBar_, &CommandBar::ClearFocusMark);
}

// The document's hooks only mark what changed; the window shows it when the command ends.
void MainWindow::WireDocument() {
  document_.Hooks.CanvasChanged = [this](bool refresh) {
    ChangeBatch::Scope hook(batch_);
    batch_.MarkCanvas(refresh);
    batch_.Mark(kCommandChanges);
  };
  document_.Hooks.CanvasAreaChanged = [this](const QRect& area) {
    ChangeBatch::Scope hook(batch_);
    batch_.MarkCanvasArea(area);
    batch_.Mark(kCommandChanges);
  };
  document_.Hooks.LayerPanelChanged = [this] { batch_.Mark(EditorChange::LayerList); };
  document_.Hooks.SelectedThumbnailChanged = [this] { batch_.Mark(EditorChange::Thumbnail); };
}

// The canvas selection changes what Cut, Copy and Delete take; the layer bar and Paste end it.
void MainWindow::WireSelection() {
  auto clearCrop = [this] {
    if (!document_.Edit.Crop().SelectionOK()) return;
    document_.Edit.Crop().ClearCrop();
    document_.RenderCanvas(true);
  };
  menus_->CropSelection = [this] { return SelectionPiece(document_); };
  menus_->DeleteSelection = [this] {
    return document_.Edit.Crop().SelectionOK() && ::DeleteSelection(document_);
  };
  menus_->ClearCrop = clearCrop;
  layerPanel_->ClearCrop = clearCrop;
  canvasInput_->ShowEditMenu = [this](QPoint at) { menus_->EditMenu()->popup(at); };
}

void MainWindow::Mirror(const ChangeBatch::Pending& changes) {
  const EditorChanges what = changes.What;
  if (what & EditorChange::Canvas) scene_->ShowChange(changes.Area, changes.Repaint);
  // The sizes follow every change of the pages, each step of a drag included.
  if (what & (EditorChange::Canvas | EditorChange::LayerList | EditorChange::Selection)) {
    sizesPanel_->Refresh();
  }
  if (what & EditorChange::LayerList) {
    layerPanel_->RefreshLayerPanel();
  } else if (what & EditorChange::Thumbnail) {
    layerPanel_->RefreshSelectedThumbnail();
  }
  if (what & EditorChange::Selection) {
    setWindowTitle(document_.ShownCaption());
    controls_->Show();
  }
  if (what & EditorChange::Menus) {
    files_->UpdateFileMenu();
    menus_->UpdateStates();
  }
  emit Mirrored(what);
}

// Tips follow the commands and the canvas tools; the Help menu reaches the guide, the samples and
// the splash; a second start's command line goes through the file commands.
void MainWindow::WireHelp() {
  WireTips(document_, *files_, *canvasInput_, *tips_);
  links_.Owner = this;
  WireHelpMenu(*menus_, *tips_, links_, this, [this] { ShowAbout(); });
  LinkExecute = [this](const QString& commandText) { return files_->OnLinkExecute(commandText); };
  handOvers_.Handle = [this](const QString& commandText) {
    tips_->EndWelcomeForHandOver();
    activateWindow();
    if (LinkExecute) LinkExecute(commandText);
  };
}

FrmWelcome& MainWindow::Welcome() {
  if (!welcome_) welcome_ = std::make_unique<FrmWelcome>();
  return *welcome_;
}

void MainWindow::ShowAbout() {
  FrmWelcome& splash = Welcome();
  // The splash took the keyboard when it was clicked; without this the shortcuts would stay dead
  // until the canvas was clicked.
  splash.Hidden = [this] {
    BringToFront();
    scene_->setFocus(Qt::ActiveWindowFocusReason);
  };
  HelpLinks::ShowAbout(splash);
}

void MainWindow::LoadWindowSettings() {
  loadedSettings_ = ReadAppSettings(settings_);
  ApplyWindowPlacement(*this, loadedSettings_, AvailableScreens());
  frame_->ApplySettings(loadedSettings_);
  toolPanel_->ApplySettings(loadedSettings_, colors_);
  tips_->ApplySettings(loadedSettings_);
  menus_->ApplySettings(loadedSettings_);
  sizesPanel_->ApplySettings(loadedSettings_);
}

void MainWindow::StoreWindowSettings() {
  // The hidden "Icon Filter" section keeps the value it was read with.
  AppSettings values = loadedSettings_;
  CaptureWindowPlacement(*this, values);
  frame_->CaptureSettings(values);
  toolPanel_->CaptureSettings(values, colors_);
  tips_->CaptureSettings(values);
  menus_->CaptureSettings(values);
  sizesPanel_->CaptureSettings(values);
  WriteAppSettings(settings_, values, isMaximized());
  loadedSettings_ = values;
}

// The minimum is the outer window's; the frame's margins are known only once it is shown.
void MainWindow::ApplyMinimumSize() {
  const QSize minimum = MinimumWindowSize(MinimumOuterSize(), frameGeometry(), geometry());
  if (minimumSize() != minimum) setMinimumSize(minimum);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  ApplyMinimumSize();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  ApplyMinimumSize();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!files_->ConfirmDiscard()) {
    event->ignore();
    return;
  }
  timer4_.stop();
  tips_->Timer2().stop();
  tips_->Timer3().stop();
  tips_->Timer7().stop();
  StoreWindowSettings();
  // Nothing more opens in a window that is going.
  handOvers_.Close();
  if (welcome_) welcome_->close();
  event->accept();
}
