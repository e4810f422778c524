// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/light_curve_plot.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "catalogue/textutil.h"

using namespace taliven;

namespace {

// Room around the plot: the magnitudes on the left, the dates (two lines) below, the predicted
// marks above, the legend on the right.
constexpr int kLeft = 58, kRight = 150, kTop = 22, kBottom = 48;
// In pixels. measureAt uses it twice: as a quick vertical cut, then squared as the limit of the
// distance to the pointer.
constexpr int kPickRadius = 6;

// A mark as the pixels it covers around its centre.
struct Sprite {
    // Relative to the centre (6, 6) of the 13 by 13 image they were read from, so both coordinates
    // lie between -6 and 6. The 6 pixel margins in drawPicture rest on this range.
    std::vector<QPoint> offsets;
};

// The values index the filled and hollow arrays of Sprites, so the lists in sprites() must keep
// this order. ShapeCount must stay last: it sizes those arrays and wraps the index in bandShape.
enum Shape { Circle, Square, Diamond, Triangle, ShapeCount };

// Draws around (6, 6), the centre spriteOf subtracts. The black is a mere stencil: spriteOf keeps
// which pixels are covered, and the band's colour comes in when the mark is drawn.
void drawShape(QPainter& p, Shape s, bool filled) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    switch (s) {
        case Circle:
            p.drawEllipse(QPoint(6, 6), 3, 3);
            break;
        case Square:
            p.drawRect(3, 3, 6, 6);
            break;
        case Diamond: {
            const QPoint pts[] = {{6, 2}, {10, 6}, {6, 10}, {2, 6}};
            p.drawPolygon(pts, 4);
            break;
        }
        default: {
            const QPoint pts[] = {{6, 2}, {10, 9}, {2, 9}};
            p.drawPolygon(pts, 3);
            break;
        }
    }
}

// Draws once on a transparent image, then keeps the position of every pixel that received some
// ink. With the painter's default of no antialiasing the edges are hard, so a mark can later be
// laid down in one flat colour.
Sprite spriteOf(void (*draw)(QPainter&)) {
    QImage img(13, 13, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read back.
        QPainter p(&img);
        draw(p);
    }
    Sprite s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) s.offsets.emplace_back(x - 6, y - 6);
    return s;
}

struct Sprites {
    std::array<Sprite, ShapeCount> filled, hollow;
    Sprite fainter;  // open downward triangle
};

// Fixes shape and filling at compile time, which yields the plain function pointer that spriteOf
// takes.
template <int S, bool F>
void drawOne(QPainter& p) {
    drawShape(p, static_cast<Shape>(S), F);
}

// Built at the first call and kept until the program ends, so drawPicture may hold pointers into
// it.
const Sprites& sprites() {
    static const Sprites s = [] {
        Sprites out;
        out.filled = {spriteOf(drawOne<Circle, true>), spriteOf(drawOne<Square, true>),
                      spriteOf(drawOne<Diamond, true>), spriteOf(drawOne<Triangle, true>)};
        out.hollow = {spriteOf(drawOne<Circle, false>), spriteOf(drawOne<Square, false>),
                      spriteOf(drawOne<Diamond, false>), spriteOf(drawOne<Triangle, false>)};
        out.fainter = spriteOf([](QPainter& p) {
            p.setPen(QPen(Qt::black, 1));
            const QPoint pts[] = {{1, 2}, {11, 2}, {6, 11}};
            p.drawPolygon(pts, 3);
        });
        return out;
    }();
    return s;
}

// Colours and shapes of the usual bands; other bands take the next ones of the palette.
QColor bandColor(const std::string& band, std::size_t index) {
    struct Known {
        const char* band;
        QRgb rgb;
    };
    static const Known known[] = {
        {"Vis.", 0x202020}, {"V", 0x2ca02c},  {"B", 0x1f77b4}, {"R", 0xd62728},  {"I", 0x8c564b},
        {"CV", 0x7f7f7f},   {"TG", 0x17becf}, {"U", 0x9467bd}, {"TB", 0x3949ab}, {"TR", 0xe57373}};
    for (const Known& k : known)
        if (band == k.band) return QColor(k.rgb);
    // The index is the band's position in the set, wrapped over the six colours: a band at
    // position 7 takes the second one. Two such bands six positions apart share a colour.
    static const QRgb others[] = {0xff7f0e, 0xe377c2, 0xbcbd22, 0x6d4c41, 0x00897b, 0x5e35b1};
    return QColor(others[index % std::size(others)]);
}

// The four named bands keep their shape whatever the set; another takes one from its position, so
// position 5 gives 5 % 4 = 1, a square.
Shape bandShape(const std::string& band, std::size_t index) {
    if (band == "Vis.") return Circle;
    if (band == "V") return Square;
    if (band == "B") return Diamond;
    if (band == "R") return Triangle;
    return static_cast<Shape>(index % ShapeCount);
}

// Rounds span / wanted to 1, 2, 5 or 10 times a power of ten, so the number of steps comes near
// `wanted` without matching it. A span of 365 with 6 wanted gives 60.8, that is 6.08 times 10,
// hence a step of 50 and about seven lines. An empty, negative or NaN span gives 1, which keeps
// the logarithm defined and the grid loops advancing.
double niceStep(double span, int wanted) {
    if (!(span > 0) || !std::isfinite(span)) return 1;
    const double raw = span / wanted;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    return (norm < 1.5 ? 1 : norm < 3 ? 2 : norm < 7 ? 5 : 10) * mag;
}

// Digits needed to tell neighbouring ticks apart: 0.05 gives 1.3, rounded up to 2. The small
// subtraction keeps an exact power such as 0.01 at 2 digits if its logarithm comes out a hair too
// large.
int decimalsFor(double step) {
    return step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

QString number(double v, int decimals) {
    return QString::fromStdString(trim(fixed(v, 0, decimals)));
}

// Magnitude with up to three decimals, as the measure gave it.
QString magnitudeText(double m) {
    std::string t = trim(fixed(m, 0, 3));
    while (t.size() > 1 && t.back() == '0' && t[t.size() - 2] != '.') t.pop_back();
    return QString::fromStdString(t);
}

// Linear conversion between the view (JD or phase, magnitude) and pixels; px and py go to the
// screen, x and y come back. As yTop is the smaller magnitude, bright measures are placed high.
// The view must have x1 > x0 and yBottom > yTop, otherwise the scales divide by zero or turn over.
struct Mapper {
    QRect area;
    LightCurvePlot::View v;
    double sx, sy;
    Mapper(QRect a, const LightCurvePlot::View& view) : area(a), v(view) {
        sx = a.width() / (v.x1 - v.x0);
        sy = a.height() / (v.yBottom - v.yTop);
    }
    double px(double x) const { return area.left() + (x - v.x0) * sx; }
    double py(double y) const { return area.top() + (y - v.yTop) * sy; }
    double x(double px) const { return v.x0 + (px - area.left()) / sx; }
    double y(double py) const { return v.yTop + (py - area.top()) / sy; }
};

}  // namespace

LightCurvePlot::LightCurvePlot(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive while a button is held, which is all that panning and
    // the rubber band need.
    setMouseTracking(false);
    setMinimumSize(420, 260);
    setFocusPolicy(Qt::WheelFocus);
    // paintEvent covers the whole widget with the cached picture, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Marks the cached picture stale and asks for a paint. Several changes in a row cost one redraw,
// since the drawing itself waits for paintEvent.
void LightCurvePlot::invalidate() {
    dirty_ = true;
    update();
}

// The set is kept by pointer, not copied: it must outlive its use here. The view stays as it was
// until resetView or setView is called.
void LightCurvePlot::setMeasures(const MeasureSet* set) {
    set_ = set;
    // phases_ runs parallel to the measures, so a new set must be folded again or the marks would
    // take the phases of the old one.
    if (phase_) setPhase(true, period_, epochJd_);
    invalidate();
}

void LightCurvePlot::setPhase(bool on, double period, double epochJd) {
    // A zero, negative or NaN period switches back to dates even when `on` is true.
    phase_ = on && period > 0;
    period_ = period;
    epochJd_ = epochJd;
    phases_.clear();
    // Without a set the phases stay empty; setMeasures folds them once a set arrives.
    if (phase_ && set_) phases_ = foldPhases(set_->measures, period, epochJd);
    invalidate();
}

// The times should ascend: drawPicture judges how crowded the marks are from the gap between the
// first two in view.
void LightCurvePlot::setPredicted(std::vector<double> times, bool minima) {
    predicted_ = std::move(times);
    minima_ = minima;
    invalidate();
}

void LightCurvePlot::setEnglish(bool english) {
    english_ = english;
    invalidate();
}

void LightCurvePlot::setView(const View& v) {
    // Written as negated comparisons so that a NaN bound is refused too. A refused view leaves the
    // current one in place, which is how zooming in comes to a stop.
    if (!(v.x1 > v.x0) || !(v.yBottom > v.yTop) || !std::isfinite(v.x0) || !std::isfinite(v.x1) ||
        !std::isfinite(v.yTop) || !std::isfinite(v.yBottom))
        return;
    // Not narrower than a few seconds or a thousandth of a magnitude.
    if (v.x1 - v.x0 < 1e-5 || v.yBottom - v.yTop < 1e-3) return;
    view_ = v;
    invalidate();
}

// Takes effect at the next resetView made with no measures and no phase, and asks for no repaint
// itself. A range that ends at or before its start becomes one day long.
void LightCurvePlot::setEmptyRange(double fromJd, double toJd) {
    emptyFrom_ = fromJd;
    emptyTo_ = toJd > fromJd ? toJd : fromJd + 1;
}

// Fits the view to the measures, or in phase mode to two full cycles with a little margin. view_
// is set directly, without the checks of setView, so each branch must give a range that is not
// empty.
void LightCurvePlot::resetView() {
    View v;
    const bool any = set_ && !set_->measures.empty();
    if (phase_) {
        v.x0 = -0.05;
        v.x1 = 2.05;
    } else if (any) {
        const auto [first, last] = std::ranges::minmax_element(set_->measures, {}, &Measure::jd);
        const double lo = first->jd, hi = last->jd;
        // The minimum padding gives a lone measure a view one day wide. From 2460000 to 2460100
        // the 3 % applies instead: 3 days on both sides.
        const double pad = std::max((hi - lo) * 0.03, 0.5);
        v.x0 = lo - pad;
        v.x1 = hi + pad;
    } else {
        v.x0 = emptyFrom_;
        v.x1 = emptyTo_;
    }
    if (any) {
        const auto [brightest, faintest] =
            std::ranges::minmax_element(set_->measures, {}, &Measure::magnitude);
        const double lo = brightest->magnitude, hi = faintest->magnitude;
        // Magnitudes 8 to 13 get 0.4 on both sides, a view from 7.6 to 13.4; equal magnitudes
        // still get a view 0.4 high.
        const double pad = std::max((hi - lo) * 0.08, 0.2);
        v.yTop = lo - pad;
        v.yBottom = hi + pad;
    } else {
        v.yTop = 6;
        v.yBottom = 16;
    }
    view_ = v;
    invalidate();
}

// Scales the distances from the pointer to the four edges, so the point under it stays put. With a
// view from 0 to 100, the pointer at 25 and a factor of 0.8, the new view runs from 5 to 85 and 25
// is still a quarter of the way along. Factors below 1 zoom in.
void LightCurvePlot::zoomAt(QPoint at, double factor) {
    const Mapper map(plotArea(), view_);
    const double x = map.x(at.x()), y = map.y(at.y());
    View v;
    v.x0 = x - (x - view_.x0) * factor;
    v.x1 = x + (view_.x1 - x) * factor;
    v.yTop = y - (y - view_.yTop) * factor;
    v.yBottom = y + (view_.yBottom - y) * factor;
    setView(v);
}

// At least 10 pixels each way, so that Mapper's scales stay above zero. In a very small picture
// the area therefore reaches past the image, and drawPicture has to clip to both.
QRect LightCurvePlot::plotArea(QSize size) const {
    return QRect(kLeft, kTop, std::max(10, size.width() - kLeft - kRight),
                 std::max(10, size.height() - kTop - kBottom));
}

double LightCurvePlot::xOf(const Measure& m, std::size_t i) const {
    return phase_ && i < phases_.size() ? phases_[i] : m.jd;
}

// An index out of range, or no set, gives the point (0, 0). In phase mode this is the mark of the
// first cycle; the result is not clipped, so it may lie outside the plot.
QPoint LightCurvePlot::pixelOf(int measure) const {
    if (!set_ || measure < 0 || static_cast<std::size_t>(measure) >= set_->measures.size())
        return {};
    const Mapper map(plotArea(), view_);
    const Measure& m = set_->measures[static_cast<std::size_t>(measure)];
    return QPoint(static_cast<int>(std::lround(map.px(xOf(m, static_cast<std::size_t>(measure))))),
                  static_cast<int>(std::lround(map.py(m.magnitude))));
}

int LightCurvePlot::measureAt(QPoint at) const {
    if (!set_) return -1;
    const Mapper map(plotArea(), view_);
    int best = -1;
    // The limit shrinks to the best squared distance so far, starting at 36.5, a little over 6
    // pixels.
    double bestD = kPickRadius * kPickRadius + 0.5;
    // In phase mode each measure is drawn at its phase and one cycle later; both marks answer to
    // the pointer.
    const int copies = phase_ ? 2 : 1;
    for (std::size_t i = 0; i < set_->measures.size(); ++i) {
        const Measure& m = set_->measures[i];
        const double dy = map.py(m.magnitude) - at.y();
        if (std::abs(dy) > kPickRadius) continue;
        for (int c = 0; c < copies; ++c) {
            const double dx = map.px(xOf(m, i) + c) - at.x();
            const double d = dx * dx + dy * dy;
            // On equal distances the later measure wins, as it is also drawn later and covers the
            // earlier one.
            if (d <= bestD) {
                bestD = d;
                best = static_cast<int>(i);
            }
        }
    }
    return best;
}

// Empty when no measure is near, which event() takes as the order to hide the tip. The magnitude
// carries "<" for a fainter-than limit and ":" for an uncertain value.
QString LightCurvePlot::toolTipAt(QPoint at) const {
    const int i = measureAt(at);
    if (i < 0) return {};
    const Measure& m = set_->measures[static_cast<std::size_t>(i)];
    QString text = QString::fromStdString(civilText(m.jd)) +
                   (english_ ? QStringLiteral(" UT  (JD ") : QStringLiteral(" TU  (JD ")) +
                   number(m.jd, 5) + QStringLiteral(")\n");
    text += QString::fromStdString(set_->bandOf(m)) + QStringLiteral("  ") +
            (m.fainterThan ? QStringLiteral("<") : QString()) + magnitudeText(m.magnitude) +
            (m.uncertain ? QStringLiteral(":") : QString());
    if (m.uncertainty > 0) text += QStringLiteral(" ± ") + magnitudeText(m.uncertainty);
    text += QLatin1Char('\n') + QString::fromStdString(set_->observerOf(m)) + QStringLiteral(" (") +
            QString::fromStdString(std::string(sourceName(m.source))) + QLatin1Char(')');
    if (phase_ && static_cast<std::size_t>(i) < phases_.size())
        text += QStringLiteral("\nphase ") + number(phases_[static_cast<std::size_t>(i)], 3);
    return text;
}

// Draws the current view at any size without touching the widget's cache or its redraw count.
QImage LightCurvePlot::picture(QSize size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    drawPicture(image);
    return image;
}

// Works in three layers: grid and labels with a painter, marks straight into the pixels, then
// frame, predictions and legend with a second painter. The order decides what covers what.
void LightCurvePlot::drawPicture(QImage& image) const {
    if (image.isNull()) return;
    image.fill(Qt::white);
    const QRect area = plotArea(image.size());
    const Mapper map(area, view_);
    const QFont small = [this] {
        QFont f = font();
        // The floor of 6 points also serves a font sized in pixels, for which Qt reports a point
        // size of -1.
        f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.85));
        return f;
    }();

    // Grid, ticks and their labels.
    {
        // This painter ends with its block, before the marks are written into the image's memory.
        QPainter p(&image);
        p.setFont(small);
        const QFontMetrics fm(small);
        const QPen grid(QColor(0xe4, 0xe4, 0xe4), 1), ink(QColor(0x30, 0x30, 0x30), 1);
        const double ystep = niceStep(view_.yBottom - view_.yTop, 8);
        const int ydec = decimalsFor(ystep);
        // Starts at the first multiple of the step inside the view: from 7.6 to 13.4 the step is 1
        // and the lines fall on 8 to 13.
        for (double y = std::ceil(view_.yTop / ystep) * ystep; y <= view_.yBottom; y += ystep) {
            const int py = static_cast<int>(std::lround(map.py(y)));
            p.setPen(grid);
            p.drawLine(area.left(), py, area.right(), py);
            p.setPen(ink);
            p.drawLine(area.left() - 4, py, area.left(), py);
            p.drawText(QRect(0, py - 8, area.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                       number(y, ydec));
        }
        const double span = view_.x1 - view_.x0;
        // About one label for every 110 pixels, since dates are wide; the shorter phase labels are
        // allowed one for every 60.
        const int wanted = std::max(2, area.width() / 110);
        const double xstep =
            phase_ ? niceStep(span, std::max(2, area.width() / 60)) : niceStep(span, wanted);
        const int xdec = decimalsFor(xstep);
        for (double x = std::ceil(view_.x0 / xstep) * xstep; x <= view_.x1; x += xstep) {
            const int px = static_cast<int>(std::lround(map.px(x)));
            p.setPen(grid);
            p.drawLine(px, area.top(), px, area.bottom());
            p.setPen(ink);
            p.drawLine(px, area.bottom(), px, area.bottom() + 4);
            const QRect line1(px - 60, area.bottom() + 5, 120, fm.height());
            if (phase_) {
                p.drawText(line1, Qt::AlignHCenter | Qt::AlignTop, number(x, std::max(1, xdec)));
            } else {
                p.drawText(line1, Qt::AlignHCenter | Qt::AlignTop, number(x, xdec));
                const std::string date = civilText(x);
                // Steps of a day or more show the first ten characters of the date text; shorter
                // steps give up its first five to show what follows.
                const QString shown =
                    QString::fromStdString(xstep >= 1 ? date.substr(0, 10) : date.substr(5, 11));
                p.drawText(line1.translated(0, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                           shown);
            }
        }
        p.setPen(ink);
        p.save();
        p.translate(12, area.center().y());
        p.rotate(-90);
        p.drawText(QRect(-60, -8, 120, 16), Qt::AlignCenter, QStringLiteral("Magnitude"));
        p.restore();
    }

    // The marks, written into the pixels: far faster than a painter call each.
    const QRgb kDiscrepantColour = qPremultiply(QColor(0xb0, 0xb0, 0xb0).rgba());
    // Declared outside the block because the legend reads the counts too, even when no mark is
    // drawn.
    std::vector<std::size_t> bandCounts(set_ ? set_->bands.size() : 0, 0);
    // The marks are written as 32-bit pixels, so an image of another depth goes without them.
    if (set_ && !set_->measures.empty() && image.depth() == 32) {
        const Sprites& sp = sprites();
        std::vector<QRgb> colours;
        std::vector<const Sprite*> filled, hollow;
        // Colours and sprites are looked up once per band, which spares the loop over the measures
        // any comparison of names.
        for (std::size_t b = 0; b < set_->bands.size(); ++b) {
            const QColor c = bandColor(set_->bands[b], b);
            colours.push_back(qPremultiply(c.rgba()));
            const Shape s = bandShape(set_->bands[b], b);
            filled.push_back(&sp.filled[s]);
            hollow.push_back(&sp.hollow[s]);
        }
        auto* bits = reinterpret_cast<QRgb*>(image.bits());
        // Row length in pixels, taken from the image's own bytes per line since rows may be
        // padded.
        const qsizetype stride = image.bytesPerLine() / 4;
        // A picture smaller than the room around the plot leaves part of the area outside it.
        const int left = area.left(), top = area.top();
        const int right = std::min(area.right(), image.width() - 1);
        const int bottom = std::min(area.bottom(), image.height() - 1);
        const int copies = phase_ ? 2 : 1;
        for (std::size_t i = 0; i < set_->measures.size(); ++i) {
            const Measure& m = set_->measures[i];
            // The band index reaches into the counts, colours and sprites, all sized by the number
            // of bands; a measure beyond them is left out.
            if (m.band >= colours.size()) continue;
            // Counted before the visibility tests, so the legend's numbers cover the whole set and
            // do not change with the zoom.
            ++bandCounts[m.band];
            const double fy = map.py(m.magnitude);
            // A mark centred up to 6 pixels outside can still show part of itself. The negated
            // form also drops NaN before it is rounded.
            if (!(fy >= top - 6 && fy <= bottom + 6)) continue;
            const int py = static_cast<int>(std::lround(fy));
            // A fainter-than limit takes the triangle even if it is also uncertain.
            const Sprite& s = m.fainterThan ? sp.fainter
                              : m.uncertain ? *hollow[m.band]
                                            : *filled[m.band];
            // A measure the database flags discrepant is drawn grey, apart from its band.
            const QRgb colour = m.discrepant ? kDiscrepantColour : colours[m.band];
            for (int c = 0; c < copies; ++c) {
                const double fx = map.px(xOf(m, i) + c);
                if (!(fx >= left - 6 && fx <= right + 6)) continue;
                const int px = static_cast<int>(std::lround(fx));
                for (const QPoint& o : s.offsets) {
                    const int X = px + o.x(), Y = py + o.y();
                    // The pixels are written without any bounds check of Qt's, so this test is
                    // what keeps a mark within the plot and the image's memory.
                    if (X < left || X > right || Y < top || Y > bottom) continue;
                    bits[Y * stride + X] = colour;
                }
            }
        }
    }

    QPainter p(&image);
    p.setFont(small);
    const QFontMetrics fm(small);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than its rectangle each way, hence the -1 to end
    // on the edge of the area.
    p.drawRect(area.adjusted(0, 0, -1, -1));
    p.drawText(
        QRect(area.left(), image.height() - fm.height() - 1, area.width(), fm.height()),
        Qt::AlignRight | Qt::AlignBottom,
        phase_ ? QStringLiteral("Phase")
               : (english_ ? QStringLiteral("JD, date (UT)") : QStringLiteral("JD, date (TU)")));

    // Predicted maxima (minima): ticks above the plot, dotted lines through it when few.
    const QColor markColour(0xe6, 0x6a, 0x00);
    std::vector<double> shownMarks;
    // In phase mode the predicted times are ignored and the marks stand at the whole phases 0, 1
    // and 2.
    if (phase_) {
        for (double x : {0.0, 1.0, 2.0})
            if (x >= view_.x0 && x <= view_.x1) shownMarks.push_back(x);
    } else {
        for (double t : predicted_)
            if (t >= view_.x0 && t <= view_.x1) shownMarks.push_back(t);
    }
    // Closer than a few pixels the ticks would merge into a bar: zooming in shows them.
    const bool tooDense = shownMarks.size() >= 2 && (shownMarks[1] - shownMarks[0]) * map.sx < 4.0;
    if (!shownMarks.empty() && !tooDense) {
        const bool lines = shownMarks.size() <= 200;
        for (double x : shownMarks) {
            const int px = static_cast<int>(std::lround(map.px(x)));
            p.setPen(QPen(markColour, 2));
            p.drawLine(px, area.top() - 9, px, area.top() - 1);
            if (lines) {
                p.setPen(QPen(markColour, 1, Qt::DotLine));
                p.drawLine(px, area.top(), px, area.bottom());
            }
        }
    }

    // Legend: bands with their number of measures, then the kinds of marks.
    int ly = area.top() + 2;
    const int lx = area.right() + 12;
    // Leaves the pen in the sprite's colour, so the text pen must be set again after a call.
    auto legendSprite = [&](const Sprite& s, QColor c, int cy) {
        for (const QPoint& o : s.offsets) {
            p.setPen(c);
            p.drawPoint(lx + 6 + o.x(), cy + o.y());
        }
    };
    const int lineH = std::max(14, fm.height() + 2);
    if (set_) {
        for (std::size_t b = 0; b < set_->bands.size(); ++b) {
            if (bandCounts[b] == 0) continue;
            // Stops listing bands near the bottom to leave room for the kinds of marks explained
            // below them.
            if (ly > image.height() - 4 * lineH) break;
            const Shape s = bandShape(set_->bands[b], b);
            legendSprite(sprites().filled[s], bandColor(set_->bands[b], b), ly + lineH / 2);
            p.setPen(QColor(0x30, 0x30, 0x30));
            p.drawText(QRect(lx + 16, ly, kRight - 30, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(set_->bands[b]) + QStringLiteral(" (") +
                           QString::number(bandCounts[b]) + QLatin1Char(')'));
            ly += lineH;
        }
    }
    ly += lineH / 2;
    legendSprite(sprites().fainter, QColor(0x30, 0x30, 0x30), ly + lineH / 2);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawText(QRect(lx + 16, ly, kRight - 30, lineH), Qt::AlignLeft | Qt::AlignVCenter,
               english_ ? QStringLiteral("fainter than") : QStringLiteral("plus faible que"));
    ly += lineH;
    legendSprite(sprites().hollow[Circle], QColor(0x30, 0x30, 0x30), ly + lineH / 2);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawText(QRect(lx + 16, ly, kRight - 30, lineH), Qt::AlignLeft | Qt::AlignVCenter,
               english_ ? QStringLiteral("uncertain") : QStringLiteral("incertaine"));
    ly += lineH;
    if (phase_ || !predicted_.empty()) {
        p.setPen(QPen(markColour, 2));
        p.drawLine(lx + 6, ly + 3, lx + 6, ly + lineH - 3);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(QRect(lx + 16, ly, kRight - 30, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                   minima_ ? (english_ ? QStringLiteral("predicted minimum")
                                       : QStringLiteral("minimum prédit"))
                           : (english_ ? QStringLiteral("predicted maximum")
                                       : QStringLiteral("maximum prédit")));
        if (tooDense) {
            ly += lineH;
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawText(QRect(lx + 16, ly, kRight - 30, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                       english_ ? QStringLiteral("(zoom in to see)")
                                : QStringLiteral("(zoomer pour voir)"));
        }
    }

    if (!set_ || set_->measures.empty()) {
        QFont big = font();
        big.setPointSizeF(big.pointSizeF() * 1.4);
        p.setFont(big);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(area, Qt::AlignCenter,
                   english_ ? QStringLiteral("no measures") : QStringLiteral("aucune mesure"));
    }
}

void LightCurvePlot::paintEvent(QPaintEvent*) {
    // The costly drawing is done when something changed or the size differs; other paints copy the
    // cache. The rubber band is drawn over the copy, so dragging it leaves the cache as it is.
    if (dirty_ || cache_.size() != size()) {
        if (cache_.size() != size()) cache_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        drawPicture(cache_);
        ++redraws_;
        dirty_ = false;
    }
    QPainter p(this);
    p.drawImage(0, 0, cache_);
    if (drag_ == Drag::RubberBand) {
        p.setPen(QPen(QColor(0x1f, 0x77, 0xb4), 1, Qt::DashLine));
        p.setBrush(QColor(0x1f, 0x77, 0xb4, 40));
        p.drawRect(QRect(dragStart_, dragNow_).normalized());
    }
}

void LightCurvePlot::resizeEvent(QResizeEvent*) {
    dirty_ = true;
}

void LightCurvePlot::wheelEvent(QWheelEvent* e) {
    // Qt gives 120 for one notch of an ordinary wheel; finer wheels send fractions. One notch up
    // scales the view by 0.8 and one down by 1.25, so the two cancel out.
    const double notches = e->angleDelta().y() / 120.0;
    if (notches == 0) return;
    zoomAt(e->position().toPoint(), std::pow(0.8, notches));
    e->accept();
}

void LightCurvePlot::mousePressEvent(QMouseEvent* e) {
    dragStart_ = dragNow_ = e->position().toPoint();
    // Panning starts from this copy of the view, not from the one it keeps changing.
    dragView_ = view_;
    if (e->button() == Qt::LeftButton)
        drag_ = Drag::RubberBand;
    else if (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton)
        drag_ = Drag::Pan;
}

void LightCurvePlot::mouseMoveEvent(QMouseEvent* e) {
    dragNow_ = e->position().toPoint();
    if (drag_ == Drag::Pan) {
        // Each move applies the whole distance since the press to the view of that moment, so
        // rounding does not add up. At 6 pixels a day, dragging 60 pixels to the right moves both
        // ends 10 days earlier, and the curve follows the pointer.
        const Mapper map(plotArea(), dragView_);
        const QPoint d = dragNow_ - dragStart_;
        View v = dragView_;
        v.x0 -= d.x() / map.sx;
        v.x1 -= d.x() / map.sx;
        v.yTop -= d.y() / map.sy;
        v.yBottom -= d.y() / map.sy;
        setView(v);
    } else if (drag_ == Drag::RubberBand) {
        update();
    }
}

void LightCurvePlot::mouseReleaseEvent(QMouseEvent* e) {
    dragNow_ = e->position().toPoint();
    if (drag_ == Drag::RubberBand) {
        const QRect r = QRect(dragStart_, dragNow_).normalized();
        // A rectangle of 4 pixels or less in either direction counts as a click and leaves the
        // view alone.
        if (r.width() > 4 && r.height() > 4) {
            const Mapper map(plotArea(), view_);
            View v;
            v.x0 = map.x(r.left());
            v.x1 = map.x(r.right());
            v.yTop = map.y(r.top());
            v.yBottom = map.y(r.bottom());
            drag_ = Drag::None;
            setView(v);
        }
    }
    // Ends a pan as well, and the update clears the rubber band from the screen.
    drag_ = Drag::None;
    update();
}

void LightCurvePlot::mouseDoubleClickEvent(QMouseEvent*) {
    resetView();
}

bool LightCurvePlot::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            // Removes a tip still showing from a measure the pointer has left.
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(e);
}
