/*
 * Connects the tool bar, its three fly-out bars, the colour swatches, the brush and colour sliders
 * and the brush panel to the tool engine reached through CanvasInput. Input goes one way: widget
 * signals call engine methods, and the engine's StateChanged hook calls Mirror, which writes the
 * engine's state back into the widgets. While Mirror runs it sets mirroring_, so the sliders'
 * Change handlers do not send those values back. The engine opens or closes the brush panel
 * through its StartBrushSlide hook; Timer5 then slides the panel, and once the panel is fully open
 * Timer6 blinks its orange frame. The constructor builds the fly-outs and the brush panel before
 * Wire connects to them.
 */
#include "tool_panel.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include "controls/form_definition.h"
#include "controls/tool_barvs.h"
#include "imaging/caption_text.h"
#include "shell/canvas_input.h"
#include "shell/color_swatch.h"
#include "shell/scene_widget.h"
#include "shell/window_frame.h"

namespace {

// Timer5 fires every millisecond and moves the brush panel 10 pixels per tick, so a panel parked
// at y 160 reaches kOpenTop (40) after 12 ticks. kBlinkTicks counts Timer6 toggles: 6 toggles at
// 250 ms each give 1.5 s, which is three flashes.
constexpr int kSlideStep = 10;
constexpr int kOpenTop = 40;
constexpr int kBlinkTicks = 6;

// The tool bar's buttons and the tools they choose; 3 and 10 are separators. The selection and
// eraser buttons stand for their family: the engine knows which member the fly-out bar chose.
struct ToolButton {
  int Button;
  ToolMode Tool;
};
// Tool bar buttons are 1-based. Separators 3 and 10, and any index not listed here, have no entry.
constexpr ToolButton kToolButtons[] = {
    {1, MoveTool},      {2, RectangleSelectionTool}, {4, PencilTool},
    {5, LineTool},      {6, EllipseTool},            {7, FilledEllipseTool},
    {8, RectangleTool}, {9, FilledRectangleTool},    {11, ColorPickTool},
    {12, PencilEraserTool}};

// For a separator or an unknown index it returns nullopt, and ToolBarClicked then leaves the
// chosen tool unchanged.
std::optional<ToolMode> ToolOfButton(int button) {
  for (const ToolButton& b : kToolButtons) {
    if (b.Button == button) return b.Tool;
  }
  return std::nullopt;
}

// Returns the first button whose tool shares a tool bar button with `tool`, so every member of the
// selection or eraser family presses button 2 or 12. It returns 0 when nothing matches, and since
// buttons start at 1, Mirror then presses none.
int ButtonOfTool(ToolMode tool) {
  for (const ToolButton& b : kToolButtons) {
    if (SharesToolBarButton(b.Tool, tool)) return b.Button;
  }
  return 0;
}

// The fly-out bars' buttons, 1-based, as their choices.
EraserKind EraserOfButton(int i) {
  // Maps 1 to Brush and 2 to Pencil; any other index gives Unchosen.
  return i == 1 ? EraserKind::Brush : i == 2 ? EraserKind::Pencil : EraserKind::Unchosen;
}
// Only Brush presses button 1; every other kind, Unchosen included, presses button 2.
int ButtonOfEraser(EraserKind kind) { return kind == EraserKind::Brush ? 1 : 2; }

// The bar is a hidden child of the frame, set up from the form entry with the same object name and
// sized to its own hint. Mirror shows it and PlaceFlyOut moves it.
ToolBarvs* FlyOut(const FormDefinition& form, const char* name, const char* spokenName,
                  QWidget* parent) {
  auto* bar = new ToolBarvs(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setAccessibleName(QString::fromLatin1(spokenName));
  bar->ReadProperties(form.Control(QString::fromLatin1(name)));
  bar->resize(bar->sizeHint());
  bar->hide();
  return bar;
}

}  // namespace

// Construction order matters: the widgets must exist before Wire connects to them. The engine is
// seeded from the sliders' initial values, so both sides agree before any Change signal arrives.
ToolPanel::ToolPanel(CanvasInput& input, IconDocument& document, WindowFrame* frame)
    : QObject(frame), input_(input), document_(document), frame_(frame) {
  // This default can be replaced after construction; Wire's lambdas call ChooseColor at click
  // time, so they pick up the replacement.
  ChooseColor = &ToolPanel::PlatformChooser;
  BuildFlyOuts();
  BuildBrushPanel();
  Wire();
  ToolEngine& tools = input_.Tools();
  tools.SetBrushSize(frame_->CtlScroll23->Value());
  tools.SetBrushOpacity(frame_->CtlScroll22->Value());
  tools.SetLineWidth(frame_->LineWidth->ColorValue());
  // After every engine change the canvas shows the tool state, and then the panel widgets are
  // brought in line with the engine.
  tools.Hooks().StateChanged = [this] {
    input_.ShowToolState();
    Mirror();
  };
  // Only starts the slide. SlideTick reads the engine's BrushPanel state on each tick to decide
  // whether to move up or down.
  tools.Hooks().StartBrushSlide = [this] { Timer5.start(); };
  // Returns the slider values in the order (size, opacity).
  tools.Hooks().ReadBrush = [this] {
    return std::pair<int, int>(frame_->CtlScroll23->Value(), frame_->CtlScroll22->Value());
  };
  // At start-up the Move tool is chosen and the opacity slider shows the active colour.
  tools.Colors().SwatchClicked(tools.Colors().ActiveSwatch());
  // The panel stays hidden until SlideTick shows it.
  frame_->BrushPanel()->hide();
}

// If the form resource fails to load, the error text is dropped and an empty definition named
// "mForm" stands in, so the bars are still created.
void ToolPanel::BuildFlyOuts() {
  QString error;
  const std::optional<FormDefinition> form =
      FormDefinition::Load(QStringLiteral(":/forms/mform.json"), &error);
  const FormDefinition definition = form ? *form : FormDefinition(QStringLiteral("mForm"));
  ToolBarvs3 = FlyOut(definition, "ToolBarvs3", "Fill mode", frame_);
  ToolBarvs5 = FlyOut(definition, "ToolBarvs5", "Selection type", frame_);
  ToolBarvs6 = FlyOut(definition, "ToolBarvs6", "Eraser type", frame_);
}

// The brush panel's value labels start empty; Mirror fills them in.
void ToolPanel::BuildBrushPanel() {
  QWidget* panel = frame_->BrushPanel();
  auto label = [panel](const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, panel);
    l->setFont(MakeFont(QStringLiteral("Verdana"), 8, FontRegular));
    l->setGeometry(x, y, w, 16);
    return l;
  };
  // The size slider sits at x 100 and is 110 wide, so it ends at 210 and its value label starts at
  // 225. In the same way the opacity slider spans 300 to 410 and its label starts at 425.
  BrushSize = label(QString(), 225, 6, 30);
  BrushSize->setObjectName(QStringLiteral("BrushSize"));
  BrushOpacity = label(QString(), 425, 6, 40);
  BrushOpacity->setObjectName(QStringLiteral("BrushOpacity"));
  BrushCaption =
      label(QStringLiteral("Using the mouse drag and drop to adjust the opacity and brush size."),
            12, 32, 460);
  // Ignores the mouse, so the frame drawn over the panel does not block drags on the sliders below
  // it. SlideTick sizes it to the panel once the panel is open.
  Shape3 = new QFrame(panel);
  Shape3->setObjectName(QStringLiteral("Shape3"));
  Shape3->setStyleSheet(QStringLiteral("border: 2px solid rgb(255, 128, 0);"));
  Shape3->setAttribute(Qt::WA_TransparentForMouseEvents);
  Shape3->hide();
  Timer5.setInterval(1);
  Timer6.setInterval(250);
}

// Every fly-out and tool bar handler reacts only to mouse button 1.
void ToolPanel::Wire() {
  ToolEngine& tools = input_.Tools();
  ColorPanel& colors = tools.Colors();
  connect(frame_->ToolBarvs2, &ToolBarvs::MouseUp, this,
          [this](int index, int button, int, float, float) {
            if (button == 1) ToolBarClicked(index);
          });
  connect(ToolBarvs3, &ToolBarvs::MouseUp, this,
          [&tools](int i, int button, int, float, float) {
            // Fill bar buttons are 1-based and fill modes are 0-based, so button 1 gives fill mode
            // 0. Mirror reverses this with Fill + 1.
            if (button == 1) tools.FillModeClicked(FillMode(i - 1));
          });
  connect(ToolBarvs5, &ToolBarvs::MouseUp, this,
          [&tools](int i, int button, int, float, float) {
            // The selection button index is passed unchanged, matching int(settings.Selection) in
            // Mirror.
            if (button == 1) tools.SelectionTypeClicked(SelectionShape(i));
          });
  connect(ToolBarvs6, &ToolBarvs::MouseUp, this,
          [&tools](int i, int button, int, float, float) {
            if (button == 1) tools.EraserTypeClicked(EraserOfButton(i));
          });
  for (int i = 0; i < 2; ++i) {
    ColorSwatch* box = frame_->SwatchBoxes[i];
    // Swatch 0 is the background colour and swatch 1 the foreground colour.
    box->setToolTip(i == 0 ? QStringLiteral("Set Background Color")
                           : QStringLiteral("Set Foreground Color"));
    connect(box, &ColorSwatch::Clicked, this, [&colors, i](Qt::MouseButton button) {
      if (button == Qt::LeftButton) colors.SwatchClicked(i);
    });
    connect(box, &ColorSwatch::DoubleClicked, this, [this, &colors, i] {
      // The stored colour is made opaque by setting its top byte before it is shown in the dialog.
      // rgb() returns the choice opaque, and a cancel passes nullopt to the engine.
      const std::optional<QColor> chosen =
          ChooseColor(QColor::fromRgba(colors.SwatchColor(i) | 0xFF000000u));
      colors.SwatchColorChosen(i, chosen ? std::optional<QRgb>(chosen->rgb()) : std::nullopt);
    });
  }
  connect(frame_->SwapColors, &QToolButton::clicked, this, [&colors] { colors.ExchangeColor(); });
  // The page background has no initial colour, so PlatformChooser opens on white.
  connect(frame_->WhiteColor, &ColorSwatch::Clicked, this, [this, &colors](Qt::MouseButton b) {
    if (b != Qt::LeftButton) return;
    const std::optional<QColor> chosen = ChooseColor(std::nullopt);
    colors.PageBackgroundChosen(chosen ? std::optional<QRgb>(chosen->rgb()) : std::nullopt);
  });
  connect(frame_->Nocolor, &QToolButton::pressed, this,
          [&colors] { colors.TransparentBackground(); });
  connect(frame_->ColorOpacity, &CtlScroll2::Change, this, [this, &colors](bool) {
    // Values that Mirror writes must not come back as user changes, so each slider handler checks
    // mirroring_.
    if (!mirroring_) colors.ColorOpacityChanged(frame_->ColorOpacity->Value());
  });
  connect(frame_->LineWidth, &CtlScroll::Change, this, [this, &tools] {
    if (!mirroring_) tools.SetLineWidth(frame_->LineWidth->ColorValue());
  });
  connect(frame_->CtlScroll23, &CtlScroll2::Change, this, [this, &tools](bool) {
    if (!mirroring_) tools.SetBrushSize(frame_->CtlScroll23->Value());
  });
  connect(frame_->CtlScroll22, &CtlScroll2::Change, this, [this, &tools](bool) {
    if (!mirroring_) tools.SetBrushOpacity(frame_->CtlScroll22->Value());
  });
  connect(&Timer5, &QTimer::timeout, this, &ToolPanel::SlideTick);
  connect(&Timer6, &QTimer::timeout, this, &ToolPanel::BlinkTick);
}

// The fly-out lines up with the clicked button's top. If the index has no button rect, the bar's
// reference top is used instead.
void ToolPanel::ToolBarClicked(int index) {
  // The fly-out stands beside the clicked button.
  const QList<QRectF>& rects = frame_->ToolBarvs2->ButtonRects();
  const int top = index >= 1 && index <= rects.size() ? qRound(rects[index - 1].y())
                                                      : frame_->ToolBarvs2->refTopValue();
  ToolEngine& tools = input_.Tools();
  if (const std::optional<ToolMode> tool = ToolOfButton(index)) {
    // ButtonTool lets the engine pick which family member the button stands for.
    tools.SelectTool(tools.ButtonTool(*tool));
  }
  // Each call returns early unless that bar is visible and anchored to the chosen tool, so only
  // the relevant fly-out moves.
  PlaceFlyOut(ToolBarvs3, top);
  PlaceFlyOut(ToolBarvs5, top);
  PlaceFlyOut(ToolBarvs6, top);
  Mirror();
  // Gives focus back to the canvas after a tool bar click.
  input_.Scene()->setFocus();
}

// The engine state is chosen by comparing the bar pointer; any bar other than ToolBarvs3 or
// ToolBarvs5 takes the eraser state.
void ToolPanel::PlaceFlyOut(ToolBarvs* bar, int top) {
  const ToolEngine& tools = input_.Tools();
  const FlyOutBar& state = bar == ToolBarvs3   ? tools.FillBar()
                           : bar == ToolBarvs5 ? tools.SelectionBar()
                                               : tools.EraserBar();
  if (!state.Visible || !SharesToolBarButton(state.Anchor, tools.ChosenTool())) return;
  const QRect tb = frame_->ToolBarvs2->geometry();
  // left + width + 1 leaves a one-pixel gap after the tool bar's right edge. For example, a bar at
  // x 0 and 30 wide puts the fly-out at x 31, lowered by the button's offset.
  bar->move(tb.left() + tb.width() + 1, tb.top() + top);
  bar->raise();
}

// Sets mirroring_ so the Change handlers ignore the values written here. ColorOpacity and
// LineWidth are also blocked outright while they are set.
void ToolPanel::Mirror() {
  mirroring_ = true;
  const ToolEngine& tools = input_.Tools();
  ToolBarvs* bar = frame_->ToolBarvs2;
  const int chosenButton = ButtonOfTool(tools.ChosenTool());
  for (int i = 1; i <= bar->ButtonCounts(); ++i) bar->SetButtonPressState(i, i == chosenButton);
  bar->RefreshGO();
  const ToolSettings& settings = tools.Settings();
  const struct {
    ToolBarvs* widget;
    const FlyOutBar* state;
    int pressed;
  } flyOuts[] = {{ToolBarvs3, &tools.FillBar(), settings.Fill + 1},
                 {ToolBarvs5, &tools.SelectionBar(), int(settings.Selection)},
                 {ToolBarvs6, &tools.EraserBar(), ButtonOfEraser(settings.Eraser)}};
  for (const auto& [widget, state, pressed] : flyOuts) {
    for (int i = 1; i <= widget->ButtonCounts(); ++i) widget->SetButtonPressState(i, i == pressed);
    widget->RefreshGO();
    // Visibility follows the engine here, while the bar's position is set only in PlaceFlyOut.
    widget->setVisible(state->Visible);
    if (state->Visible) widget->raise();
  }
  ToolBarvs6->setToolTip(EraserKindText(settings.Eraser));
  frame_->BrushPanel()->setToolTip(BrushPanelText(tools.BrushPanel()));
  const ColorPanel& colors = tools.Colors();
  {
    const QSignalBlocker block(frame_->ColorOpacity);
    frame_->ColorOpacity->SetValue(colors.Opacity().Value);
    frame_->ColorOpacity->SetEnabled(colors.Opacity().Enabled);
  }
  {
    const QSignalBlocker block(frame_->LineWidth);
    frame_->LineWidth->SetEnabled(settings.LineWidth.Enabled);
  }
  for (int i = 0; i < 2; ++i) {
    frame_->SwatchBoxes[i]->SetColour(colors.SwatchColor(i));
    // A border of 2 marks the active swatch; the other swatch gets 1.
    frame_->SwatchBoxes[i]->SetBorder(i == colors.ActiveSwatch() ? 2 : 1);
  }
  frame_->WhiteColor->SetColour(document_.Model.Background());
  // The labels show the sliders, whoever set them.
  BrushSize->setText(QString::number(frame_->CtlScroll23->Value()));
  BrushOpacity->setText(QString::number(frame_->CtlScroll22->Value()) + '%');
  mirroring_ = false;
}

// Each tick shows and raises the panel. When opening it moves up 10 pixels until y is at most 40,
// then the frame starts to blink. When closing it moves down, capped at the bottom panel's height,
// and hides on arrival. Opening is not capped: from y 155 it stops at 35.
void ToolPanel::SlideTick() {
  QWidget* panel = frame_->BrushPanel();
  const int bottom = frame_->BottomPanel()->height();
  panel->show();
  panel->raise();
  if (input_.Tools().BrushPanel() == BrushPanelState::Open) {
    panel->move(panel->x(), panel->y() - kSlideStep);
    if (panel->y() <= kOpenTop) {
      Timer5.stop();
      Shape3->setGeometry(panel->rect());
      blinkTicks_ = 0;
      Timer6.start();
    }
  } else {
    // The cap stops the last closing step exactly at the edge. From y 145 with a bottom of 150 the
    // panel moves to 150, not 155.
    panel->move(panel->x(), std::min(panel->y() + kSlideStep, bottom));
    if (panel->y() >= bottom) {
      Timer5.stop();
      panel->hide();
    }
  }
}

// Toggles the frame on each tick. After six toggles it is hidden, the timer stops and the count
// resets for the next opening.
void ToolPanel::BlinkTick() {
  Shape3->setVisible(!Shape3->isVisible());
  if (++blinkTicks_ >= kBlinkTicks) {
    Shape3->hide();
    Timer6.stop();
    blinkTicks_ = 0;
  }
}

// The static flag makes the custom colour slots set up only once per process; QColorDialog keeps
// custom colours in shared storage for the whole run.
std::optional<QColor> ToolPanel::PlatformChooser(std::optional<QColor> initial) {
  static bool customised = false;
  if (!customised) {
    // Slots 0 and 1 stay black; the rest start as the button face.
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int i = 2; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, face);
    QColorDialog::setCustomColor(0, Qt::black);
    QColorDialog::setCustomColor(1, Qt::black);
    customised = true;
  }
  QColorDialog dialog(initial.value_or(Qt::white), QApplication::activeWindow());
  // Any result other than Accepted counts as a cancel and returns nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.currentColor();
}
