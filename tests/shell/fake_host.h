#pragma once

#include <QWidget>

#include <vector>

#include "core/icon_document.h"
#include "shell/editor_host.h"

// A host without a main window: records what the concerns ask of it. A change is "shown" when
// the outermost command ends, as the window shows it; Title is the caption it would show.
class FakeHost : public EditorHost {
 public:
  IconDocument& Document() override { return doc; }
  QWidget* DialogParent() override { return &parent; }
  QSize CanvasSize() const override { return canvas; }
  void DocumentChanged(EditorChanges what) override {
    pending |= what;
    if (depth == 0) Show();
  }
  void BeginCommand() override { ++depth; }
  void EndCommand() override {
    if (--depth == 0 && pending) Show();
  }
  void StartOpeningAnimation() override { ++animations; }
  void CloseEditor() override { ++closes; }
  void BringToFront() override { ++raises; }

  IconDocument doc;
  QWidget parent;
  QSize canvas{400, 300};
  std::vector<EditorChanges> shown;  // one entry per mirror
  QString Title;
  std::function<void(EditorChanges)> OnShow;
  int depth = 0;
  int animations = 0;
  int closes = 0;
  int raises = 0;

 private:
  void Show() {
    const EditorChanges what = pending;
    pending = {};
    shown.push_back(what);
    if (what & EditorChange::Selection) Title = doc.ShownCaption();
    if (OnShow) OnShow(what);
  }
  EditorChanges pending;
};
