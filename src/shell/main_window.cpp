#include "main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>

#include "controls/form_definition.h"
#include "core/commands/adjustment_commands.h"
#include "core/commands/layer_sliders.h"
#include "controls/resource_init.h"
#include "shell/file_commands.h"
#include "shell/window_frame.h"
#include "shell/command_bar.h"
#include "shell/edit_menus.h"
#include "shell/frm_welcome.h"
#include "shell/help_tips.h"
#include "shell/layer_panel.h"
#include "shell/main_layout.h"
#include "shell/scene_widget.h"
#include "shell/canvas_input.h"
#include "shell/color_swatch.h"
#include "shell/tool_panel.h"
#include "tools/selection_commands.h"

MainWindow::MainWindow(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), clipboard_(QGuiApplication::clipboard()) {
  setObjectName(QStringLiteral("mForm"));
  // The editor keeps its layout at one size range; it has no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  BuildCanvas();
  files_ = new FileCommands(*this, settings_);
  setAcceptDrops(true);
  BuildMenus();
  BuildEditMenus();
  WireLayerPanel();
  WireSelection();
  document_.Hooks.CanvasChanged = [this](bool refresh) {
    MirrorState();
    if (refresh) scene_->repaint(); else scene_->update();
  };
  document_.Hooks.CanvasAreaChanged = [this](const QRect& area) {
    MirrorState();
    scene_->repaint(area);
  };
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

FrmWelcome& MainWindow::Welcome() {
  if (!welcome_) welcome_ = std::make_unique<FrmWelcome>();
  return *welcome_;
}

void MainWindow::ShowAbout() {
  FrmWelcome& splash = Welcome();
  // The splash took the keyboard when it was clicked; without this the shortcuts would stay dead
  // until the canvas was clicked.
  splash.Hidden = [this] {
    activateWindow();
    raise();
    scene_->setFocus(Qt::ActiveWindowFocusReason);
  };
  HelpLinks::ShowAbout(splash);
}

void MainWindow::LoadWindowSettings() {
  loadedSettings_ = ReadAppSettings(settings_);
  ApplyAppSettings(*this, loadedSettings_, AvailableScreens());
}

void MainWindow::StoreWindowSettings() {
  const AppSettings values = CaptureAppSettings(*this, loadedSettings_);
  WriteAppSettings(settings_, values, isMaximized());
  loadedSettings_ = values;
}

void MainWindow::ReceiveHandOver(const QString& commandText) {
  // A prompt or message box of the request being handled runs an event loop in which more
  // requests arrive; handling them there would stack one modal box inside another.
  if (closed_ || handOvers_.contains(commandText)) return;
  if (handOvers_.size() > kMaxWaitingHandOvers) return;
  handOvers_ << commandText;
  if (handingOver_) return;
  handingOver_ = true;
  while (!handOvers_.isEmpty()) {
    const QString text = handOvers_.first();
    tips_->EndWelcomeForHandOver();
    activateWindow();
    if (LinkExecute) LinkExecute(text);
    // Closing the window meanwhile empties the list.
    if (!handOvers_.isEmpty()) handOvers_.removeFirst();
  }
  handingOver_ = false;
}

void MainWindow::BuildCanvas() {
  InitControlResources();
  QString error;
  const std::optional<FormDefinition> form =
      FormDefinition::Load(QStringLiteral(":/forms/mform.json"), &error);
  scene_ = new SceneWidget(document_, this);
  scene_->setObjectName(QStringLiteral("Scene"));
  frame_ = new WindowFrame(form ? *form : FormDefinition(QStringLiteral("mForm")), scene_, this);
  tips_ = new HelpTips(frame_, scene_, document_,
                       form ? *form : FormDefinition(QStringLiteral("mForm")));
  hs1_ = frame_->Hs1;
  vs1_ = frame_->Vs1;
  setCentralWidget(frame_);
  connect(hs1_, &QScrollBar::valueChanged, this,
          [this](int v) { ScrollBarMoved(document_.View.Hs1, v); });
  connect(vs1_, &QScrollBar::valueChanged, this,
          [this](int v) { ScrollBarMoved(document_.View.Vs1, v); });
  connect(frame_->ToolBarvs1, &ToolBarvs::MouseUp, this,
          [this](int index, int button, int, float, float) {
            if (button == 1) CommandBarClicked(index);
          });
  WireSliders();
  canvasInput_ = new CanvasInput(document_, colors_, scene_);
  toolPanel_ = new ToolPanel(*canvasInput_, document_, frame_);
  connect(frame_->PageWidthBox, &CtlScroll::Change, this, [this] {
    if (!mirroring_) document_.SetPageWidth(frame_->PageWidthBox->ColorValue());
  });
  connect(frame_->PageHeightBox, &CtlScroll::Change, this, [this] {
    if (!mirroring_) document_.SetPageHeight(frame_->PageHeightBox->ColorValue());
  });
}

// Each right-panel slider is one undo step per drag: press takes the snapshot, every change
// works from the pristine copy, release finishes.
void MainWindow::WireSliders() {
  auto wire = [this](CtlScroll2* slider, auto press, auto change, auto release) {
    connect(slider, &CtlScroll2::MouseDown, this, [this, press](int button, int, float, float) {
      if (button == 1 && !mirroring_) press();
    });
    connect(slider, &CtlScroll2::Change, this, [this, slider, change](bool) {
      if (!mirroring_) change(slider->Value());
    });
    connect(slider, &CtlScroll2::MouseUp, this, [this, release](int button, int, float, float) {
      if (button == 1 && !mirroring_) {
        release();
        MirrorState();
      }
    });
  };
  IconDocument& d = document_;
  wire(frame_->CtlScroll21, [&d] { OpacitySliderPressed(d); },
       [&d](int v) { OpacitySliderChanged(d, v); }, [&d] { OpacitySliderReleased(d); });
  wire(frame_->ScaleScroll, [&d] { ScaleSliderPressed(d); },
       [&d](int v) { ScaleSliderChanged(d, v); }, [&d] { ScaleSliderReleased(d); });
  const std::pair<CtlScroll2*, AdjustmentSlider> adjustments[] = {
      {frame_->HUEscroll, AdjustmentSlider::Hue},
      {frame_->SaturationScroll, AdjustmentSlider::Saturation},
      {frame_->BrightnessScroll, AdjustmentSlider::Brightness},
      {frame_->ContrastScroll, AdjustmentSlider::Contrast}};
  for (const auto& [slider, which] : adjustments) {
    const AdjustmentSlider kind = which;
    wire(slider, [&d, kind] { AdjustmentSliderPressed(d, kind); },
         [&d, kind](int v) { AdjustmentSliderChanged(d, kind, v); },
         [&d, kind] { AdjustmentSliderReleased(d, kind); });
  }
}

void MainWindow::CommandBarClicked(int index) {
  switch (index) {
    case CmdNew: NewCommand(); break;
    case CmdOpen: files_->OpenCommand(); break;
    case CmdImport: files_->ImportCommand(); break;
    case CmdSave: files_->SaveCommand(); break;
    case CmdUndo: if (document_.CanUndo()) document_.Undo(); break;
    case CmdRedo: if (document_.CanRedo()) document_.Redo(); break;
    case CmdZoomIn: document_.ZoomIn(); break;
    case CmdZoomOut: document_.ZoomOut(); break;
    case CmdOriginalSize: document_.ToggleOriginalSize(); break;
    case CommandBar::kWebsiteButton: menus_->HelpAction(EditMenus::HelpWeb)->trigger(); break;
    default: break;  // the file buttons come with the file commands
  }
  MirrorState();
}

void MainWindow::BuildEditMenus() {
  menus_ = new EditMenus(document_, colors_, clipboard_, menuBar(), this);
  menus_->AfterCommand = [this] { MirrorState(); };
  menus_->ShowMessage = [this](const QString& message) {
    QMessageBox::warning(this, QStringLiteral("Glyphsmithy"), message, QMessageBox::Ok);
  };
}

QMenu* MainWindow::EditMenu() const { return menus_->EditMenu(); }

void MainWindow::WireLayerPanel() {
  layerPanel_ = new LayerPanel(document_, frame_->LayerPanel, frame_->ToolBarvs4,
                               frame_->RightPanel(), frame_, this);
  layerPanel_->AfterCommand = [this] { MirrorState(); };
  layerPanel_->FocusCanvas = [this] { scene_->setFocus(); };
  document_.Hooks.LayerPanelChanged = [this] { layerPanel_->RefreshLayerPanel(); };
  document_.Hooks.SelectedThumbnailChanged = [this] { layerPanel_->RefreshSelectedThumbnail(); };
  // A section opening or the window resizing gives the list a new width: draw it again.
  connect(frame_, &WindowFrame::LaidOut, layerPanel_, &LayerPanel::Redraw);

  commandBar_ = new CommandBar(frame_->ScaleScroll, scene_, this);
  connect(frame_->ToolBarvs1, &ToolBarvs::MouseUp, commandBar_, &CommandBar::AfterMouseUp);
  connect(frame_->Titles[2], &CtlTitle::Toggled, commandBar_, &CommandBar::ClearFocusMark);
  // Opacity and colour adjustments hand the keyboard back to the canvas once released.
  for (CtlScroll2* slider : {frame_->CtlScroll21, frame_->HUEscroll, frame_->SaturationScroll,
                             frame_->BrightnessScroll, frame_->ContrastScroll}) {
    connect(slider, &CtlScroll2::MouseUp, this, [this](int button, int, float, float) {
      if (button == 1) scene_->setFocus();
    });
  }
}

// Tips follow the commands and the canvas tools; the Help menu reaches the guide, the samples and
// the splash; a second start's command line goes through the file commands.
void MainWindow::WireHelp() {
  document_.Hooks.ShowTips = [this](int tip, bool showLayerTips) {
    // New and Open (tip 1) end the welcome panel.
    if (tip == 1) tips_->StopWelcome();
    tips_->ShowTips(tip, showLayerTips);
  };
  files_->StopTips = [this] {
    tips_->StopWelcome();
    tips_->DismissOnPress();
  };
  files_->ShowNotice = [this](const QString& text) { tips_->ShowNotice(text); };
  canvasInput_->ShowNotice = [this](const QString& text) { tips_->ShowNotice(text); };
  ToolEngine& tools = canvasInput_->Tools();
  tips_->CurrentToolMode = [&tools] { return int(tools.ToolMode); };
  tools.Hooks.DismissTip = [this] { tips_->DismissOnPress(); };
  tools.Hooks.HideTip = [this] { tips_->HideUpperBalloon(); };

  QAction* tipsItem = menus_->HelpAction(EditMenus::HelpTips);
  tipsItem->setChecked(tips_->TipsEnabled());
  connect(tipsItem, &QAction::toggled, tips_, &HelpTips::SetTipsEnabled);
  connect(tips_, &HelpTips::TipsEnabledChanged, tipsItem, &QAction::setChecked);
  links_.Owner = this;
  connect(menus_->HelpAction(EditMenus::HelpSamples), &QAction::triggered, this,
          [this] { links_.OpenSamples(); });
  const std::pair<EditMenus::HelpItem, HelpLinks::Page> pages[] = {
      {EditMenus::HelpDownloadSample, HelpLinks::Page::DownloadSamples},
      {EditMenus::HelpGetIcons, HelpLinks::Page::GetIcons},
      {EditMenus::HelpWeb, HelpLinks::Page::Website}};
  for (const auto& [item, page] : pages) {
    const HelpLinks::Page target = page;
    connect(menus_->HelpAction(item), &QAction::triggered, this,
            [this, target] { links_.OpenGuidePage(target); });
  }
  connect(menus_->HelpAction(EditMenus::HelpAbout), &QAction::triggered, this,
          &MainWindow::ShowAbout);
  LinkExecute = [this](const QString& commandText) { return files_->OnLinkExecute(commandText); };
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
  canvasInput_->ShowEditMenu = [this](QPoint globalPos) { EditMenu()->popup(globalPos); };
}

QSize MainWindow::MinimumWindowSize(QSize outerMinimum, QMargins frame) {
  return QSize(std::max(outerMinimum.width() - frame.left() - frame.right(), 1),
               std::max(outerMinimum.height() - frame.top() - frame.bottom(), 1));
}

// The minimum is the outer window's; the frame's margins are known only once it is shown.
void MainWindow::ApplyMinimumSize() {
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  const QSize minimum = MinimumWindowSize(MinimumOuterSize(), frame);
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

void MainWindow::BuildMenus() {
  files_->BuildFileMenu(menuBar());
}

void MainWindow::ScrollBarMoved(ScrollBarModel& model, int value) {
  if (mirroring_) return;
  model.Value = value;
  if (!document_.View.Zooming) document_.RenderCanvas(true);
}

void MainWindow::MirrorScrollBar(QScrollBar* bar, const ScrollBarModel& model) {
  // A disabled bar still draws its thumb in most styles, which reads as "scrollable"; with
  // nothing to scroll it shows an empty track. The model keeps its range for the page position.
  bar->setRange(0, model.Enabled ? std::max(model.Max, 0) : 0);
  bar->setPageStep(std::max(model.LargeChange, 1));
  bar->setValue(model.Enabled ? model.Value : 0);
  bar->setEnabled(model.Enabled);
}

void MainWindow::MirrorState() {
  mirroring_ = true;
  setWindowTitle(document_.ShownCaption());
  frame_->ShowState(ComputeWindowState(document_));
  frame_->WhiteColor->SetColour(document_.Model.Background());
  MirrorScrollBar(hs1_, document_.View.Hs1);
  MirrorScrollBar(vs1_, document_.View.Vs1);
  if (files_) files_->UpdateFileMenu();
  if (menus_) menus_->UpdateStates();
  mirroring_ = false;
}

void MainWindow::NewCommand() { files_->NewCommand(); }

void MainWindow::StartNewDocument(int width, int height) {
  document_.View.SceneWidth = scene_->width();
  document_.View.SceneHeight = scene_->height();
  document_.InitDocument(width, height, true);
  document_.SceneExists = true;
  MirrorState();
  timer4_.start();
}

bool MainWindow::ShellOpenFile(const QString& path) { return files_->ShellOpenFile(path); }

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
  closed_ = true;
  handOvers_.clear();
  if (welcome_) welcome_->close();
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (files_->CanAcceptDrop(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (files_->CanAcceptDrop(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  files_->AcceptDrop(event->mimeData());
  event->acceptProposedAction();
}
