/*
 * Turns the scene widget's Qt input into tool engine calls and paints the tools' outlines over the
 * page. The constructor makes this object an event filter on the scene and wires the engine's
 * hooks to the scene and to the ShowNotice and ShowEditMenu callbacks, which stay silent while
 * unset. eventFilter maps each pointer event's position through the scene's ToCanvas, and its
 * buttons and modifiers through ButtonCode and ShiftCode, before it calls the engine. Wheel and
 * pinch go to the document's zoom and scroll instead, with wheelZoom_ and pinch_ carrying the part
 * of a step left over from one event to the next.
 */
#include "canvas_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include "controls/cursor_resources.h"
#include "shell/scene_widget.h"
#include "tools/tool_geometry.h"

CanvasInput::CanvasInput(IconDocument& document, DrawingColors& colors, SceneWidget* scene)
    : QObject(scene), document_(document), scene_(scene), tools_(document, colors) {
  scene_->installEventFilter(this);
  // The scene calls this while it paints, so the outlines are drawn again on top of the page at
  // every repaint.
  scene_->PaintOverlays = [this](QPainter& p) { PaintOverlays(p); };
  // Only where the outlines were and are now needs painting again: a repaint of the whole canvas
  // on every pointer move would cost more than the drag it shows.
  tools_.Hooks().OverlaysChanged = [this] {
    // Repainting the union clears the old outline and draws the new one in one pass: an outline
    // that moves from (10,10 20x20) to (30,10 20x20) repaints (10,10 40x20). The bounds are in
    // canvas pixels, hence ToLogical.
    const QRect now = OverlayBounds();
    scene_->update(scene_->ToLogical(shownOverlays_ | now));
    shownOverlays_ = now;
  };
  tools_.Hooks().Notice = [this](const QString& text) {
    if (ShowNotice) ShowNotice(text);
  };
  tools_.Hooks().PopupEditMenu = [this](float x, float y) {
    if (ShowEditMenu) {
      // The engine gives canvas coordinates as floats; they are truncated, turned back into widget
      // coordinates and then into screen coordinates for the menu.
      ShowEditMenu(scene_->mapToGlobal(scene_->ToLogical(QPoint(int(x), int(y)))));
    }
  };
  // Matches the cursor and layer frame to the engine's starting tool before the first event
  // arrives.
  ShowToolState();
}

int CanvasInput::ButtonCode(Qt::MouseButtons buttons) {
  int code = 0;
  // The bits combine: left and right held together give 3.
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

int CanvasInput::ShiftCode(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if (modifiers & Qt::ShiftModifier) code |= 1;
  if (modifiers & Qt::ControlModifier) code |= 2;
  if (modifiers & Qt::AltModifier) code |= 4;
  return code;
}

int CanvasInput::KeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return ToolEngine::KeyLeft;
    case Qt::Key_Up: return ToolEngine::KeyUp;
    case Qt::Key_Right: return ToolEngine::KeyRight;
    case Qt::Key_Down: return ToolEngine::KeyDownArrow;
    case Qt::Key_Delete: return ToolEngine::KeyDelete;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ToolEngine::KeyEnter;
    // A 0 makes eventFilter leave the key alone, and it makes the CanvasCommands filter pass the
    // key on as well.
    default: return 0;
  }
}

void CanvasInput::ShowToolState() {
  scene_->setCursor(GlyphCursor(tools_.Cursor(), scene_->devicePixelRatioF()));
  scene_->LayerFrameVisible = !IsSelectionTool(tools_.Mode());
  scene_->update();
}

bool CanvasInput::eventFilter(QObject* watched, QEvent* event) {
  // Events for any other object pass through untouched.
  if (watched != scene_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      // A press gives the canvas the keyboard focus, so the arrows, Delete and Enter that follow
      // reach the engine.
      scene_->setFocus();
      const QPointF at = scene_->ToCanvas(*e);
      tools_.PointerDown(ButtonCode(e->button()), ShiftCode(e->modifiers()), float(at.x()),
                         float(at.y()));
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      scene_->setFocus();
      const QPointF at = scene_->ToCanvas(*e);
      tools_.PointerDoubleClick(ButtonCode(e->button()), ShiftCode(e->modifiers()), float(at.x()),
                                float(at.y()));
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPointF at = scene_->ToCanvas(*e);
      // A move reports every held button with buttons(); its button() would be none, whereas a
      // press or release names the one button that changed.
      tools_.PointerMove(ButtonCode(e->buttons()), ShiftCode(e->modifiers()), float(at.x()),
                         float(at.y()));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPointF at = scene_->ToCanvas(*e);
      tools_.PointerUp(ButtonCode(e->button()), ShiftCode(e->modifiers()), float(at.x()),
                       float(at.y()));
      return true;
    }
    case QEvent::KeyPress: {
      auto* e = static_cast<QKeyEvent*>(event);
      const int code = KeyCode(e->key());
      if (code == 0) return false;
      tools_.KeyDown(code, ShiftCode(e->modifiers()));
      return true;
    }
    case QEvent::Wheel:
      return Wheel(*static_cast<QWheelEvent*>(event));
    case QEvent::NativeGesture:
      return Pinch(*static_cast<QNativeGestureEvent*>(event));
    case QEvent::Leave:
      // Returning false lets the scene still handle Leave; the marker is hidden and the whole
      // scene is repainted.
      tools_.HideMarker();
      scene_->update();
      return false;
    default:
      return false;
  }
}

bool CanvasInput::Wheel(const QWheelEvent& e) {
  // With no document ready the wheel is not taken and goes on to normal handling.
  if (!document_.DocumentReady) return false;
  const QPoint angle = e.angleDelta();
  if (e.modifiers() & Qt::ControlModifier) {
    // A sideways turn counts when there is no vertical one. Remainders are kept: three turns of 40
    // make one step of 120, and a turn of -250 gives -2 steps and keeps -10, since integer
    // division truncates towards zero.
    wheelZoom_ += angle.y() != 0 ? angle.y() : angle.x();
    const int steps = wheelZoom_ / kWheelNotch;
    wheelZoom_ -= steps * kWheelNotch;
    if (steps != 0) {
      const QPointF at = scene_->ToCanvas(e);
      document_.ZoomAt(steps, at.x(), at.y());
    }
    return true;
  }
  // Without a pixel delta a notch of 120 scrolls 48 logical pixels: angle (0,-120) gives (0,-48),
  // which at ratio 2 becomes (0,-96) and scrolls the page by (0,96).
  QPoint pixels = e.pixelDelta().isNull() ? angle * kPixelsPerNotch / kWheelNotch : e.pixelDelta();
  // The same distance on screen at any scale: the canvas counts device pixels.
  pixels = (QPointF(pixels) * scene_->Ratio()).toPoint();
  // Some platforms turn Shift+wheel sideways themselves; where they do not, do it here.
  if ((e.modifiers() & Qt::ShiftModifier) && pixels.x() == 0) pixels = QPoint(pixels.y(), 0);
  // Turning the wheel towards the user shows what lies below: the page moves up.
  document_.ScrollBy(-pixels.x(), -pixels.y());
  return true;
}

bool CanvasInput::Pinch(const QNativeGestureEvent& e) {
  // Resetting at the start of a gesture keeps the remainder of an earlier pinch out of this one;
  // the begin event itself is then not taken.
  if (e.gestureType() == Qt::BeginNativeGesture) pinch_ = 0;
  if (e.gestureType() != Qt::ZoomNativeGesture || !document_.DocumentReady) return false;
  pinch_ += e.value();
  // int() truncates towards zero: 0.6 gives 2 steps and keeps 0.1, and -0.3 gives -1 step and
  // keeps -0.05.
  const int steps = int(pinch_ / kPinchPerStep);
  pinch_ -= steps * kPinchPerStep;
  if (steps != 0) {
    const QPointF at = scene_->ToCanvas(e);
    document_.ZoomAt(steps, at.x(), at.y());
  }
  return true;
}

QPolygonF CanvasInput::PolygonOutline() const {
  QPolygonF outline;
  if (tools_.Mode() != PolygonSelectionTool) return outline;
  const QPointF o = PageOrigin(document_);
  const double zoom = document_.View.Zoom;
  for (const QPointF& v : tools_.PolygonPoints()) outline << o + v * zoom;
  return outline;
}

QRect CanvasInput::OverlayBounds() const {
  QRectF bounds;
  // Normalising gives a positive size to a line or band drawn leftwards or upwards, and the 2
  // pixels on each side cover the pen's width.
  const auto add = [&](const QRectF& r) { bounds |= r.normalized().adjusted(-2, -2, 2, 2); };
  const QPolygonF polygon = PolygonOutline();
  if (!polygon.isEmpty()) add(polygon.boundingRect());
  if (tools_.SelectedShape().Visible) add(tools_.SelectedShape().Rect);
  if (tools_.Line2().Visible) add(QRectF(tools_.Line2().From, tools_.Line2().To));
  if (tools_.Shape2().Visible) add(tools_.Shape2().Rect);
  // Rounds outwards to whole pixels; with nothing visible the result is empty, so the hook
  // repaints only the old area.
  return bounds.toAlignedRect();
}

void CanvasInput::PaintOverlays(QPainter& p) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // The polygon drawn so far: a closed black outline through its vertices.
  const QPolygonF outline = PolygonOutline();
  if (!outline.isEmpty()) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(outline);
  }
  // The outlines invert what lies under them, so they show on any colour.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setBrush(Qt::NoBrush);
  const OverlayShape& band = tools_.SelectedShape();
  if (band.Visible && !band.Rect.isEmpty()) {
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    // Pulling in the right and bottom edges by 1 keeps a 1-pixel outline on the rectangle's last
    // column and row rather than past them.
    const QRectF r = band.Rect.adjusted(0, 0, -1, -1);
    if (band.ShapeKind == OverlayShape::Kind::Ellipse) {
      p.drawEllipse(r);
    } else {
      p.drawRect(r);
    }
  }
  p.setPen(QPen(Qt::white, 1));
  if (tools_.Line2().Visible) p.drawLine(tools_.Line2().From, tools_.Line2().To);
  const OverlayShape& marker = tools_.Shape2();
  // The marker is left out for the Move tool and while the document has no layers.
  if (marker.Visible && tools_.Mode() != MoveTool && document_.LayerCount() > 0) {
    const QRectF r = marker.Rect.adjusted(0, 0, -1, -1);
    if (marker.ShapeKind == OverlayShape::Kind::Ellipse) {
      p.drawEllipse(r);
    } else {
      p.drawRect(r);
    }
  }
  // Restoring keeps the XOR mode and pens out of whatever the scene paints afterwards.
  p.restore();
}
