// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of a light curve: magnitudes downward-brighter against the Julian date (with the
// calendar dates) or against the phase (two cycles), one mark per band with a legend, open
// downward marks for fainter-than measures, hollow marks for uncertain ones, grey marks for those
// flagged discrepant, and the predicted maxima or minima along the time axis. The whole picture is
// drawn into a cached image, redrawn only when the data, the view or the size change; the marks
// are written straight into its pixels so that 100,000 of them redraw fast. Wheel: zoom about the
// pointer; left drag: zoom on the rubber band; right or middle drag: pan; double click: whole view.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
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

    // The measures drawn; the set must outlive the plot or the next call.
    void setMeasures(const taliven::MeasureSet* set);
    // Phase mode folds on the period (days) and the epoch (full Julian date), two cycles shown.
    void setPhase(bool on, double period, double epochJd);
    bool phaseMode() const { return phase_; }
    // Predicted instants (full Julian dates) drawn along the time axis.
    void setPredicted(std::vector<double> times, bool minima);
    const std::vector<double>& predicted() const { return predicted_; }
    void setEnglish(bool english);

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

    // Draws the whole picture at a size into `image` (premultiplied ARGB32).
    void drawPicture(QImage& image) const;
    QImage picture(QSize size) const;
    // Number of redraws of the cached image so far.
    int redraws() const { return redraws_; }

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

    const taliven::MeasureSet* set_ = nullptr;
    std::vector<double> phases_;
    bool phase_ = false;
    double period_ = 0, epochJd_ = 0;
    std::vector<double> predicted_;
    bool minima_ = false;
    bool english_ = false;
    double emptyFrom_ = 0, emptyTo_ = 1;
    View view_;

    mutable QImage cache_;
    mutable bool dirty_ = true;
    mutable int redraws_ = 0;

    enum class Drag { None, RubberBand, Pan } drag_ = Drag::None;
    QPoint dragStart_, dragNow_;
    View dragView_;
};
