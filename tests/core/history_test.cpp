/*
 * Tests the History snapshot stack: the cap on the number of states, byte accounting in which
 * shared image buffers count once, a byte budget that drops the oldest states while keeping
 * kMinSteps, undo on an empty stack, and releasing redo states. StateWith builds snapshots whose
 * layers are filled with fill + i, so the layers within a state differ from one another.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/history.h"
#include "core/icon_document.h"
#include "imaging/argb.h"

namespace {

UndoSnapshot StateWith(int layers, int side, ARGB fill) {
  UndoSnapshot s;
  s.LayerCount = layers;
  for (int i = 0; i < layers; ++i) {
    IconLayer layer;
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(fill + i);
    layer.SetImage(img);
    s.Layers.push_back(layer);
  }
  return s;
}

TEST(History, DropsTheOldestStateAtTheSnapshotLimit) {
  History history(0);  // no byte budget
  // Three pushes too many drop the three oldest states, so slot 0 holds SelectedLayer 3 and the
  // last slot holds kMaxSnapshots + 2.
  for (int i = 0; i < History::kMaxSnapshots + 3; ++i) {
    UndoSnapshot s;
    s.SelectedLayer = i;
    history.Push(std::move(s));
  }
  EXPECT_EQ(history.SnapshotCount(), History::kMaxSnapshots);
  EXPECT_EQ(history.UndoPosition(), History::kMaxSnapshots);
  EXPECT_EQ(history.Slot(0).SelectedLayer, 3);
  EXPECT_EQ(history.Slot(History::kMaxSnapshots - 1).SelectedLayer, History::kMaxSnapshots + 2);
}

// What the stored states really keep alive: each distinct image buffer once, plus any
// premultiplied copy a layer record still holds.
std::size_t HeldBytes(const History& history) {
  // Buffers are keyed by constBits, so QImages that share one buffer are counted once.
  std::set<const void*> seen;
  std::size_t bytes = 0;
  for (int i = 0; i < history.SnapshotCount(); ++i) {
    for (const IconLayer& layer : history.Slot(i).Layers) {
      bytes += static_cast<std::size_t>(layer.CacheBytes());
      if (!layer.Image.isNull() && seen.insert(layer.Image.constBits()).second) {
        bytes += static_cast<std::size_t>(layer.Image.sizeInBytes());
      }
    }
  }
  return bytes;
}

TEST(History, HoldsWhatItCountsAfterComposites) {
  IconDocument doc;
  doc.InitDocument(64, 64, true);
  for (int i = 0; i < 6; ++i) {
    doc.BeginEdit();
    // A pixel change: the image stops being shared. The compositor caches a premultiplied copy.
    doc.Model.Layers()[0].Image.fill(0xFF000000u + i);
    doc.RebuildComposite(false);
  }
  doc.BeginEdit();
  // A 64 × 64 ARGB32 buffer is 16384 bytes.
  const std::size_t page = 64 * 64 * 4;
  EXPECT_GE(HeldBytes(doc.Snapshots), 6 * page);
  // The history's own accounting must match this independent recount exactly.
  EXPECT_EQ(HeldBytes(doc.Snapshots), doc.Snapshots.OwnedBytes());
}

TEST(History, SharedImagesCountOnceAndTheBudgetDropsOldSteps) {
  const UndoSnapshot same = StateWith(3, 64, 0xFF000000u);
  History history(0);
  // Five pushes of one snapshot share its three buffers, so they count as 3 × 16384 bytes.
  for (int i = 0; i < 5; ++i) history.Push(same);
  EXPECT_EQ(history.OwnedBytes(), 3u * 64 * 64 * 4);

  const std::size_t perState = 64 * 64 * 4;
  History budgeted(perState * 12);
  // Each state's colour differs by i * 16, so no two states share a buffer and the budget must
  // drop older steps.
  for (int i = 0; i < 30; ++i) budgeted.Push(StateWith(1, 64, 0xFF000000u + i * 16));
  EXPECT_LE(budgeted.OwnedBytes(), perState * 12);
  EXPECT_GE(budgeted.UndoPosition(), History::kMinSteps);
  EXPECT_EQ(budgeted.Slot(budgeted.UndoPosition() - 1).Layers[0].Image.pixel(0, 0),
            0xFF000000u + 29 * 16);  // the newest state is always kept
}

TEST(History, KeepsTheMinimumStepsEvenOverBudget) {
  // A one-byte budget is exceeded by any state, so only the kMinSteps floor limits how many are
  // kept.
  History history(1);
  for (int i = 0; i < 15; ++i) history.Push(StateWith(1, 8, 0xFF000000u + i));
  EXPECT_EQ(history.UndoPosition(), History::kMinSteps);
}

TEST(History, UndoAtPositionZeroChangesNothing) {
  History history;
  // Undo is given the current state; at position 0 it returns nullptr and stores nothing.
  EXPECT_EQ(history.Undo(UndoSnapshot{}), nullptr);
  EXPECT_EQ(history.UndoPosition(), 0);
  EXPECT_EQ(history.RedoCount(), 0);
  EXPECT_EQ(history.Redo(), nullptr);
}

TEST(History, DiscardRedoReleasesTheirImages) {
  History history(0);
  history.Push(StateWith(1, 32, 0xFF000001u));
  // The state passed to Undo is kept for Redo, so two buffers are owned until DiscardRedo releases
  // it.
  const UndoSnapshot* back = history.Undo(StateWith(1, 32, 0xFF000002u));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(history.OwnedBytes(), 2u * 32 * 32 * 4);
  history.DiscardRedo();
  EXPECT_EQ(history.OwnedBytes(), 32u * 32 * 4);
  EXPECT_EQ(history.Redo(), nullptr);
}

}  // namespace
