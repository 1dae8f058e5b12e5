#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "core/commands/clipboard_commands.h"
#include "core/commands/drawing_colors.h"
#include "core/icon_document.h"
#include "shell/editor_host.h"

class ClipboardBridge;
class QAction;
class QMenu;
class QMenuBar;

struct AppSettings;

// The menu bar's Edit, View, Style and Help menus. Each item runs the engine's command on the
// host's document as one host command; the enabling rules are computed by core/commands/menu_states
// (the View items' by core/window_state) and applied each time a menu opens and whenever the host
// mirrors the menus (after every command, so a shortcut never acts on a stale state).
class EditMenus : public QObject {
  Q_OBJECT

 public:
  // Help items in menu order; their targets are connected by the window.
  enum HelpItem { HelpTips, HelpSamples, HelpDownloadSample, HelpGetIcons, HelpWeb, HelpAbout };

  EditMenus(EditorHost& host, DrawingColors& colors, ClipboardBridge& clipboard, QMenuBar* bar,
            QObject* parent = nullptr);

  QMenu* EditMenu() const { return edit_; }
  QMenu* ViewMenu() const { return view_; }
  QMenu* StyleMenu() const { return style_; }
  QMenu* HelpMenu() const { return help_; }
  // An item by its object name ("m_Copy", "m_origamistylelevel1", ...); nullptr when unknown.
  QAction* Action(const QString& name) const { return actions_.value(name); }
  QAction* HelpAction(HelpItem item) const;

 signals:
  // The enabling rules were applied to every Edit and Style item.
  void StatesUpdated();

 public:
  // Applies the enabling rules to the items. Only opening the Edit menu and a change of the
  // clipboard ask the clipboard what it holds (the question can cost a round trip to another
  // program); the host calls UpdateStates when it mirrors the menus.
  void UpdateEditStates();
  void UpdateStyleStates();
  void UpdateViewStates();
  void UpdateStates();

  // The object name of the View > Template item for `kind` ("m_Template_macos", ...).
  static QString TemplateActionName(IconTemplate kind);

  // The pixel grid's switch and the template are kept in the settings.
  void ApplySettings(const AppSettings& values);
  void CaptureSettings(AppSettings& values) const;

  // Edit commands, as the items run them.
  void Undo();
  void Redo();
  void Cut();
  void Copy();
  void Paste();
  void Delete();

  // Shows a refusal (a clipboard picture that cannot be pasted).
  std::function<void(const QString&)> ShowMessage;
  // The canvas selection. CropSelection: the piece Copy and Cut take instead of the whole layer
  // (nullopt without a selection). DeleteSelection: deletes the selected pixels as one step and
  // returns true, or returns false when there is no selection. ClearCrop: drops the selection.
  std::function<std::optional<CropPiece>()> CropSelection;
  std::function<bool()> DeleteSelection;
  std::function<void()> ClearCrop;

 private:
  QAction* Add(QMenu* menu, const char* name, const char* caption, std::function<void()> run,
               const QKeySequence& shortcut = QKeySequence());
  void Run(const std::function<void()>& command);
  void BuildEdit();
  void BuildView();
  void BuildTemplateMenu();
  void BuildStyle();
  void BuildHelp();
  void ReadClipboardState();

  EditorHost& host_;
  IconDocument& doc_;
  DrawingColors& colors_;
  ClipboardBridge& clipboard_;
  QMenu* edit_;
  QMenu* view_;
  QMenu* style_;
  QMenu* help_;
  QMenu* origami_ = nullptr;
  QHash<QString, QAction*> actions_;
  bool clipboardHasPicture_ = false;
};
