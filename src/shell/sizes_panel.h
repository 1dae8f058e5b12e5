#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/size_previews.h"
#include "shell/editor_host.h"

struct AppSettings;
class QMenu;
class WindowFrame;

// The ICO size list a stored setting names: "default", "windows-all" or a list as typed. nullopt
// (with the reason in `error`) for anything else.
std::optional<std::vector<int>> IcoSizesForSetting(const QString& value, QString* error = nullptr);

// The "Sizes" section's window side: shows every size the ICO export writes in the strip, runs
// the sizes' commands (draw a size by hand, edit it, make it from the page again, back to the
// main page), keeps the bar above the canvas naming the size being edited, and holds the ICO
// size list chosen in the settings. Each command is one host command.
class SizesPanel : public QObject {
  Q_OBJECT

 public:
  SizesPanel(EditorHost& host, WindowFrame* frame, QObject* parent = nullptr);

  // Shows the document's sizes again; cheap enough for every step of a drag. While the section
  // is closed only the bar follows.
  void Refresh();

  // The commands. Each returns whether the document changed.
  bool DrawByHand(int size);
  bool EditSize(int size);
  bool BackToMainPage() { return EditSize(0); }
  // Asks first when the size holds work of its own; false when the user keeps it.
  bool MakeFromPageAgain(int size);

  // The ICO size list: "default", "windows-all" or a custom list. False (nothing changes) for
  // a value that names no list.
  bool ChooseIcoSizes(const QString& setting);
  QString IcoSetting() const { return icoSetting_; }
  // Asks for a custom list until it is a good one or the user gives up; a bad list is explained
  // and offered again as typed.
  void AskForCustomList();

  // The context menu over `size` (0: over no size).
  QMenu* BuildMenu(int size);

  // A bad stored list falls back to the default one.
  void ApplySettings(const AppSettings& values);
  void CaptureSettings(AppSettings& values) const;

  const SizePreviews& Previews() const { return previews_; }

  // The page being edited changed: the tools end what they were doing on the old one.
  std::function<void()> EndToolWork;
  // Dialogs, replaced by tests: a Yes/No question; a line of text (nullopt when cancelled); a
  // warning; showing a menu at a global point.
  std::function<bool(const QString& question)> Confirm;
  std::function<std::optional<QString>(const QString& prompt, const QString& text)> AskText;
  std::function<void(const QString& message)> Warn;
  std::function<void(QMenu*, QPoint)> PopupMenu;

 private:
  void ShowMenu(int size, QPoint at);
  void Switched();

  EditorHost& host_;
  WindowFrame* frame_;
  SizePreviews previews_;
  QString icoSetting_ = QStringLiteral("default");
  int shownEdited_ = 0;
  QMenu* menu_ = nullptr;
};
