/*
 * Connects the sizes strip, its context menu and the ICO size setting to the document through the
 * editor host. Strip clicks and menu actions call DrawByHand, EditSize or MakeFromPageAgain; each
 * opens a HostCommand, asks the document for the change, and calls DocumentChanged only when the
 * document reports a change. Refresh compares the edited size with the one it last saw, to notice
 * a page switch, and then rebuilds the strip's items from SizePreviews. The ICO setting is kept as
 * text in icoSetting_, either one of the two keywords or a normalised list. That text decides
 * which menu entry is checked and which list the document's IcoSizeList holds.
 */
#include "shell/sizes_panel.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

#include "core/icon_document.h"
#include "core/icon_sizes.h"
#include "shell/app_settings.h"
#include "shell/window_frame.h"

namespace {

// The two keywords a setting may hold. They are compared after trimming, so " default " also names
// the default list.
const QString kDefault = QStringLiteral("default");
const QString kWindowsAll = QStringLiteral("windows-all");

// What the commands on sizes change: the page shown, the layer list, the panels and the menus.
constexpr EditorChanges kPageChanges =
    kCommandChanges | EditorChange::Canvas | EditorChange::LayerList;

}  // namespace

// The setting is trimmed first, and each keyword maps to a fixed list without touching `error`.
// Anything else goes to ParseIcoSizeList, which alone fills `error` and decides between a list and
// nullopt.
std::optional<std::vector<int>> IcoSizesForSetting(const QString& value, QString* error) {
  const QString v = value.trimmed();
  if (v == kDefault) return icon_sizes::DefaultIcoSizes();
  if (v == kWindowsAll) return icon_sizes::WindowsAllIcoSizes();
  return icon_sizes::ParseIcoSizeList(v, error);
}

// The dialog functions get their working defaults here; a test replaces them after construction,
// before any command runs.
SizesPanel::SizesPanel(EditorHost& host, WindowFrame* frame, QObject* parent)
    : QObject(parent), host_(host), frame_(frame) {
  // No is the default button, so pressing Enter keeps the hand-drawn work.
  Confirm = [this](const QString& question) {
    return QMessageBox::question(host_.DialogParent(), QStringLiteral("Glyphsmithy"), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  // Cancelling gives nullopt. OK gives the typed text even when it is empty, and the caller
  // decides whether that text is a list.
  AskText = [this](const QString& prompt, const QString& text) -> std::optional<QString> {
    bool ok = false;
    const QString typed = QInputDialog::getText(host_.DialogParent(), QStringLiteral("ICO Sizes"),
                                                prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return typed;
  };
  Warn = [this](const QString& message) {
    QMessageBox::warning(host_.DialogParent(), QStringLiteral("Glyphsmithy"), message);
  };
  // popup does not block; the menu stays alive as menu_ until the next BuildMenu deletes it.
  PopupMenu = [](QMenu* menu, QPoint at) { menu->popup(at); };

  CtlSizes* strip = frame_->SizesStrip;
  connect(strip, &CtlSizes::Clicked, this, [this](int size) {
    // A hand-drawn size is edited by a click; a derived one needs the double click.
    if (host_.Document().Model.DrawnAt(size)) EditSize(size);
  });
  // The double click on a derived size only detaches it through DrawByHand; it does not also
  // switch the canvas to it.
  connect(strip, &CtlSizes::DoubleClicked, this, [this](int size) {
    if (host_.Document().Model.DrawnAt(size)) {
      EditSize(size);
    } else {
      DrawByHand(size);
    }
  });
  connect(strip, &CtlSizes::MenuRequested, this, &SizesPanel::ShowMenu);
  connect(frame_->BackToMainPage, &QAbstractButton::clicked, this, [this] { BackToMainPage(); });
  // An opened section shows the sizes as they are now.
  connect(frame_->SizesTitle, &CtlTitle::Toggled, this, [this] { Refresh(); });
}

// The check for a switch runs before the early return below, so EndToolWork is called even while
// the section is closed.
void SizesPanel::Refresh() {
  IconDocument& doc = host_.Document();
  const int edited = doc.EditedSize();
  if (edited != shownEdited_) Switched();
  frame_->ShowEditedSize(edited);
  // A closed section or a document that is not ready updates only the bar above the canvas; the
  // strip keeps its old items.
  if (!frame_->SectionOpen(WindowFrame::kSizesSection) || !doc.DocumentReady) return;
  // The strip lets go of the previews meanwhile: the update writes into them where they lie,
  // which an image still shared would turn into a copy of it on every step of a drag.
  frame_->SizesStrip->ReleaseImages();
  previews_.Update(doc);
  std::vector<CtlSizes::Item> items;
  for (const SizePreview& p : previews_.Previews()) {
    items.push_back(
        CtlSizes::Item{p.Size, p.Painted, p.Drawn, p.ChangedSince, p.FromSource, p.Changed});
  }
  frame_->SizesStrip->SetItems(items);
  frame_->SizesStrip->SetEdited(edited);
}

// shownEdited_ is updated before EndToolWork runs. A Refresh started from inside that callback
// then finds the sizes equal and does not call it a second time.
void SizesPanel::Switched() {
  shownEdited_ = host_.Document().EditedSize();
  if (EndToolWork) EndToolWork();
}

// The HostCommand is opened before the change and lives until the method returns, so the detach
// and its change report form one command. A size the document refuses to detach reports nothing.
bool SizesPanel::DrawByHand(int size) {
  HostCommand command(host_);
  if (!host_.Document().DetachSize(size)) return false;
  host_.DocumentChanged(kPageChanges);
  return true;
}

bool SizesPanel::EditSize(int size) {
  IconDocument& doc = host_.Document();
  // Choosing the size already shown returns before a command is opened, so no empty command is
  // recorded. Size 0 is the main page, which is how BackToMainPage works.
  if (doc.EditedSize() == size) return false;
  HostCommand command(host_);
  if (!doc.EditSize(size)) return false;
  host_.DocumentChanged(kPageChanges);
  return true;
}

bool SizesPanel::MakeFromPageAgain(int size) {
  IconDocument& doc = host_.Document();
  const DrawnSize* drawn = doc.Model.DrawnAt(size);
  if (!drawn) return false;
  // The question comes before the command is opened, so answering No leaves no trace. A size with
  // no work of its own is re-derived without asking.
  if (drawn->HasOwnWork() &&
      !Confirm(QStringLiteral("Make the %1 x %1 size from the page again? What was drawn by hand "
                              "is lost.")
                   .arg(size))) {
    return false;
  }
  HostCommand command(host_);
  if (!doc.DeriveSize(size)) return false;
  host_.DocumentChanged(kPageChanges);
  return true;
}

// The setting is validated before the command is opened, so a bad value changes nothing. A custom
// list is stored in the form FormatIcoSizeList gives, not as typed, so CaptureSettings saves the
// normalised text.
bool SizesPanel::ChooseIcoSizes(const QString& setting) {
  const std::optional<std::vector<int>> sizes = IcoSizesForSetting(setting);
  if (!sizes) return false;
  HostCommand command(host_);
  icoSetting_ = setting.trimmed();
  if (icoSetting_ != kDefault && icoSetting_ != kWindowsAll) {
    icoSetting_ = icon_sizes::FormatIcoSizeList(*sizes);
  }
  host_.Document().IcoSizeList = *sizes;
  // The sizes shown change with the list; the File menu's exports follow it.
  host_.DocumentChanged(kCommandChanges | EditorChange::Canvas);
  return true;
}

void SizesPanel::AskForCustomList() {
  // For a keyword setting, the dialog starts from the keyword's actual sizes, so the user edits
  // real numbers rather than a keyword.
  QString text = icoSetting_ == kDefault || icoSetting_ == kWindowsAll
                     ? icon_sizes::FormatIcoSizeList(host_.Document().IcoSizeList)
                     : icoSetting_;
  const QString prompt =
      QStringLiteral("Sizes of the ICO file, separated by commas (1 to 256 pixels):");
  for (;;) {
    const std::optional<QString> typed = AskText(prompt, text);
    if (!typed) return;
    QString error;
    // The list is parsed once here only to decide whether to warn. ChooseIcoSizes parses it again
    // and applies it.
    if (icon_sizes::ParseIcoSizeList(*typed, &error)) {
      ChooseIcoSizes(*typed);
      return;
    }
    Warn(QStringLiteral("\"%1\" is not a list of icon sizes: %2").arg(typed->trimmed(), error));
    text = *typed;  // offered again as typed, to be mended
  }
}

QMenu* SizesPanel::BuildMenu(int size) {
  // Only one menu exists at a time: the one built before is deleted, together with its actions and
  // submenu.
  delete menu_;
  menu_ = new QMenu(host_.DialogParent());
  menu_->setObjectName(QStringLiteral("SizesMenu"));
  IconDocument& doc = host_.Document();
  // Size 0 means a click over no size, so the menu holds only the page and list entries.
  if (size > 0) {
    if (!doc.Model.DrawnAt(size)) {
      menu_->addAction(QStringLiteral("Draw This Size by Hand"), this,
                       [this, size] { DrawByHand(size); });
    } else {
      QAction* edit = menu_->addAction(QStringLiteral("Edit This Size"), this,
                                       [this, size] { EditSize(size); });
      edit->setEnabled(doc.EditedSize() != size);
      menu_->addAction(QStringLiteral("Make From Page Again"), this,
                       [this, size] { MakeFromPageAgain(size); });
    }
  }
  if (doc.EditedSize() != 0) {
    menu_->addAction(QStringLiteral("Back to Main Page"), this, [this] { BackToMainPage(); });
  }
  // The separator is added only when entries sit above it, so a menu for size 0 on the main page
  // opens directly with the lists submenu.
  if (!menu_->isEmpty()) menu_->addSeparator();
  QMenu* lists = menu_->addMenu(QStringLiteral("ICO Sizes"));
  // The group makes the three entries exclusive and is owned by the submenu, so it is deleted with
  // menu_.
  auto* group = new QActionGroup(lists);
  // Any setting other than the two keywords counts as custom, and its label shows the stored list.
  const bool custom = icoSetting_ != kDefault && icoSetting_ != kWindowsAll;
  const struct {
    QString text;
    bool checked;
    std::function<void()> run;
  } choices[] = {
      {QStringLiteral("Default (256, 128, 64, 48, 32, 24, 16)"), icoSetting_ == kDefault,
       [this] { ChooseIcoSizes(kDefault); }},
      {QStringLiteral("Windows, all scales"), icoSetting_ == kWindowsAll,
       [this] { ChooseIcoSizes(kWindowsAll); }},
      {custom ? QStringLiteral("Custom (%1)...").arg(icoSetting_) : QStringLiteral("Custom..."),
       custom, [this] { AskForCustomList(); }},
  };
  for (const auto& c : choices) {
    QAction* a = lists->addAction(c.text, this, c.run);
    a->setCheckable(true);
    a->setChecked(c.checked);
    group->addAction(a);
  }
  return menu_;
}

void SizesPanel::ShowMenu(int size, QPoint at) { PopupMenu(BuildMenu(size), at); }

// A stored value that names no list falls back to the default keyword and the default list
// together, so the two never disagree.
void SizesPanel::ApplySettings(const AppSettings& values) {
  const std::optional<std::vector<int>> sizes = IcoSizesForSetting(values.IcoSizes);
  icoSetting_ = sizes ? values.IcoSizes.trimmed() : kDefault;
  host_.Document().IcoSizeList = sizes ? *sizes : icon_sizes::DefaultIcoSizes();
  Refresh();
}

// Writes icoSetting_ as it is kept: a keyword or the normalised list.
void SizesPanel::CaptureSettings(AppSettings& values) const { values.IcoSizes = icoSetting_; }
