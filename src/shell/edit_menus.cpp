/*
 * Builds the Edit, View, Style and Help menus on a menu bar and keeps their enabled and checked
 * states in step with the document. Every item goes into `actions_` under its object name. The
 * Update methods later find items by those names, so the Build calls must run before any update.
 * `Add` sends each triggered item through `Run`, which wraps the command in one `HostCommand` and
 * marks `kCommandChanges`. Whether the clipboard holds a picture is cached in
 * `clipboardHasPicture_`. That cache is refreshed only when the Edit menu opens or the clipboard
 * changes, so `UpdateEditStates` itself never queries the clipboard.
 */
#include "edit_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include "core/commands/adjustment_commands.h"
#include "core/commands/effect_commands.h"
#include "core/commands/layer_commands.h"
#include "core/commands/menu_states.h"
#include "core/commands/style_commands.h"
#include "core/commands/template_commands.h"
#include "core/icon_templates.h"
#include "core/window_state.h"
#include "shell/app_settings.h"
#include "shell/system_clipboard.h"
#include "tools/selection_commands.h"

// The menus join the bar in the order Edit, View, Style, Help, which is the order they show.
// `doc_` is bound once to the reference `host.Document()` returns here.
EditMenus::EditMenus(EditorHost& host, DrawingColors& colors, ClipboardBridge& clipboard,
                     QMenuBar* bar, QObject* parent)
    : QObject(parent),
      host_(host),
      doc_(host.Document()),
      colors_(colors),
      clipboard_(clipboard),
      edit_(bar->addMenu(QStringLiteral("&Edit"))),
      view_(bar->addMenu(QStringLiteral("&View"))),
      style_(bar->addMenu(QStringLiteral("&Style"))),
      help_(bar->addMenu(QStringLiteral("&Help"))) {
  edit_->setObjectName(QStringLiteral("menu_Edit"));
  view_->setObjectName(QStringLiteral("menu_View"));
  style_->setObjectName(QStringLiteral("menu_Style"));
  help_->setObjectName(QStringLiteral("menu_Help"));
  // These run before the connects and `UpdateStates`, because the Update methods use each
  // looked-up action directly and every name must already be registered.
  BuildEdit();
  BuildView();
  BuildStyle();
  BuildHelp();
  // Opening Edit re-reads the clipboard first, so Paste's state matches what the clipboard holds
  // now rather than the cached flag.
  connect(edit_, &QMenu::aboutToShow, this, [this] {
    ReadClipboardState();
    UpdateEditStates();
  });
  // With no clipboard object there is no change signal, and `ReadClipboardState` leaves the flag
  // false.
  if (clipboard_.Clipboard()) {
    connect(clipboard_.Clipboard(), &QClipboard::dataChanged, this, [this] {
      ReadClipboardState();
      UpdateEditStates();
    });
  }
  // Gives the first `UpdateStates` below a real clipboard flag instead of the default false.
  ReadClipboardState();
  connect(style_, &QMenu::aboutToShow, this, &EditMenus::UpdateStyleStates);
  connect(view_, &QMenu::aboutToShow, this, &EditMenus::UpdateViewStates);
  UpdateStates();
}

// The object name is also the hash key. A second item with the same name would replace the first
// in `actions_`, and only the later one would be updated. An empty shortcut leaves the action
// without one.
QAction* EditMenus::Add(QMenu* menu, const char* name, const char* caption,
                        std::function<void()> run, const QKeySequence& shortcut) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, [this, run = std::move(run)] { Run(run); });
  actions_.insert(action->objectName(), action);
  return action;
}

// The scope opens before the command and closes after `DocumentChanged`, so the window shows the
// marked changes once, when the outermost command ends. A null command still marks Selection and
// Menus.
void EditMenus::Run(const std::function<void()>& command) {
  HostCommand scope(host_);
  if (command) command();
  host_.DocumentChanged(kCommandChanges);
}

// These names must match the rows in `UpdateEditStates`, which looks each one up and enables it.
void EditMenus::BuildEdit() {
  QMenu* m = edit_;
  Add(m, "m_Undo", "Undo", [this] { Undo(); }, Qt::CTRL | Qt::Key_Z);
  Add(m, "m_Redo", "Redo", [this] { Redo(); }, Qt::CTRL | Qt::Key_Y);
  m->addSeparator();
  Add(m, "m_Cut", "Cut", [this] { Cut(); }, Qt::CTRL | Qt::Key_X);
  Add(m, "m_Copy", "Copy", [this] { Copy(); }, Qt::CTRL | Qt::Key_C);
  Add(m, "m_Paste", "Paste", [this] { Paste(); }, Qt::CTRL | Qt::Key_V);
  m->addSeparator();
  Add(m, "m_Del", "Delete", [this] { Delete(); }, Qt::Key_Delete);
  Add(m, "m_CropToSelection", "Crop to Selection", [this] { CropToSelection(doc_); });
  Add(m, "m_FitToTemplate", "Fit to Template", [this] { FitToTemplate(doc_); });
  Add(m, "menu_Merge", "Merge Down", [this] { CombineIcon(doc_); }, Qt::CTRL | Qt::Key_E);
  m->addSeparator();
  // A local table drives one `Add` per flip or rotation. The mode is copied out of each row before
  // capture, because the table lives only until `BuildEdit` returns.
  const struct {
    const char* name;
    const char* caption;
    FlipRotate mode;
  } turns[] = {{"menu_FlipH", "Flip Horizontal", FlipRotate::FlipHorizontal},
               {"menu_FlipV", "Flip Vertical", FlipRotate::FlipVertical},
               {"m_90CW", "Rotate 90 CW", FlipRotate::Rotate90CW},
               {"m_90CWW", "Rotate 90 CCW", FlipRotate::Rotate90CWW}};
  for (const auto& t : turns) {
    // The lambda captures the enum value, not a reference into the table, which would dangle once
    // the function returns.
    const FlipRotate mode = t.mode;
    Add(m, t.name, t.caption, [this, mode] { EditFlipRotate(doc_, mode); });
  }
  m->addSeparator();
  const struct {
    const char* name;
    const char* caption;
    LayerOrder mode;
  } orders[] = {{"m_BackOne", "Back One", LayerOrder::BackOne},
                {"m_FowardOne", "Forward One", LayerOrder::ForwardOne},
                {"m_ToBack", "To Back", LayerOrder::ToBack},
                {"m_ToFront", "To Front", LayerOrder::ToFront}};
  for (const auto& o : orders) {
    const LayerOrder mode = o.mode;
    // "m_FowardOne" is the key `UpdateEditStates` uses too, so both spellings must stay the same.
    Add(m, o.name, o.caption, [this, mode] { ChangeLayerOrder(doc_, mode); });
  }
}

void EditMenus::BuildView() {
  QMenu* m = view_;
  QAction* in = Add(m, "m_ZoomIn", "Zoom In", [this] { doc_.ZoomIn(); });
  // Ctrl+= is the same key as Ctrl+plus without Shift on most layouts.
  in->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  Add(m, "m_ZoomOut", "Zoom Out", [this] { doc_.ZoomOut(); }, Qt::CTRL | Qt::Key_Minus);
  // The checked state is not kept by the toggle alone; `UpdateViewStates` overwrites it from the
  // command bar's Pressed flag each time View opens.
  Add(m, "m_OriginalSize", "Original Size", [this] { doc_.ToggleOriginalSize(); })
      ->setCheckable(true);
  Add(m, "m_Fit", "Fit", [this] { doc_.FitPage(); }, Qt::CTRL | Qt::Key_0);
  m->addSeparator();
  // Built without `Add` because it reacts to `toggled` with the new state. The guard below runs a
  // command only when that state differs from the document's. So a `setChecked` from
  // `UpdateViewStates` or `ApplySettings`, which also emits `toggled`, starts no command.
  QAction* grid = m->addAction(QStringLiteral("Pixel Grid"));
  grid->setObjectName(QStringLiteral("m_PixelGrid"));
  grid->setCheckable(true);
  grid->setChecked(doc_.View.PixelGrid);
  grid->setShortcut(Qt::CTRL | Qt::Key_Apostrophe);
  connect(grid, &QAction::toggled, this, [this](bool on) {
    if (doc_.View.PixelGrid != on) Run([this, on] { doc_.SetPixelGrid(on); });
  });
  actions_.insert(grid->objectName(), grid);
  BuildTemplateMenu();
}

// The result is "m_Template_" plus the key `IconTemplateKey` gives for `kind`.
// `BuildTemplateMenu`, `UpdateViewStates` and `ApplySettings` all look items up through this one
// function.
QString EditMenus::TemplateActionName(IconTemplate kind) {
  return QStringLiteral("m_Template_") + IconTemplateKey(kind);
}

void EditMenus::BuildTemplateMenu() {
  QMenu* m = view_->addMenu(QStringLiteral("Template"));
  m->setObjectName(QStringLiteral("m_Template"));
  // The submenu's own action is registered so it can be found by name like any item.
  actions_.insert(m->objectName(), m->menuAction());
  // The exclusive group unchecks the others when one is checked. That is why `UpdateViewStates`
  // and `ApplySettings` only ever call `setChecked(true)` on the current template.
  auto* group = new QActionGroup(m);
  group->setExclusive(true);
  for (const IconTemplateName& t : IconTemplateNames()) {
    const IconTemplate kind = t.Kind;
    QAction* action = m->addAction(QString::fromUtf8(t.Caption));
    action->setObjectName(TemplateActionName(kind));
    action->setCheckable(true);
    action->setChecked(doc_.View.Template == kind);
    group->addAction(action);
    // Uses `triggered`, which a programmatic `setChecked` does not emit, and skips the command
    // when the chosen template is already current.
    connect(action, &QAction::triggered, this, [this, kind] {
      if (doc_.View.Template != kind) Run([this, kind] { doc_.SetTemplate(kind); });
    });
    actions_.insert(action->objectName(), action);
    // The separator follows the None item wherever it falls in `IconTemplateNames()`.
    if (kind == IconTemplate::None) m->addSeparator();
  }
}

void EditMenus::BuildStyle() {
  QMenu* m = style_;
  Add(m, "m_Disabled", "Disabled State", [this] { ApplyDisabledState(doc_); });
  Add(m, "m_Hot", "Hot State", [this] { ApplyHotState(doc_); });
  m->addSeparator();
  Add(m, "m_iosstyle", "IOS Style", [this] { ApplyIosStyle(doc_, colors_); });
  // The submenu's action and both of its items are enabled together from `s.Origami` in
  // `UpdateStyleStates`.
  origami_ = m->addMenu(QStringLiteral("Origami style"));
  origami_->setObjectName(QStringLiteral("m_origamistyle"));
  actions_.insert(origami_->objectName(), origami_->menuAction());
  // Level 1 is the Vertical item and level 2 the Horizontal one.
  Add(origami_, "m_origamistylelevel1", "Vertical",
      [this] { ApplyOrigamiStyle(doc_, 1, colors_); });
  Add(origami_, "m_origamistylelevel2", "Horizontal",
      [this] { ApplyOrigamiStyle(doc_, 2, colors_); });
  Add(m, "m_Macstyle", "Mac Style", [this] { ApplyMacStyle(doc_); });
  Add(m, "m_Vistastyle", "Vista Style", [this] { ApplyVistaStyle(doc_); });
  Add(m, "m_Crystal", "Crystal Style", [this] { ApplyCrystalStyle(doc_); });
  m->addSeparator();
  Add(m, "m_Blur", "Blur", [this] { ApplyBlur(doc_); });
  Add(m, "m_Sharpen", "Sharpen", [this] { ApplySharpen(doc_); });
  Add(m, "m_Irradiation", "Irradiation", [this] { ApplyIrradiation(doc_); });
  Add(m, "m_Shade", "Shade", [this] { ApplyShade(doc_); });
  Add(m, "m_Reflection", "Reflection", [this] { ApplyReflection(doc_); });
  Add(m, "m_Shadow", "Drop Shadow", [this] { ApplyDropShadow(doc_); });
}

// The Help items only exist here; what they open is connected by the window.
void EditMenus::BuildHelp() {
  QMenu* m = help_;
  // Registers without connecting `triggered` and without `Run`, so these items start no host
  // command here.
  auto add = [&](const char* name, const char* caption) {
    QAction* action = m->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    actions_.insert(action->objectName(), action);
    return action;
  };
  add("m_Tips", "Tips")->setCheckable(true);
  m->addSeparator();
  add("m_Samples", "Samples");
  m->addSeparator();
  add("m_DownloadSample", "Free Download Sample Icons...");
  add("m_GetIcons", "Download Over 20,000 Professional Icons...");
  add("m_Web", "Vorkel Website");
  m->addSeparator();
  add("m_About", "About");
}

// `names` must list the items in the same order as the `HelpItem` enum, because the enum value is
// the index. Action returns nullptr for a name that was never registered.
QAction* EditMenus::HelpAction(HelpItem item) const {
  static const char* const names[] = {"m_Tips",    "m_Samples", "m_DownloadSample",
                                      "m_GetIcons", "m_Web",     "m_About"};
  return Action(QString::fromLatin1(names[item]));
}

// Undo and Redo come straight from the document. The rest come from `ComputeEditMenu`, fed the
// cached clipboard flag rather than a fresh clipboard query.
void EditMenus::UpdateEditStates() {
  const EditMenuState s = ComputeEditMenu(doc_, clipboardHasPicture_);
  const struct {
    const char* name;
    bool on;
  } rows[] = {{"m_Undo", doc_.CanUndo()},
              {"m_Redo", doc_.CanRedo()},
              {"m_Cut", s.Cut},
              {"m_Copy", s.Copy},
              {"m_Paste", s.Paste},
              {"m_Del", s.Delete},
              {"m_CropToSelection", s.CropToSelection},
              {"m_FitToTemplate", s.FitToTemplate},
              {"menu_Merge", s.MergeDown},
              {"menu_FlipH", s.FlipHorizontal},
              {"menu_FlipV", s.FlipVertical},
              {"m_90CW", s.Rotate90CW},
              {"m_90CWW", s.Rotate90CWW},
              {"m_BackOne", s.BackOne},
              {"m_FowardOne", s.ForwardOne},
              {"m_ToBack", s.ToBack},
              {"m_ToFront", s.ToFront}};
  for (const auto& row : rows) Action(QString::fromLatin1(row.name))->setEnabled(row.on);
}

// One flag, `s.Origami`, enables the Origami submenu and both of its levels.
void EditMenus::UpdateStyleStates() {
  const StyleMenuState s = ComputeStyleMenu(doc_);
  const struct {
    const char* name;
    bool on;
  } rows[] = {{"m_Disabled", s.DisabledState}, {"m_Hot", s.HotState},
              {"m_iosstyle", s.Ios},           {"m_origamistyle", s.Origami},
              {"m_origamistylelevel1", s.Origami}, {"m_origamistylelevel2", s.Origami},
              {"m_Macstyle", s.Mac},           {"m_Vistastyle", s.Vista},
              {"m_Crystal", s.Crystal},        {"m_Blur", s.Blur},
              {"m_Sharpen", s.Sharpen},        {"m_Irradiation", s.Irradiation},
              {"m_Shade", s.Shade},            {"m_Reflection", s.Reflection},
              {"m_Shadow", s.DropShadow}};
  for (const auto& row : rows) Action(QString::fromLatin1(row.name))->setEnabled(row.on);
}

// Zoom and Original Size follow the command bar's state, while Fit depends only on
// `DocumentReady`.
void EditMenus::UpdateViewStates() {
  const WindowState w = ComputeWindowState(doc_);
  Action(QStringLiteral("m_ZoomIn"))->setEnabled(w.CommandBar[CmdZoomIn].Enabled);
  Action(QStringLiteral("m_ZoomOut"))->setEnabled(w.CommandBar[CmdZoomOut].Enabled);
  QAction* original = Action(QStringLiteral("m_OriginalSize"));
  original->setEnabled(w.CommandBar[CmdOriginalSize].Enabled);
  original->setChecked(w.CommandBar[CmdOriginalSize].Pressed);
  Action(QStringLiteral("m_Fit"))->setEnabled(doc_.DocumentReady);
  // This emits `toggled`, but the handler sees the document already matching and runs nothing.
  Action(QStringLiteral("m_PixelGrid"))->setChecked(doc_.View.PixelGrid);
  Action(TemplateActionName(w.Menus.Template))->setChecked(true);
}

// Changes the document directly, with no `HostCommand` and no `DocumentChanged`. The grid's
// `setChecked` reaches its `toggled` handler with the document already matching, and the
// template's `setChecked` emits no `triggered`, so neither runs a command.
void EditMenus::ApplySettings(const AppSettings& values) {
  doc_.SetPixelGrid(values.PixelGrid);
  Action(QStringLiteral("m_PixelGrid"))->setChecked(values.PixelGrid);
  doc_.SetTemplate(values.Template);
  Action(TemplateActionName(values.Template))->setChecked(true);
}

void EditMenus::CaptureSettings(AppSettings& values) const {
  values.PixelGrid = doc_.View.PixelGrid;
  values.Template = doc_.View.Template;
}

void EditMenus::ReadClipboardState() {
  // The `&&` skips `HoldsPicture` when there is no clipboard object, leaving the flag false.
  clipboardHasPicture_ = clipboard_.Clipboard() && clipboard_.HoldsPicture();
}

void EditMenus::UpdateStates() {
  UpdateEditStates();
  UpdateStyleStates();
  UpdateViewStates();
  // Emitted only after all three menus have been updated.
  emit StatesUpdated();
}

// The document refuses an Undo or Redo with nothing to go back to.
void EditMenus::Undo() { doc_.Undo(); }

void EditMenus::Redo() { doc_.Redo(); }

// Without a `CropSelection` hook, or when it returns nullopt, `CopyLayer` gets nullopt in place of
// a selected piece.
void EditMenus::Copy() {
  const std::optional<CropPiece> crop = CropSelection ? CropSelection() : std::nullopt;
  clipboard_.Put(CopyLayer(doc_, crop));
}

// Does nothing when the document has no selected layer. Otherwise it copies first, then deletes.
// Only when a crop was taken and `DeleteSelection` exists and returns true are just the selected
// pixels removed. Any other case, such as a crop with no `DeleteSelection` hook, falls back to
// `DeleteIcon(doc_, true)`.
void EditMenus::Cut() {
  if (!doc_.Selected()) return;
  const std::optional<CropPiece> crop = CropSelection ? CropSelection() : std::nullopt;
  clipboard_.Put(CopyLayer(doc_, crop));
  if (!(crop && DeleteSelection && DeleteSelection())) DeleteIcon(doc_, true);
}

// A refusal ends Paste before anything is placed, shown only if `ShowMessage` is set. `ClearCrop`
// runs only when `PasteLayer` reports success and the hook exists.
void EditMenus::Paste() {
  const ClipboardBridge::Reading reading = clipboard_.Take();
  if (!reading.Refusal.isEmpty()) {
    if (ShowMessage) ShowMessage(reading.Refusal);
    return;
  }
  // Nothing to paste: no step is recorded, so Undo is not spent on an empty change.
  if (reading.Contents.Bitmap.isNull()) return;
  if (PasteLayer(doc_, reading.Contents) && ClearCrop) ClearCrop();
}

// The canvas selection takes precedence. `DeleteIcon(doc_, true)` runs only when there is no hook
// or the hook reports no selection.
void EditMenus::Delete() {
  if (DeleteSelection && DeleteSelection()) return;
  DeleteIcon(doc_, true);
}
