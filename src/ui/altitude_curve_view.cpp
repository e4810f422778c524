// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/altitude_curve_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using taliven::EpochKind;
using taliven::UtcJd;
using taliven::sky::AltitudeCurve;

namespace {

constexpr double kHighest = 90;           // altitude axis, degrees
// 50 arcminutes below the horizon, about -0.833 degrees: some 34 for refraction and 16 for the
// Sun's radius, so its upper edge is just disappearing.
constexpr double kSunset = -50.0 / 60.0;  // the Sun's centre at sunset

}  // namespace

// Paints from back to front: sky, ground, event spans, grid, hours, then the curves and the event
// marks clipped to the plot, and last the title and legend. Positions are in points; the device
// pixel ratio only makes the image finer.
QImage renderAltitudeCurve(const AltitudeCurve& c, const CurveCaptions& text, QSize size,
                           qreal devicePixelRatio) {
    // Smaller requests are enlarged to 120 by 80, so the image can exceed the size asked for. The
    // view's minimum of 320 by 180 is above that, so its cache test still matches.
    const QSize logical = size.expandedTo(QSize(120, 80));
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage img(logical * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(QColor(0xf4, 0xf6, 0xfa));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics fm = p.fontMetrics();
    const int left = fm.horizontalAdvance(QStringLiteral("-90°")) + 8;
    const int top = fm.height() + 6, bottom = 2 * fm.height() + 6, right = 10;
    const QRectF plot(left, top, logical.width() - left - right, logical.height() - top - bottom);
    const std::size_t n = c.star.size();
    // Leaves a plain background when there is no curve to draw. It also protects the divisions by
    // n - 1 and by c.to - c.from below.
    if (n < 2 || !(c.to > c.from) || plot.width() < 10 || plot.height() < 10) return img;

    // The axis goes down as far as the star does (in steps of 15 degrees), so the part of the
    // night below the horizon is drawn, not pressed against the edge.
    const double lowestStar = *std::min_element(c.star.begin(), c.star.end());
    // A multiple of 15 from -90 to -15. With the star down to -20 and a limit of 20, the least of
    // -20, 15 and -10 is -20, which rounds down to -30; a star that stays above -10 gives -15.
    const double lowest = std::clamp(
        std::floor(std::min({lowestStar, c.limit - 5, -10.0}) / 15.0) * 15.0, -90.0, -10.0);
    auto xAt = [&](UtcJd t) { return plot.left() + (t - c.from) / (c.to - c.from) * plot.width(); };
    // Not clamped: a curve that goes below the axis leaves the plot through its bottom edge (the
    // drawing is clipped) rather than running along it.
    auto yAt = [&](double alt) {
        return plot.bottom() - (alt - lowest) / (kHighest - lowest) * plot.height();
    };
    // The samples are evenly spaced with both ends included, so n samples make n - 1 intervals.
    const double step = (c.to - c.from) / double(n - 1);

    // Sky shading column by column: day, twilight, dark.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // A column lies between two samples and takes the mean of their Sun altitudes.
        const double sun = (c.sun[i] + c.sun[i + 1]) / 2;
        const QColor shade = sun > kSunset  ? QColor(0xff, 0xff, 0xff)
                             : sun > c.dark ? QColor(0xd3, 0xd9, 0xe4)
                                            : QColor(0xa9, 0xb3, 0xc4);
        const double x0 = xAt(c.from + i * step), x1 = xAt(c.from + (i + 1) * step);
        // The extra 0.6 overlaps the next column, which hides the seams that antialiasing would
        // leave between them.
        p.fillRect(QRectF(x0, plot.top(), x1 - x0 + 0.6, plot.height()), shade);
    }
    // Below the horizon: the ground.
    p.fillRect(QRectF(plot.left(), yAt(0), plot.width(), plot.bottom() - yAt(0)),
               QColor(0x8d, 0x6e, 0x4a, 70));
    // The events' spans: the eclipse, the rise to a maximum and as long after.
    for (const taliven::sky::Window& w : c.spans) {
        // Clipping is not on yet, so the span is cut to the plot by hand; one wholly outside ends
        // with x1 <= x0 and is skipped.
        const double x0 = std::max(plot.left(), xAt(w.from)),
                     x1 = std::min(plot.right(), xAt(w.to));
        if (x1 > x0)
            p.fillRect(QRectF(x0, plot.top(), x1 - x0, plot.height()),
                       QColor(0x1a, 0x7f, 0x37, 45));
    }

    // Altitude grid every 15 degrees, the horizon and the limit.
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    // Starting from a multiple of 15, the lines fall exactly on 0 and 90.
    for (int a = static_cast<int>(lowest); a <= 90; a += 15)
        p.drawLine(QPointF(plot.left(), yAt(a)), QPointF(plot.right(), yAt(a)));
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
    p.drawLine(QPointF(plot.left(), yAt(0)), QPointF(plot.right(), yAt(0)));
    p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), yAt(c.limit)), QPointF(plot.right(), yAt(c.limit)));

    // Hours (UT) along the time axis.
    p.setPen(QColor(0x22, 0x22, 0x22));
    // The first whole hour at or after the start. Julian days begin at noon, hence the 0.5: a
    // fraction of .26 is 18.24 h and moves up to 19 h. The 1e-9 keeps a start already on the hour
    // from being rounded to the next one.
    const UtcJd firstHour(std::ceil((c.from.jd() + 0.5) * 24.0 - 1e-9) / 24.0 - 0.5);
    // Even hours only when an hour is narrower than two labels, so the figures do not run
    // together.
    const int every =
        plot.width() / ((c.to - c.from) * 24) < fm.horizontalAdvance("00") * 2 ? 2 : 1;
    for (UtcJd h = firstHour; h <= c.to + 1e-9; h += 1.0 / 24) {
        // Rounded, not truncated: adding 1/24 repeatedly can leave h a hair under the hour.
        const int hour = static_cast<int>(std::llround((h.jd() + 0.5) * 24.0)) % 24;
        const double x = xAt(h);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        if (hour % every == 0) {
            const QString label = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
            p.drawText(
                QPointF(x - fm.horizontalAdvance(label) / 2.0, plot.bottom() + fm.ascent() + 4),
                label);
        }
    }
    // Integer division drops towards zero, so the labels start inside the axis: -45 gives -30, and
    // -15 gives 0.
    for (int a = static_cast<int>(lowest) / 30 * 30; a <= 90; a += 30) {
        const QString label = QString::number(a) + QChar(0xb0);
        p.drawText(
            QPointF(plot.left() - fm.horizontalAdvance(label) - 4, yAt(a) + fm.ascent() / 2.0 - 1),
            label);
    }
    p.drawText(QPointF(plot.right() - fm.horizontalAdvance(text.timeAxis), logical.height() - 4),
               text.timeAxis);

    // The Moon, then the star over it.
    auto curve = [&](const std::vector<double>& alt) {
        QPainterPath path;
        for (std::size_t i = 0; i < n; ++i) {
            const QPointF pt(xAt(c.from + i * step), yAt(alt[i]));
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        return path;
    };
    // Needed because yAt is not clamped: it cuts the curves at the horizon axis' lower end and
    // hides events outside the night.
    p.setClipRect(plot);
    p.setPen(QPen(QColor(0xb8, 0x6e, 0x00), 1.5, Qt::DashLine));
    p.drawPath(curve(c.moon));
    p.setPen(QPen(QColor(0x0b, 0x3d, 0x91), 2.2));
    p.drawPath(curve(c.star));

    // Predicted events.
    p.setPen(QPen(QColor(0x1a, 0x7f, 0x37), 1.5));
    const QString mark = c.kind == EpochKind::Minimum ? text.minimum : text.maximum;
    for (UtcJd e : c.events) {
        const double x = xAt(e);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.drawText(QPointF(x + 3, plot.top() + fm.ascent() + 2), mark);
    }
    // The title and legend lie above the plot and would be clipped away.
    p.setClipping(false);

    // Title and legend.
    p.setPen(QColor(0x11, 0x11, 0x11));
    p.drawText(QPointF(left, fm.ascent() + 2), text.title);
    // Entries are laid from right to left, so the first one called ends up furthest right. Each
    // takes its label's width plus 26: an 18-point line, a gap of 4, and 4 before its neighbour.
    double lx = logical.width() - right;
    auto legend = [&](const QString& label, const QPen& pen) {
        lx -= fm.horizontalAdvance(label) + 26;
        p.setPen(pen);
        p.drawLine(QPointF(lx, fm.ascent() / 2.0 + 3), QPointF(lx + 18, fm.ascent() / 2.0 + 3));
        p.setPen(QColor(0x11, 0x11, 0x11));
        p.drawText(QPointF(lx + 22, fm.ascent() + 2), label);
    };
    legend(text.limit, QPen(QColor(0xc0, 0x20, 0x20), 1, Qt::DashLine));
    legend(text.moon, QPen(QColor(0xb8, 0x6e, 0x00), 1.5, Qt::DashLine));
    legend(text.star, QPen(QColor(0x0b, 0x3d, 0x91), 2.2));
    return img;
}

AltitudeCurveView::AltitudeCurveView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 180);
}

// Keeps copies, since painting happens later. Emptying the cache is what makes picture() render
// again, because the size may not have changed.
void AltitudeCurveView::setCurve(const AltitudeCurve& curve, const CurveCaptions& text) {
    curve_ = curve;
    text_ = text;
    hasCurve_ = true;
    cache_ = QImage();
    update();
}

// The old curve stays in curve_ but is not drawn while hasCurve_ is false.
void AltitudeCurveView::clear(const QString& note) {
    hasCurve_ = false;
    note_ = note;
    cache_ = QImage();
    update();
}

const QImage& AltitudeCurveView::picture() {
    // Drawn at the screen's pixels: sharp on a screen of two pixels a point.
    const qreal dpr = devicePixelRatioF();
    // An emptied cache has no size, so it fails this test as a resize or a change of screen does.
    // The reference returned shows new content after the next rendering.
    if (cache_.deviceIndependentSize().toSize() != size() || cache_.devicePixelRatio() != dpr) {
        if (hasCurve_) {
            cache_ = renderAltitudeCurve(curve_, text_, size(), dpr);
        } else {
            cache_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
            cache_.setDevicePixelRatio(dpr);
            cache_.fill(palette().color(QPalette::Window));
            if (!note_.isEmpty()) {
                QPainter p(&cache_);
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(QRect(QPoint(0, 0), size()).adjusted(16, 16, -16, -16),
                           Qt::AlignCenter | Qt::TextWordWrap, note_);
            }
        }
    }
    return cache_;
}

void AltitudeCurveView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture());
}
