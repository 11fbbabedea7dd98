#pragma once

#include <QString>

class QWidget;

namespace tarvelo {

// What a screen reader is told where Qt's own guess is wrong. Installed once, before the
// first window is read; the marks below may be set at any time.
void useProgramAccessibility();

// The program's window, whose frameless top level Qt announces as a "filler": a frame, read
// without the controls a panel covers (see isCovered) or that only paint (the focus mark).
void markAsFrame(QWidget* window);
// A label that acts on a click or a key: read as a button, with what pressing it does.
void markAsButton(QWidget* label, const QString& description);
// A chart: one node with its values for a description (no graphics scene inside), made from
// its points (a PointsSource) when a reader asks for it.
void markAsChart(QWidget* chart);
// The chart's points changed: a reader is told its description did.
void chartPointsChanged(QWidget* chart);
// A control whose kind changed once a screen reader may have read it (a button given a
// menu): read afresh.
void readAfresh(QWidget* control);
// A panel that covers others (markAsCovering): each time it shows or hides, a screen reader is
// told which of the window's controls went out of its reach and which came back.
void watchCovering(QWidget* panel);
// A control that only paints over others (a focus ring): left out of what is read.
void hideFromReaders(QWidget* control);

}  // namespace tarvelo
