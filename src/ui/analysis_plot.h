// SPDX-License-Identifier: GPL-3.0-or-later
// The plots of the analysis window: the periodogram (power against period or frequency, a line)
// and the O-C diagram (points with their error bars against the cycle or the date, hollow for
// the timings left out, the fitted line and parabola). Drawn into a cached image at the screen's
// device pixel ratio, redrawn only when the data or the size change; the same drawing makes the
// PNG exports.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

class AnalysisPlot : public QWidget {
    Q_OBJECT

  public:
    struct Curve {
        std::vector<double> x, y;
        QColor colour;
        bool points = false;       // marks (with err as error bars), else a line
        std::vector<double> err;   // error bars in y, for marks
        std::vector<bool> hollow;  // marks drawn open
    };

    explicit AnalysisPlot(QWidget* parent = nullptr);

    void setCurves(std::vector<Curve> curves);
    void setLabels(const QString& x, const QString& y);
    // Marks drawn as vertical lines across the plot (chosen peaks).
    void setMarkers(std::vector<double> x);
    void setEmptyText(const QString& text);
    const std::vector<Curve>& curves() const { return curves_; }

    // The whole picture at a size (premultiplied ARGB32).
    QImage picture(QSize size) const;
    int redraws() const { return redraws_; }

  signals:
    // A click on the plot: the x under the pointer.
    void clicked(double x);

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

  private:
    void draw(QImage& image) const;
    QRect plotArea(QSize size) const;
    void ranges(double& x0, double& x1, double& y0, double& y1) const;

    std::vector<Curve> curves_;
    std::vector<double> markers_;
    QString xLabel_, yLabel_, empty_;
    mutable QImage cache_;
    mutable bool dirty_ = true;
    mutable int redraws_ = 0;
};
