#pragma once

#include <QFlags>
#include <QSize>

class IconDocument;
class QWidget;

// What a command changed, so the window updates each part once when the command ends.
enum class EditorChange {
  Canvas = 0x1,     // the page as painted
  LayerList = 0x2,  // the whole layer list
  Thumbnail = 0x4,  // the selected layer's row only
  Selection = 0x8,  // caption, panel sliders and buttons, scroll bars, colour boxes
  Menus = 0x10,     // enabled states of the File, Edit and Style items
};
Q_DECLARE_FLAGS(EditorChanges, EditorChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(EditorChanges)

// What the shell's concerns (file commands, menus, panels, settings) need of the window that
// holds them. The window implements it; tests use a small fake.
class EditorHost {
 public:
  virtual ~EditorHost() = default;

  virtual IconDocument& Document() = 0;
  // The owner of dialogs and message boxes.
  virtual QWidget* DialogParent() = 0;
  // The canvas's size in device pixels, which a new or opened page is fitted to.
  virtual QSize CanvasSize() const = 0;
  // The document changed; the window shows it when the running command ends.
  virtual void DocumentChanged(EditorChanges what) = 0;
  // Changes made between these two are shown once, when the outermost command ends.
  virtual void BeginCommand() = 0;
  virtual void EndCommand() = 0;
  // The zoom animation a new or opened page starts with.
  virtual void StartOpeningAnimation() = 0;
  // Closes the editor (File > Exit); the save prompt may still keep it open.
  virtual void CloseEditor() = 0;
  virtual void BringToFront() = 0;
};

// One command on the host: what it changes is shown when the scope ends.
class HostCommand {
 public:
  explicit HostCommand(EditorHost& host) : host_(host) { host_.BeginCommand(); }
  ~HostCommand() { host_.EndCommand(); }
  HostCommand(const HostCommand&) = delete;
  HostCommand& operator=(const HostCommand&) = delete;

 private:
  EditorHost& host_;
};

// What every command marks: the panels and the menus follow the document.
inline constexpr EditorChanges kCommandChanges = EditorChange::Selection | EditorChange::Menus;
