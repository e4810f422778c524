// SPDX-License-Identifier: GPL-3.0-or-later
// Windows open within their screen: each keeps the size it was designed at (or the size its
// content asks for) where the screen has room for it, and opens smaller where it has not, so that
// its bottom row (a status line, a Close button) is not left below a laptop's panel.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// Room kept around a window for what its own size leaves out: the frame and the title bar that
// a window manager adds.
inline constexpr int kWindowFrameWidth = 16;
inline constexpr int kWindowFrameHeight = 48;

// The size a window asking for `wanted` opens at on a screen whose free area (without its panels)
// is `available`: `wanted`, cut to the free area less the frame's room, never below `minimum`
// (a layout cannot go under it anyway).
QSize fittedWindowSize(QSize wanted, QSize minimum, const QRect& available);

// Resizes the window to its fitted size in `available`, and moves it back inside when it was
// placed where it would stand out of it.
void fitWindowWithin(QWidget* window, const QRect& available, QSize wanted);

// Fits the top-level window within its screen's free area when it is first shown. `wanted` gives
// the size it asks for then (by default the size it has then: its designed size).
void fitOnFirstShow(QWidget* window, std::function<QSize()> wanted = {});
