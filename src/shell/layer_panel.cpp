/*
 * Connects the layer list, the layer tool bar and the order menu to the document. Each user action
 * opens a HostCommand, applies a layer command to the document, and ends with
 * DocumentChanged(kCommandChanges). The refresh methods work the other way, copying the model's
 * layers into the list control. FocusCanvas and ClearCrop are called only when set, while
 * PopupMenu starts with a non-blocking popup.
 */
#include "layer_panel.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "controls/ctl_layers.h"
#include "controls/tool_barvs.h"
#include "core/commands/command_support.h"
#include "core/commands/layer_commands.h"
#include "core/window_state.h"
#include "imaging/rounding.h"

namespace {

// The list shows opacity at two decimals, as the caption boxes do.
double ListOpacity(float opacity) { return RoundToDecimals(opacity, 2); }

}  // namespace

LayerPanel::LayerPanel(EditorHost& host, CtlLayers* list, ToolBarvs* bar, QWidget* rightPanel,
                       QWidget* area, QObject* parent)
    : QObject(parent),
      host_(host),
      doc_(host.Document()),
      list_(list),
      bar_(bar),
      rightPanel_(rightPanel),
      area_(area),
      orderMenu_(new QMenu(area)) {
  orderMenu_->setObjectName(QStringLiteral("menu_Rightmenu"));
  PopupMenu = [](QMenu* menu, QPoint global) { menu->popup(global); };
  BuildOrderMenu();
  connect(list_, &CtlLayers::LayerMouseDown, this, [this] { LayerMouseDown(); });
  // Only button 1 counts as a click; the other arguments are ignored.
  connect(bar_, &ToolBarvs::MouseUp, this, [this](int index, int button, int, float, float) {
    if (button == 1) ToolBarClicked(index);
  });
}

void LayerPanel::BuildOrderMenu() {
  const struct {
    const char* caption;
    LayerOrder mode;
  } items[] = {{"Back One", LayerOrder::BackOne},
               {"Forward One", LayerOrder::ForwardOne},
               {"To Back", LayerOrder::ToBack},
               {"To Front", LayerOrder::ToFront}};
  int i = 0;
  for (const auto& item : items) {
    QAction* action = orderMenu_->addAction(QString::fromLatin1(item.caption));
    // The object names run menu_Rightmenu0 to menu_Rightmenu3 in item order, matching the indices
    // OrderItem and ShowOrderMenu use.
    action->setObjectName(QStringLiteral("menu_Rightmenu%1").arg(i++));
    const LayerOrder mode = item.mode;
    // Each lambda captures its own copy of the order mode; HostCommand spans both the change and
    // its report.
    connect(action, &QAction::triggered, this, [this, mode] {
      HostCommand command(host_);
      ChangeLayerOrder(doc_, mode);
      host_.DocumentChanged(kCommandChanges);
    });
  }
}

QAction* LayerPanel::OrderItem(int i) const {
  const QList<QAction*> actions = orderMenu_->actions();
  // An index outside the menu gives nullptr.
  return i >= 0 && i < actions.size() ? actions[i] : nullptr;
}

void LayerPanel::RefreshLayerPanel() {
  list_->Clean();
  for (const IconLayer& layer : doc_.Model.Layers()) {
    // Bounds are rounded half-even and opacity is shown at two decimals, for example 0.456 becomes
    // 0.46.
    list_->LoadImage(layer.Image, RoundHalfEven(layer.Bounds.Width),
                     RoundHalfEven(layer.Bounds.Height), ListOpacity(layer.Opacity),
                     layer.Visible);
  }
  // The selection is set only after every row is loaded, so the index refers to an existing row.
  list_->SetSelectedIndex(doc_.Model.SelectedIndex());
  list_->DrawLayers();
  list_->RefreshDraw();
}

void LayerPanel::RefreshSelectedThumbnail() {
  const IconLayer* layer = doc_.Selected();
  // Without a selected layer no row changes.
  if (!layer) return;
  list_->UpdateImage(layer->Image, RoundHalfEven(layer->Bounds.Width),
                     RoundHalfEven(layer->Bounds.Height), doc_.Model.SelectedIndex(),
                     ListOpacity(layer->Opacity), layer->Visible);
  list_->DrawLayers();
  list_->RefreshDraw();
}

void LayerPanel::Redraw() {
  list_->DrawLayers();
  list_->RefreshDraw();
}

void LayerPanel::LayerMouseDown() {
  // The highlight moves at once, before the document follows.
  list_->DrawLayers();
  list_->RefreshDraw();
  HostCommand command(host_);
  // The index comes from the list, which has already taken the click.
  SelectLayer(doc_, list_->SelectedIndex());
  if (FocusCanvas) FocusCanvas();
  host_.DocumentChanged(kCommandChanges);
}

void LayerPanel::ToolBarClicked(int index) {
  HostCommand command(host_);
  // The selection is cleared before the switch, so even an unknown button clears it.
  if (ClearCrop) ClearCrop();
  switch (index) {
    case LayerNew:
      LayerBarNewLayer(doc_);
      break;
    case LayerRemove:
      LayerBarRemoveLayer(doc_);
      break;
    case LayerHide:
      LayerBarToggleVisible(doc_);
      break;
    case LayerSetOrder:
      // This only opens the menu; a chosen item later runs its own command.
      ShowOrderMenu();
      break;
    case LayerMergeDown:
      CombineIcon(doc_);
      break;
    default:
      // Unknown buttons return without reporting a document change.
      return;
  }
  host_.DocumentChanged(kCommandChanges);
}

QPoint LayerPanel::OrderMenuPosition() const {
  // The bar's top is taken inside the right panel, then the panel's origin inside the area is
  // added. For example, a panel at (500, 60) with the bar at top 200 and 24 high gives (580, 284).
  const int barTop = bar_->mapTo(rightPanel_, QPoint(0, 0)).y();
  const QPoint panel = rightPanel_->mapTo(area_, QPoint(0, 0));
  return QPoint(panel.x() + 80, panel.y() + barTop + bar_->height());
}

void LayerPanel::ShowOrderMenu() {
  const int count = doc_.LayerCount();
  const int s = doc_.Model.SelectedIndex();
  // Items 0 and 2 need a layer below the selection, and items 1 and 3 need one above. With 3
  // layers and index 2, only 0 and 2 are enabled; with no selection (index -1), all four are
  // disabled.
  const bool down = count > 1 && s > 0;
  const bool up = count > 1 && s >= 0 && s < count - 1;
  OrderItem(0)->setEnabled(down);
  OrderItem(1)->setEnabled(up);
  OrderItem(2)->setEnabled(down);
  OrderItem(3)->setEnabled(up);
  // All four items exist because BuildOrderMenu always adds them, so the OrderItem calls above
  // never return nullptr.
  if (PopupMenu) PopupMenu(orderMenu_, area_->mapToGlobal(OrderMenuPosition()));
}
