#pragma once

class QWidget;

// Screen-reader interfaces for the painted controls: a tool bar's buttons, the layer list's rows,
// sliders and section titles are otherwise invisible to assistive tools. Every control calls
// this when created; installing more than once is harmless.
void InstallControlAccessibility();

// Tells assistive tools that the painted element `child` of `control` took the keyboard focus,
// or that its state (pressed, selected, expanded) changed. Nothing happens while no assistive
// tool listens.
void NotifyAccessibleFocus(QWidget* control, int child);
void NotifyAccessibleState(QWidget* control, int child);
