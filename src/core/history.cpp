/*
 * Keeps undo states in slots_ and counts the pixel memory they hold. Each Store uncounts the
 * slot's old state and counts the new one, so buffers_ maps each distinct image buffer to the
 * stored layers using it, and bufferBytes_ adds each buffer once. Push, Undo and Redo move
 * undoPosition_ through the slots, and EnforceLimits trims from the front after each Push.
 */
#include "history.h"

void History::Count(const UndoSnapshot& state, int direction) {
  state.ForEachStack([&](const std::vector<IconLayer>& layers) { CountStack(layers, direction); });
}

// constBits on a const image reads the shared buffer without detaching it, so snapshots sharing
// one image give one key. Bytes are added at the first reference and removed at the last.
// Releasing an address never counted makes a zero-byte entry that is erased at once.
void History::CountStack(const std::vector<IconLayer>& layers, int direction) {
  for (const IconLayer& layer : layers) {
    if (layer.Image.isNull()) continue;
    const void* key = layer.Image.constBits();
    BufferCount& entry = buffers_[key];
    if (direction > 0) {
      if (entry.Refs++ == 0) {
        entry.Bytes = static_cast<std::size_t>(layer.Image.sizeInBytes());
        bufferBytes_ += entry.Bytes;
      }
    } else if (--entry.Refs <= 0) {
      bufferBytes_ -= entry.Bytes;
      buffers_.erase(key);
    }
  }
}

void History::Store(int slot, UndoSnapshot state) {
  if (slot < 0) return;
  // A snapshot keeping the compositor's premultiplied copies would hold about twice the bytes
  // the budget counts; they are rebuilt from the image when a state is loaded again.
  state.ForEachStack([](std::vector<IconLayer>& layers) {
    for (IconLayer& layer : layers) layer.ReleaseCache();
  });
  if (slot >= static_cast<int>(slots_.size())) slots_.resize(slot + 1);
  Count(slots_[slot], -1);
  slots_[slot] = std::move(state);
  Count(slots_[slot], +1);
}

void History::ReleaseSlotsFrom(int first) {
  for (int i = static_cast<int>(slots_.size()) - 1; i >= first && i >= 0; --i) {
    Count(slots_[i], -1);
    slots_.pop_back();
  }
}

void History::Push(UndoSnapshot state) {
  Store(undoPosition_, std::move(state));
  ++undoPosition_;
  EnforceLimits();
}

// Slot UndoPosition itself stays; the next Push overwrites it through Store, which uncounts it
// first.
void History::DiscardRedo() {
  ReleaseSlotsFrom(undoPosition_ + 1);
  redoCount_ = 0;
}

// Example: at position 3 the present goes to slot 3 and slot 2 is returned; at position 0 the
// present is stored in slot 0 and nothing is returned.
const UndoSnapshot* History::Undo(UndoSnapshot present) {
  ++redoCount_;
  Store(undoPosition_, std::move(present));
  --undoPosition_;
  if (undoPosition_ < 0) {
    undoPosition_ = 0;
    redoCount_ = 0;
    return nullptr;
  }
  return &slots_[undoPosition_];
}

const UndoSnapshot* History::Redo() {
  if (redoCount_ == 0 || undoPosition_ + 1 >= static_cast<int>(slots_.size())) return nullptr;
  --redoCount_;
  ++undoPosition_;
  return &slots_[undoPosition_];
}

void History::Clear() {
  slots_.clear();
  buffers_.clear();
  bufferBytes_ = 0;
  undoPosition_ = 0;
  redoCount_ = 0;
}

void History::DropOldest() {
  Count(slots_.front(), -1);
  slots_.erase(slots_.begin());
  --undoPosition_;
}

// The first loop keeps at least one state before the current position. The budget loop stops at
// kMinSteps undo steps, and a budget of 0 turns it off.
void History::EnforceLimits() {
  while (static_cast<int>(slots_.size()) > kMaxSnapshots && undoPosition_ > 1) DropOldest();
  while (budget_ > 0 && undoPosition_ > kMinSteps && bufferBytes_ > budget_) DropOldest();
}
