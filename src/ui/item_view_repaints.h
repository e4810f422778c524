// SPDX-License-Identifier: GPL-3.0-or-later
// At a window's first show its item views would paint twice the same pixels: first with their
// item layout still waiting (laying the items out during that paint asks for another), then
// again when the window becomes active, which repaints every item view whatever it shows.
#pragma once

class QWidget;

// Lays out now the items of the visible item views in `root` whose layout waits, so that the
// coming paint is their first and only one. To call once the window has its size (its showEvent).
void layOutWaitingItemViews(QWidget* root);

// The item views in `root` repaint on a change of the window's activation only when it can change
// what they show: when active and inactive colours differ, or when an item is selected.
void skipUnchangedActivationRepaints(QWidget* root);
