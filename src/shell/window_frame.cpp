/*
 * Builds the main window's widgets from a form definition and places them: the command bar, tool
 * bar, scroll bars, the right panel's four collapsible sections plus Sizes, the Properties panel
 * with its hidden brush panel, and the tip bar. All geometry comes from Relayout, which measures
 * widgets into MainLayoutInput and places what ComputeMainLayout returns. Title toggles, resizes
 * and size-bar changes rerun it, and it emits LaidOut. ShowState and ShowButtons push a
 * WindowState into the widgets, touching only values that differ.
 */
#include "window_frame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>

#include <iterator>
#include <utility>

#include "controls/form_definition.h"
#include "core/icon_document.h"
#include "core/window_state.h"
#include "imaging/caption_text.h"
#include "shell/app_settings.h"
#include "shell/color_swatch.h"
#include "shell/tip_bar.h"
#include "shell/scene_widget.h"
#include "tools/drawing_defaults.h"

namespace {

// The sections' contents are laid out inside this width.
constexpr int kRightPanelWidth = 250;  // at least; wider where the layer bar needs it
// The track is the width less the thumb, so 110 gives the pixel range 0..97 that maps onto
// 0, 2..98, 100 with the end snaps.
constexpr int kSliderWidth = 110;
// The Sizes section takes a fixed 220-pixel strip, and SizesStrip scrolls inside it.
constexpr int kSizesHeight = 220;  // the Sizes section's strip; it scrolls within that
// Height of the size bar, counted only while ShowEditedSize keeps the bar visible.
constexpr int kSizeBarHeight = 30;
const QColor kPanelColour(245, 246, 247);

// The widget fills its own background in the light panel colour, so the grey frame does not show
// through.
QWidget* Panel(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, kPanelColour);
  w->setPalette(pal);
  return w;
}

QLabel* Label(const QString& text, QWidget* parent, int x, int y, int w = 80) {
  auto* label = new QLabel(text, parent);
  label->setFont(MakeFont(QStringLiteral("Verdana"), 8, FontRegular));
  label->setGeometry(x, y, w, 16);
  return label;
}

// The value box is read-only; ShowSliderValues writes its text.
QLineEdit* ValueBox(QWidget* parent, int x, int y) {
  auto* box = new QLineEdit(QStringLiteral("0"), parent);
  box->setGeometry(x, y, 36, 18);
  box->setReadOnly(true);
  box->setFrame(true);
  box->setAlignment(Qt::AlignRight);
  return box;
}

// Every slider gets the fixed width the value mapping depends on, and only its height comes from
// its own hint.
CtlScroll2* Slider(const FormDefinition& form, const char* name, QWidget* parent, int x, int y) {
  auto* slider = new CtlScroll2(parent);
  slider->setObjectName(QString::fromLatin1(name));
  slider->ReadProperties(form.Control(QString::fromLatin1(name)));
  slider->setGeometry(x, y, kSliderWidth, slider->sizeHint().height());
  return slider;
}

CtlCaptions* Caption(const FormDefinition& form, const char* name, QWidget* parent, int y) {
  auto* caption = new CtlCaptions(parent);
  caption->ReadProperties(form.Control(QString::fromLatin1(name)));
  // The caption is inset 8 pixels on each side: 250 - 16 = 234 wide.
  caption->setGeometry(8, y, kRightPanelWidth - 16, 46);  // three lines of wrapped text
  return caption;
}

ToolBarvs* Bar(const FormDefinition& form, const char* name, QWidget* parent) {
  auto* bar = new ToolBarvs(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->ReadProperties(form.Control(QString::fromLatin1(name)));
  return bar;
}

}  // namespace

// The scene is reparented into the frame. Every build step must run before NameControls and
// SetTabOrder, which use the widgets those steps create.
WindowFrame::WindowFrame(const FormDefinition& form, SceneWidget* scene, QWidget* parent)
    : QWidget(parent), scene_(scene) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(pal);

  scene_->setParent(this);
  Hs1 = new QScrollBar(Qt::Horizontal, this);
  Hs1->setObjectName(QStringLiteral("Hs1"));
  Vs1 = new QScrollBar(Qt::Vertical, this);
  Vs1->setObjectName(QStringLiteral("Vs1"));
  ToolBarvs1 = Bar(form, "ToolBarvs1", this);
  ToolBarvs2 = Bar(form, "ToolBarvs2", this);
  rightPanel_ = Panel(this);
  bottomPanel_ = Panel(this);
  tipBar_ = new TipBar(this);
  tipBar_->setObjectName(QStringLiteral("BottomCloseTips"));
  BuildRightPanel(form);
  BuildSizes(form);
  BuildBottomPanel(form);
  NameControls();
  SetTabOrder();
}

// What a screen reader calls the controls whose labels are painted or stand beside them.
void WindowFrame::NameControls() {
  const std::pair<QWidget*, const char*> names[] = {
      {ToolBarvs1, "Commands"},
      {ToolBarvs2, "Tools"},
      {ToolBarvs4, "Layer commands"},
      {CtlScroll21, "Layer opacity"},
      {HUEscroll, "Hue"},
      {SaturationScroll, "Saturation"},
      {BrightnessScroll, "Brightness"},
      {ContrastScroll, "Contrast"},
      {ScaleScroll, "Icon size"},
      {HueValue, "Hue value"},
      {SaturationValue, "Saturation value"},
      {BrightnessValue, "Brightness value"},
      {ContrastValue, "Contrast value"},
      {ScaleValue, "Icon size value"},
      {ColorOpacity, "Fill colour opacity"},
      {CtlScroll23, "Brush size"},
      {CtlScroll22, "Brush opacity"},
      {Nocolor, "Transparent page background"},
      {SwapColors, "Swap colours"},
      {scene_, "Canvas"},
      {static_cast<TipBar*>(tipBar_)->CloseTips(), "Close the tip bar"},
      {SizesTitle, "Sizes"},
      {SizesStrip, "Sizes"},
      {BackToMainPage, "Back to Main Page"},
  };
  // Each name is applied with QString::fromLatin1.
  for (const auto& [widget, name] : names) widget->setAccessibleName(QString::fromLatin1(name));
  SwatchBoxes[0]->SetColourName(QStringLiteral("Background colour"));
  SwatchBoxes[1]->SetColourName(QStringLiteral("Foreground colour"));
  WhiteColor->SetColourName(QStringLiteral("Page background colour"));
  // The window shows a section while its title's isClosed is set.
  for (CtlTitle* title : Titles) title->SetShownWhenClosed(true);
  CtlTitle4->SetShownWhenClosed(true);
  SizesTitle->SetShownWhenClosed(true);
}

// Tab goes round the window as it reads: command bar, tool bar, canvas, the right panel's
// sections top to bottom, then the "Properties" panel.
void WindowFrame::SetTabOrder() {
  QWidget* const order[] = {ToolBarvs1,
                            ToolBarvs2,
                            BackToMainPage,
                            scene_,  // the bars and the canvas
                            Titles[0],
                            CtlScroll21,  // Icon Opacity
                            Titles[1],
                            HUEscroll,
                            HueValue,
                            SaturationScroll,
                            SaturationValue,
                            BrightnessScroll,
                            BrightnessValue,
                            ContrastScroll,
                            ContrastValue,  // HUE/Saturation
                            Titles[2],
                            ScaleScroll,
                            ScaleValue,  // Icon Resize
                            SizesTitle,
                            SizesStrip,  // Sizes
                            Titles[3],
                            ToolBarvs4,
                            LayerPanel,  // Layer
                            CtlTitle4,
                            PageWidthBox->ValueCap(),
                            PageHeightBox->ValueCap(),
                            LineWidth->ValueCap(),
                            WhiteColor,
                            Nocolor,
                            SwatchBoxes[0],
                            SwatchBoxes[1],
                            SwapColors,
                            ColorOpacity,
                            CtlScroll23,
                            CtlScroll22};  // Properties
  // Each adjacent pair is chained, so the 35 widgets take 34 setTabOrder calls, and Tab moves
  // through them in list order.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void WindowFrame::BuildRightPanel(const FormDefinition& form) {
  const char* titles[] = {"CtlTitle1", "CtlTitle2", "CtlTitle3", "CtlTitle5"};
  for (int i = 0; i < 4; ++i) {
    Titles[i] = new CtlTitle(rightPanel_);
    Titles[i]->setObjectName(QString::fromLatin1(titles[i]));
    Titles[i]->ReadProperties(form.Control(QString::fromLatin1(titles[i])));
    // Since isClosed means shown, false here leaves each section closed until a toggle or
    // ApplySettings opens it.
    Titles[i]->SetisClosed(false);
    contents_[i] = new QWidget(rightPanel_);
    // Toggling any title lays the window out again, because section heights change the right
    // panel's layout.
    connect(Titles[i], &CtlTitle::Toggled, this, [this] { Relayout(); });
  }
  QWidget* opacity = contents_[0];
  Caption(form, "Label1(1)", opacity, 0);
  Label(QStringLiteral("Adjustment"), opacity, 8, 50);
  CtlScroll21 = Slider(form, "CtlScroll21", opacity, 85, 52);

  QWidget* hue = contents_[1];
  const struct {
    const char* label;
    const char* slider;
    CtlScroll2** target;
    QLineEdit** box;
  } rows[] = {{"HUE", "HUEscroll", &HUEscroll, &HueValue},
              {"Saturation", "SaturationScroll", &SaturationScroll, &SaturationValue},
              {"Brightness", "BrightnessScroll", &BrightnessScroll, &BrightnessValue},
              {"Contrast", "ContrastScroll", &ContrastScroll, &ContrastValue}};
  for (int i = 0; i < 4; ++i) {
    // Rows are 34 pixels apart, so four rows make the 4 * 34 = 136 that Relayout gives for this
    // section. Each value box sits at x 8 + 110 + 10 = 128.
    const int y = i * 34;
    Label(QString::fromLatin1(rows[i].label), hue, 8, y);
    *rows[i].target = Slider(form, rows[i].slider, hue, 8, y + 16);
    *rows[i].box = ValueBox(hue, 8 + kSliderWidth + 10, y + 12);
  }

  QWidget* resize = contents_[2];
  Label(QStringLiteral("Adjustment"), resize, 8, 0);
  ScaleScroll = Slider(form, "ScaleScroll", resize, 8, 18);
  ScaleValue = ValueBox(resize, 8 + kSliderWidth + 10, 14);
  Caption(form, "Label1(3)", resize, 36);

  QWidget* layers = contents_[3];
  // The layer bar and list get their geometry in PlaceSectionContents, not here.
  ToolBarvs4 = Bar(form, "ToolBarvs4", layers);
  LayerPanel = new CtlLayers(layers);
  LayerPanel->setObjectName(QStringLiteral("LayerPanel"));
}

void WindowFrame::BuildSizes(const FormDefinition& form) {
  SizesTitle = new CtlTitle(rightPanel_);
  SizesTitle->setObjectName(QStringLiteral("SizesTitle"));
  // Dressed as the other section titles, with its own caption.
  SizesTitle->ReadProperties(form.Control(QStringLiteral("CtlTitle3")));
  SizesTitle->SetTitle(QStringLiteral("Sizes"));
  SizesTitle->SetisClosed(false);
  connect(SizesTitle, &CtlTitle::Toggled, this, [this] { Relayout(); });
  // The scroll area resizes the strip to its width, hides the horizontal bar and takes no focus,
  // so Tab reaches SizesStrip directly.
  SizesScroll = new QScrollArea(rightPanel_);
  SizesScroll->setObjectName(QStringLiteral("SizesScroll"));
  SizesScroll->setFrameShape(QFrame::NoFrame);
  SizesScroll->setWidgetResizable(true);
  SizesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SizesScroll->setFocusPolicy(Qt::NoFocus);
  SizesStrip = new CtlSizes();
  SizesStrip->setObjectName(QStringLiteral("SizesStrip"));
  SizesScroll->setWidget(SizesStrip);
  QPalette pal = SizesStrip->palette();
  pal.setColor(QPalette::Window, kPanelColour);
  SizesStrip->setPalette(pal);

  // The size bar is a direct child of the frame, so Relayout gives it its own rectangle. It stays
  // hidden until ShowEditedSize.
  sizeBar_ = Panel(this);
  sizeBar_->setObjectName(QStringLiteral("SizeBar"));
  auto* row = new QHBoxLayout(sizeBar_);
  row->setContentsMargins(8, 2, 8, 2);
  SizeBarText = new QLabel(sizeBar_);
  SizeBarText->setObjectName(QStringLiteral("SizeBarText"));
  BackToMainPage = new QPushButton(QStringLiteral("Back to Main Page"), sizeBar_);
  BackToMainPage->setObjectName(QStringLiteral("BackToMainPage"));
  row->addWidget(SizeBarText, 1);
  row->addWidget(BackToMainPage);
  sizeBar_->hide();
}

// A size above 0 shows the bar; for example 32 gives "Editing the 32 x 32 size drawn by hand".
// Zero or a negative size hides it and leaves the old text. isVisibleTo works before the frame is
// shown, and Relayout runs only when visibility flips.
void WindowFrame::ShowEditedSize(int size) {
  const bool shown = size > 0;
  if (shown) {
    SizeBarText->setText(QStringLiteral("Editing the %1 x %1 size drawn by hand").arg(size));
  }
  if (sizeBar_->isVisibleTo(this) == shown) return;
  sizeBar_->setVisible(shown);
  Relayout();
}

void WindowFrame::BuildBottomPanel(const FormDefinition& form) {
  CtlTitle4 = new CtlTitle(bottomPanel_);
  CtlTitle4->setObjectName(QStringLiteral("CtlTitle4"));
  CtlTitle4->ReadProperties(form.Control(QStringLiteral("CtlTitle4")));
  connect(CtlTitle4, &CtlTitle::Toggled, this, [this] { Relayout(); });
  // Numeric boxes start disabled. The page width and height boxes stay that way until ShowState
  // enables them.
  auto numeric = [&](const char* name, const char* caption, int lo, int hi, int x, int y) {
    auto* box = new CtlScroll(bottomPanel_);
    box->setObjectName(QString::fromLatin1(name));
    box->SetMinValue(lo);
    box->SetMaxValue(hi);
    box->SetNormalCaption(QString::fromLatin1(caption));
    box->SetEnabled(false);
    box->setGeometry(x, y, 160, 21);
    return box;
  };
  // Rows are 28 pixels apart (36, 64, 92). The page sides run from 5 to the document's maximum.
  PageWidthBox = numeric("CtlScroll1", "Page Width:", 5, IconDocument::kMaxPageSide, 12, 36);
  PageHeightBox = numeric("CtlScroll2", "Page Height:", 5, IconDocument::kMaxPageSide, 12, 64);
  LineWidth = numeric("LineWidth", "Border Width:", 1, 255, 12, 92);
  LineWidth->SetColorValue(DrawingDefaults::LineWidth);
  LineWidth->SetEnabled(true);

  // The groups leave room for a right panel widened by the layer bar's caption (270 here).
  Label(QStringLiteral("Page Background Color:"), bottomPanel_, 178, 38, 150);
  WhiteColor = new ColorSwatch(0, QStringLiteral("Set Background Color"), bottomPanel_);
  WhiteColor->setObjectName(QStringLiteral("WhiteColor"));
  WhiteColor->setGeometry(333, 34, 28, 25);
  Nocolor = new QToolButton(bottomPanel_);
  Nocolor->setObjectName(QStringLiteral("Nocolor"));
  Nocolor->setToolTip(QStringLiteral("Transparency Background Color"));
  Nocolor->setText(QStringLiteral("\u2205"));
  Nocolor->setGeometry(366, 36, 20, 20);

  // The fill group stays within the panel's width at the window's minimum size, so the slider
  // sits under its label.
  Label(QStringLiteral("Fill Color:"), bottomPanel_, 390, 38, 70);
  SwatchBoxes[0] = new ColorSwatch(DrawingDefaults::Color0, QString(), bottomPanel_);
  SwatchBoxes[1] = new ColorSwatch(DrawingDefaults::Color1, QString(), bottomPanel_);
  // Swatch 1 sits 12 pixels right of and 13 pixels below swatch 0, so the two overlap.
  SwatchBoxes[1]->setGeometry(460 + 12, 34 + 13, 28, 25);
  SwatchBoxes[0]->setGeometry(460, 34, 28, 25);
  SwapColors = new QToolButton(bottomPanel_);
  SwapColors->setObjectName(QStringLiteral("SwapColors"));
  SwapColors->setToolTip(QStringLiteral("Switch Color"));
  SwapColors->setText(QStringLiteral("\u21c4"));
  SwapColors->setGeometry(506, 34, 20, 20);
  Label(QStringLiteral("Fill Color Opacity:"), bottomPanel_, 390, 84, 120);
  ColorOpacity = Slider(form, "ColorOpacity", bottomPanel_, 390, 106);
  // A maximum of 100 is set after ReadProperties, so it replaces whatever the form gave.
  ColorOpacity->SetMaxValue(100);

  // The brush panel waits below the visible part until the brush eraser is chosen.
  brushPanel_ = Panel(bottomPanel_);
  // Relayout parks the brush panel at the bottom panel's height, just below its visible area;
  // SlideTick moves it from there.
  brushPanel_->setObjectName(QStringLiteral("BrushPanel"));
  Label(QStringLiteral("Brush Size:"), brushPanel_, 12, 6, 90);
  CtlScroll23 = Slider(form, "CtlScroll23", brushPanel_, 100, 8);
  Label(QStringLiteral("Opacity:"), brushPanel_, 240, 6, 60);
  CtlScroll22 = Slider(form, "CtlScroll22", brushPanel_, 300, 8);
}

// Section -1 is Properties and kSizesSection is Sizes. Any other value indexes Titles and must be
// from 0 to 3.
bool WindowFrame::SectionOpen(int section) const {
  // A title bar's isClosed is true when its section shows (the stored flag's meaning).
  return TitleOf(section)->isClosed();
}

void WindowFrame::SetSectionOpen(int section, bool open) {
  TitleOf(section)->SetisClosed(open);
  Relayout();
}

// Any negative section gives the Properties title.
CtlTitle* WindowFrame::TitleOf(int section) const {
  if (section < 0) return CtlTitle4;
  return section == kSizesSection ? SizesTitle : Titles[section];
}

void WindowFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

// Each pass measures the bars, enforcing minimums of 40 for the command bar height, 30 for the
// tool bar width and 250 for the right panel width. It reads every section's open flag and hands
// these to ComputeMainLayout. The geometry it sets comes from that single result.
void WindowFrame::Relayout() {
  MainLayoutInput in;
  in.client = size();
  // The window's minimum is its outer size; the frame lays out exactly what the window's frame
  // and menu bar leave, so the layout takes no minimum of its own.
  in.commandBarHeight = std::max(ToolBarvs1->sizeHint().height(), 40);
  in.toolBarWidth = std::max(ToolBarvs2->sizeHint().width(), 30);
  // The layer bar's "Merge Down" caption is measured in the font actually found, which may be
  // wider than the one the panel was sized for: the panel grows so that it shows whole.
  ToolBarvs4->RefreshGO();
  in.rightPanelWidth = std::max(kRightPanelWidth, ToolBarvs4->sizeHint().width());
  in.scrollBarExtent = Hs1->sizeHint().height();
  in.titleHeight = CtlTitle4->sizeHint().height();
  in.propertiesOpen = SectionOpen(-1);
  for (int i = 0; i < 4; ++i) in.sectionOpen[i] = SectionOpen(i);
  in.sectionContentHeight = {92, 4 * 34, 84, 0};
  in.layerToolBarHeight = std::max(ToolBarvs4->sizeHint().height(), 26);
  in.sizesOpen = SectionOpen(kSizesSection);
  in.sizesContentHeight = kSizesHeight;
  // The size bar takes height only while it is visible.
  in.sizeBarHeight = sizeBar_->isVisibleTo(this) ? kSizeBarHeight : 0;
  layout_ = ComputeMainLayout(in);
  sizeBar_->setGeometry(layout_.sizeBar);

  ToolBarvs1->setGeometry(layout_.commandBar);
  ToolBarvs2->setGeometry(layout_.toolBar);
  rightPanel_->setGeometry(layout_.rightPanel);
  bottomPanel_->setGeometry(layout_.bottomPanel);
  CtlTitle4->setGeometry(0, 0, layout_.bottomPanel.width(), in.titleHeight);
  // The brush panel is reset on every pass to sit just below the bottom panel's visible area, at
  // the panel's full width and 60 pixels tall.
  brushPanel_->setGeometry(0, layout_.bottomPanel.height(), layout_.bottomPanel.width(), 60);
  tipBar_->setGeometry(layout_.tipBar);
  Hs1->setGeometry(layout_.hs1);
  Vs1->setGeometry(layout_.vs1);
  scene_->setGeometry(layout_.canvas);
  PlaceSectionContents();
  emit LaidOut();
}

// A section's content shows only when the layout gives it a non-null rectangle. The layer bar and
// list are in frame coordinates, so the layer section's origin is subtracted. For example, a bar
// at the section's own top-left ends up at (0, 0).
void WindowFrame::PlaceSectionContents() {
  for (int i = 0; i < 4; ++i) {
    Titles[i]->setGeometry(layout_.sectionTitle[i]);
    const bool open = !layout_.sectionContent[i].isNull();
    contents_[i]->setVisible(open);
    if (open) contents_[i]->setGeometry(layout_.sectionContent[i]);
  }
  SizesTitle->setGeometry(layout_.sizesTitle);
  SizesScroll->setVisible(!layout_.sizesContent.isNull());
  if (!layout_.sizesContent.isNull()) SizesScroll->setGeometry(layout_.sizesContent);
  const QPoint origin = layout_.sectionContent[3].topLeft();
  ToolBarvs4->setGeometry(QRect(layout_.layerToolBar.topLeft() - origin, layout_.layerToolBar.size()));
  LayerPanel->setGeometry(QRect(layout_.layerList.topLeft() - origin, layout_.layerList.size()));
}

void WindowFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(128, 128, 128));
}

// Runs after every composite, so a bar is touched (and redrawn) only where a button changed.
void WindowFrame::ShowButtons(ToolBarvs* bar, const ButtonState* states, int count) {
  bool changed = false;
  for (int b = 1; b < count && b <= bar->ButtonCounts(); ++b) {
    if (bar->GetButtonEnable(b) != states[b].Enabled) {
      bar->SetButtonEnable(b, states[b].Enabled);
      changed = true;
    }
    if (bar->GetButtonPressState(b) != states[b].Pressed) {
      bar->SetButtonPressState(b, states[b].Pressed);
      changed = true;
    }
  }
  if (changed) bar->RefreshGO();
}

void WindowFrame::ShowState(const WindowState& s) {
  const struct {
    CtlScroll2* slider;
    const SliderState& state;
  } sliders[] = {{CtlScroll21, s.CtlScroll21},       {HUEscroll, s.HUEscroll},
                 {SaturationScroll, s.SaturationScroll}, {BrightnessScroll, s.BrightnessScroll},
                 {ContrastScroll, s.ContrastScroll},  {ScaleScroll, s.ScaleScroll}};
  for (const auto& row : sliders) {
    // A slider is set only when its value differs, but its enabled state is written every time.
    if (row.slider->Value() != row.state.Value) row.slider->SetValue(row.state.Value);
    row.slider->SetEnabled(row.state.Enabled);
  }
  ShowSliderValues(s);
  ShowButtons(ToolBarvs1, s.CommandBar.data(), static_cast<int>(s.CommandBar.size()));
  ShowButtons(ToolBarvs4, s.LayerBar.data(), static_cast<int>(s.LayerBar.size()));
  // The page boxes follow the same compare-then-set rule as the sliders.
  if (PageWidthBox->ColorValue() != s.PageWidthBox.Value) {
    PageWidthBox->SetColorValue(s.PageWidthBox.Value);
  }
  if (PageHeightBox->ColorValue() != s.PageHeightBox.Value) {
    PageHeightBox->SetColorValue(s.PageHeightBox.Value);
  }
  PageWidthBox->SetEnabled(s.PageWidthBox.Enabled);
  PageHeightBox->SetEnabled(s.PageHeightBox.Enabled);
}

void WindowFrame::ApplySettings(const AppSettings& values) {
  // isQuick stores whether Properties is open. Each SetSectionOpen lays the window out again, so
  // applying settings runs Relayout six times.
  SetSectionOpen(-1, values.isQuick);
  for (int i = 0; i < 4; ++i) SetSectionOpen(i, values.CtlTitle[i]);
  SetSectionOpen(kSizesSection, values.SizesOpen);
}

void WindowFrame::CaptureSettings(AppSettings& values) const {
  // Stores the same six flags that ApplySettings reads back, under the same keys.
  values.isQuick = SectionOpen(-1);
  for (int i = 0; i < 4; ++i) values.CtlTitle[i] = SectionOpen(i);
  values.SizesOpen = SectionOpen(kSizesSection);
}

void WindowFrame::ShowSliderValues(const WindowState& s) {
  // The texts come ready-formatted in the state and are written without checking whether they
  // changed.
  HueValue->setText(s.HueValue);
  SaturationValue->setText(s.SaturationValue);
  BrightnessValue->setText(s.BrightnessValue);
  ContrastValue->setText(s.ContrastValue);
  ScaleValue->setText(s.ScaleValue);
}
