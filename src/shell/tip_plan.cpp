/*
 * Computes what the tip balloons say and where they go from a TipRequest and a TipGeometry.
 * PlanTip chooses a planner by tip number. Each planner fills the balloon texts, the wanted
 * positions and the show flags, and records the control each balloon points at. PlanTip then
 * passes each position through FitBalloon, which puts the balloon on the correct side of its
 * target and keeps it inside the client area. Separate helpers give a balloon's life in ticks, a
 * notice's duration from its word count, and the canvas point over the selected layer that tips
 * use as their anchor.
 */
#include "tip_plan.h"

#include <algorithm>

#include "controls/ctl_tips.h"
#include "core/icon_document.h"
#include "imaging/rounding.h"

namespace {

// The shortest life a balloon gets; BalloonLifeTicks never returns less, whatever the word count.
constexpr int kBalloonLife = 300;  // Timer2 ticks

const QString kQuote = QStringLiteral("\"");

// Quoted("Add") yields "Add" with a double quote on each side.
QString Quoted(const char* word) { return kQuote + QLatin1String(word) + kQuote; }

// Tip 4's two texts per drawing tool; without a second text the lower balloon is hidden.
struct ToolTexts {
  const char* upper;
  const char* lower;
};

// The rectangle and ellipse tools share texts with their filled forms. Tools not listed give
// nullopt, and the plan's texts are then left as they were.
std::optional<ToolTexts> TextsForTool(ToolMode mode) {
  switch (mode) {
    case PencilTool:
      return ToolTexts{
          "Single click or Drag & Drop to draw a single pixel on the selected icon layer.",
          "Set the pencil color and opacity. Double-click to set background color/foreground "
          "color."};
    case LineTool:
      return ToolTexts{"Using the mouse Drag & Drop to draw a line on the selected icon layer.",
                       "Set the line color, width and opacity. Double-click to set background "
                       "color/foreground color."};
    case RectangleTool:
    case FilledRectangleTool:
      return ToolTexts{
          "Using the mouse Drag & Drop to draw a rectangle on the selected icon layer. Press "
          "Shift key to draw a square.",
          "Set the rectangle color, width and opacity. Double-click to set background "
          "color/foreground color."};
    case EllipseTool:
    case FilledEllipseTool:
      return ToolTexts{
          "Using the mouse Drag & Drop to draw a ellipse on the selected icon layer. Press "
          "Shift key to draw a circle.",
          "Set the ellipse color, width and opacity. Double-click to set background "
          "color/foreground color."};
    case PencilEraserTool:
      return ToolTexts{
          "Single click or Drag & Drop to change a pixel to transparent on the selected icon "
          "layer.",
          nullptr};
    case RectangleSelectionTool:
      return ToolTexts{
          "Using the mouse Drag & Drop to draw a selection region. Then choose Edit/Cut or "
          "Edit/Copy to cut or copy the selection region.",
          nullptr};
    case PolygonSelectionTool:
      return ToolTexts{
          "Click to add each corner of a selection region. Double-click, press Enter or "
          "right-click to close it, then choose Edit/Cut or Edit/Copy.",
          nullptr};
    case BrushEraserTool:
      return ToolTexts{
          "Single click or Drag & Drop to change pixels to transparent on the selected icon "
          "layer.",
          "Brush eraser have more options: An opacity of 100% erases pixels completely. A lower "
          "opacity erases pixels partially."};
    default:
      return std::nullopt;
  }
}

// The rectangles the balloons point at, in window pixels; empty where a balloon points at a spot
// of the canvas rather than at a control.
struct Targets {
  QRect upper;
  QRect lower;
};

QSize BalloonSize(const TipGeometry& g, int direction, const std::optional<QString>& text) {
  const QSize now = direction == 0 ? g.balloon1Now : g.balloon2Now;
  // A measured size is used only when there is a text to measure and a measuring callback;
  // otherwise the balloon's current size is used.
  return text && g.balloonSize ? g.balloonSize(direction, *text) : now;
}

// For example, with the bottom panel at (0, 500), the swatch's left edge at 20, a title height of
// 18 and a balloon 60 high, a tool other than the brush gets pos2 = (20 - 25, 500 - 60 + 18 + 40)
// = (-5, 498). FitBalloon later moves x back to the client's left edge.
void PlanToolTip(const TipRequest& r, const TipGeometry& g, TipPlan& plan, Targets& targets) {
  const std::optional<ToolTexts> texts = TextsForTool(r.toolMode);
  if (texts) {
    plan.text1 = QString::fromLatin1(texts->upper);
    if (texts->lower) plan.text2 = QString::fromLatin1(texts->lower);
  }
  const bool brush = r.toolMode == BrushEraserTool;
  // For the brush eraser pos1 stays unset, so PlanTip fits no upper position for it.
  if (!brush) plan.pos1 = r.anchor;
  // The brush eraser's own panel opens below, so its lower balloon sits 10 pixels higher.
  const int below = brush ? 30 : 40;
  const int height = BalloonSize(g, 1, plan.text2).height();
  plan.pos2 = QPoint(g.bottomPanel.left() + g.swatch0.left() - 25,
                     g.bottomPanel.top() - height + g.propertiesTitleHeight + below);
  // It points at the colour swatch, or at the brush panel that covers it for the brush eraser;
  // with the panel folded away, at the panel's title bar.
  const QRect control =
      brush ? QRect(g.swatch0.left(), g.brushPanel.top(), g.swatch0.width(), g.brushPanel.height())
            : g.swatch0;
  // The swatch is translated into window pixels and clipped to the bottom panel. An empty result
  // is how a folded panel is detected.
  targets.lower = control.translated(g.bottomPanel.topLeft()).intersected(g.bottomPanel);
  if (targets.lower.isEmpty()) {
    targets.lower = QRect(g.bottomPanel.left() + g.swatch0.left(), g.bottomPanel.top(),
                          g.swatch0.width(), g.propertiesTitleHeight);
  }
  // A tool that has its own upper text but none below hides the lower balloon, which would
  // otherwise still show the previous tool's text; tools without texts keep both balloons.
  plan.show2 = !texts || texts->lower != nullptr;
  // The upper balloon points at the selected layer, so it shows only when there is at least one
  // layer.
  plan.show1 = r.layerCount != 0;
}

void PlanLayerListTip(const TipRequest& r, const TipGeometry& g, TipPlan& plan, Targets& targets) {
  // A hidden list clears only the upper balloon; pos2 and show2 keep what the plan had.
  if (!r.layerListVisible) {
    plan.show1 = false;
    return;
  }
  plan.text2 = QStringLiteral("You aslo can click the ") + Quoted("Add") +
               QStringLiteral(" button to import a new icon image.");
  const int height = BalloonSize(g, 1, plan.text2).height();
  // The balloon's bottom edge is placed 10 pixels below the top of the layer tool bar. FitBalloon
  // with direction 1 then lifts it above the bar.
  plan.pos2 =
      QPoint(g.rightPanel.left() - 15, g.rightPanel.top() + g.layerToolBar.top() + 10 - height);
  targets.lower = g.layerToolBar.translated(g.rightPanel.topLeft());
  plan.show2 = true;
  // Tip 3 calls this after setting its own upper balloon, so with layer tips on, its upper balloon
  // is always hidden, whether or not the list is visible.
  plan.show1 = false;
}

void PlanOpacityTip(const TipRequest& r, const TipGeometry& g, TipPlan& plan, Targets& targets,
                    const char* text, int shiftLeft) {
  // With the list hidden the plan is left untouched, so this tip shows nothing new.
  if (!r.layerListVisible) return;
  plan.text1 = QString::fromLatin1(text);
  // shiftLeft moves the balloon left of the slider's left edge by that many pixels; tips 9 to 11
  // use 30 and tip 8 uses none.
  plan.pos1 = QPoint(g.rightPanel.left() + g.opacitySlider.left() - shiftLeft,
                     g.rightPanel.top() + g.opacitySlider.top() + g.opacitySlider.height());
  targets.upper = g.opacitySlider.translated(g.rightPanel.topLeft());
  plan.show1 = true;
}

// Tips 0 to 2 point at command bar buttons.
void PlanCommandBarTip(int tip, const TipGeometry& g, TipPlan& plan, Targets& targets) {
  // Indexed by tip, which PlanTip passes only as 0, 1 or 2.
  static const int kLeft[] = {8, 120, 230};
  switch (tip) {
    case 0:
      plan.text1 = QStringLiteral("Click on the ") + Quoted("New") + QStringLiteral(" button or ") +
                   Quoted("Open") +
                   QStringLiteral(" Button to create a new icon or open an existing file.");
      break;
    case 1:
      plan.text1 = QStringLiteral("Click on the ") + Quoted("Import") +
                   QStringLiteral(" button, you can import one or more images.");
      break;
    default:
      plan.text1 = QStringLiteral(
          "Not satisfied with the current results? You can click on the Undo/Redo button to "
          "restore.");
      break;
  }
  plan.pos1 = QPoint(kLeft[tip], g.commandBarBottom + 3);
  // The target is the whole bar strip, so FitBalloon puts the balloon below the bar. max(…, 1)
  // keeps the rectangle non-empty when the client has no width; an empty target would skip that
  // push.
  targets.upper = QRect(0, 0, std::max(g.client.width(), 1), g.commandBarBottom);
  plan.show1 = true;
}

}  // namespace

QPoint FitBalloon(QPoint wanted, QSize size, int direction, QRect client, QRect target) {
  QPoint p = wanted;
  // With direction 0, a target whose bottom is 100 and an apex row of 10 give y = max(y, 92). An
  // empty target skips this step.
  if (!target.isEmpty()) {
    const int apex = CtlTips::ApexRow(direction, size.height());
    // Below the control for a pointer at the top, above it for a pointer at the bottom.
    if (direction == 0) {
      p.setY(std::max(p.y(), target.bottom() + 2 - apex));
    } else {
      p.setY(std::min(p.y(), target.top() - 2 - apex));
    }
  }
  // An empty client area means no clamping, only the rule for the target.
  if (client.isEmpty()) return p;
  // The upper bound is applied first and the lower one last, so a balloon wider or taller than the
  // client area lines up with its left or top edge.
  p.setX(std::max(std::min(p.x(), client.right() + 1 - size.width()), client.left()));
  p.setY(std::max(std::min(p.y(), client.bottom() + 1 - size.height()), client.top()));
  return p;
}

// Ticks are 5 ms. Seven words give 7 * 250 / 5 = 350 ticks; six or fewer stay at the minimum of
// 300.
int BalloonLifeTicks(const QStringList& shownTexts) {
  constexpr int kTickMillis = 5;
  constexpr int kMillisPerWord = 250;  // four words a second
  int words = 0;
  for (const QString& text : shownTexts) {
    words += static_cast<int>(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
  }
  return std::max(kBalloonLife, words * kMillisPerWord / kTickMillis);
}

// Ten words give exactly 1500 + 2500 = 4000 ms; each word beyond ten adds 250 ms, so twelve words
// give 4500 ms.
int NoticeMillis(const QString& text) {
  const int words = static_cast<int>(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
  return std::max(4000, 1500 + words * 250);
}

TipPlan PlanTip(const TipRequest& r, const TipGeometry& g) {
  TipPlan plan;
  Targets targets;
  // Tip numbers without a case leave the plan and its targets as constructed.
  switch (r.tip) {
    case 0:
    case 1:
    case 2:
      PlanCommandBarTip(r.tip, g, plan, targets);
      break;
    case 3:
      // A randomChoice of 0 picks the first text; any other value picks the second.
      plan.text1 = r.randomChoice == 0
                       ? QStringLiteral(
                             "Click right-click to rotate, flip or adjust the order "
                             "the selected icon.")
                       : QStringLiteral(
                             "Using the mouse Drag & Drop or direction key to move "
                             "the selected icon. Click ") +
                             Quoted("Style") + QStringLiteral(" menu to ornament your icon.");
      plan.pos1 = r.anchor;
      plan.show1 = r.layerCount != 0;
      if (r.showLayerTips) PlanLayerListTip(r, g, plan, targets);
      break;
    case 4:
      PlanToolTip(r, g, plan, targets);
      break;
    case 6:
      PlanLayerListTip(r, g, plan, targets);
      break;
    case 8:
      PlanOpacityTip(r, g, plan, targets, "Here you can change the opacity of the Reflection.", 0);
      break;
    case 9:
      PlanOpacityTip(r, g, plan, targets, "Here you can change the opacity of the Crystal.", 30);
      break;
    case 10:
      PlanOpacityTip(r, g, plan, targets, "Here you can change the opacity of the Shade.", 30);
      break;
    case 11:
      PlanOpacityTip(r, g, plan, targets, "Here you can change the opacity of the Vista style.",
                     30);
      break;
    case 14:
      if (!r.layerListVisible) break;
      plan.text1 = QStringLiteral(
          "Click here, you could try to draw a rectangle, or click File/Import to import a "
          "picture. it will look more perfect.");
      plan.pos1 = QPoint(g.toolBar.left() - 10, g.toolBar.top() + 248);
      plan.show1 = true;
      break;
    case 15:
      plan.text1 = QStringLiteral("To move the icon, you must to choose an icon object.");
      // Centres the balloon on the page, offset 30 pixels up and left.
      plan.pos1 = QPoint(g.pageOnScreen.x() + r.pageWidth / 2 - 30,
                         g.pageOnScreen.y() + r.pageHeight / 2 - 30);
      plan.show1 = true;
      break;
    default:
      break;
  }
  // Tips 3 (its upper balloon), 14 and 15 set no target, so their positions are only clamped to
  // the client area.
  if (plan.pos1) {
    plan.pos1 = FitBalloon(*plan.pos1, BalloonSize(g, 0, plan.text1), 0, g.client, targets.upper);
  }
  if (plan.pos2) {
    plan.pos2 = FitBalloon(*plan.pos2, BalloonSize(g, 1, plan.text2), 1, g.client, targets.lower);
  }
  return plan;
}

QPoint TipAnchor(const IconDocument& d, QRect scene) {
  const IconLayer* layer = d.Selected();
  // With no layer selected, the anchor is the origin.
  if (!layer) return QPoint(0, 0);
  const CanvasView& v = d.View;
  const LayerBounds& b = layer->Bounds;
  const double zoom = v.Zoom;
  // The offset places the page in the space the scene leaves around it. For example, a scene 500
  // wide, a page 100 wide at zoom 2 and a fraction of 0.5 give RoundHalfEven(0.5 * 300) = 150.
  const int fxOffset =
      RoundHalfEven(v.Hs1.Fraction() * (scene.width() - d.Model.PageWidth() * zoom));
  const int fyOffset =
      RoundHalfEven(v.Vs1.Fraction() * (scene.height() - d.Model.PageHeight() * zoom));
  // The layer's centre is scaled by the zoom and moved into the scene. For example, X 10, width
  // 20, zoom 2, a scene left of 0 and an offset of 150 give (10 + 10) * 2 + 150 - 35 = 155.
  const int ax =
      RoundHalfEven((b.X + RoundHalfEven(b.Width) / 2) * zoom + scene.left() + fxOffset) - 35;
  const int ay = RoundHalfEven((b.Y + RoundHalfEven(b.Height) / 2) * zoom + scene.top() + fyOffset);
  return QPoint(ax, ay);
}
