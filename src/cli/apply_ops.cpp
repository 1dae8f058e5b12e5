/*
 * Runs one apply OP string against an IconDocument by one of three routes: a bare name is looked
 * up in a table of check and action pairs, a NAME=VALUE form is parsed and dispatched by name with
 * the canvas tools handed to RunCanvasOp, and through the ApplyTarget overload the size OPs
 * choose, detach or derive a size. Refusals go out through Fail, or through Refuse when the
 * document rather than the input declines, and most are decided before any command runs. The
 * ApplyTarget overload runs PrepareForOp before each OP so that the page being edited follows
 * target.size. The drawing colours live in one function-static object that all calls without their
 * own colours share.
 */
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
#include "core/document_limits.h"
#include "cli/apply_checks.h"
#include "cli/canvas_ops.h"
#include "tools/selection_commands.h"

namespace {

// What an OP needs to run; an empty text means it can run.
using Check = std::function<QString(const IconDocument&)>;
using Action = std::function<bool(IconDocument&, DrawingColors&)>;

// An entry of the bare-name table: check runs first and must return empty text before action runs,
// and a false from action is reported as kFull.
struct PlainOp {
  Check check;
  Action action;
};

// The reason RunApplyOp gives whenever a plain action returns false, whichever OP it was.
const QString kFull = QStringLiteral("the document holds the most layers it can");

// The order moves run from the Edit menu or the layer tool bar's order menu; either needs a
// visible layer with room to move that way.
Check OrderCheck(bool down) {
  // down chooses which end is checked: index 0 is the bottom of the stack and LayerCount()-1 the
  // top, so with three layers and index 2 selected, to-front and forward-one are refused while
  // to-back and back-one may run.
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

// The layer below the selected one is at index-1. Both it and the selected layer must be visible,
// and index 0 has nothing below it.
QString MergeCheck(const IconDocument& doc) {
  const QString reason = NeedsVisibleLayer(doc);
  if (!reason.isEmpty()) return reason;
  if (doc.Model.SelectedIndex() == 0)
    return QStringLiteral("there is no layer below to merge into");
  return doc.Model.Layers()[doc.Model.SelectedIndex() - 1].Visible ? QString()
                                                   : QStringLiteral("the layer below is hidden");
}

// Adapts a command that needs only the document to the Action signature, ignoring the drawing
// colours.
Action Plain(std::function<bool(IconDocument&)> command) {
  return [command](IconDocument& doc, DrawingColors&) { return command(doc); };
}

Action SetVisible(bool visible) {
  return [visible](IconDocument& doc, DrawingColors&) {
    // When the layer already has the wanted visibility this returns true without calling the
    // toggle, so hide on a hidden layer succeeds and changes nothing.
    return doc.Selected()->Visible == visible || LayerBarToggleVisible(doc);
  };
}

// code-metrics: data table
const std::map<QString, PlainOp>& PlainOps() {
  // Built once, on the first call, as a function-local static. Keys are bare OP names matched
  // exactly, so an OP written with =VALUE never reaches this table.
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
          // Pastes the layer image held by the document's own clipboard, wrapped as a
          // SystemClipboard value.
          return EditPaste(d, SystemClipboard{d.Clipboard.Layer().Image, true});
        })}},
      {"select-none", {NeedsAnyLayer, RunSelectNone}},
      {"merge-down", {MergeCheck, Plain(CombineIcon)}},
      {"crop",
       {[](const IconDocument& d) {
          // The selection's rectangle is intersected with the page: a 10x10 selection at (120,120)
          // on a 100x100 page leaves an empty rectangle and is refused.
          if (!d.Edit.Crop().SelectionOK()) return QStringLiteral("there is no selection");
          const QRect page(0, 0, d.Model.PageWidth(), d.Model.PageHeight());
          return (d.Edit.Crop().GetRegionRect() & page).isEmpty()
                     ? QStringLiteral("the selection covers no pixel of the page")
                     : QString();
        },
        Plain(CropToSelection)}},
      {"to-front", {OrderCheck(false), Plain([](IconDocument& d) {
                      // to-front and forward-one use the upward order check, and to-back and
                      // back-one the downward one.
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
          // Once its check passes, undo reports success unconditionally, as redo does, so neither
          // can produce the kFull reason.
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

// Accepts one to three decimal digits and then at most 100: "050" gives 50, while "101" and "-1"
// are rejected. On a digit match *value is written even when the range test then fails.
bool ParsePosition(const QString& text, int* value) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  if (!digits.match(text).hasMatch()) return false;
  *value = text.toInt();
  return *value <= 100;
}

// Exactly eight hex digits in either case, read as one unsigned number, so FF0000FF gives
// 0xFF0000FF with the alpha in the top byte.
bool ParseColor(const QString& text, ARGB* value) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{8}$"));
  if (!hex.match(text).hasMatch()) return false;
  *value = text.toUInt(nullptr, 16);
  return true;
}

bool ParsePage(const QString& text, int* width, int* height) {
  // Each side has one to four digits, so the pattern alone allows 9999x9999. The range test then
  // limits both sides to 1..kMaxPageSide, which also rejects 0x16.
  static const QRegularExpression size(QStringLiteral("^([0-9]{1,4})x([0-9]{1,4})$"));
  const QRegularExpressionMatch m = size.match(text);
  if (!m.hasMatch()) return false;
  *width = m.captured(1).toInt();
  *height = m.captured(2).toInt();
  const auto inRange = [](int side) { return side >= 1 && side <= IconDocument::kMaxPageSide; };
  return inRange(*width) && inRange(*height);
}

// One press, one change to `position`, one release of a right-panel slider.
bool DragSlider(IconDocument& doc, const QString& name, int position) {
  // A false from a press function ends the drag before any change, and that false is returned as
  // it is.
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
  // Reached only for names that IsSlider accepts, and the four left after opacity and resize are
  // all in the map, so at() finds an entry.
  const AdjustmentSlider slider = adjustments.at(name);
  if (!AdjustmentSliderPressed(doc, slider)) return false;
  AdjustmentSliderChanged(doc, slider, position);
  AdjustmentSliderReleased(doc, slider);
  return true;
}

// Must list the same names DragSlider handles. RunValued uses it to route slider OPs, and
// RunApplyOp uses it to explain a slider name given without a value.
bool IsSlider(const QString& name) {
  return name == "opacity" || name == "resize" || name == "hue" || name == "saturation" ||
         name == "brightness" || name == "contrast";
}

// Handles NAME=VALUE OPs. *refused is set only through RunCanvasOp; every other refusal here
// leaves it as the caller reset it.
bool RunValued(IconDocument& doc, DrawingColors& colors, const QString& name, const QString& value,
               QString* error, bool* refused) {
  if (IsSlider(name)) {
    int position = 0;
    // The value is checked before the layer, so a malformed position is reported even when no
    // layer is selected.
    if (!ParsePosition(value, &position)) {
      return Fail(error, QStringLiteral("expects a slider position from 0 to 100"));
    }
    if (!doc.Selected()) return Fail(error, NeedsLayer(doc));
    return DragSlider(doc, name, position);
  }
  if (name == "select") {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    // Up to nine digits always fits in an int, and anything else becomes -1 and falls into the
    // range refusal. With three layers, select=3 gives "expects a layer index from 0 to 2".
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
    // The background is stored on the model and the composite is rebuilt; the swatch colours go
    // only into colors.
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
      return Fail(error, QStringLiteral("expects WxH with each side from 1 to %1")
                                .arg(IconDocument::kMaxPageSide));
    }
    doc.SetPageWidth(width);
    doc.SetPageHeight(height);
    return true;
  }
  // RunCanvasOp returns nothing when name is not one of its OPs, which lets the search fall
  // through to the last two cases.
  if (const auto canvas = RunCanvasOp(doc, colors, name, value, error, refused)) return *canvas;
  // import= is well formed but is not run here, so it gets its own refusal rather than "unknown
  // operation".
  if (name == "import") return Fail(error, QStringLiteral("import is run by the file layer"));
  return Fail(error, QStringLiteral("unknown operation"));
}

}  // namespace

// A function-local static, created from DrawingDefaults::Colors() on the first call and then
// shared by every RunApplyOp that does not pass its own colours, so a color0= given earlier in a
// run affects the styles run after it.
DrawingColors& ApplyOpColors() {
  static DrawingColors colors = DrawingDefaults::Colors();
  return colors;
}

bool RunApplyOp(IconDocument& doc, DrawingColors& colors, const QString& op, QString* error,
                bool* refused) {
  // Reset first so that a caller reusing one flag across OPs never sees a stale true.
  if (refused) *refused = false;
  // Splits at the first '=' only, so in "a=b=c" the name is a and the value is b=c.
  const qsizetype equals = op.indexOf(QLatin1Char('='));
  if (equals >= 0) {
    return RunValued(doc, colors, op.left(equals), op.mid(equals + 1), error, refused);
  }
  const auto it = PlainOps().find(op);
  if (it == PlainOps().end()) {
    // A bare name that needs a value gets a usage hint, so "opacity" alone gives "expects a value:
    // opacity=VALUE". Any other name not in the table gets "unknown operation".
    return Fail(error, IsSlider(op) || op == "select" || op == "page" || op.startsWith("color") ||
                               op == "background"
                           ? QStringLiteral("expects a value: %1=VALUE").arg(op)
                           : QStringLiteral("unknown operation"));
  }
  // The check always runs before the action, so a refused OP never reaches its command.
  const QString reason = it->second.check(doc);
  if (!reason.isEmpty()) return Fail(error, reason);
  if (!it->second.action(doc, colors)) return Fail(error, kFull);
  return true;
}

// The form for callers that keep no colours of their own.
bool RunApplyOp(IconDocument& doc, const QString& op, QString* error, bool* refused) {
  return RunApplyOp(doc, ApplyOpColors(), op, error, refused);
}

namespace {

// Size 0 stands for the main page and never counts as drawn; any other size is drawn when the
// model has a hand-drawn page for it.
bool IsDrawn(const IconDocument& doc, int size) {
  return size != 0 && doc.Model.DrawnAt(size) != nullptr;
}

// The OPs that change nothing in the document: they choose the page, the settings the drawing
// OPs use, or move through the history.
bool ChangesNoPage(const QString& name) {
  // Only these names pass the made-from-the-page refusal in PrepareForOp. Names are compared
  // without their =VALUE.
  static const QStringList names = {"size",       "detach", "derive",     "undo",
                                     "redo",       "color0", "color1",     "swatch",
                                     "fill",       "line-width", "fill-opacity", "brush"};
  return names.contains(name);
}

// Like Fail, but also marks the refusal as coming from the document's state rather than from
// malformed input.
bool Refuse(QString* error, bool* refused, const QString& message) {
  if (refused) *refused = true;
  return Fail(error, message);
}

// Handles size=VALUE and bare detach and derive. The caller has already decided which of these
// forms op has.
bool RunSizeOp(IconDocument& doc, ApplyTarget& target, const QString& name, const QString& value,
               QString* error, bool* refused) {
  if (name == "size") {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    int size = 0;
    // size=page leaves size at 0, the main page. A number must match the digit pattern and lie in
    // the range from icon_sizes::kMinSide to icon_sizes::kMaxSide.
    if (value != "page") {
      size = digits.match(value).hasMatch() ? value.toInt() : 0;
      if (size < icon_sizes::kMinSide || size > icon_sizes::kMaxSide) {
        return Fail(error, QStringLiteral("expects page or a size from 1 to 1024"));
      }
    }
    // The target is stored even when that size is not drawn. In that case the main page is edited,
    // and PrepareForOp refuses OPs that change the document until a detach.
    target.size = size;
    return doc.EditSize(IsDrawn(doc, size) ? size : 0);
  }
  // detach and derive need a size chosen earlier in the run.
  if (target.size == 0) {
    return Fail(error, QStringLiteral("works on a size: choose one with size=N first"));
  }
  if (name == "detach") {
    if (IsDrawn(doc, target.size)) {
      return Refuse(error, refused,
                    QStringLiteral("Size %1 is drawn by hand already").arg(target.size));
    }
    // When DetachSize fails, the count chooses the reason: at or past kMaxDrawn hand-drawn sizes
    // the too-many message is given, otherwise the document-size message.
    if (doc.DetachSize(target.size)) return true;
    return Refuse(error, refused,
                  doc.Model.Drawn().size() >= size_t(icon_sizes::kMaxDrawn)
                      ? icon_sizes::kTooManyDrawnMessage
                      : document_limits::kTooLargeMessage);
  }
  // derive applies only to a hand-drawn size; one already made from the page is refused.
  if (!IsDrawn(doc, target.size)) {
    return Refuse(error, refused,
                  QStringLiteral("Size %1 is made from the page already").arg(target.size));
  }
  return doc.DeriveSize(target.size);
}

}  // namespace

QString PrepareForOp(IconDocument& doc, const ApplyTarget& target, const QString& op) {
  // The history may have changed the page being edited: the OPs follow the chosen size.
  const int page = IsDrawn(doc, target.size) ? target.size : 0;
  // Switches the page only when it differs, so when the page is already right nothing is called.
  if (doc.EditedSize() != page) doc.EditSize(page);
  // With no '=' in op, indexOf gives -1 and left(-1) returns the whole string, so a bare OP is
  // named by itself.
  const QString name = op.left(op.indexOf(QLatin1Char('=')));
  // Allowed when the target is the main page, a drawn size, or an OP from ChangesNoPage. For size
  // 48 made from the page, the OP blur gives "Size 48 is made from the page: detach it first".
  if (target.size == 0 || IsDrawn(doc, target.size) || ChangesNoPage(name)) return QString();
  return QStringLiteral("Size %1 is made from the page: detach it first").arg(target.size);
}

bool RunApplyOp(IconDocument& doc, DrawingColors& colors, ApplyTarget& target, const QString& op,
                QString* error, bool* refused) {
  if (refused) *refused = false;
  // Runs before any parsing, so an undo or redo in an earlier OP cannot leave a later OP on the
  // wrong page.
  const QString derived = PrepareForOp(doc, target, op);
  if (!derived.isEmpty()) return Refuse(error, refused, derived);
  const qsizetype equals = op.indexOf(QLatin1Char('='));
  const QString name = op.left(equals);
  // A bare size gets its own hint here, since the plain-OP table has no size entry.
  if (name == "size" && equals < 0) return Fail(error, QStringLiteral("expects a value: size=N"));
  // Only size=VALUE and a bare detach or derive reach RunSizeOp. detach=1 and the like fall
  // through to RunApplyOp, which reports them as unknown.
  if ((name == "size" && equals >= 0) || ((name == "detach" || name == "derive") && equals < 0)) {
    // For a bare detach or derive, equals is -1 and mid(0) passes the whole op as a value that
    // goes unused.
    return RunSizeOp(doc, target, name, op.mid(equals + 1), error, refused);
  }
  // Everything else goes to the page-level overload, which resets *refused again.
  return RunApplyOp(doc, colors, op, error, refused);
}
