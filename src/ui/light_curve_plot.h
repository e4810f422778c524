// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of a light curve: magnitudes downward-brighter against the geocentric Julian date
// (with the calendar dates) or against the heliocentric phase (two cycles), one mark per band with
// a legend, open downward marks for fainter-than measures, hollow marks for uncertain ones, grey
// marks for those flagged discrepant, and the predicted maxima or minima along the time axis. The
// whole picture is drawn into a cached image, redrawn only when the data, the view or the size
// change; the marks are written straight into its pixels so that 100,000 of them redraw fast.
// Wheel: zoom about the pointer; left drag: zoom on the rubber band; shift and left drag: picks a
// span of dates (spanPicked); right or middle drag: pan; double click: whole view.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "archives/measures.h"

class LightCurvePlot : public QWidget {
    Q_OBJECT

  public:
    // Shown range: x is the Julian date (or the phase), y the magnitude, yTop the brightest
    // magnitude shown (at the top) and yBottom the faintest.
    struct View {
        double x0 = 0, x1 = 1, yTop = 0, yBottom = 1;
    };

    explicit LightCurvePlot(QWidget* parent = nullptr);

    // The measures drawn, shared with whoever gave them.
    void setMeasures(std::shared_ptr<const taliven::MeasureSet> set);
    // Phase mode folds on the ephemeris in heliocentric time (each measure's date moved by the
    // star's correction), two cycles shown.
    void setPhase(bool on, const taliven::Ephemeris& e, taliven::CorrectionAt correction);
    bool phaseMode() const { return phase_; }
    // Predicted instants (geocentric) drawn along the time axis.
    void setPredicted(const std::vector<taliven::UtcJd>& times, bool minima);
    const std::vector<double>& predicted() const { return predicted_; }
    void setEnglish(bool english);
    // A fitted curve drawn over the measures (Julian dates and magnitudes; time axis only).
    void setFitCurve(std::vector<double> jd, std::vector<double> mag);

    View view() const { return view_; }
    void setView(const View& v);
    // The view that holds every measure (the dates asked for when there are none).
    void resetView();
    void setEmptyRange(double fromJd, double toJd);
    // Zooms by `factor` (below 1 zooms in) about a point of the widget.
    void zoomAt(QPoint at, double factor);

    // The measure under a point of the widget (within a few pixels), or -1; its tooltip text.
    int measureAt(QPoint at) const;
    QString toolTipAt(QPoint at) const;
    // Where a measure is drawn (its first copy in phase mode).
    QPoint pixelOf(int measure) const;
    QRect plotArea() const { return plotArea(size()); }

    // Draws the whole picture into `image` (premultiplied ARGB32) at its size in points and its
    // device pixel ratio.
    void drawPicture(QImage& image) const;
    QImage picture(QSize size, qreal devicePixelRatio = 1.0) const;
    // Number of redraws of the cached image so far.
    int redraws() const { return redraws_; }

  signals:
    void spanPicked(double fromJd, double toJd);

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool event(QEvent*) override;

  private:
    QRect plotArea(QSize size) const;
    double xOf(const taliven::Measure& m, std::size_t i) const;
    void invalidate();

    std::shared_ptr<const taliven::MeasureSet> set_;
    std::vector<double> phases_;
    bool phase_ = false;
    taliven::Ephemeris ephemeris_;
    taliven::CorrectionAt correction_;
    std::vector<double> predicted_;
    bool minima_ = false;
    bool english_ = false;
    double emptyFrom_ = 0, emptyTo_ = 1;
    View view_;

    mutable QImage cache_;
    mutable bool dirty_ = true;
    mutable int redraws_ = 0;

    std::vector<double> fitJd_, fitMag_;

    enum class Drag { None, RubberBand, Pan, Span } drag_ = Drag::None;
    QPoint dragStart_, dragNow_;
    View dragView_;
};
