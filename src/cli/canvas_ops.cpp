/*
 * Drives the ToolEngine the way pointer and key events in the window would, on a temporary canvas
 * that shows the page at zoom 1. Each RunCanvasOp or RunSelectNone call builds a CliCanvas, which
 * sets up the view, loads the run-wide ToolSettings, and on destruction saves them back and
 * restores the document's view. Setting OPs change the engine's settings or press a key. Tool OPs
 * parse their points, choose the tool as the tool bar would, then replay a press, moves and a
 * release, or polygon clicks. Any notice the tools raise is turned into a refusal.
 */
#include "canvas_ops.h"

#include <QRegularExpression>

#include <map>
#include <vector>

#include "cli/apply_checks.h"
#include "tools/tool_engine.h"

namespace {

// Chooses a tool as the window's tool bar and fly-out bars do: the tool's button, then the
// selection type or eraser kind.
void ChooseTool(ToolEngine& tools, ToolMode tool) {
  // The tool is chosen through its tool-bar button first, and then the selection shape or eraser
  // kind is clicked as on the fly-out bar, so the variant named by tool is set after its button's
  // tool.
  tools.SelectTool(tools.ButtonTool(tool));
  if (IsSelectionTool(tool)) {
    tools.SelectionTypeClicked(SelectionShapeOf(tool));
  } else if (IsEraserTool(tool)) {
    tools.EraserTypeClicked(EraserKindOf(tool));
  }
}

// The command line's canvas: the page at zoom 1 with its top-left corner at canvas (0, 0). The
// document's view is restored afterwards.
class CliCanvas {
 public:
  // saved_ is declared before tools, so the view is copied before the engine is built and before
  // the constructor body changes the view.
  CliCanvas(IconDocument& doc, DrawingColors& colors)
      : doc_(doc), saved_(doc.View), tools(doc, colors) {
    doc.View.Zoom = 1.0;
    doc.View.Hs1 = ScrollBarModel{10, 5, 1, false};
    doc.View.Vs1 = ScrollBarModel{10, 5, 1, false};
    // The scene is the page size at zoom 1, so canvas coordinates given on the command line fall
    // on page pixels: (3,4) is page pixel (3,4).
    doc.View.SceneWidth = doc.Model.PageWidth();
    doc.View.SceneHeight = doc.Model.PageHeight();
    // Settings from earlier OPs of the run are loaded, so line width, fill and brush carry over
    // from one OP to the next.
    tools.SetSettings(ApplyOpToolSettings());
  }
  // The body runs before tools is destroyed, so the engine's settings can still be read when they
  // are copied back. The view is restored last.
  ~CliCanvas() {
    ApplyOpToolSettings() = tools.Settings();
    doc_.View = saved_;
  }
  CliCanvas(const CliCanvas&) = delete;
  CliCanvas& operator=(const CliCanvas&) = delete;

  // Press at the first point, a move through each later point (a two-point drag also passes
  // through the midpoint), release at the last.
  void Stroke(const std::vector<QPointF>& points, int shift) {
    std::vector<QPointF> path = points;
    // A two-point drag gains its midpoint, so (0,0) and (10,4) become (0,0), (5,2), (10,4). A
    // single point gives a press and a release with no move.
    if (path.size() == 2) path.insert(path.begin() + 1, (path[0] + path[1]) / 2);
    // Button 1 is used throughout, and shift is passed with every event.
    tools.PointerDown(1, shift, float(path.front().x()), float(path.front().y()));
    for (size_t i = 1; i < path.size(); ++i) {
      tools.PointerMove(1, shift, float(path[i].x()), float(path[i].y()));
    }
    tools.PointerUp(1, shift, float(path.back().x()), float(path.back().y()));
  }

 private:
  IconDocument& doc_;
  CanvasView saved_;

 public:
  // Public so that callers can choose tools and send events. Declared last, so it is constructed
  // after the view is saved.
  ToolEngine tools;
};

}  // namespace

// Clicks at (0,0) without shift, and reports success, since no tool notice is checked.
bool RunSelectNone(IconDocument& doc, DrawingColors& colors) {
  CliCanvas canvas(doc, colors);
  ChooseTool(canvas.tools, RectangleSelectionTool);
  canvas.Stroke({QPointF(0, 0)}, 0);
  return true;
}

namespace {

// "X,Y;X,Y..." with an optional "+shift" after the coordinates.
bool ParsePoints(QString text, std::vector<QPointF>* points, int* shift) {
  *shift = 0;
  // The suffix is stripped before splitting, so "1,2;3,4+shift" parses as two points with shift 1.
  if (text.endsWith(QStringLiteral("+shift"))) {
    text.chop(6);
    *shift = 1;
  }
  // Each coordinate is an optional minus sign, one to six digits and an optional fraction of one
  // to six digits, so forms such as 1e3 or +1 are rejected.
  static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,6}(\\.[0-9]{1,6})?$"));
  const QStringList pairs = text.split(QLatin1Char(';'));
  // Limits a path to 100000 points.
  if (pairs.size() > 100000) return false;
  for (const QString& pair : pairs) {
    const QStringList xy = pair.split(QLatin1Char(','));
    // An empty text splits into one empty pair, which fails here, so at least one point is needed.
    if (xy.size() != 2 || !number.match(xy[0]).hasMatch() || !number.match(xy[1]).hasMatch()) {
      return false;
    }
    bool xOk = false;
    bool yOk = false;
    const double x = xy[0].toDouble(&xOk);
    const double y = xy[1].toDouble(&yOk);
    if (!xOk || !yOk) return false;
    // Points are appended to whatever *points already holds.
    points->emplace_back(x, y);
  }
  return true;
}

// "X1,Y1,X2,Y2" as two points, with the optional "+shift".
bool ParseSpan(QString text, std::vector<QPointF>* points, int* shift) {
  // Finds the second comma by searching after the first; with fewer than two commas the result is
  // -1. Turning it into ';' makes "1,2,3,4" the path "1,2;3,4", so both corners follow the point
  // rules of ParsePoints.
  const qsizetype second = text.indexOf(QLatin1Char(','), text.indexOf(QLatin1Char(',')) + 1);
  if (second < 0) return false;
  text[second] = QLatin1Char(';');
  // More than four numbers leave a pair with three parts, which fails in ParsePoints. The size
  // test keeps exactly two points.
  return ParsePoints(text, points, shift) && points->size() == 2;
}

// One to three digits, then low..high inclusive. *value is written before the range test.
bool ParseRange(const QString& text, int low, int high, int* value) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  if (!digits.match(text).hasMatch()) return false;
  *value = text.toInt();
  return *value >= low && *value <= high;
}

// The canvas OPs that set drawing settings or press keys; nothing when `name` is none of them.
std::optional<bool> RunSettingOp(IconDocument& doc, ToolEngine& tools, const QString& name,
                                 const QString& value, QString* error) {
  static const std::map<QString, FillMode> fills = {{"solid", SolidFill},
                                                    {"horizontal", HorizontalGradientFill},
                                                    {"vertical", VerticalGradientFill},
                                                    {"radial", RadialGradientFill}};
  static const std::map<QString, int> keys = {{"left", ToolEngine::KeyLeft},
                                              {"up", ToolEngine::KeyUp},
                                              {"right", ToolEngine::KeyRight},
                                              {"down", ToolEngine::KeyDownArrow}};
  int number = 0;
  if (name == "swatch") {
    // Only the exact texts 0 and 1 are accepted, so "01" is refused.
    if (value != "0" && value != "1") return Fail(error, QStringLiteral("expects 0 or 1"));
    tools.Colors().SwatchClicked(value.toInt());
    return true;
  }
  if (name == "fill") {
    // Fill names must match a map key exactly, case included.
    if (!fills.count(value)) {
      return Fail(error, QStringLiteral("expects solid, horizontal, vertical or radial"));
    }
    tools.SetFill(fills.at(value));
    return true;
  }
  if (name == "line-width") {
    if (!ParseRange(value, 1, 255, &number)) {
      return Fail(error, QStringLiteral("expects a width from 1 to 255"));
    }
    tools.SetLineWidth(number);
    return true;
  }
  if (name == "fill-opacity") {
    if (!ParseRange(value, 0, 100, &number)) {
      return Fail(error, QStringLiteral("expects an opacity from 0 to 100"));
    }
    tools.Colors().ColorOpacityChanged(number);
    return true;
  }
  if (name == "brush") {
    const QStringList parts = value.split(QLatin1Char(','));
    int size = 0, opacity = 0;
    // brush=10,50 sets size 10 and opacity 50. Both parts must lie in 1..100, so an opacity of 0
    // is refused here, unlike fill-opacity.
    if (parts.size() != 2 || !ParseRange(parts[0], 1, 100, &size) ||
        !ParseRange(parts[1], 1, 100, &opacity)) {
      return Fail(error, QStringLiteral("expects SIZE,OPACITY each from 1 to 100"));
    }
    tools.SetBrushSize(size);
    tools.SetBrushOpacity(opacity);
    return true;
  }
  if (name == "nudge") {
    if (!keys.count(value)) return Fail(error, QStringLiteral("expects left, right, up or down"));
    // A nudge needs a selected layer. The arrow key is then sent once, with no modifiers.
    if (!doc.Selected()) return Fail(error, NeedsLayer(doc));
    tools.KeyDown(keys.at(value), 0);
    return true;
  }
  // Not a setting OP, so RunCanvasOp goes on to its tool table.
  return std::nullopt;
}

// The polygon: a click at each vertex, then another button closes it.
void DrawPolygon(ToolEngine& tools, const std::vector<QPointF>& points, int shift) {
  // Each vertex is a button-1 press and release at the same point, and shift applies to these
  // clicks only.
  for (const QPointF& p : points) {
    tools.PointerDown(1, shift, float(p.x()), float(p.y()));
    tools.PointerUp(1, shift, float(p.x()), float(p.y()));
  }
  // The closing click uses button 2 at the last vertex, without shift.
  tools.PointerDown(2, 0, float(points.back().x()), float(points.back().y()));
  tools.PointerUp(2, 0, float(points.back().x()), float(points.back().y()));
}

// The points of a tool OP: the span tools take two corners, the others one point or a path.
bool ParseToolPoints(ToolMode tool, const QString& value, std::vector<QPointF>* points, int* shift,
                     QString* error) {
  // The move tool, the two box selections and every stroke tool except the pencil take exactly two
  // corners. Every other tool takes one point or a path.
  const bool twoPoints = (IsStrokeTool(tool) && tool != PencilTool) || tool == MoveTool ||
                         tool == RectangleSelectionTool || tool == EllipseSelectionTool;
  const bool parsed =
      twoPoints ? ParseSpan(value, points, shift) : ParsePoints(value, points, shift);
  // The colour picker parses as a path but must have exactly one point, so pick=3,4;5,6 is refused
  // with "expects X,Y".
  if (parsed && (tool != ColorPickTool || points->size() == 1)) return true;
  return Fail(error, twoPoints               ? QStringLiteral("expects X1,Y1,X2,Y2")
                     : tool == ColorPickTool ? QStringLiteral("expects X,Y")
                                             : QStringLiteral("expects X,Y[;X,Y...]"));
}

}  // namespace

std::optional<bool> RunCanvasOp(IconDocument& doc, DrawingColors& colors, const QString& name,
                                const QString& value, QString* error, bool* refused) {
  static const std::map<QString, ToolMode> toolOps = {{"pencil", PencilTool},
                                                      {"line", LineTool},
                                                      {"ellipse", EllipseTool},
                                                      {"filled-ellipse", FilledEllipseTool},
                                                      {"rectangle", RectangleTool},
                                                      {"filled-rectangle", FilledRectangleTool},
                                                      {"pencil-erase", PencilEraserTool},
                                                      {"brush-erase", BrushEraserTool},
                                                      {"pick", ColorPickTool},
                                                      {"drag", MoveTool},
                                                      {"select-rectangle", RectangleSelectionTool},
                                                      {"select-ellipse", EllipseSelectionTool},
                                                      {"select-polygon", PolygonSelectionTool}};
  // Built before the name is known, so even a name that turns out to be none of these OPs builds
  // and destroys a canvas. Setting OPs rely on its destructor to keep their change.
  CliCanvas canvas(doc, colors);
  ToolEngine& tools = canvas.tools;
  if (const auto setting = RunSettingOp(doc, tools, name, value, error)) return *setting;
  const auto op = toolOps.find(name);
  if (op == toolOps.end()) return std::nullopt;
  const ToolMode tool = op->second;
  std::vector<QPointF> points;
  int shift = 0;
  if (!ParseToolPoints(tool, value, &points, &shift, error)) return false;
  // Drawing and erasing leave the layer to the tools, as in the window: they take the top layer
  // when none is selected and refuse a page without layers.
  const bool drawing = IsStrokeTool(tool) || IsEraserTool(tool);
  // Picking, dragging and selecting are refused here on a page without layers, while drawing and
  // erasing go on to the tools.
  if (!drawing && doc.LayerCount() == 0) return Fail(error, NeedsAnyLayer(doc));
  QString notice;
  // The hook keeps the last notice the tools raise during the gesture. A non-empty notice
  // afterwards means the tools declined.
  tools.Hooks().Notice = [&notice](const QString& text) { notice = text; };
  ChooseTool(tools, tool);
  if (tool == PolygonSelectionTool) {
    DrawPolygon(tools, points, shift);
  } else {
    // The colour picker gets no shift even when +shift was given.
    canvas.Stroke(points, tool == ColorPickTool ? 0 : shift);
  }
  if (!notice.isEmpty()) {
    // The OP was well formed but the tools declined it, so it is marked as refused.
    if (refused) *refused = true;
    return Fail(error, notice);
  }
  return true;
}

// Default-constructed on the first call and shared by every CliCanvas in the process.
ToolSettings& ApplyOpToolSettings() {
  static ToolSettings settings;
  return settings;
}
