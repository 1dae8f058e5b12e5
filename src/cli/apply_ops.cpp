#include "apply_ops.h"

#include <QRegularExpression>

#include <functional>
#include <map>
#include <optional>

#include "core/commands/adjustment_commands.h"
#include "core/commands/effect_commands.h"
#include "core/commands/layer_commands.h"
#include "core/commands/layer_sliders.h"
#include "core/commands/menu_states.h"
#include "core/commands/style_commands.h"
#include "tools/selection_commands.h"
#include "tools/tool_engine.h"

namespace {

// What an OP needs to run; an empty text means it can run.
using Check = std::function<QString(const IconDocument&)>;
using Action = std::function<bool(IconDocument&, DrawingColors&)>;

struct PlainOp {
  Check check;
  Action action;
};

const QString kFull = QStringLiteral("the document holds the most layers it can");

QString NeedsLayer(const IconDocument& doc) {
  return doc.Selected() ? QString() : QStringLiteral("no layer is selected");
}

QString NeedsVisibleLayer(const IconDocument& doc) {
  if (!doc.Selected()) return NeedsLayer(doc);
  return doc.Selected()->Visible ? QString() : QStringLiteral("the selected layer is hidden");
}

QString NeedsEditableLayer(const IconDocument& doc) {
  const QString reason = NeedsVisibleLayer(doc);
  if (!reason.isEmpty()) return reason;
  return doc.Selected()->ClipAbove ? QStringLiteral("the selected layer is an IOS tile")
                                   : QString();
}

QString NeedsAnyLayer(const IconDocument& doc) {
  return doc.LayerCount() > 0 ? QString() : QStringLiteral("the document has no layers");
}

// The order moves run from the Edit menu or the layer tool bar's order menu; either needs a
// visible layer with room to move that way.
Check OrderCheck(bool down) {
  return [down](const IconDocument& doc) {
    const QString reason = NeedsVisibleLayer(doc);
    if (!reason.isEmpty()) return reason;
    if (down && doc.Model.SelectedIndex() == 0)
      return QStringLiteral("the layer is already at the bottom");
    if (!down && doc.Model.SelectedIndex() == doc.LayerCount() - 1) {
      return QStringLiteral("the layer is already on top");
    }
    return QString();
  };
}

QString MergeCheck(const IconDocument& doc) {
  const QString reason = NeedsVisibleLayer(doc);
  if (!reason.isEmpty()) return reason;
  if (doc.Model.SelectedIndex() == 0)
    return QStringLiteral("there is no layer below to merge into");
  return doc.Model.Layers()[doc.Model.SelectedIndex() - 1].Visible ? QString()
                                                   : QStringLiteral("the layer below is hidden");
}

Action Plain(std::function<bool(IconDocument&)> command) {
  return [command](IconDocument& doc, DrawingColors&) { return command(doc); };
}

Action SetVisible(bool visible) {
  return [visible](IconDocument& doc, DrawingColors&) {
    return doc.Selected()->Visible == visible || LayerBarToggleVisible(doc);
  };
}

// The command line's canvas: the page at zoom 1 with its top-left corner at canvas (0, 0). The
// document's view is restored afterwards.
class CliCanvas {
 public:
  CliCanvas(IconDocument& doc, DrawingColors& colors) : doc_(doc), saved_(doc.View), tools(doc, colors) {
    doc.View.Zoom = 1.0;
    doc.View.Hs1 = ScrollBarModel{10, 5, 1, false};
    doc.View.Vs1 = ScrollBarModel{10, 5, 1, false};
    doc.View.SceneWidth = doc.Model.PageWidth();
    doc.View.SceneHeight = doc.Model.PageHeight();
    tools.Settings = ApplyOpToolSettings();
  }
  ~CliCanvas() {
    ApplyOpToolSettings() = tools.Settings;
    doc_.View = saved_;
  }
  CliCanvas(const CliCanvas&) = delete;
  CliCanvas& operator=(const CliCanvas&) = delete;

  // Press at the first point, a move through each later point (a two-point drag also passes
  // through the midpoint), release at the last.
  void Stroke(const std::vector<QPointF>& points, int shift) {
    std::vector<QPointF> path = points;
    if (path.size() == 2) path.insert(path.begin() + 1, (path[0] + path[1]) / 2);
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
  ToolEngine tools;
};

bool RunSelectNone(IconDocument& doc, DrawingColors& colors) {
  CliCanvas canvas(doc, colors);
  canvas.tools.SelectTool(2);
  canvas.tools.SelectionTypeClicked(1);
  canvas.Stroke({QPointF(0, 0)}, 0);
  return true;
}

const std::map<QString, PlainOp>& PlainOps() {
  static const std::map<QString, PlainOp> ops = {
      {"new-layer",
       {[](const IconDocument& d) {
          return d.DocumentReady ? QString() : QStringLiteral("no document is open");
        },
        Plain(LayerBarNewLayer)}},
      {"delete", {NeedsLayer, Plain(EditDelete)}},
      {"copy", {NeedsLayer, Plain([](IconDocument& d) { return !EditCopy(d).isNull(); })}},
      {"cut", {NeedsLayer, Plain([](IconDocument& d) {
                 EditCut(d);
                 return true;
               })}},
      {"paste",
       {[](const IconDocument& d) {
          return d.Clipboard.Has() ? QString() : QStringLiteral("nothing has been copied or cut");
        },
        Plain([](IconDocument& d) {
          return EditPaste(d, SystemClipboard{d.Clipboard.Layer().Image, true});
        })}},
      {"select-none", {NeedsAnyLayer, RunSelectNone}},
      {"merge-down", {MergeCheck, Plain(CombineIcon)}},
      {"crop",
       {[](const IconDocument& d) {
          if (!d.Edit.Crop().SelectionOK()) return QStringLiteral("there is no selection");
          const QRect page(0, 0, d.Model.PageWidth(), d.Model.PageHeight());
          return (d.Edit.Crop().GetRegionRect() & page).isEmpty()
                     ? QStringLiteral("the selection covers no pixel of the page")
                     : QString();
        },
        Plain(CropToSelection)}},
      {"to-front", {OrderCheck(false), Plain([](IconDocument& d) {
                      return ChangeLayerOrder(d, LayerOrder::ToFront);
                    })}},
      {"to-back", {OrderCheck(true), Plain([](IconDocument& d) {
                     return ChangeLayerOrder(d, LayerOrder::ToBack);
                   })}},
      {"back-one", {OrderCheck(true), Plain([](IconDocument& d) {
                      return ChangeLayerOrder(d, LayerOrder::BackOne);
                    })}},
      {"forward-one", {OrderCheck(false), Plain([](IconDocument& d) {
                         return ChangeLayerOrder(d, LayerOrder::ForwardOne);
                       })}},
      {"flip-horizontal", {NeedsEditableLayer, Plain([](IconDocument& d) {
                             return EditFlipRotate(d, FlipRotate::FlipHorizontal);
                           })}},
      {"flip-vertical", {NeedsEditableLayer, Plain([](IconDocument& d) {
                           return EditFlipRotate(d, FlipRotate::FlipVertical);
                         })}},
      {"rotate-cw", {NeedsEditableLayer, Plain([](IconDocument& d) {
                       return EditFlipRotate(d, FlipRotate::Rotate90CW);
                     })}},
      {"rotate-ccw", {NeedsEditableLayer, Plain([](IconDocument& d) {
                        return EditFlipRotate(d, FlipRotate::Rotate90CWW);
                      })}},
      {"hide", {NeedsLayer, SetVisible(false)}},
      {"show", {NeedsLayer, SetVisible(true)}},
      {"crystal", {NeedsVisibleLayer, Plain(ApplyCrystalStyle)}},
      {"origami-vertical",
       {NeedsVisibleLayer,
        [](IconDocument& d, DrawingColors& c) { return ApplyOrigamiStyle(d, 1, c); }}},
      {"origami-horizontal",
       {NeedsVisibleLayer,
        [](IconDocument& d, DrawingColors& c) { return ApplyOrigamiStyle(d, 2, c); }}},
      {"ios",
       {NeedsVisibleLayer, [](IconDocument& d, DrawingColors& c) { return ApplyIosStyle(d, c); }}},
      {"irradiation", {NeedsVisibleLayer, Plain(ApplyIrradiation)}},
      {"mac", {NeedsVisibleLayer, Plain(ApplyMacStyle)}},
      {"vista", {NeedsVisibleLayer, Plain(ApplyVistaStyle)}},
      {"blur", {NeedsVisibleLayer, Plain(ApplyBlur)}},
      {"sharpen", {NeedsVisibleLayer, Plain(ApplySharpen)}},
      {"reflection", {NeedsVisibleLayer, Plain(ApplyReflection)}},
      {"shade", {NeedsVisibleLayer, Plain(ApplyShade)}},
      {"drop-shadow", {NeedsVisibleLayer, Plain(ApplyDropShadow)}},
      {"disabled", {NeedsAnyLayer, Plain(ApplyDisabledState)}},
      {"hot", {NeedsAnyLayer, Plain(ApplyHotState)}},
      {"undo",
       {[](const IconDocument& d) {
          return d.CanUndo() ? QString() : QStringLiteral("there is nothing to undo");
        },
        Plain([](IconDocument& d) {
          d.Undo();
          return true;
        })}},
      {"redo",
       {[](const IconDocument& d) {
          return d.CanRedo() ? QString() : QStringLiteral("there is nothing to redo");
        },
        Plain([](IconDocument& d) {
          d.Redo();
          return true;
        })}},
  };
  return ops;
}

bool Fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

bool ParsePosition(const QString& text, int* value) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  if (!digits.match(text).hasMatch()) return false;
  *value = text.toInt();
  return *value <= 100;
}

bool ParseColor(const QString& text, ARGB* value) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{8}$"));
  if (!hex.match(text).hasMatch()) return false;
  *value = text.toUInt(nullptr, 16);
  return true;
}

bool ParsePage(const QString& text, int* width, int* height) {
  static const QRegularExpression size(QStringLiteral("^([0-9]{1,3})x([0-9]{1,3})$"));
  const QRegularExpressionMatch m = size.match(text);
  if (!m.hasMatch()) return false;
  *width = m.captured(1).toInt();
  *height = m.captured(2).toInt();
  const auto inRange = [](int side) { return side >= 1 && side <= IconDocument::kMaxPageSide; };
  return inRange(*width) && inRange(*height);
}

// One press, one change to `position`, one release of a right-panel slider.
bool DragSlider(IconDocument& doc, const QString& name, int position) {
  if (name == "opacity") {
    if (!OpacitySliderPressed(doc)) return false;
    OpacitySliderChanged(doc, position);
    OpacitySliderReleased(doc);
    return true;
  }
  if (name == "resize") {
    if (!ScaleSliderPressed(doc)) return false;
    ScaleSliderChanged(doc, position);
    ScaleSliderReleased(doc);
    return true;
  }
  static const std::map<QString, AdjustmentSlider> adjustments = {
      {"hue", AdjustmentSlider::Hue},
      {"saturation", AdjustmentSlider::Saturation},
      {"brightness", AdjustmentSlider::Brightness},
      {"contrast", AdjustmentSlider::Contrast},
  };
  const AdjustmentSlider slider = adjustments.at(name);
  if (!AdjustmentSliderPressed(doc, slider)) return false;
  AdjustmentSliderChanged(doc, slider, position);
  AdjustmentSliderReleased(doc, slider);
  return true;
}

bool IsSlider(const QString& name) {
  return name == "opacity" || name == "resize" || name == "hue" || name == "saturation" ||
         name == "brightness" || name == "contrast";
}

// "X,Y;X,Y..." with an optional "+shift" after the coordinates.
bool ParsePoints(QString text, std::vector<QPointF>* points, int* shift) {
  *shift = 0;
  if (text.endsWith(QStringLiteral("+shift"))) {
    text.chop(6);
    *shift = 1;
  }
  static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,6}(\\.[0-9]{1,6})?$"));
  const QStringList pairs = text.split(QLatin1Char(';'));
  if (pairs.size() > 100000) return false;
  for (const QString& pair : pairs) {
    const QStringList xy = pair.split(QLatin1Char(','));
    if (xy.size() != 2 || !number.match(xy[0]).hasMatch() || !number.match(xy[1]).hasMatch()) {
      return false;
    }
    bool xOk = false;
    bool yOk = false;
    const double x = xy[0].toDouble(&xOk);
    const double y = xy[1].toDouble(&yOk);
    if (!xOk || !yOk) return false;
    points->emplace_back(x, y);
  }
  return true;
}

// "X1,Y1,X2,Y2" as two points, with the optional "+shift".
bool ParseSpan(QString text, std::vector<QPointF>* points, int* shift) {
  const qsizetype second = text.indexOf(QLatin1Char(','), text.indexOf(QLatin1Char(',')) + 1);
  if (second < 0) return false;
  text[second] = QLatin1Char(';');
  return ParsePoints(text, points, shift) && points->size() == 2;
}

bool ParseRange(const QString& text, int low, int high, int* value) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  if (!digits.match(text).hasMatch()) return false;
  *value = text.toInt();
  return *value >= low && *value <= high;
}

// The canvas-tool OPs; nothing when `name` is none of them.
std::optional<bool> RunCanvasOp(IconDocument& doc, DrawingColors& colors, const QString& name,
                                const QString& value, QString* error, bool* refused) {
  static const std::map<QString, int> strokeButtons = {
      {"pencil", 4},    {"line", 5},      {"ellipse", 6},
      {"filled-ellipse", 7}, {"rectangle", 8}, {"filled-rectangle", 9}};
  static const std::map<QString, FillMode> fills = {{"solid", SolidFill},
                                                    {"horizontal", HorizontalGradientFill},
                                                    {"vertical", VerticalGradientFill},
                                                    {"radial", RadialGradientFill}};
  static const std::map<QString, int> keys = {{"left", ToolEngine::KeyLeft},
                                              {"up", ToolEngine::KeyUp},
                                              {"right", ToolEngine::KeyRight},
                                              {"down", ToolEngine::KeyDownArrow}};
  CliCanvas canvas(doc, colors);
  ToolEngine& tools = canvas.tools;
  int number = 0;
  if (name == "swatch") {
    if (value != "0" && value != "1") return Fail(error, QStringLiteral("expects 0 or 1"));
    tools.SwatchClicked(value.toInt());
    return true;
  }
  if (name == "fill") {
    if (!fills.count(value)) {
      return Fail(error, QStringLiteral("expects solid, horizontal, vertical or radial"));
    }
    tools.Settings.Fill = fills.at(value);
    return true;
  }
  if (name == "line-width") {
    if (!ParseRange(value, 1, 255, &number)) {
      return Fail(error, QStringLiteral("expects a width from 1 to 255"));
    }
    tools.Settings.LineWidth.Value = number;
    return true;
  }
  if (name == "fill-opacity") {
    if (!ParseRange(value, 0, 100, &number)) {
      return Fail(error, QStringLiteral("expects an opacity from 0 to 100"));
    }
    tools.ColorOpacityChanged(number);
    return true;
  }
  if (name == "brush") {
    const QStringList parts = value.split(QLatin1Char(','));
    int size = 0, opacity = 0;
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
    if (!doc.Selected()) return Fail(error, NeedsLayer(doc));
    tools.KeyDown(keys.at(value), 0);
    return true;
  }
  const bool span = strokeButtons.count(name) && name != "pencil";
  const bool isTool = strokeButtons.count(name) || name == "pencil-erase" ||
                      name == "brush-erase" || name == "pick" || name == "drag" ||
                      name == "select-rectangle" || name == "select-ellipse" ||
                      name == "select-polygon";
  if (!isTool) return std::nullopt;
  std::vector<QPointF> points;
  int shift = 0;
  const bool twoPoints = span || name == "drag" || name == "select-rectangle" ||
                         name == "select-ellipse";
  const bool parsed = twoPoints ? ParseSpan(value, &points, &shift)
                                : ParsePoints(value, &points, &shift);
  if (!parsed || (name == "pick" && points.size() != 1)) {
    return Fail(error, twoPoints ? QStringLiteral("expects X1,Y1,X2,Y2")
                       : name == "pick" ? QStringLiteral("expects X,Y")
                                        : QStringLiteral("expects X,Y[;X,Y...]"));
  }
  // Drawing and erasing leave the layer to the tools, as in the window: they take the top layer
  // when none is selected and refuse a page without layers.
  const bool drawing = strokeButtons.count(name) || name.endsWith("-erase");
  if (!drawing && doc.LayerCount() == 0) return Fail(error, NeedsAnyLayer(doc));
  QString notice;
  tools.Hooks.Notice = [&notice](const QString& text) { notice = text; };
  if (strokeButtons.count(name)) {
    tools.SelectTool(strokeButtons.at(name));
    canvas.Stroke(points, shift);
  } else if (name.endsWith("-erase")) {
    tools.SelectTool(12);
    tools.EraserTypeClicked(name == "brush-erase" ? 1 : 2);
    canvas.Stroke(points, shift);
  } else if (name == "pick") {
    tools.SelectTool(11);
    canvas.Stroke(points, 0);
  } else if (name == "drag") {
    tools.SelectTool(1);
    canvas.Stroke(points, shift);
  } else if (name == "select-polygon") {
    tools.SelectTool(2);
    tools.SelectionTypeClicked(3);
    for (const QPointF& p : points) {
      tools.PointerDown(1, shift, float(p.x()), float(p.y()));
      tools.PointerUp(1, shift, float(p.x()), float(p.y()));
    }
    tools.PointerDown(2, 0, float(points.back().x()), float(points.back().y()));
    tools.PointerUp(2, 0, float(points.back().x()), float(points.back().y()));
  } else {
    tools.SelectTool(2);
    tools.SelectionTypeClicked(name == "select-ellipse" ? 2 : 1);
    canvas.Stroke(points, shift);
  }
  if (!notice.isEmpty()) {
    if (refused) *refused = true;
    return Fail(error, notice);
  }
  return true;
}

bool RunValued(IconDocument& doc, DrawingColors& colors, const QString& name, const QString& value,
               QString* error, bool* refused) {
  if (IsSlider(name)) {
    int position = 0;
    if (!ParsePosition(value, &position)) {
      return Fail(error, QStringLiteral("expects a slider position from 0 to 100"));
    }
    if (!doc.Selected()) return Fail(error, NeedsLayer(doc));
    return DragSlider(doc, name, position);
  }
  if (name == "select") {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const int index = digits.match(value).hasMatch() ? value.toInt() : -1;
    if (index < 0 || index >= doc.LayerCount()) {
      return Fail(
          error,
          doc.LayerCount() == 0
              ? QStringLiteral("the document has no layers")
              : QStringLiteral("expects a layer index from 0 to %1").arg(doc.LayerCount() - 1));
    }
    return SelectLayer(doc, index);
  }
  if (name == "color0" || name == "color1" || name == "background") {
    ARGB color = 0;
    if (!ParseColor(value, &color)) {
      return Fail(error, QStringLiteral("expects a colour as AARRGGBB (8 hex digits)"));
    }
    if (name == "background") {
      doc.Model.SetBackground(color);
      doc.RebuildComposite(true);
    } else {
      colors.SwatchColors[name == "color0" ? 0 : 1] = color;
    }
    return true;
  }
  if (name == "page") {
    int width = 0, height = 0;
    if (!ParsePage(value, &width, &height)) {
      return Fail(error, QStringLiteral("expects WxH with each side from 1 to 512"));
    }
    doc.SetPageWidth(width);
    doc.SetPageHeight(height);
    return true;
  }
  if (const auto canvas = RunCanvasOp(doc, colors, name, value, error, refused)) return *canvas;
  if (name == "import") return Fail(error, QStringLiteral("import is run by the file layer"));
  return Fail(error, QStringLiteral("unknown operation"));
}

}  // namespace

DrawingColors& ApplyOpColors() {
  static DrawingColors colors = DrawingDefaults::Colors();
  return colors;
}

ToolSettings& ApplyOpToolSettings() {
  static ToolSettings settings;
  return settings;
}

bool RunApplyOp(IconDocument& doc, DrawingColors& colors, const QString& op, QString* error,
                bool* refused) {
  if (refused) *refused = false;
  const qsizetype equals = op.indexOf(QLatin1Char('='));
  if (equals >= 0) {
    return RunValued(doc, colors, op.left(equals), op.mid(equals + 1), error, refused);
  }
  const auto it = PlainOps().find(op);
  if (it == PlainOps().end()) {
    return Fail(error, IsSlider(op) || op == "select" || op == "page" || op.startsWith("color") ||
                               op == "background"
                           ? QStringLiteral("expects a value: %1=VALUE").arg(op)
                           : QStringLiteral("unknown operation"));
  }
  const QString reason = it->second.check(doc);
  if (!reason.isEmpty()) return Fail(error, reason);
  if (!it->second.action(doc, colors)) return Fail(error, kFull);
  return true;
}

bool RunApplyOp(IconDocument& doc, const QString& op, QString* error, bool* refused) {
  return RunApplyOp(doc, ApplyOpColors(), op, error, refused);
}
