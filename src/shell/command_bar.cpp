/*
 * Runs the command bar's buttons and keeps its focus rules. A left MouseDown on the Icon Resize
 * slider marks it and shows FocusShape, a frame built on the slider's parent, around it. The mark
 * is cleared when the slider loses focus or at the bar's next MouseUp; a MouseUp with no mark
 * gives the scene the keyboard focus instead. Run handles the file and website buttons directly
 * and the document buttons inside one HostCommand.
 */
#include "command_bar.h"

#include <QEvent>
#include <QFrame>

#include <QAction>

#include "controls/ctl_scroll2.h"
#include "core/window_state.h"
#include "core/icon_document.h"
#include "shell/editor_host.h"
#include "shell/file_commands.h"

CommandBar::CommandBar(CtlScroll2* scaleScroll, QWidget* scene, QObject* parent)
    : QObject(parent),
      scaleScroll_(scaleScroll),
      scene_(scene),
      focusShape_(new QFrame(scaleScroll->parentWidget())) {
  focusShape_->setObjectName(QStringLiteral("FocusShape"));
  focusShape_->setFrameStyle(QFrame::Box | QFrame::Plain);
  focusShape_->setLineWidth(1);
  // The frame overlaps the slider's edges, so it lets mouse events through to the slider.
  focusShape_->setAttribute(Qt::WA_TransparentForMouseEvents);
  focusShape_->hide();
  scaleScroll_->installEventFilter(this);
  connect(scaleScroll_, &CtlScroll2::MouseDown, this, [this](int button, int, float, float) {
    if (button == 1) MarkFocused();
  });
}

void CommandBar::MarkFocused() {
  scaleFocused_ = true;
  // The frame is 2 pixels larger on every side and raised above its siblings, so it stays visible
  // around the slider.
  focusShape_->setGeometry(scaleScroll_->geometry().adjusted(-2, -2, 2, 2));
  focusShape_->show();
  focusShape_->raise();
}

void CommandBar::ClearFocusMark() {
  scaleFocused_ = false;
  focusShape_->hide();
}

void CommandBar::AfterMouseUp() {
  // The first MouseUp after a mark uses it up, and in that case the focus stays where it is.
  if (scaleFocused_) {
    ClearFocusMark();
    return;
  }
  scene_->setFocus();
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scaleScroll_ && event->type() == QEvent::FocusOut) ClearFocusMark();
  return QObject::eventFilter(watched, event);
}

void CommandBar::Run(int index, EditorHost& host, FileCommands& files, QAction* web) {
  // The file buttons ask their questions first and show what they change themselves: no batch
  // stays open across their dialogs.
  switch (index) {
    case CmdNew: files.NewCommand(); return;
    case CmdOpen: files.OpenCommand(); return;
    case CmdImport: files.ImportCommand(); return;
    case CmdSave: files.SaveCommand(); return;
    case kWebsiteButton: web->trigger(); return;
    default: break;
  }
  // Only the document buttons reach this point; the change report below is sent while the command
  // is still open, even for an index that matched no case.
  HostCommand command(host);
  IconDocument& doc = host.Document();
  switch (index) {
    case CmdUndo: doc.Undo(); break;
    case CmdRedo: doc.Redo(); break;
    case CmdZoomIn: doc.ZoomIn(); break;
    case CmdZoomOut: doc.ZoomOut(); break;
    case CmdOriginalSize: doc.ToggleOriginalSize(); break;
    default: break;  // the file buttons come with the file commands
  }
  host.DocumentChanged(kCommandChanges);
}
