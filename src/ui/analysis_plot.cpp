// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis_plot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Round steps (1, 2, 5 times a power of ten) giving about `count` ticks over [a, b].
double tickStep(double a, double b, int count) {
    // For 0 to 10 and a count of 4, raw is 2.5 and p is 1; 1 and 2 are too small, so the step is
    // 5. Rounding up keeps the number of ticks near or below the count.
    const double raw = (b - a) / std::max(count, 1);
    // Written as a negation so that NaN is caught too, along with an empty or reversed range,
    // before the logarithm.
    if (!(raw > 0)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return m * p;
    return 10 * p;
}

QString tickText(double v, double step) {
    // As many decimals as the step needs: 0.05 has a logarithm of -1.3, floored to -2, so two
    // decimals; a step of 20 needs none.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step))));
    // Adding steps can leave a tiny remainder where zero is meant, which would print as "-0.00".
    return QString::number(std::abs(v) < step / 1e6 ? 0.0 : v, 'f', std::min(decimals, 8));
}

}  // namespace

AnalysisPlot::AnalysisPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 150);
}

// Like the other setters, marks the cached image stale and asks for a repaint; the drawing itself
// waits for paintEvent.
void AnalysisPlot::setCurves(std::vector<Curve> curves) {
    curves_ = std::move(curves);
    dirty_ = true;
    update();
}

void AnalysisPlot::setLabels(const QString& x, const QString& y) {
    xLabel_ = x;
    yLabel_ = y;
    dirty_ = true;
    update();
}

void AnalysisPlot::setMarkers(std::vector<double> x) {
    markers_ = std::move(x);
    dirty_ = true;
    update();
}

void AnalysisPlot::setEmptyText(const QString& text) {
    empty_ = text;
    dirty_ = true;
    update();
}

// Margins of 70 left, 12 above, 14 right and 40 below hold the tick labels and axis names. A
// widget of 200 by 150 leaves 116 by 98. Drawing and mouse clicks must share this rectangle, or a
// click would give the wrong x.
QRect AnalysisPlot::plotArea(QSize size) const {
    return QRect(70, 12, std::max(10, size.width() - 84), std::max(10, size.height() - 52));
}

// The common range of the curves' finite points, with error bars included in y, then a margin of 3
// % in x and 6 % in y. Markers do not widen it.
void AnalysisPlot::ranges(double& x0, double& x1, double& y0, double& y1) const {
    x0 = y0 = HUGE_VAL;
    x1 = y1 = -HUGE_VAL;
    for (const Curve& c : curves_)
        for (std::size_t i = 0; i < c.x.size() && i < c.y.size(); ++i) {
            if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i])) continue;
            const double e = i < c.err.size() ? c.err[i] : 0.0;
            x0 = std::min(x0, c.x[i]), x1 = std::max(x1, c.x[i]);
            y0 = std::min(y0, c.y[i] - e), y1 = std::max(y1, c.y[i] + e);
        }
    // A single x has no width and would divide by zero in the scale: 5 becomes 4.5 to 5.5, and
    // 4.47 to 5.53 with the margin.
    if (!(x1 > x0)) x0 -= 0.5, x1 += 0.5;
    if (!(y1 > y0)) y0 -= 0.5, y1 += 0.5;
    const double mx = (x1 - x0) * 0.03, my = (y1 - y0) * 0.06;
    x0 -= mx, x1 += mx, y0 -= my, y1 += my;
}

void AnalysisPlot::draw(QImage& image) const {
    const qreal dpr = image.devicePixelRatio();
    // Back to points, the unit the painter works in on an image that has a pixel ratio.
    const QSize size(qRound(image.width() / dpr), qRound(image.height() / dpr));
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = plotArea(size);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(area);
    bool any = false;
    for (const Curve& c : curves_) any = any || !c.x.empty();
    if (!any) {
        p.drawText(area, Qt::AlignCenter, empty_);
        return;
    }
    double x0, x1, y0, y1;
    ranges(x0, x1, y0, y1);
    auto px = [&](double x) { return area.left() + (x - x0) / (x1 - x0) * area.width(); };
    // Measured from the bottom, so larger values are higher up.
    auto py = [&](double y) { return area.bottom() - (y - y0) / (y1 - y0) * area.height(); };

    // Ticks and labels.
    const QFontMetrics fm(p.font());
    // About one tick per 90 points of width, and a count of at least 2 in a narrow plot.
    const double xs = tickStep(x0, x1, std::max(2, area.width() / 90));
    // Starts at the first multiple of the step inside the range: from 4.47 with a step of 0.2,
    // that is 4.6.
    for (double v = std::ceil(x0 / xs) * xs; v <= x1; v += xs) {
        const double x = px(v);
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        p.setPen(Qt::black);
        const QString t = tickText(v, xs);
        p.drawText(QPointF(x - fm.horizontalAdvance(t) / 2.0, area.bottom() + fm.height()), t);
    }
    const double ys = tickStep(y0, y1, std::max(2, area.height() / 50));
    for (double v = std::ceil(y0 / ys) * ys; v <= y1; v += ys) {
        const double y = py(v);
        p.setPen(QColor(225, 225, 225));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(Qt::black);
        const QString t = tickText(v, ys);
        p.drawText(QPointF(area.left() - 6 - fm.horizontalAdvance(t), y + fm.ascent() / 2.0), t);
    }
    p.drawText(QRect(area.left(), size.height() - fm.height() - 2, area.width(), fm.height()),
               Qt::AlignHCenter, xLabel_);
    // The turned axes serve the y label alone; restore() brings back the coordinates the curves
    // need.
    p.save();
    p.translate(12, area.center().y());
    p.rotate(-90);
    p.drawText(QRect(-area.height() / 2, -fm.height() + 4, area.height(), fm.height()),
               Qt::AlignHCenter, yLabel_);
    p.restore();

    // Markers may lie outside the range, as they took no part in computing it.
    p.setClipRect(area);
    p.setPen(QPen(QColor(220, 120, 0), 1, Qt::DashLine));
    for (double m : markers_) p.drawLine(QPointF(px(m), area.top()), QPointF(px(m), area.bottom()));
    for (const Curve& c : curves_) {
        const std::size_t n = std::min(c.x.size(), c.y.size());
        if (!c.points) {
            // A long periodogram: one vertical stroke per pixel column (its least and greatest
            // value), so 100,000 frequencies draw as fast as a thousand.
            QPainterPath path;
            p.setPen(QPen(c.colour, 1));
            // Applies above four points per pixel column: over 464 points in a plot 116 wide.
            if (n > static_cast<std::size_t>(4 * area.width())) {
                std::vector<double> lo(area.width() + 1, HUGE_VAL), hi(area.width() + 1, -HUGE_VAL);
                for (std::size_t i = 0; i < n; ++i) {
                    const int col =
                        std::clamp(static_cast<int>(px(c.x[i]) - area.left()), 0, area.width());
                    lo[col] = std::min(lo[col], c.y[i]);
                    hi[col] = std::max(hi[col], c.y[i]);
                }
                // A column without points still has lo at plus infinity and hi at minus infinity,
                // so the test skips it.
                for (int col = 0; col <= area.width(); ++col)
                    if (hi[col] >= lo[col])
                        p.drawLine(QPointF(area.left() + col, py(lo[col])),
                                   QPointF(area.left() + col, py(hi[col])));
                continue;
            }
            for (std::size_t i = 0; i < n; ++i) {
                const QPointF q(px(c.x[i]), py(c.y[i]));
                if (i == 0)
                    path.moveTo(q);
                else
                    path.lineTo(q);
            }
            p.drawPath(path);
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const QPointF q(px(c.x[i]), py(c.y[i]));
            const bool open = i < c.hollow.size() && c.hollow[i];
            p.setPen(QPen(c.colour, 1));
            // The bar goes first, so the mark is painted over it.
            if (i < c.err.size() && c.err[i] > 0)
                p.drawLine(QPointF(q.x(), py(c.y[i] - c.err[i])),
                           QPointF(q.x(), py(c.y[i] + c.err[i])));
            p.setBrush(open ? QBrush(Qt::NoBrush) : QBrush(c.colour));
            p.drawEllipse(q, 3.5, 3.5);
        }
        // A line curve drawn next would otherwise have its path filled with this colour.
        p.setBrush(Qt::NoBrush);
    }
}

// Drawn at a ratio of 1, so the size is in pixels whatever the screen. The widget's cache is left
// alone.
QImage AnalysisPlot::picture(QSize size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    draw(image);
    return image;
}

void AnalysisPlot::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(qRound(width() * dpr), qRound(height() * dpr));
    // Compared in device pixels, so a move to a screen with another ratio redraws as well.
    if (dirty_ || cache_.size() != pixels) {
        cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        cache_.setDevicePixelRatio(dpr);
        draw(cache_);
        dirty_ = false;
        ++redraws_;
    }
    QPainter(this).drawImage(0, 0, cache_);
}

void AnalysisPlot::resizeEvent(QResizeEvent*) {
    dirty_ = true;
}

void AnalysisPlot::mousePressEvent(QMouseEvent* e) {
    bool any = false;
    for (const Curve& c : curves_) any = any || !c.x.empty();
    if (!any || e->button() != Qt::LeftButton) return;
    double x0, x1, y0, y1;
    ranges(x0, x1, y0, y1);
    const QRect area = plotArea(size());
    // The inverse of px in draw(): with the area starting at 70 and 116 wide, a click at 128 is
    // half way along the range. A click in the margins gives an x beyond the range.
    const double x = x0 + (e->position().x() - area.left()) / area.width() * (x1 - x0);
    emit clicked(x);
}
